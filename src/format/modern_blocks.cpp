// Extended code blocks of the modern dialect: a line that ends with the head {|...| of a block,
// the statements below it and the } that closes it. The block's lines keep their offset from
// the line that opened it, moving with it; its statements count their levels from the first
// of them.
#include <algorithm>

#include "format/modern_pass.h"
#include "format/output_line.h"

namespace zarvel::format::modern_pass {
namespace {

int64_t columnOf(std::string_view line, size_t blanks, int64_t tabWidth) {
  int64_t column = 0;
  for (size_t i = 0; i < blanks; ++i)
    column = line[i] == '\t' ? (column / tabWidth + 1) * tabWidth : column + 1;
  return column;
}

// The line from `start` on behind `tabs` tabs and `spaces` spaces, fewer (spaces first) where
// the line would grow past 255 characters; gives the column it then begins at.
int64_t writeLead(const Options& options, std::string_view line, size_t start, int64_t tabs,
                  int64_t spaces, LineResult& result) {
  auto wantedTabs = static_cast<size_t>(std::max<int64_t>(0, tabs));
  auto wantedSpaces = static_cast<size_t>(std::max<int64_t>(0, spaces));
  size_t content = line.size() - start;
  if (wantedTabs + wantedSpaces + content > kOutputCapacity) {
    size_t room = content >= kOutputCapacity - 1 ? 0 : kOutputCapacity - 1 - content;
    wantedTabs = std::min(wantedTabs, room);
    wantedSpaces = std::min(wantedSpaces, room - wantedTabs);
  }
  result.tabs = wantedTabs;
  result.prefix = wantedSpaces;
  result.contentStart = start;
  return static_cast<int64_t>(wantedTabs) * options.layout.tabWidth +
         static_cast<int64_t>(wantedSpaces);
}

// The line placed at `column`: with tab indentation as many tabs as fit, then spaces.
int64_t placeAtColumn(const Options& options, std::string_view line, size_t start, int64_t column,
                      LineResult& result) {
  column = std::max<int64_t>(0, column);
  if (options.layout.indentStyle == IndentStyle::Tab) {
    int64_t width = options.layout.tabWidth;
    return writeLead(options, line, start, column / width, column % width, result);
  }
  return writeLead(options, line, start, 0, column, result);
}

// The columns of a level.
int64_t levelColumns(const Options& options) {
  return options.layout.indentStyle == IndentStyle::Tab ? options.layout.tabWidth
                                                        : options.indentWidth;
}

// The column the opening line was placed at.
int64_t openerColumn(const OpenBlock& block) {
  return block.column + block.moved;
}

// A line at `column` as written keeps its offset from the opening line where it stands right of
// it and stays right of it once placed; otherwise it goes to `fallback`. True when it kept it.
bool placeRightOf(const OpenBlock& block, const Options& options, std::string_view line,
                  size_t start, int64_t fallback, LineResult& result) {
  int64_t column = columnOf(line, start, options.layout.tabWidth);
  if (column > block.column &&
      placeAtColumn(options, line, start, column + block.moved, result) > openerColumn(block)) {
    return true;
  }
  placeAtColumn(options, line, start, fallback, result);
  return false;
}

// The first statement of a block's body (or a line before it) keeps its offset from the
// opening line; written at or left of that line's column, it goes a level beyond it. The
// statements after it stand as many levels from it as their structures put them.
void placeInBlock(OpenBlock& block, const Options& options, std::string_view line, size_t start,
                  int64_t level, bool first, LineResult& result) {
  if (!block.based) {
    bool kept = placeRightOf(block, options, line, start,
                             openerColumn(block) + levelColumns(options), result);
    if (!first) return;
    block.based = true;
    block.flushBody = !kept;
    block.baseLevel = level;
    block.baseTabs = static_cast<int64_t>(result.tabs);
    block.baseSpaces = static_cast<int64_t>(result.prefix);
    return;
  }
  int64_t levels = level - block.baseLevel;
  if (options.layout.indentStyle == IndentStyle::Tab) {
    writeLead(options, line, start, block.baseTabs + levels, block.baseSpaces, result);
  } else {
    writeLead(options, line, start, 0, block.baseSpaces + levels * options.indentWidth, result);
  }
}

// The } that closes a block keeps its offset from the opening line where it stands right of
// it; otherwise, or where the body was put a level beyond the opening line, it stands at that
// line's column.
void placeCloser(const OpenBlock& block, const Options& options, std::string_view line,
                 size_t start, LineResult& result) {
  if (block.flushBody) {
    placeAtColumn(options, line, start, openerColumn(block), result);
  } else {
    placeRightOf(block, options, line, start, openerColumn(block), result);
  }
}

}  // namespace

int64_t blockFloor(const OpenStructures& open) {
  if (open.blocks == 0) return 0;
  return open.block[static_cast<size_t>(std::min(open.blocks, kBlockRoom) - 1)].depth;
}

int64_t innermostBlock(const OpenStructures& open) {
  return std::min(open.blocks, kBlockRoom) - 1;
}

void openBlock(Pass& pass, const Options& options, size_t start, const LineResult& placed,
               bool continued) {
  ModernState& modern = pass.state.modern;
  OpenStructures& open = modern.open;
  if (open.blocks++ >= kBlockRoom) return;
  if (!continued) {
    startContinuation(modern, options, pass.line, start, placed, false);
    modern.continues = false;
  }
  OpenBlock& block = open.block[static_cast<size_t>(open.blocks - 1)];
  int64_t width = options.layout.tabWidth;
  block = {};
  block.depth = open.depth;
  block.level = open.level;
  block.column = columnOf(pass.line, start, width);
  int64_t placedColumn =
      static_cast<int64_t>(placed.tabs) * width + static_cast<int64_t>(placed.prefix) +
      columnOf(pass.line.substr(placed.contentStart), start - placed.contentStart, width);
  block.moved = placedColumn - block.column;
  block.shift = modern.shift;
  block.tabShift = modern.tabShift;
  block.statementTabs = modern.leadTabs;
}

void closeBlock(Pass& pass) {
  ModernState& modern = pass.state.modern;
  OpenStructures& open = modern.open;
  if (open.blocks-- > kBlockRoom) return;
  const OpenBlock& block = open.block[static_cast<size_t>(open.blocks)];
  if (open.depth > block.depth) {
    reportOpen(pass.state, pass.sink, pass.state.lineNumber, block.depth);
  }
  open.depth = block.depth;
  open.level = block.level;
  modern.shift = block.shift;
  modern.tabShift = block.tabShift;
  modern.leadTabs = block.statementTabs;
}

void placeAtLevel(Pass& pass, const Options& options, size_t start, int64_t level,
                  LineResult& result) {
  OpenStructures& open = pass.state.modern.open;
  int64_t index = innermostBlock(open);
  if (index < 0 || !options.indentOutput || isBlankFrom(pass.line, start)) {
    placeAt(options, pass.line, start, level, result);
    return;
  }
  placeInBlock(open.block[static_cast<size_t>(index)], options, pass.line, start, level, false,
               result);
}

void placeStatementLine(Pass& pass, const Options& options, size_t start, int64_t level,
                        int64_t index, bool closes, LineResult& result) {
  if (index < 0 || pass.startsRoutine || !options.indentOutput || isBlankFrom(pass.line, start)) {
    placeAt(options, pass.line, start, level, result);
    return;
  }
  OpenBlock& block = pass.state.modern.open.block[static_cast<size_t>(index)];
  if (closes) {
    placeCloser(block, options, pass.line, start, result);
  } else {
    placeInBlock(block, options, pass.line, start, level, true, result);
  }
}

}  // namespace zarvel::format::modern_pass
