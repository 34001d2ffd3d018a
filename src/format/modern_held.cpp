// Lines held back in the modern dialect until the next code line shows whether they go to the
// routine's column.
#include <algorithm>
#include <cstdlib>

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

// The comment lines held take the level of the branch or closing keyword that follows them when
// it stands a level out from them and each was written at the keyword's column or nearer to it
// than to the column of the code line before them; where that line stands at another level
// than they do, it shows no column of the body, and only a comment line at the keyword's column
// is taken. Column 0 is left to the comment lines written there: a comment line at column 0
// stands where those do, and none is taken to a keyword at level 0.
bool keywordTakes(const Pass& pass, const LineResult& result) {
  const ModernState& modern = pass.state.modern;
  if (!modern.heldComments || !pass.keywordLine || pass.startsRoutine) return false;
  if (modern.heldNearest == 0 || modern.heldLevel <= 1) return false;
  if (result.level != modern.heldLevel - 1) return false;
  int64_t keyword = pass.column;
  int64_t body = modern.heldBody;
  auto near = [&](int64_t column) {
    return column == keyword || (body >= 0 && std::abs(column - keyword) < std::abs(column - body));
  };
  return near(modern.heldNearest) && near(modern.heldFarthest);
}

// Notes a comment line among those held: the run stays one that a keyword may take while only
// comment lines are held.
void noteHeld(Pass& pass, bool first) {
  ModernState& modern = pass.state.modern;
  if (first) {
    modern.heldComments = pass.role == Role::Comment;
    modern.heldLevel = modern.open.level;
    modern.heldBody = modern.codeLevel == modern.open.level ? modern.codeColumn : -1;
    modern.heldNearest = modern.heldFarthest = pass.column;
    return;
  }
  modern.heldComments = modern.heldComments && pass.role == Role::Comment;
  modern.heldNearest = std::min(modern.heldNearest, pass.column);
  modern.heldFarthest = std::max(modern.heldFarthest, pass.column);
}

}  // namespace

void holdBack(Pass& pass, const Options& options, LineResult& result) {
  ModernState& modern = pass.state.modern;
  if (pass.role == Role::Follows && !modern.holding) pass.role = Role::Code;
  if (pass.role == Role::Code) {
    if (modern.holding) {
      result.release = pass.startsRoutine           ? Release::AtRoutine
                       : keywordTakes(pass, result) ? Release::AtKeyword
                                                    : Release::AtLevel;
    }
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
  noteHeld(pass, !modern.holding);
  modern.holding = true;
  ++modern.heldLines;
  modern.heldBytes += bytes;
  result.held = true;
  if (pass.role == Role::Follows) return;
  result.atRoutine = routinePlace(pass, options, result);
  if (pass.role == Role::Comment) {
    LineResult outer;
    placeAtLevel(pass, options, leadingBlanks(pass.line), modern.heldLevel - 1, outer);
    result.atKeyword = {outer.tabs, outer.prefix, outer.contentStart};
  }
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
  if (release != Release::AtRoutine && release != Release::AtKeyword) return;
  const Placement& place = release == Release::AtRoutine ? held.atRoutine : held.atKeyword;
  held.tabs = place.tabs;
  held.prefix = place.prefix;
  held.contentStart = place.contentStart;
}

}  // namespace zarvel::format
