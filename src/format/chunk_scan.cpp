/*
 * Formats a run of lines under an assumed starting state, then joins the outcome to the real one.
 * beginRun sets the assumption, scanRunLine passes each line to formatLine and records its
 * structure steps and placement, and mergeRun adds the totals and replays the steps on the real
 * nesting. Levels and line numbers in a RunEffect are relative to the start of the run. Runs must
 * be merged in file order, and the result holds only when entryOf the state before the merge
 * equals the entry the run was scanned with.
 */
#include "format/chunk_scan.h"

#include <algorithm>
#include <limits>

#include "format/left_alone.h"
#include "format/nesting.h"
#include "format/output_line.h"

namespace zarvel::format {
namespace {

void noteStep(void* context, const StructureStep& step) {
  static_cast<std::vector<StructureStep>*>(context)->push_back(step);
}

// Adds a finding while there is room; false when there was none.
bool addFinding(const MergeFindings& findings, size_t line, const Finding& finding) {
  // The room bounds the whole list, including findings it held before this merge.
  if (findings.found->size() >= findings.room) return false;
  findings.found->push_back({line, finding});
  return true;
}

// The entries inside a region left alone follow those outside one, in the same order.
RunEntry entryFrom(size_t text, bool leftAlone) {
  // beginRun takes this sum apart again with % and >=, so `text` must stay below kOutsideEntries.
  return static_cast<RunEntry>(text + (leftAlone ? kOutsideEntries : 0));
}

}  // namespace

RunEntry entryOf(const FileState& state) {
  size_t text = !state.inTextBlock ? 0 : state.textByPragma ? 2 : 1;
  return entryFrom(text, state.leftAlone);
}

RunEntry likelyEntry(const RunEffect& fromCode) {
  return entryFrom(fromCode.endsText ? 1 : 0, fromCode.endsRegion);
}

void beginRun(RunEffect& effect, RunEntry entry, size_t placedRoom) {
  auto index = static_cast<size_t>(entry);
  size_t text = index % kOutsideEntries;
  effect.state = FileState{};
  effect.state.inTextBlock = text != 0;
  effect.state.textByPragma = text == 2;
  effect.state.leftAlone = index >= kOutsideEntries;
  // The extremes start at opposite ends so that the first level replaces both; a maximum still at
  // kNoLevel tells mergeRun that no level was recorded.
  effect.state.stats[kMinIndent] = std::numeric_limits<int64_t>::max();
  effect.state.stats[kMaxIndent] = kNoLevel;
  effect.steps.clear();
  effect.placed.clear();
  effect.placedRoom = placedRoom;
  effect.placedAll = true;
  effect.endsText = false;
  effect.endsRegion = false;
}

void scanRunLine(RunEffect& effect, const Options& options, const LineText& line) {
  // Where the lines go does not change what they do: no prefix is worked out.
  Options plain = options;
  plain.indentOutput = false;
  // Taken before formatLine changes the state: whether an end is unmatched depends on how the line
  // began.
  bool inText = effect.state.inTextBlock;
  int64_t textEnds = effect.state.stats[kEndTexts];
  if (options.regionMarkers && !inText && !effect.state.leftAlone && line.whole &&
      regionMarkerOf(line.text) == RegionMarker::On) {
    effect.endsRegion = true;
  }
  LineResult placed = formatLine(effect.state, plain, line, {nullptr, &effect.steps, noteStep});
  // Past the room only the placements are dropped; the state and the steps still cover every line.
  if (effect.placed.size() < effect.placedRoom) {
    effect.placed.push_back({static_cast<int32_t>(placed.level),
                             static_cast<uint32_t>(placed.contentStart), placed.written,
                             placed.verbatim});
  } else {
    effect.placedAll = false;
  }
  if (!inText && effect.state.stats[kEndTexts] > textEnds) effect.endsText = true;
}

bool mergeRun(FileState& state, const RunEffect& effect, const MergeFindings& findings) {
  const FileState& done = effect.state;
  int64_t firstLine = state.lineNumber;
  bool fits = true;
  // Uses the level at the start of the run, so it must precede the update of indentLevel below.
  // From level 2, extremes of -1 and 3 become 1 and 5. Without the test, the unset minimum would
  // overflow the sum.
  if (done.stats[kMaxIndent] != kNoLevel) {
    state.stats[kMaxIndent] =
        std::max(state.stats[kMaxIndent], state.indentLevel + done.stats[kMaxIndent]);
    state.stats[kMinIndent] =
        std::min(state.stats[kMinIndent], state.indentLevel + done.stats[kMinIndent]);
  }
  for (size_t stat = 0; stat < kStatCount; ++stat) {
    if (stat != kMinIndent && stat != kMaxIndent) state.stats.value[stat] += done.stats.value[stat];
  }
  for (const StructureStep& step : effect.steps) {
    int64_t line = firstLine + step.line;
    auto index = static_cast<size_t>(step.line - 1);
    if (step.closes != StructureKind::None) {
      // The depth is read before popStructure can change it.
      if (findings.nothingOpen && state.nesting.depth <= 0) {
        // &= still calls addFinding after a failure, and the loop goes on, so the state is merged
        // in full even when the findings did not fit.
        fits &= addFinding(findings, index, Finding::nothingOpen(step.closes, line, step.closing));
      }
      Mismatch found = popStructure(state.nesting, step.closes, line);
      if (found.closer != StructureKind::None) {
        state.mismatchSeen = true;
        fits &=
            addFinding(findings, index,
                       Finding::mismatch(found.closer, found.line, found.opener, found.openedAt));
      }
    }
    // A step may close and open at once; opening last keeps its own close from popping the new
    // structure.
    if (step.opens != StructureKind::None) pushStructure(state.nesting, step.opens, line);
  }
  state.lineNumber += done.lineNumber;
  state.indentLevel += done.indentLevel;
  state.inTextBlock = done.inTextBlock;
  state.textByPragma = done.textByPragma;
  state.leftAlone = done.leftAlone;
  return fits;
}

LineResult placeScanned(int64_t startLevel, const ScannedLine& placed, size_t length,
                        const Options& options) {
  LineResult result;
  result.written = placed.written;
  result.verbatim = placed.verbatim;
  result.contentStart = placed.contentStart;
  // `startLevel` is the level before the run was merged: 3 with a recorded -1 gives 2.
  result.level = startLevel + placed.level;
  if (!placed.verbatim && options.indentOutput) {
    result.prefix = prefixLength(result.level, length - placed.contentStart, options.indentWidth);
  }
  return result;
}

}  // namespace zarvel::format
