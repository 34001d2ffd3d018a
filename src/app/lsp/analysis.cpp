#include "app/lsp/analysis.h"

#include <array>
#include <charconv>
#include <utility>

#include "app/findings/findings.h"
#include "app/pipeline/held_lines.h"
#include "system/text_lines.h"
#include "system/textfile.h"

namespace zarvel::app::lsp {
namespace {

// The findings go to the modes' finding lines; a mismatch also keeps its opener.
struct Collect {
  Analysis& analysis;
  format::FindingSink lines;
  std::vector<Problem> openers;  ///< one entry per finding, in order
};

void onFinding(void* context, const format::Finding& finding) {
  auto& collect = *static_cast<Collect*>(context);
  Problem opener;
  if (finding.kind == format::Finding::Kind::Mismatch) {
    opener.openedAt = finding.openedAt;
    opener.opener = openerName(finding);
  }
  collect.openers.push_back(opener);
  collect.lines.report(collect.lines.context, finding);
}

void onKeyword(void* context, const format::KeywordMark& mark) {
  static_cast<Collect*>(context)->analysis.marks.push_back(mark);
}

// ":LINE: error: MESSAGE\n" (the finding line of an unnamed file) as a problem.
Problem problemOf(std::string_view text) {
  Problem problem;
  constexpr std::string_view kError = ": error: ";
  size_t error = text.find(kError);
  if (error == std::string_view::npos) {
    problem.message = std::string(text);
  } else {
    std::string_view place = text.substr(0, error);
    if (place.starts_with(':')) {
      std::from_chars(place.data() + 1, place.data() + place.size(), problem.line);
    }
    problem.message = std::string(text.substr(error + kError.size()));
  }
  while (!problem.message.empty() && problem.message.back() == '\n')
    problem.message.pop_back();
  return problem;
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
  std::vector<std::string> texts;
  FindingLines lines;  // of a file without a name: ":LINE: error: MESSAGE"
  lines.collected = &texts;
  Collect collect{analysis, findingSink(lines), {}};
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
  finishFindings(lines, state, options.dialect);
  for (size_t i = 0; i < texts.size(); ++i) {
    Problem problem = problemOf(texts[i]);
    if (i < collect.openers.size()) {
      problem.openedAt = collect.openers[i].openedAt;
      problem.opener = std::move(collect.openers[i].opener);
    }
    analysis.problems.push_back(std::move(problem));
  }
  return analysis;
}

}  // namespace zarvel::app::lsp
