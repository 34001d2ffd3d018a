// Lines held back in the modern dialect until the next code line shows whether they go to the
// routine's column.
#include "format/modern_pass.h"

namespace zarvel::format::modern_pass {
namespace {

// Lines held back at most: beyond these a comment stands at the current level.
constexpr int64_t kHeldLines = 1000;
constexpr int64_t kHeldBytes = 1 << 20;

void stopHolding(ModernState& modern) {
  modern.holding = false;
  modern.returnGoesOn = false;
  modern.heldLines = 0;
  modern.heldBytes = 0;
}

// The RETURN that may end its routine: at the body's level with nothing open, at a place of its
// own; whether it is the last one the next code line tells.
bool mayEndRoutine(const Pass& pass, const LineResult& result) {
  const OpenStructures& open = pass.state.modern.open;
  return pass.returns && pass.layout.routineReturn == RoutineReturn::Flush && open.inRoutine &&
         open.depth == open.base && (result.tabs != 0 || result.prefix != 0);
}

// Where a held line stands when it goes to the routine's column: the level of the body of the
// namespace around it (column 0 outside one); a line given no place keeps none.
Placement routinePlace(const Pass& pass, const Options& options, const LineResult& result) {
  if (result.tabs == 0 && result.prefix == 0) return {0, 0, result.contentStart};
  LineResult moved;
  placeAt(options, pass.line, result.contentStart, baseLevel(pass.state.modern.open), moved);
  return {moved.tabs, moved.prefix, moved.contentStart};
}

}  // namespace

void holdBack(Pass& pass, const Options& options, LineResult& result) {
  ModernState& modern = pass.state.modern;
  if (pass.role == Role::Follows && !modern.holding) pass.role = Role::Code;
  if (pass.role == Role::Code) {
    if (modern.holding) result.release = pass.startsRoutine ? Release::AtRoutine : Release::AtLevel;
    stopHolding(modern);
    modern.overflowed = false;
    if (!mayEndRoutine(pass, result)) return;
  } else if (!modern.holding) {
    bool moves = result.tabs != 0 || result.prefix != 0;
    if (pass.role != Role::Comment || modern.overflowed || !moves) return;
  }
  auto bytes = static_cast<int64_t>(pass.line.size());
  if (modern.heldLines >= kHeldLines || modern.heldBytes + bytes > kHeldBytes) {
    result.release = Release::AtLevel;
    stopHolding(modern);
    modern.overflowed = true;
    return;
  }
  modern.holding = true;
  ++modern.heldLines;
  modern.heldBytes += bytes;
  result.held = true;
  if (pass.role == Role::Follows) return;
  result.atRoutine = routinePlace(pass, options, result);
  if (pass.role == Role::Fixed)
    result.atRoutine = {result.tabs, result.prefix, result.contentStart};
  if (pass.role == Role::Code && modern.continues) {
    modern.returnGoesOn = true;
    modern.returnTabs = result.tabs - result.atRoutine.tabs;
    modern.returnPrefix = result.prefix - result.atRoutine.prefix;
  }
}

}  // namespace zarvel::format::modern_pass

namespace zarvel::format {

Release releaseAtEnd(const FileState& state) {
  const ModernState& modern = state.modern;
  if (!modern.holding) return Release::None;
  return modern.open.depth == 0 ? Release::AtRoutine : Release::AtLevel;
}

void placeHeld(LineResult& held, Release release) {
  if (release != Release::AtRoutine) return;
  held.tabs = held.atRoutine.tabs;
  held.prefix = held.atRoutine.prefix;
  held.contentStart = held.atRoutine.contentStart;
}

}  // namespace zarvel::format
