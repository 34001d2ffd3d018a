#include "app/lsp/analysis.h"

#include <array>
#include <optional>
#include <utility>

#include "app/pipeline/held_lines.h"
#include "system/text_lines.h"
#include "system/textfile.h"

namespace zarvel::app::lsp {
namespace {

// The findings as the modes print them with what a fix of each needs, and the kinds of
// structure they named so far.
struct Collect {
  Analysis& analysis;
  uint32_t namedKinds = 0;
};

// What a fix needs of a finding. The keyword mark of a closer comes just before its mismatch.
FindingFacts factsOf(const Analysis& analysis, const format::Finding& finding) {
  FindingFacts facts{finding.kind,
                     finding.line,
                     finding.openedAt,
                     finding.opener,
                     std::string(finding.openerName),
                     std::string(finding.closerName)};
  using Kind = format::Finding::Kind;
  if (finding.kind == Kind::NothingOpen && facts.closerName.empty()) {
    facts.closerName = std::string(finding.keyword);
  }
  if (finding.kind == Kind::Mismatch && !analysis.marks.empty() &&
      analysis.marks.back().line == finding.line &&
      analysis.marks.back().role == format::KeywordMark::Role::Closes) {
    facts.closerColumn = analysis.marks.back().column;
  }
  return facts;
}

void onFinding(void* context, const format::Finding& finding) {
  auto& collect = *static_cast<Collect*>(context);
  collect.namedKinds |= format::kindsNamed(finding);
  collect.analysis.findings.push_back(format::findingText(finding));
  collect.analysis.facts.push_back(factsOf(collect.analysis, finding));
}

void onKeyword(void* context, const format::KeywordMark& mark) {
  static_cast<Collect*>(context)->analysis.marks.push_back(mark);
}

// The regions copied whole that are open, by Region::Kind, and the lines they began at.
struct RegionWatch {
  std::array<bool, 3> open{};
  std::array<size_t, 3> first{};
};

// Notes the regions copied whole that begin or end with line `index`.
void watchRegions(const format::FileState& state, size_t index, RegionWatch& watch,
                  std::vector<Region>& regions) {
  const std::array<bool, 3> now = {state.inTextBlock, state.modern.inComment, state.modern.inDump};
  for (size_t k = 0; k < 3; ++k) {
    if (now[k] && !watch.open[k]) watch.first[k] = index;
    if (!now[k] && watch.open[k]) {
      regions.push_back({static_cast<Region::Kind>(k), watch.first[k], index});
    }
    watch.open[k] = now[k];
  }
}

// Places the lines held back as the release says; each notes its index in the analysis.
void release(Analysis& analysis, HeldLines<size_t>& held, format::Release how) {
  placeHeldLines(held, how, [&](std::string_view, const format::LineResult& line, size_t index) {
    PlacedLine& placed = analysis.lines[index];
    placed.contentStart = line.contentStart;
    placed.tabs = line.tabs;
    placed.prefix = line.prefix;
  });
}

}  // namespace

Analysis analyse(std::string_view text, const format::Options& options) {
  Analysis analysis;
  Collect collect{analysis};
  format::FindingSink sink{onFinding, &collect, nullptr, onKeyword};
  format::FileState state;
  RegionWatch watch;
  // The line ends read as --line-ends=keep reads them: the CR before a LF is part of the line
  // end; where the first line ends in LF alone, every CR just before a LF is.
  system::SplitText split{system::beforeCtrlZ(text), system::ReturnsRead::AsFirstLine};
  system::SplitLine piece;
  size_t mark = 0;
  size_t statement = 0;
  HeldLines<size_t> held;
  while (system::nextSplitLine(split, piece)) {
    std::string_view line = piece.text;
    if (piece.start == 0) {
      // A byte order mark behind the first line's blanks is the file's own: no part of the line.
      mark = system::markAfterBlanks(line);
      line.remove_prefix(mark);
    }
    size_t index = analysis.lines.size();
    if (!state.modern.continues) statement = index;
    format::LineResult placed = format::formatLine(state, options, line, sink);
    release(analysis, held, placed.release);
    size_t start = piece.start == 0 ? mark : piece.start;
    analysis.lines.push_back({start, placed.contentStart, placed.tabs, placed.prefix, statement});
    if (placed.held) holdBack(held, {}, placed, index);
    watchRegions(state, index, watch, analysis.regions);
  }
  release(analysis, held, format::releaseAtEnd(state));
  analysis.markBehindBlanks =
      mark > system::kByteOrderMark.size() ? mark - system::kByteOrderMark.size() : 0;
  for (size_t k = 0; k < 3; ++k) {
    if (watch.open[k] && !analysis.lines.empty()) {
      analysis.regions.push_back(
          {static_cast<Region::Kind>(k), watch.first[k], analysis.lines.size() - 1});
    }
  }
  format::finishFile(state, sink);
  std::optional<format::FindingText> unbalanced = format::unbalancedText(
      state, options.dialect, collect.namedKinds, !analysis.findings.empty());
  if (unbalanced) analysis.findings.push_back(std::move(*unbalanced));
  return analysis;
}

}  // namespace zarvel::app::lsp
