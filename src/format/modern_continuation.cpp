// Lines that continue a statement of the modern dialect keep their place relative to its
// first line.
#include <algorithm>

#include "format/modern_pass.h"
#include "format/output_line.h"

namespace zarvel::format::modern_pass {
namespace {

// The column the text from `from` to `to` ends at when it starts at `column`, tabs going to the
// next multiple of `tabWidth`.
int64_t columnAfter(std::string_view line, size_t from, size_t to, int64_t column,
                    int64_t tabWidth) {
  for (size_t i = from; i < to; ++i) {
    column = line[i] == '\t' ? (column / tabWidth + 1) * tabWidth : column + 1;
  }
  return column;
}

// The leading blanks, `wanted` characters, of a line whose `content` follows its `blanks`:
// never so many that the line grows past 255 characters in all when it was shorter.
size_t withinCapacity(size_t wanted, size_t blanks, size_t content) {
  if (wanted <= blanks || wanted + content <= kOutputCapacity) return wanted;
  return std::max(blanks, content >= kOutputCapacity - 1 ? 0 : kOutputCapacity - 1 - content);
}

// A continuation line whose leading blanks, or those its statement's first line lost, hold a
// tab keeps its offset in columns from that line, a tab going to the next multiple of the tab
// width, written in spaces; it stays as written where that line did not move.
void placeByColumns(const ModernState& modern, const Options& options, std::string_view line,
                    size_t blanks, LineResult& result) {
  if (modern.tabShift == 0) return;
  int64_t column = columnAfter(line, 0, blanks, 0, options.layout.tabWidth) + modern.tabShift;
  size_t wanted = column < 0 ? 0 : static_cast<size_t>(column);
  result.contentStart = blanks;
  result.prefix = withinCapacity(wanted, blanks, line.size() - blanks);
}

// A line that continues a statement keeps its place relative to the statement's first line:
// its leading blanks move by the same number of characters, never below column 0, and never
// past 255 characters in all when that would make it longer than it was. Where a tab stands in
// its leading blanks or in those the first line lost, it keeps its columns instead (see
// placeByColumns). A blank line comes out empty.
void placeContinuation(const ModernState& modern, const Options& options, std::string_view line,
                       size_t blanks, LineResult& result) {
  if (isBlankFrom(line, blanks)) {
    result.contentStart = options.layout.blankLines == BlankLines::Keep ? 0 : blanks;
    return;
  }
  if (line.substr(0, blanks).find('\t') != std::string_view::npos ||
      modern.tabShift != modern.shift) {
    placeByColumns(modern, options, line, blanks, result);
    return;
  }
  size_t content = line.size() - blanks;
  int64_t moved = static_cast<int64_t>(blanks) + modern.shift;
  size_t wanted = withinCapacity(moved < 0 ? 0 : static_cast<size_t>(moved), blanks, content);
  if (wanted <= blanks) {
    result.contentStart = blanks - wanted;
  } else {
    result.prefix = wanted - blanks;
  }
}

// With tab indentation a continuation line keeps its offset in columns from its statement's
// first line, written as that line's tabs, then spaces; it stays as written where that line did
// not move, or where it would grow past 255 characters.
void placeTabContinuation(const ModernState& modern, const Options& options, std::string_view line,
                          size_t blanks, LineResult& result) {
  int64_t width = options.layout.tabWidth;
  if (isBlankFrom(line, blanks)) {
    placeContinuation(modern, options, line, blanks, result);
    return;
  }
  if (modern.tabShift == 0) return;
  int64_t column = std::max<int64_t>(0, columnAfter(line, 0, blanks, 0, width) + modern.tabShift);
  int64_t tabs = std::min(modern.leadTabs, column / width);
  auto lead = static_cast<size_t>(tabs + column - tabs * width);
  if (lead > blanks && lead + line.size() - blanks > kOutputCapacity) return;
  result.tabs = static_cast<size_t>(tabs);
  result.prefix = static_cast<size_t>(column - tabs * width);
  result.contentStart = blanks;
}

}  // namespace

void placeContinued(const ModernState& modern, const Options& options, std::string_view line,
                    size_t blanks, LineResult& result) {
  if (options.layout.indentStyle == IndentStyle::Tab) {
    placeTabContinuation(modern, options, line, blanks, result);
  } else {
    placeContinuation(modern, options, line, blanks, result);
  }
}

void placeAtRoutine(ModernState& modern, const Options& options, std::string_view line,
                    size_t blanks, LineResult& result) {
  auto tabs = static_cast<int64_t>(modern.returnTabs);
  auto prefix = static_cast<int64_t>(modern.returnPrefix);
  int64_t columns = tabs * options.layout.tabWidth + prefix;
  modern.shift -= prefix;
  modern.tabShift -= columns;
  modern.leadTabs -= tabs;
  LineResult moved;
  placeContinued(modern, options, line, blanks, moved);
  modern.shift += prefix;
  modern.tabShift += columns;
  modern.leadTabs += tabs;
  result.atRoutine = {moved.tabs, moved.prefix, moved.contentStart};
}

void startContinuation(ModernState& modern, const Options& options, std::string_view line,
                       size_t start, const LineResult& placed, bool directive) {
  modern.continues = true;
  modern.directive = directive;
  modern.shift = static_cast<int64_t>(placed.prefix) - static_cast<int64_t>(placed.contentStart);
  int64_t width = options.layout.tabWidth;
  int64_t before = columnAfter(line, 0, start, 0, width);
  int64_t after = columnAfter(
      line, placed.contentStart, start,
      static_cast<int64_t>(placed.tabs) * width + static_cast<int64_t>(placed.prefix), width);
  modern.tabShift = after - before;
  modern.leadTabs = static_cast<int64_t>(placed.tabs);
  for (size_t i = placed.contentStart; i < start && line[i] == '\t'; ++i)
    ++modern.leadTabs;
}

}  // namespace zarvel::format::modern_pass
