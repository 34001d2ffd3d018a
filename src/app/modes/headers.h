// The headers whose preprocessor rules the core learns: found beside the file or in the
// include folders, read once each in the run.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "format/commands.h"

namespace zarvel::app {

/// A header read, with the rules the core learned from it.
struct Header {
  std::vector<format::CommandRule> rules;
  bool reading = false;  ///< being read: an #include of itself gives nothing
};

/*
** HeaderShelf: where the headers of one file are looked for, and every header read in the run.
** An #include "name" is looked for in the file's own folder, then in `folders` in order; an
** #include <name> in `folders` only; a name is found in any case of its letters as inputs are.
** Only regular files of at most kHeaderRoom bytes are read, headers included by headers up to
** kHeaderDepth deep, each header once in the run; a header not found gives no rules and no
** error.
*/
struct HeaderShelf {
  std::string fileFolder;                               ///< the folder of the file being formatted
  std::vector<std::string> folders;                     ///< the include folders, in order
  std::map<std::string, std::unique_ptr<Header>> read;  ///< by the path found
  std::vector<std::string> handed;  ///< paths whose rules the file has been given
  int depth = 0;
};

/// Largest header read, in bytes.
constexpr size_t kHeaderRoom = 4 * 1024 * 1024;

/// Deepest nesting of headers read.
constexpr int kHeaderDepth = 16;

/// The core's way to the rules of the headers, through `shelf`.
format::HeaderRules headerRules(HeaderShelf& shelf);

/// Starts a new file in `folder`: no header has given it rules yet.
void startFile(HeaderShelf& shelf, std::string folder, std::vector<std::string> folders);

}  // namespace zarvel::app
