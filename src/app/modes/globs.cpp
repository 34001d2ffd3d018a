/*
 * Matches a whole path against a glob, consuming both from the left and recursing over each length
 * a star may take.
 */
#include "app/modes/globs.h"

namespace zarvel::app {

bool globMatches(std::string_view pattern, std::string_view path) {
  while (!pattern.empty()) {
    if (pattern.starts_with("**")) {
      std::string_view rest = pattern.substr(2);
      if (rest.starts_with('/') && globMatches(rest.substr(1), path)) return true;
      for (size_t skip = 0; skip <= path.size(); ++skip) {
        if (globMatches(rest, path.substr(skip))) return true;
      }
      return false;
    }
    if (pattern.front() == '*') {
      for (size_t skip = 0; skip <= path.size(); ++skip) {
        if (globMatches(pattern.substr(1), path.substr(skip))) return true;
        if (skip < path.size() && path[skip] == '/') break;
      }
      return false;
    }
    if (path.empty()) return false;
    if (pattern.front() == '?' ? path.front() == '/' : pattern.front() != path.front()) {
      return false;
    }
    pattern.remove_prefix(1);
    path.remove_prefix(1);
  }
  return path.empty();
}

}  // namespace zarvel::app
