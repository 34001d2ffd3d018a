// The files of a run that no output may overwrite: every input and every list file it names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/pipeline/file_list.h"
#include "system/paths.h"

namespace zarvel::app {

/// The files of the run, taken once before its first file: every input of the list as it is
/// opened (".PRG" completed, found in any case) and every list file read, by identity.
using RunFiles = std::vector<system::FileIdentity>;

/// The files of the run of this list, sorted.
RunFiles runFilesOf(const FileList& list);

/// True when the output name stands for the same file (device and number, links followed) as
/// one of the run's files, before or after the current one in the run; an output name that
/// stands for no file yet clashes with none. The output is looked up by its exact name only,
/// never in any case as the inputs are.
bool clashesWithRunFile(std::string_view output, const RunFiles& runFiles);

}  // namespace zarvel::app
