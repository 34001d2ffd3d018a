#include "app/modes/hunks.h"

#include <charconv>

#include "app/modes/diff.h"

namespace zarvel::app {
namespace {

// Unchanged lines after which no later change can join the held hunk.
constexpr int kApart = 2 * kDiffContext + 1;

void pushContext(HunkWindow& window, std::string_view line) {
  if (window.contextCount == kDiffContext) {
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

void printStretch(HunkWindow& window, size_t oldEnd, size_t newEnd) {
  std::string diff;
  std::string_view oldPart = std::string_view(window.oldText).substr(0, oldEnd);
  std::string_view newPart = std::string_view(window.newText).substr(0, newEnd);
  if (!writeUnifiedDiff(oldPart, newPart, window.name, window.name, diff)) return;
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
}

void openStretch(HunkWindow& window) {
  window.oldText.clear();
  window.newText.clear();
  for (int i = 0; i < window.contextCount; ++i) {
    window.oldText += window.context[static_cast<size_t>(i)];
    window.newText += window.context[static_cast<size_t>(i)];
  }
  window.oldStart = window.oldLines - window.contextCount;
  window.newStart = window.newLines - window.contextCount;
  window.contextCount = 0;
  window.open = true;
  window.trailing = 0;
}

}  // namespace

void takePair(HunkWindow& window, std::string_view oldLine, std::string_view newLine,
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
  if (++window.trailing == kDiffContext) {
    window.cutOld = window.oldText.size();
    window.cutNew = window.newText.size();
  }
  if (window.trailing == kApart) {
    printStretch(window, window.cutOld, window.cutNew);
    window.open = false;
  }
}

void finishHunks(HunkWindow& window) {
  if (!window.open) return;
  bool cut = window.trailing >= kDiffContext;
  printStretch(window, cut ? window.cutOld : window.oldText.size(),
               cut ? window.cutNew : window.newText.size());
  window.open = false;
}

}  // namespace zarvel::app
