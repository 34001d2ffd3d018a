// Shell-like patterns over paths, for the files a folder walk leaves out.
#pragma once

#include <string_view>

namespace zarvel::app {

// globMatches: `*` matches any run of characters within one part of the path (no '/'), `?`
// one such character, `**` any run across parts, and `**` with a '/' after it also no part at
// all; every other character matches itself, in any case of the letters A to Z when `anyCase`.
// The whole path must match.
/// True when the pattern matches the whole path.
bool globMatches(std::string_view pattern, std::string_view path, bool anyCase);

}  // namespace zarvel::app
