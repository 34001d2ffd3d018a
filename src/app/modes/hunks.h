// The diff of a file against its result: the lines of the two sides come in pairs, and only the
// changed stretch with its context is held in memory, whole up to a bound so that its diff is
// the shortest one of the whole file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/modes/diff.h"

namespace zarvel::app {

/// Lines by which the diff of a stretch may place a change away from where its lines pair up
/// (an equal line next to a changed one lets a change slide) and still be printed as found.
constexpr int kHunkSlack = 4;

/// Unchanged lines held in front of a stretch's first change.
constexpr int kLeadLines = kDiffContext + kHunkSlack;

/// Bytes of the two sides of a stretch up to which it is held whole: the diff of a file whose
/// changed part is smaller is the shortest of the whole file. A larger stretch is printed as
/// soon as enough unchanged lines follow its last change, so that memory stays bounded (a
/// shift across those lines could have made its diff a little shorter).
constexpr size_t kWholeBytes = size_t{4} << 20;

/// The stretch of a file's diff not yet printed.
struct HunkWindow {
  std::string_view name;  ///< the name in the --- and +++ lines
  std::string oldText;    ///< the stretch of the file held
  std::string newText;    ///< the same stretch of the result
  int64_t lines = 0;      ///< lines of the file in the stretch
  int64_t oldLines = 0;   ///< lines of each side taken so far
  int64_t newLines = 0;
  int64_t oldStart = 0;  ///< lines before the stretch, per side
  int64_t newStart = 0;
  int64_t lead = 0;      ///< unchanged lines the stretch begins with
  bool open = false;     ///< a change is held
  int64_t trailing = 0;  ///< unchanged lines since the last change
  int64_t closeAt = 0;   ///< trailing lines at which the stretch is next tried for printing
  std::array<std::string, kLeadLines> context;  ///< the latest unchanged lines while no change
                                                ///< is held
  int contextCount = 0;
  bool printed = false;             ///< the --- and +++ lines are out
  std::string out;                  ///< diff text waiting to be printed
  size_t wholeBytes = kWholeBytes;  ///< the bound of a stretch held whole
};

/// Adds one line of the file and what became of it (`written` false: left out).
void addLinePair(HunkWindow& window, std::string_view oldLine, std::string_view newLine,
                 bool written);

/// Ends the file: the last stretch goes to `out`.
void finishHunks(HunkWindow& window);

}  // namespace zarvel::app
