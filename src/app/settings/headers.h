// The headers whose preprocessor rules the core learns: found beside the file or in the
// include folders, known by the file they are, read once each in the run.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "format/commands.h"
#include "system/paths.h"

namespace zarvel::app {

/// A header read: the rules the core learned from its own lines, and the headers they include.
struct Header {
  /// A header its lines include, before its own rule `at`.
  struct Include {
    size_t at = 0;
    const Header* header = nullptr;
  };
  std::vector<format::CommandRule> rules;  ///< its own, in the order of its lines
  std::vector<Include> includes;           ///< in the order of its lines
  bool full = false;                       ///< the rules in force while it was read met their bound
  bool reading = false;                    ///< being read: an #include of it gives nothing
  uint32_t origin = 0;  ///< the number its rules carry: its place among the headers read, from 1
};

/// A header being read: the headers whose rules its lines took, and the stretches of its rules
/// in force that they gave.
struct HeaderReading {
  Header* header = nullptr;
  std::set<const Header*> handed;
  std::vector<std::pair<size_t, size_t>> given;  ///< [from, to) in the rules in force
  size_t givenCount = 0;
};

/*
** HeaderShelf: where the headers of one file are looked for, and every header read in the run.
** An #include "name" is looked for in the file's own folder, then in `folders` in order; an
** #include <name> in `folders` only; a name is found in any case of its letters as inputs are.
** Headers are known by the file they are (its identity), whatever the name that found them;
** only regular files of at most kHeaderFileRoom bytes are read, headers included by headers up to
** kHeaderDepth deep, each header once in the run. A file takes the rules of each header once,
** those of the headers it includes in their places, and of at most kHeaderTaken headers (the
** rules in force are full beyond them); a header not found gives no rules and no error. Each
** folder's entries are read once to find names in any case, until forgotten.
*/
struct HeaderShelf {
  std::string fileFolder;                                        ///< the folder of the file
  std::vector<std::string> folders;                              ///< the include folders, in order
  std::map<system::FileIdentity, std::unique_ptr<Header>> read;  ///< by the file each one is
  std::set<const Header*> handed;      ///< the headers whose rules the file has taken
  std::vector<HeaderReading> reading;  ///< the headers being read, the outermost first
  std::set<std::string> names;         ///< the last parts of the names looked for, in capitals
  system::FolderNames folderNames;     ///< the folders whose entries were read to find a name
};

/// Largest header read, in bytes.
constexpr size_t kHeaderFileRoom = 4 * 1024 * 1024;

/// Deepest nesting of headers read.
constexpr size_t kHeaderDepth = 16;

/// The core's way to the rules of the headers, through `shelf`.
format::HeaderRules headerRules(HeaderShelf& shelf);

/// Starts a new file in `folder`: no header has given it rules yet.
void startFile(HeaderShelf& shelf, std::string folder, std::vector<std::string> folders);

/// True when the file at `path` may be one of the headers of the shelf: a header read is that
/// file, or the last part of its name is, in any case of its letters, that of a name an
/// #include line looked for (found or not).
bool mayBeHeader(const HeaderShelf& shelf, std::string_view path);

/// Forgets every header read and looked for: each is read again when it is next included.
void forgetHeaders(HeaderShelf& shelf);

/// Forgets the entries of the folders read: a name of another case is looked for anew.
void forgetFolders(HeaderShelf& shelf);

}  // namespace zarvel::app
