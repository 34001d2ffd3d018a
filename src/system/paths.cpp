/*
 * Passes questions about names to the platform layer, screening only identity lookups first.
 */
#include "system/paths.h"

#include "platform.h"

namespace zarvel::system {

size_t lastPartStart(std::string_view name) {
  return platform::lastPartStart(name);
}

bool windowsNames() {
  return platform::windowsNames();
}

bool findNameAnyCase(const std::string& name, std::string& found, FolderNames* names) {
  return platform::findNameAnyCase(name, found, names);
}

FileIdentity fileIdentity(std::string_view name) {
  // The platform takes a C string, which ends at the first NUL: "a\0b" would give the identity of
  // "a".
  if (name.find('\0') != std::string_view::npos) return {};
  return platform::fileIdentity(std::string(name).c_str());
}

}  // namespace zarvel::system
