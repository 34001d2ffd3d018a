// The unified diff of two texts, as `diff -u` prints it, for showing what a run would change.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zarvel::app {

/// Lines of context around each change, as `diff -u` has them.
constexpr int kDiffContext = 3;

/*
** writeUnifiedDiff: appends to `out` the unified diff that turns `oldText` into `newText`.
**
** Takes two texts as raw bytes, split into lines at LF. A line holds its LF, and a CR before it
** is an ordinary byte of the line, so CR LF texts compare and print as they are. A last line
** without LF is a line too, and differs from the same bytes followed by LF.
**
** Prints nothing and returns false when the texts are byte for byte the same. Otherwise prints
** "--- oldName" and "+++ newName" (no timestamp, no tab), then the hunks: "@@ -a,b +c,d @@"
** headers with 3 lines of context, hunks merged when at most 6 unchanged lines part their
** changes, ",b" left out when a side has one line, "a,0" naming the line before an empty side;
** lines prefixed by ' ', '-' or '+', the deleted lines of a change before its inserted ones; a
** line without LF followed by "\ No newline at end of file". Returns true.
**
** Prints a shortest diff: as few '-' and '+' lines as any diff of the two texts has, as many
** as `diff --minimal -u` (GNU diff 3.8) prints, and mostly its very lines (where several
** shortest diffs exist the choice may differ). Lines common to the start and end of
** both texts are set aside but for 3, and so are the first `settled` lines (the caller knows
** them to be equal), so no change is placed among them; lines found nowhere in the other text
** are changed in every diff and left out of the search; the rest goes to the middle-snake
** search of Myers ("An O(ND) Difference Algorithm", 1986) in linear space; runs of changes are
** slid to merge and to face each other. `patch -p0` applies the output. Time is O((N+M)·D)
** for D differing lines; past about 2^28 steps a part that costs too much settles for a good
** split, so that texts that differ everywhere take no quadratic time. Memory is a few words a
** line. Names are printed as given: the caller keeps them free of LF.
*/
/// The name as a diff header names it: as it is, or in double quotes with C escapes when it
/// holds a blank, a quote, a backslash or a control character, as `diff -u` and `patch` read it.
std::string diffHeaderName(std::string_view name);

/// Where the changes of a diff lie in the old text: its lines [first, end), counted from 0,
/// hold every deleted line and every place where lines are inserted.
struct ChangeSpan {
  int64_t first = 0;
  int64_t end = 0;
};

/// Appends the unified diff of the two texts to `out`; false, and nothing written, when equal.
/// Sets `span` (if given) to where its changes lie; places none in the first `settled` lines.
bool writeUnifiedDiff(std::string_view oldText, std::string_view newText, std::string_view oldName,
                      std::string_view newName, std::string& out, ChangeSpan* span = nullptr,
                      int64_t settled = 0);

}  // namespace zarvel::app
