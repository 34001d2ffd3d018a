// The --exclude patterns as a .gitignore file reads them, and the paths they leave out.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zarvel::app {

/// One pattern: its glob, and where and what it may match.
struct ExcludePattern {
  std::string glob;          ///< the pattern less a leading "/" or "./" and a trailing "/"
  bool anchored = false;     ///< matches from the start of the path only, not at any depth
  bool foldersOnly = false;  ///< matches folders only
};

/*
** readExclude: a pattern with no slash matches a part of the path at any depth; a trailing
** slash makes it match folders only; a leading "/" or "./", or a slash inside it, anchors it at
** the start of the path. False when nothing is left to match ("/", "./", "").
*/
/// Reads the pattern of one --exclude option.
bool readExclude(std::string_view text, ExcludePattern& pattern);

/*
** excludedPath: the path's parts are those between slashes, empty and "." parts left out. A
** folder it is in matches, and so does its last part unless that is a file and the pattern is
** for folders only. An absolute path, or one with a ".." part, has no start that an anchored
** pattern can match from: only the patterns at any depth apply to it. With `windowsNames` a
** '\\' separates parts as a '/' does, a name that begins with one or with a drive ("C:") is
** absolute, and the letters A to Z match in any case, as Windows finds names.
*/
/// True when a pattern leaves out the path (a folder when `isFolder`, else a file).
bool excludedPath(const std::vector<ExcludePattern>& patterns, std::string_view path, bool isFolder,
                  bool windowsNames);

/// The part of a path that a walk of the folder named `folder` found: what follows the folder's
/// name and the slashes behind it, which the patterns are matched against.
std::string_view pathUnderFolder(std::string_view folder, std::string_view path);

}  // namespace zarvel::app
