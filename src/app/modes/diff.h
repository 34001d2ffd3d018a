// The unified diff of two texts, as `diff -u` prints it, for showing what a run would change.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
** Chooses the same changes as GNU diff 3.8 with its default options: lines common to the start
** and end of both texts set aside but for 3, lines found nowhere in the other text (and runs
** of too frequent ones) left out of the search, the middle-snake search of Myers ("An O(ND)
** Difference Algorithm", 1986) in linear space that settles for a good split once a part costs
** too much, and runs of changes slid to merge and to face each other. `patch -p0` applies the
** output. Time is O((N+M)·D) for D differing lines, with the cut-off bounding it on texts that
** differ everywhere; memory is a few words a line. Names are printed as given: the caller
** keeps them free of LF.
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
/// Sets `span` (if given) to where its changes lie.
bool writeUnifiedDiff(std::string_view oldText, std::string_view newText, std::string_view oldName,
                      std::string_view newName, std::string& out, ChangeSpan* span = nullptr);

/// How one line of an old text goes into the new one.
enum class LinePair : uint8_t {
  Same,     ///< as the next line of the new text
  Changed,  ///< replaced by the next line of the new text
  Dropped,  ///< left out
};

/// Appends the unified diff of two texts whose lines pair up as `pairs` says, one entry for
/// each line of the old text, in the form of writeUnifiedDiff but with no search: each run of
/// lines that are not the same is one change. False, and nothing written, when every line is.
bool writePairedDiff(std::string_view oldText, std::string_view newText,
                     const std::vector<LinePair>& pairs, std::string_view oldName,
                     std::string_view newName, std::string& out);

}  // namespace zarvel::app
