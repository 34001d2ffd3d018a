// The list of input names to process, in the order added.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/status.h"

namespace zarvel::app {

/// The input names in the order added, and the name of the latest list file as opened.
struct FileList {
  std::vector<std::string> names;
  std::string listFileName;
  std::vector<std::string> listFiles;  ///< every list file read, by its name as opened
};

/// Adds the name. kExitNoMemory when no room can be had for it.
ExitCode storeName(FileList& list, std::string_view name);

/// Adds what one word names: the names of a list file for "@name", else the word itself.
ExitCode addName(FileList& list, std::string_view word);

}  // namespace zarvel::app
