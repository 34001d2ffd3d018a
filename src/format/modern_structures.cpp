// The structures open in a file of the modern dialect: opening, closing and branching them,
// routines and namespaces, and the findings about them.
#include <algorithm>

#include "format/modern_pass.h"

namespace zarvel::format::modern_pass {
namespace {

// Levels a structure moves its body in: two for DO CASE and SWITCH when their labels stand one
// level inside them.
int64_t contribution(const Layout& layout, K kind) {
  // With indented labels, DO CASE at level 0 puts its labels at 1 and their statements at 2, so
  // the body counts two levels; branchLine takes one off to place the label.
  bool labelled = kind == K::DoCase || kind == K::Switch;
  return labelled && layout.caseLabels == CaseLabels::Indented ? 2 : 1;
}

// The counters of the classic table: SWITCH as DO CASE, WHILE as DO WHILE, FOR EACH as FOR.
Stat openCounter(K kind) {
  switch (kind) {
    case K::If:
      return kIfs;
    case K::For:
      return kFors;
    case K::DoWhile:
      return kDoWhiles;
    case K::DoCase:
    case K::Switch:
      return kDoCases;
    default:
      return kStatCount;
  }
}

Stat closeCounter(K kind) {
  switch (kind) {
    case K::If:
      return kEndIfs;
    case K::For:
      return kNexts;
    case K::DoWhile:
      return kEndDos;
    case K::DoCase:
    case K::Switch:
      return kEndCases;
    default:
      return kStatCount;
  }
}

void count(FileState& state, Stat stat) {
  // kStatCount means no counter: closeCounter gives it for a TRY and otherStatement passes it for
  // RECOVER, so it must not index the array.
  if (stat != kStatCount) ++state.stats[stat];
}

size_t settingBlocks(const ModernState& modern) {
  return modern.commands == nullptr ? 0 : modern.commands->blocks.size();
}

// The name of a User structure: its opening or its closing words, as its setting writes them,
// or the lead of the rule that opened or closed it.
std::string_view blockName(const ModernState& modern, K kind, uint32_t command, bool opening) {
  if (kind != K::User) return {};
  // Commands are numbered settings first, then rules: with 2 setting blocks, command 1 is
  // blocks[1] and command 3 is rules[1]. blockRuleStatement numbers them the same way.
  size_t settings = settingBlocks(modern);
  if (command >= settings) return modern.rules.rules[command - settings].lead;
  const BlockCommand& block = modern.commands->blocks[command];
  return opening ? std::string_view(block.open) : std::string_view(block.close);
}

// True when the closer `closer` closes the structure that `opener` opened: the word it closes
// is one that the opener opens.
bool closesCommand(const ModernState& modern, uint32_t opener, uint32_t closer) {
  size_t settings = settingBlocks(modern);
  // Comparing the closed word instead of the numbers lets a rule close what a setting opened, and
  // two settings whose closers name the same word close each other's blocks.
  std::string closed = closer >= settings ? modern.rules.rules[closer - settings].closes
                                          : closedWord(modern.commands->blocks[closer].closeWords);
  if (opener >= settings) return opensWord(modern.rules.rules[opener - settings], closed);
  return closedWord(modern.commands->blocks[opener].closeWords) == closed;
}

}  // namespace

void report(const FindingSink& sink, const Finding& finding) {
  if (sink.report != nullptr) sink.report(sink.context, finding);
}

void markKeyword(Pass& pass, KeywordMark::Role role, K kind, int64_t depth) {
  if (pass.sink.keyword == nullptr) return;
  KeywordMark mark = pass.mark;
  mark.role = role;
  mark.kind = kind;
  mark.line = pass.state.lineNumber;
  mark.depth = depth;
  pass.sink.keyword(pass.sink.context, mark);
}

OpenStructures& structures(Pass& pass) {
  return pass.state.modern.open;
}

bool closedCommandOpen(Pass& pass, uint32_t closer) {
  const OpenStructures& open = structures(pass);
  // A match below the innermost structure counts too; closeStructure then pops the innermost one
  // and reports the mismatch. Depths past kModernStackRoom have no entry to search.
  for (int64_t depth = std::min(open.depth, kModernStackRoom); depth > 0; --depth) {
    const OpenStructures::Entry& entry = open.entries[static_cast<size_t>(depth)];
    if (entry.kind == K::User && closesCommand(pass.state.modern, entry.command, closer))
      return true;
  }
  return false;
}

int64_t openStructure(Pass& pass, K kind, uint32_t command) {
  OpenStructures& open = structures(pass);
  int64_t placed = open.level;
  ++open.depth;
  // Past the room only depth and level are kept. The level rises by 1 whatever the kind, because
  // closeStructure finds no entry there and takes exactly 1 off.
  if (open.depth <= kModernStackRoom) {
    open.entries[static_cast<size_t>(open.depth)] = {
        pass.state.lineNumber, static_cast<int32_t>(open.level), kind, command};
    open.level += contribution(pass.layout, kind);
    markKeyword(pass, pass.branching ? KeywordMark::Role::Branches : KeywordMark::Role::Opens, kind,
                open.depth);
  } else {
    ++open.level;
  }
  return placed;
}

Closed closeStructure(Pass& pass, K nominal, K also, uint32_t command) {
  pass.closing = true;
  OpenStructures& open = structures(pass);
  const ModernState& modern = pass.state.modern;
  int64_t line = pass.state.lineNumber;
  if (open.depth <= blockFloor(open)) {
    report(pass.sink, Finding::nothingOpen(nominal, line, pass.keyword,
                                           blockName(modern, nominal, command, false)));
    pass.state.modern.unbalanced = true;
    return {};
  }
  // The test sees the depth before the decrement. Afterwards depth no longer includes the closed
  // structure, so its entry is found at depth + 1 below.
  if (open.depth-- > kModernStackRoom) {
    --open.level;
    return {};
  }
  // Closing a namespace takes the base down with it; otherwise baseLevel would go on reading an
  // entry that is no longer open.
  open.base = std::min(open.base, open.depth);
  const OpenStructures::Entry& entry = open.entries[static_cast<size_t>(open.depth + 1)];
  open.level = entry.level;
  if (!pass.branching) markKeyword(pass, KeywordMark::Role::Closes, entry.kind, open.depth + 1);
  bool fits =
      nominal == K::End || ((entry.kind == nominal || entry.kind == also) &&
                            (nominal != K::User || closesCommand(modern, entry.command, command)));
  if (!fits) {
    report(pass.sink, Finding::mismatch(nominal, line, entry.kind, entry.openedAt,
                                        blockName(modern, nominal, command, false),
                                        blockName(modern, entry.kind, entry.command, true)));
    pass.state.mismatchSeen = true;
  }
  return {entry.kind, fits};
}

int64_t closeLine(Pass& pass, K nominal, K also) {
  Closed closed = closeStructure(pass, nominal, also);
  // A bare END counts as the closer of what it closed, kNexts for a FOR. A named closer counts
  // under its own name, even on a mismatch.
  count(pass.state, closeCounter(nominal == K::End ? closed.kind : nominal));
  return structures(pass).level;
}

int64_t branchLine(Pass& pass, K nominal, K also, Stat counter) {
  // While this is set, closeStructure sends no Closes mark and openStructure sends Branches in
  // place of Opens, so a branch is marked once at most.
  pass.branching = true;
  Closed closed = closeStructure(pass, nominal, also);
  // Where the close did not fit, the nominal kind is opened all the same: ELSE directly inside a
  // FOR replaces it with an IF, so the next ENDIF matches. The new entry carries the branch's
  // line, which later findings name.
  K kind = closed.fits ? closed.kind : nominal;
  count(pass.state, counter);
  int64_t placed = openStructure(pass, kind);
  pass.branching = false;
  return placed + contribution(pass.layout, kind) - 1;
}

int64_t openLine(Pass& pass, K kind) {
  count(pass.state, openCounter(kind));
  return openStructure(pass, kind);
}

void reportOpen(FileState& state, const FindingSink& sink, int64_t line, int64_t floor) {
  const OpenStructures& open = state.modern.open;
  // Structures past the room have no entry to name, so one finding gives their number; the
  // recorded ones follow singly, innermost first.
  int64_t recorded = std::max(kModernStackRoom, floor);
  if (open.depth > recorded) report(sink, Finding::moreNotClosed(open.depth - recorded, line));
  for (int64_t depth = std::min(open.depth, kModernStackRoom); depth > floor; --depth) {
    const OpenStructures::Entry& entry = open.entries[static_cast<size_t>(depth)];
    report(sink, Finding::notClosed(entry.kind, entry.openedAt, line,
                                    blockName(state.modern, entry.kind, entry.command, true)));
  }
  if (open.depth > floor) state.modern.unbalanced = true;
}

int64_t baseLevel(const OpenStructures& open) {
  return open.base == 0 ? 0 : open.entries[static_cast<size_t>(open.base)].level + 1;
}

int64_t startRoutine(Pass& pass, bool routine, K method) {
  if (routine) markKeyword(pass, KeywordMark::Role::Routine, method, structures(pass).base);
  OpenStructures& open = structures(pass);
  // This reads the entries above the base, so it must come before depth is cut back. For METHOD
  // ... CLASS, routineStatement has already cut it, so the open class is not reported.
  reportOpen(pass.state, pass.sink, pass.state.lineNumber, open.base);
  open.depth = open.base;
  open.blocks = 0;
  open.inRoutine = routine;
  int64_t placed = baseLevel(open);
  open.level = placed + (routine && pass.layout.routineBody == RoutineBody::Indented ? 1 : 0);
  pass.startsRoutine = true;
  pass.state.modern.routineLine = pass.state.lineNumber;
  return placed;
}

int64_t openNamespace(Pass& pass) {
  int64_t placed = startRoutine(pass, false);
  openStructure(pass, K::Namespace);
  OpenStructures& open = structures(pass);
  // Raising the base keeps the namespace open across later routines, which then start one level
  // inside it. Past the room it stays put, since baseLevel needs a recorded entry.
  if (open.depth <= kModernStackRoom) open.base = open.depth;
  return placed;
}

}  // namespace zarvel::format::modern_pass
