// The diff of a file against its result, one hunk at a time: the lines of the two sides come in
// pairs, and only the changed stretch with its context is held in memory.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zarvel::app {

/// The stretch of a file's diff not yet printed.
struct HunkWindow {
  std::string_view name;  ///< the name in the --- and +++ lines
  std::string oldText;    ///< the stretch of the file held
  std::string newText;    ///< the same stretch of the result
  int64_t oldLines = 0;   ///< lines of each side taken so far
  int64_t newLines = 0;
  int64_t oldStart = 0;  ///< lines before the stretch, per side
  int64_t newStart = 0;
  bool open = false;  ///< a change is held
  int trailing = 0;   ///< unchanged lines since the last change
  size_t cutOld = 0;  ///< the stretch's end after 3 lines of trailing context
  size_t cutNew = 0;
  std::array<std::string, 3> context;  ///< the latest unchanged lines while no change is held
  int contextCount = 0;
  bool printed = false;  ///< the --- and +++ lines are out
  std::string out;       ///< diff text waiting to be printed
};

/// Takes one line of the file and what became of it (`written` false: left out).
void takePair(HunkWindow& window, std::string_view oldLine, std::string_view newLine, bool written);

/// Ends the file: the last stretch goes to `out`.
void finishHunks(HunkWindow& window);

}  // namespace zarvel::app
