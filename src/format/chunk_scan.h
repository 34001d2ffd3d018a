// A run of lines scanned on its own, from an empty state, for what it does to whatever state it
// starts from: the lines of a large file can so be scanned at once in pieces, merged in order,
// and placed, to the results of formatting them one by one (classic dialect).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "format/file_state.h"
#include "format/line.h"
#include "format/options.h"

namespace zarvel::format {

/// How a scan placed one line, by its level from the run's start.
struct ScannedLine {
  int32_t level = 0;
  uint32_t contentStart = 0;
  bool written = true;
  bool verbatim = false;
};

/// What a run of lines does to the state it starts from, and how it places them. `state` is
/// the state reached from an empty one: its levels, lines and figures count from the run's
/// start, and its lowest and highest level are kNoLevel when it sampled none.
struct RunEffect {
  FileState state;
  std::vector<StructureStep> steps;  ///< the lines that close or open a structure, in order
  std::vector<ScannedLine> placed;   ///< the placing of the first lines, up to placedRoom
  size_t placedRoom = 0;             ///< lines whose placing is kept
  bool placedAll = true;             ///< placed holds every line of the run
  bool endsText = false;             ///< a line ends a TEXT block begun before the run
  bool endsRegion = false;           ///< a line ends a region left alone begun before the run
};

/// What MIN INDENT and MAX INDENT of an effect hold when the run sampled no level.
constexpr int64_t kNoLevel = INT64_MIN;

/// Where a run begins: outside a TEXT block, inside one opened by TEXT, or inside one opened by
/// a text pragma (which #pragma __endtext ends too); each of them outside a region left alone or,
/// where the options read its markers, inside one. The values count from 0.
enum class RunEntry : uint8_t {
  Code,
  Text,
  PragmaText,
  LeftAloneCode,
  LeftAloneText,
  LeftAlonePragmaText,
};

/// The number of RunEntry values outside a region left alone: the first ones.
constexpr size_t kOutsideEntries = 3;

/// The number of RunEntry values.
constexpr size_t kRunEntries = 2 * kOutsideEntries;

/// Where a run that follows the lines that left `state` begins.
RunEntry entryOf(const FileState& state);

/// Where a run scanned from RunEntry::Code most likely begins, by what its lines end that none
/// of them began: a TEXT block (most likely opened by TEXT), a region left alone; Code when
/// they end neither.
RunEntry likelyEntry(const RunEffect& fromCode);

/// Starts the effect of a run that begins at `entry`; keeps the placing of up to `placedRoom`
/// lines.
void beginRun(RunEffect& effect, RunEntry entry, size_t placedRoom);

/// Scans the next line of the run (its text ending in its newline, CR LF read as LF) as
/// formatLine would format it, in the classic dialect.
void scanRunLine(RunEffect& effect, const Options& options, const LineText& line);

/// A finding of the structures that the merge of a run found, by the index of its line in
/// the run.
struct RunFinding {
  size_t line = 0;
  Finding finding;
};

/// Which findings a merge gives: the mismatches, and with `nothingOpen` the closing lines
/// that find no structure open; at most `room` of them.
struct MergeFindings {
  std::vector<RunFinding>* found = nullptr;
  bool nothingOpen = false;
  size_t room = 0;
};

/*
** mergeRun: moves `state`, that of the file before the run, to that after it, as formatting
** its lines one by one would: numbers, levels, figures, the open structures and the TEXT
** block. The findings of the run's lines go into `findings.found` in the order formatLine
** gives them. Gives false when there were more than `findings.room`: those held are the first.
*/
/// Merges the effect of the run that follows `state` into it.
bool mergeRun(FileState& state, const RunEffect& effect, const MergeFindings& findings);

/// The result formatLine gives for a line of `length` characters (its newline included) that
/// the scan placed as `placed`, when the run starts at level `startLevel`.
LineResult placeScanned(int64_t startLevel, const ScannedLine& placed, size_t length,
                        const Options& options);

}  // namespace zarvel::format
