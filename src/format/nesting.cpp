/*
 * Keeps the stack of open structures and supplies the keyword texts that go with their kinds.
 * pushStructure and popStructure move the depth, and a pop compares the closer with the entry
 * recorded at the current depth. Depth is counted even where no entry can be stored, so nesting
 * beyond kStackRoom still balances.
 */
#include "format/nesting.h"

#include <array>

namespace zarvel::format {
namespace {

// By StructureKind; the kinds after DoCase belong to the modern dialect.
constexpr std::array<std::string_view, 13> kCloserText = {"",
                                                          "ENDIF, ELSE or ELSEIF",
                                                          "NEXT",
                                                          "ENDDO",
                                                          "CASE, OTHERWISE or ENDCASE",
                                                          "CASE, OTHERWISE or ENDSWITCH",
                                                          "RECOVER, ALWAYS or ENDSEQUENCE",
                                                          "CATCH, FINALLY or ENDTRY",
                                                          "ENDWITH",
                                                          "ENDCLASS",
                                                          "END",
                                                          "END NAMESPACE",
                                                          ""};

// Parallel to kCloserText: both are indexed by the value of StructureKind, so a new or moved kind
// has to change both tables.
constexpr std::array<std::string_view, 13> kOpenerText = {
    "",    "IF",          "FOR",   "DO WHILE", "DO CASE",   "SWITCH", "BEGIN SEQUENCE",
    "TRY", "WITH OBJECT", "CLASS", "",         "NAMESPACE", ""};

// The depth itself is the index, which leaves entry 0 unused. Depths below 1 arise when closers
// outnumber openers.
bool isRecorded(int64_t depth) {
  return depth >= 1 && depth <= kStackRoom;
}

}  // namespace

std::string_view closerText(StructureKind kind) {
  return kCloserText[static_cast<size_t>(kind)];
}

std::string_view openerText(StructureKind kind) {
  return kOpenerText[static_cast<size_t>(kind)];
}

void pushStructure(NestingStack& stack, StructureKind kind, int64_t line) {
  ++stack.depth;
  if (isRecorded(stack.depth)) stack.entries[static_cast<size_t>(stack.depth)] = {kind, line};
}

Mismatch popStructure(NestingStack& stack, StructureKind kind, int64_t line) {
  Mismatch found;
  if (isRecorded(stack.depth)) {
    const NestingStack::Entry& open = stack.entries[static_cast<size_t>(stack.depth)];
    if (open.kind != kind) found = {kind, line, open.kind, open.openedAt};
  }
  --stack.depth;
  return found;
}

}  // namespace zarvel::format
