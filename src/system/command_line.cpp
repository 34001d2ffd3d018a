/*
 * Forwards both calls unchanged to the platform layer, so their results are whatever it reports.
 */
#include "system/command_line.h"

#include "platform.h"

namespace zarvel::system {

bool rawCommandLine(std::string& line) {
  return platform::rawCommandLine(line);
}

bool listDirectory(const std::string& directory, std::vector<std::string>& names) {
  return platform::listDirectory(directory, names);
}

}  // namespace zarvel::system
