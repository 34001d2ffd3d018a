#include "app/settings/globs.h"

#include <vector>

#include "format/characters.h"

namespace zarvel::app {

bool globMatches(std::string_view pattern, std::string_view path, bool anyCase) {
  // The places of the path that the pattern read so far can end at, one flag for each of the
  // path's size + 1 places; each part of the pattern moves them on in one sweep over the path,
  // so that no pattern takes more than the pattern's length times the path's.
  std::vector<char> at(path.size() + 1, 0);
  std::vector<char> next(path.size() + 1, 0);
  at[0] = 1;
  while (!pattern.empty()) {
    bool anyRun = pattern.starts_with("**");
    bool noPart = anyRun && pattern.substr(2).starts_with('/');
    if (anyRun) {
      // Any run, '/' too: every place from the first one reached on.
      char reached = 0;
      for (size_t i = 0; i <= path.size(); ++i)
        next[i] = reached = static_cast<char>(reached | at[i]);
      pattern.remove_prefix(2);
    } else if (pattern.front() == '*') {
      // Any run within one part: a '/' stops it.
      char reached = 0;
      for (size_t i = 0; i <= path.size(); ++i) {
        if (i > 0 && path[i - 1] == '/') reached = 0;
        next[i] = reached = static_cast<char>(reached | at[i]);
      }
      pattern.remove_prefix(1);
    } else {
      char wanted = anyCase ? format::lowerCase(pattern.front()) : pattern.front();
      next[0] = 0;
      for (size_t i = 1; i <= path.size(); ++i) {
        char c = anyCase ? format::lowerCase(path[i - 1]) : path[i - 1];
        next[i] = static_cast<char>(at[i - 1] && (wanted == '?' ? c != '/' : c == wanted));
      }
      pattern.remove_prefix(1);
    }
    if (noPart) {
      // "**/" also stands for no part at all: the places before it stay, past its '/'.
      for (size_t i = path.size(); i > 0; --i)
        next[i] = static_cast<char>(path[i - 1] == '/' && next[i - 1]);
      next[0] = 0;
      for (size_t i = 0; i <= path.size(); ++i)
        next[i] = static_cast<char>(next[i] | at[i]);
      pattern.remove_prefix(1);
    }
    at.swap(next);
  }
  return at[path.size()] != 0;
}

}  // namespace zarvel::app
