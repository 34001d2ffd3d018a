// File names as the platform reads them: where the last part of a name starts, a name found
// in any case, and the identity of the file a name stands for.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace zarvel::system {

/// The identity of the file a name stands for, symbolic links followed: its device (volume)
/// and its number (file index) there. `exists` false when the name stands for no file.
struct FileIdentity {
  bool exists = false;
  uint64_t device = 0;
  uint64_t index = 0;
  auto operator<=>(const FileIdentity&) const = default;
};

/// Where the last part of a path begins: after its last "/" on POSIX; after its last "\\" or
/// "/", or a drive's ":", on Windows.
size_t lastPartStart(std::string_view name);

/// True where names are Windows names: '\\' separates their parts as '/' does, and "C:" at the
/// start stands for a drive; on POSIX both are characters of a name like any other.
bool windowsNames();

/// The entries of folders as findNameAnyCase found them, each folder read once while they are
/// kept (for one run, or one request of the server): an entry made or removed after its folder
/// was read is not seen, so a name found is to be looked up before it is taken.
struct FolderNames {
  /// By folder as named: each entry's name with the letters A to Z in small letters, to the
  /// first entry in byte order that has it.
  std::map<std::string, std::map<std::string, std::string>> folders;
};

/// When no file of the exact name exists, the name of the entry of its folder whose last part
/// equals the name's in any case of the letters A to Z (the first in byte order of several);
/// false when there is none, or where names are found in any case anyway. With `names` the
/// folder's entries are read from there, and kept there when it is read.
bool findNameAnyCase(const std::string& name, std::string& found, FolderNames* names = nullptr);

/// The identity of the named file; none (`exists` false) for a name holding a NUL byte.
FileIdentity fileIdentity(std::string_view name);

}  // namespace zarvel::system
