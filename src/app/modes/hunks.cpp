#include "app/modes/hunks.h"

#include <algorithm>
#include <charconv>

#include "app/modes/diff.h"

namespace zarvel::app {
namespace {

// Unchanged lines after a change that keep a later one out of its hunk, and after which the
// held stretch is first tried: no later change can join its hunks, also when the diffs of
// both place their changes kHunkSlack lines nearer.
constexpr int kApart = 2 * kDiffContext + 1 + 2 * kHunkSlack;

void pushContext(HunkWindow& window, std::string_view line) {
  if (window.contextCount == kLeadLines) {
    for (size_t i = 1; i < window.context.size(); ++i)
      window.context[i - 1].swap(window.context[i]);
    --window.contextCount;
  }
  window.context[static_cast<size_t>(window.contextCount++)].assign(line);
}

// "@@ -a,b +c,d @@" of a stretch, moved to where the stretch lies in the file.
std::string movedHeader(std::string_view header, int64_t oldStart, int64_t newStart) {
  std::string moved = "@@ ";
  size_t at = 3;
  for (int64_t offset : {oldStart, newStart}) {
    moved += header[at++];
    int64_t first = 0;
    auto [end, error] = std::from_chars(header.data() + at, header.data() + header.size(), first);
    (void)error;
    moved += std::to_string(first + offset);
    size_t stop = header.find(' ', static_cast<size_t>(end - header.data()));
    moved.append(end, header.data() + stop);
    moved += ' ';
    at = stop + 1;
  }
  moved.append(header.substr(at));
  return moved;
}

/*
** The diff of the stretch, with full context at its hunks' ends inside the file. The stretch
** begins with kHunkSlack unchanged lines more than the context (fewer only at the start of the
** file), and is printed once its diff leaves kHunkSlack more than the lines that keep a later
** change out of its hunks after the last change: so the diffs of two stretches, each placing a
** change up to kHunkSlack lines from where its lines pair up, never need each other's lines.
** Gives false, with nothing printed, while the stretch's diff places its last change later
** than that and the file goes on: the stretch waits for more lines. The diff places no change
** among the lines the stretch begins with but its last kHunkSlack, which are the same on both
** sides: its changes are as few, and its first hunk's context is inside the stretch.
*/
bool stretchDiff(const HunkWindow& window, bool atEnd, std::string& diff) {
  ChangeSpan span;
  int64_t settled = window.oldStart == 0 ? 0 : std::max<int64_t>(0, window.lead - kHunkSlack);
  if (!writeUnifiedDiff(window.oldText, window.newText, window.name, window.name, diff, &span,
                        settled)) {
    return true;
  }
  if (!atEnd && window.lines - span.end < kApart - kHunkSlack) {
    diff.clear();
    return false;
  }
  return true;
}

// Prints the stretch; false while it must wait for more lines (see stretchDiff).
bool printStretch(HunkWindow& window, bool atEnd) {
  std::string diff;
  if (!stretchDiff(window, atEnd, diff)) return false;
  if (diff.empty()) return true;
  if (!window.printed) {
    std::string name = diffHeaderName(window.name);
    window.out += "--- " + name + "\n+++ " + name + "\n";
    window.printed = true;
  }
  size_t at = diff.find('\n', diff.find('\n') + 1) + 1;  // past the two name lines
  while (at < diff.size()) {
    size_t end = diff.find('\n', at);
    end = end == std::string::npos ? diff.size() : end + 1;
    std::string_view line = std::string_view(diff).substr(at, end - at);
    if (line.starts_with("@@ -")) {
      window.out += movedHeader(line, window.oldStart, window.newStart);
    } else {
      window.out += line;
    }
    at = end;
  }
  return true;
}

void openStretch(HunkWindow& window) {
  window.oldText.clear();
  window.newText.clear();
  window.lines = window.contextCount;
  for (int i = 0; i < window.contextCount; ++i) {
    window.oldText += window.context[static_cast<size_t>(i)];
    window.newText += window.context[static_cast<size_t>(i)];
  }
  window.oldStart = window.oldLines - window.contextCount;
  window.newStart = window.newLines - window.contextCount;
  window.lead = window.contextCount;
  window.closeAt = kApart;
  window.contextCount = 0;
  window.open = true;
  window.trailing = 0;
}

}  // namespace

void addLinePair(HunkWindow& window, std::string_view oldLine, std::string_view newLine,
                 bool written) {
  bool same = written && oldLine == newLine;
  if (!window.open && same) {
    pushContext(window, oldLine);
    ++window.oldLines;
    ++window.newLines;
    return;
  }
  if (!window.open) openStretch(window);
  window.oldText += oldLine;
  ++window.oldLines;
  ++window.lines;
  if (written) {
    window.newText += newLine;
    ++window.newLines;
  }
  if (!same) {
    window.trailing = 0;
    window.contextCount = 0;
    return;
  }
  pushContext(window, oldLine);
  if (++window.trailing >= window.closeAt &&
      window.oldText.size() + window.newText.size() >= window.wholeBytes) {
    // A stretch that must wait is tried again after twice as many lines, so that a long one
    // is diffed a few times only.
    window.open = !printStretch(window, false);
    window.closeAt = 2 * window.trailing;
  }
}

void finishHunks(HunkWindow& window) {
  if (!window.open) return;
  printStretch(window, true);
  window.open = false;
}

}  // namespace zarvel::app
