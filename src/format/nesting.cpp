/*
 * Counts open structures and checks each closer against the innermost entry, as long as the depth
 * is within the recorded range.
 */
#include "format/nesting.h"

namespace zarvel::format {
namespace {

bool isRecorded(int64_t depth) {
  return depth >= 1 && depth <= kStackRoom;
}

}  // namespace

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
  // Depth falls even when unrecorded: a closer at 65 goes unchecked, the next is checked at 64.
  --stack.depth;
  return found;
}

}  // namespace zarvel::format
