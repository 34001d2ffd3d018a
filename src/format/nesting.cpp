#include "format/nesting.h"

#include <array>

#include "console/console.h"

namespace zarvel::format {
namespace {

constexpr std::array<std::string_view, 5> kCloserText = {
    "", "ENDIF, ELSE or ELSEIF", "NEXT", "ENDDO", "CASE, OTHERWISE or ENDCASE"};

constexpr std::array<std::string_view, 5> kOpenerText = {"", "IF", "FOR", "DO WHILE", "DO CASE"};

bool isRecorded(int64_t depth) { return depth >= 1 && depth <= kStackRoom; }

}  // namespace

std::string_view closerText(StructureKind kind) { return kCloserText[static_cast<size_t>(kind)]; }

std::string_view openerText(StructureKind kind) { return kOpenerText[static_cast<size_t>(kind)]; }

void pushStructure(FileRun& run, StructureKind kind, int64_t line) {
  NestingStack& stack = run.nesting;
  ++stack.depth;
  if (isRecorded(stack.depth)) stack.entries[static_cast<size_t>(stack.depth)] = {kind, line};
}

void popStructure(FileRun& run, StructureKind kind, int64_t line) {
  NestingStack& stack = run.nesting;
  if (isRecorded(stack.depth)) {
    const NestingStack::Entry& open = stack.entries[static_cast<size_t>(stack.depth)];
    if (open.kind != kind) {
      console::writeText("\n\r   %s in line %d doesn't match %s in line %d...",
                         {closerText(kind), line, openerText(open.kind), open.openedAt});
      run.mismatchSeen = true;
    }
  }
  --stack.depth;
}

}  // namespace zarvel::format
