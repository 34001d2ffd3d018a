// The files of a run that no output may overwrite: every input and every list file it names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/pipeline/file_list.h"
#include "system/paths.h"

namespace zarvel::app {

/// The files of the run, taken once before its first file: every input of the list as it is
/// opened (".PRG" completed, found in any case) and every list file read, by identity. No
/// output may be one of them, before or after the current file in the run (see
/// system::openOutput).
using RunFiles = std::vector<system::FileIdentity>;

/// The files of the run of this list, sorted.
RunFiles runFilesOf(const FileList& list);

}  // namespace zarvel::app
