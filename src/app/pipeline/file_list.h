// The list of input names to process, in the order added, and the list files that name one
// input file per line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/pipeline/status.h"

namespace zarvel::app {

/// The input names in the order added, and the name of the latest list file as opened.
struct FileList {
  std::vector<std::string> names;
  std::string listFileName;
  std::vector<std::string> listFiles;  ///< every list file read, by its name as opened
};

/// Adds the name. kExitNoMemory when no room can be had for it.
ExitCode storeName(FileList& list, std::string_view name);

/// Adds what one word names: the word itself, or for "@name" the names of the list file `name`
/// (".CLP" appended when it holds no dot), each of its non-empty lines, whatever its length, a
/// name, and a byte order mark at its start no part of the first; the list file's name as
/// opened becomes the list's listFileName and joins its list files. kExitListOpen when the
/// list file cannot be opened, kExitListRead when a read of it fails.
ExitCode addName(FileList& list, std::string_view word);

}  // namespace zarvel::app
