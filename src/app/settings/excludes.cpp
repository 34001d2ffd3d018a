/*
 * Decides whether exclude patterns leave a path out. readExclude turns an option's text into a
 * glob and two flags; excludedPath cuts the path into parts once, then tries the patterns until
 * one matches, so their order does not change the answer. The folders within the path are tried as
 * well as its last part, so a match on a folder leaves out what lies below it.
 */
#include "app/settings/excludes.h"

#include <algorithm>

#include "app/settings/globs.h"

namespace zarvel::app {
namespace {

// A path in its parts, each a view of the path, and the end of each in the normal form
// "a/b/c" that anchored patterns match.
struct PathParts {
  std::vector<std::string_view> parts;
  std::string normal;
  std::vector<size_t> ends;  ///< where part i ends in `normal`
  bool anchorable = true;    ///< relative and without ".."
};

// True when the name begins with a drive letter and its ':'.
bool startsWithDrive(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

PathParts partsOf(std::string_view path, bool windowsNames) {
  std::string_view separators = windowsNames ? "/\\" : "/";
  PathParts split;
  split.anchorable = !path.starts_with('/') &&
                     !(windowsNames && (path.starts_with('\\') || startsWithDrive(path)));
  while (!path.empty()) {
    size_t slash = path.find_first_of(separators);
    std::string_view part = path.substr(0, slash);
    path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
    // With "a//./b" the parts are "a" and "b", `normal` is "a/b" and `ends` holds 1 and 3.
    if (part.empty() || part == ".") continue;
    if (part == "..") split.anchorable = false;
    if (!split.normal.empty()) split.normal += '/';
    split.normal += part;
    split.parts.push_back(part);
    split.ends.push_back(split.normal.size());
  }
  return split;
}

bool patternMatches(const ExcludePattern& pattern, const PathParts& path, bool isFolder,
                    bool anyCase) {
  if (pattern.anchored && !path.anchorable) return false;
  for (size_t i = 0; i < path.parts.size(); ++i) {
    bool last = i + 1 == path.parts.size();
    // Parts before the last are folders by their place; only the last needs `isFolder`.
    if (last && pattern.foldersOnly && !isFolder) break;
    // For "a/b/c" an anchored glob is tried on "a", "a/b" and "a/b/c", any other on "a", "b" and
    // "c".
    std::string_view text =
        pattern.anchored ? std::string_view(path.normal).substr(0, path.ends[i]) : path.parts[i];
    if (globMatches(pattern.glob, text, anyCase)) return true;
  }
  return false;
}

}  // namespace

bool readExclude(std::string_view text, ExcludePattern& pattern) {
  pattern = {};
  while (text.starts_with("./")) {
    text.remove_prefix(2);
    pattern.anchored = true;
  }
  while (text.starts_with('/')) {
    text.remove_prefix(1);
    pattern.anchored = true;
  }
  while (text.ends_with('/')) {
    text.remove_suffix(1);
    pattern.foldersOnly = true;
  }
  if (text.empty() || text == ".") return false;
  // Looked for after the trailing slashes are gone, so "build/" still matches at any depth while
  // "src/gen" is anchored.
  pattern.anchored = pattern.anchored || text.find('/') != std::string_view::npos;
  pattern.glob = text;
  return true;
}

bool excludedPath(const std::vector<ExcludePattern>& patterns, std::string_view path, bool isFolder,
                  bool windowsNames) {
  if (patterns.empty()) return false;
  PathParts split = partsOf(path, windowsNames);
  for (const ExcludePattern& pattern : patterns) {
    if (patternMatches(pattern, split, isFolder, windowsNames)) return true;
  }
  return false;
}

std::string_view pathUnderFolder(std::string_view folder, std::string_view path) {
  // The folder's name is cut off by length alone, without a comparison, so `path` must begin with
  // it; the bound keeps remove_prefix within the view.
  path.remove_prefix(std::min(folder.size(), path.size()));
  while (path.starts_with('/'))
    path.remove_prefix(1);
  return path;
}

}  // namespace zarvel::app
