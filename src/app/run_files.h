// The files of a run that no output may overwrite: every input and every list file it names.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/file_list.h"

namespace zarvel::app {

/// Every input name of the list as it is opened (".PRG" completed) and every list file read.
std::vector<std::string> runFileNames(const FileList& list);

/// True when the output name stands for the same file (device and number, links followed) as
/// one of the run's files, before or after the current one in the run; an output name that
/// stands for no file yet clashes with none.
bool clashesWithRunFile(std::string_view output, const std::vector<std::string>& runFiles);

}  // namespace zarvel::app
