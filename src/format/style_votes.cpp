#include "format/style_votes.h"

#include <algorithm>

#include "format/line.h"
#include "format/modern_scan.h"
#include "format/output_line.h"

namespace zarvel::format {
namespace {

// The widest indentation a line can get from the settings read: 8 columns a level.
constexpr int64_t kWidestLevel = 8;

constexpr size_t kIndentedLabels = static_cast<size_t>(CaseLabels::Indented);
constexpr size_t kAlignedLabels = static_cast<size_t>(CaseLabels::Aligned);
constexpr size_t kFlush = 1;  ///< RoutineBody::Flush, RoutineReturn::Flush, BlankLines::Keep

int64_t columnOf(std::string_view line, size_t blanks, int64_t tabWidth) {
  int64_t column = 0;
  // A tab moves to the next multiple of tabWidth: with width 4, column 5 becomes 8.
  for (size_t i = 0; i < blanks; ++i)
    column = line[i] == '\t' ? (column / tabWidth + 1) * tabWidth : column + 1;
  return column;
}

bool isComment(std::string_view rest) {
  if (rest.starts_with("*") || rest.starts_with("//") || rest.starts_with("&&")) return true;
  StatementWords words = wordsOf(rest, {0, rest.size(), true, false});
  return words.first.view() == "NOTE";
}

template <size_t N>
size_t majority(const std::array<int64_t, N>& counts, size_t fallback) {
  // Only a strictly larger count replaces the best so far, so a tie with the fallback keeps it:
  // {2, 2} with fallback 1 gives 1. Among other tied values the lowest index wins.
  size_t best = fallback;
  for (size_t i = 0; i < N; ++i) {
    if (counts[i] > counts[best]) best = i;
  }
  return best;
}

// The levels' style of a layout.
size_t levelStyle(const Layout& layout) {
  return static_cast<size_t>(layout.caseLabels) * 2 + static_cast<size_t>(layout.routineBody);
}

// The level of a line in a levels' style: CaseLabels value times 2 plus RoutineBody value.
int64_t levelIn(const ShownLine& line, size_t style) {
  bool flush = style % 2 == kFlush;
  return line.level[style / 2] - (flush && line.body ? 1 : 0);
}

// A line directly in a routine's body, one level beyond the routine's line before it (which
// stands inside the namespaces around it).
bool directlyInBody(const ShownLine& line, const ShownLine& routine) {
  return line.body && routine.shows && line.level[0] == routine.level[0] + 1 &&
         line.level[1] == routine.level[1] + 1;
}

// A line directly in a routine's body stands flush with it where it is at the column the
// formatting puts the routine at: column 0 outside namespaces (inside them, the routine's own
// column). The body of a routine written indented, at its column, is one level in, as it
// stays when the routine goes to column 0.
bool flushWithRoutine(const ShownLine& line, const ShownLine& routine) {
  bool outermost = routine.level[0] == 0 && routine.level[1] == 0;
  return line.column <= (outermost ? 0 : routine.column);
}

// The held RETURN, once the next code line shows whether it ended its routine: a vote for where
// the routine's last RETURN stands, or one for the body.
void countHeld(const StyleVotes& votes, bool last, std::array<int64_t, 2>& returns,
               std::array<int64_t, 2>& bodies) {
  const ShownLine& held = votes.held;
  if (!held.shows || !directlyInBody(held, votes.routine)) return;
  ++(last ? returns : bodies)[flushWithRoutine(held, votes.routine) ? kFlush : 0];
}

// Case labels: a line against the line that opened its structure, where one of the two ways
// of placing labels puts them at the same level and the other does not.
void voteLabels(StyleVotes& votes, const ShownLine& line, const ShownLine& opener) {
  if (!opener.shows || opener.body != line.body) return;
  int64_t indented = line.level[kIndentedLabels] - opener.level[kIndentedLabels];
  int64_t aligned = line.level[kAlignedLabels] - opener.level[kAlignedLabels];
  if ((indented == 0) == (aligned == 0)) return;
  size_t same = indented == 0 ? kIndentedLabels : kAlignedLabels;
  int64_t apart = indented == 0 ? aligned : indented;
  int64_t columns = line.column - opener.column;
  if (columns == 0) {
    ++votes.caseLabels[same];
  } else if ((columns > 0) == (apart > 0)) {
    ++votes.caseLabels[1 - same];
  }
}

// The indent width: a line against column 0, in each levels' style where it stands a level or
// more in, its column as that many levels; so each width counts the lines it leaves where
// they are. The lines that continue the statement count it again, as they move with it.
void voteWidths(StyleVotes& votes, const ShownLine& line) {
  if (!line.spaces || line.column <= 0) return;
  for (size_t style = 0; style < kLevelStyles; ++style) {
    int64_t levels = levelIn(line, style);
    if (levels < 1 || line.column % levels != 0) continue;
    auto width = static_cast<size_t>(line.column / levels);
    if (width >= votes.widths[style].size()) continue;
    ++votes.widths[style][width];
    votes.statementWidths[style] = width;
  }
}

// A line that continues a statement counts the widths its first line counted.
void voteContinued(StyleVotes& votes) {
  for (size_t style = 0; style < kLevelStyles; ++style) {
    if (votes.statementWidths[style] > 0) ++votes.widths[style][votes.statementWidths[style]];
  }
  if (votes.statementBody >= 0) ++votes.routineBody[static_cast<size_t>(votes.statementBody)];
}

void voteShown(StyleVotes& votes, const ShownLine& line, bool tabFirst, int64_t depth) {
  for (size_t style = 0; style < kLevelStyles; ++style) {
    if (levelIn(line, style) < 1) continue;
    ++votes.deeper[style];
    if (line.column > 0) ++votes.indentStyle[style][tabFirst ? 1 : 0];
  }
  voteWidths(votes, line);
  if (depth >= 1 && depth <= kModernStackRoom) {
    voteLabels(votes, line, votes.openers[static_cast<size_t>(depth)]);
  }
  if (directlyInBody(line, votes.routine)) {
    size_t flush = flushWithRoutine(line, votes.routine) ? kFlush : 0;
    ++votes.routineBody[flush];
    votes.statementBody = static_cast<int>(flush);
  }
}

// A code line as it stands, and whether it shows the layout: a line that some house style
// would indent less than in full (too long for its prefix) shows nothing.
ShownLine shownLine(const StyleVotes& votes, std::string_view line, size_t blanks, size_t end,
                    const LineResult& aligned, const LineResult& indented) {
  ShownLine shown;
  const FileState& state = votes.aligned;
  shown.column = columnOf(line, blanks, votes.options.layout.tabWidth);
  shown.spaces = line.substr(0, blanks).find('\t') == std::string_view::npos;
  shown.level[kAlignedLabels] = aligned.level;
  shown.level[kIndentedLabels] = indented.level;
  shown.body = state.modern.open.inRoutine && state.modern.routineLine != state.lineNumber;
  int64_t deepest = std::max(aligned.level, indented.level);
  // Two bytes of room for the line end, which may be written otherwise.
  auto room = static_cast<int64_t>(kOutputCapacity) - static_cast<int64_t>(end - blanks) - 2;
  shown.shows = deepest <= room / kWidestLevel;
  return shown;
}

// The structures the line opened start from it when it shows the layout.
void noteOpeners(StyleVotes& votes, int64_t before, const ShownLine& line) {
  int64_t after = std::min(votes.aligned.modern.open.depth, kModernStackRoom);
  for (int64_t depth = std::max<int64_t>(before + 1, 1); depth <= after; ++depth)
    votes.openers[static_cast<size_t>(depth)] = line;
}

}  // namespace

StyleVotes startVotes(const Options& given) {
  StyleVotes votes;
  Options& options = votes.options;
  options.dialect = Dialect::Modern;
  options.commands = given.commands;
  options.regionMarkers = given.regionMarkers;
  options.layout.tabWidth = given.layout.tabWidth;
  options.layout.directives = given.layout.directives;
  options.layout.routineReturn = RoutineReturn::Flush;
  options.layout.holdBack = true;
  return votes;
}

void voteLine(StyleVotes& votes, std::string_view line) {
  FileState& state = votes.aligned;
  const ModernState& modern = state.modern;
  bool region = state.inTextBlock || modern.inDump || modern.inComment || modern.inlineDepth > 0;
  bool continued = modern.continues;
  bool inBlock = modern.open.blocks > 0;
  int64_t before = modern.open.depth;
  LineResult aligned = formatLine(state, votes.options, line);
  Options indentedOptions = votes.options;
  indentedOptions.layout.caseLabels = CaseLabels::Indented;
  LineResult indented = formatLine(votes.indented, indentedOptions, line);
  if (aligned.release != Release::None && votes.held.shows) {
    countHeld(votes, aligned.release == Release::AtRoutine, votes.routineReturn, votes.routineBody);
    votes.held.shows = false;
  }
  size_t end = line.ends_with('\n') ? line.size() - 1 : line.size();
  size_t blanks = 0;
  while (blanks < end && (line[blanks] == ' ' || line[blanks] == '\t'))
    ++blanks;
  std::string_view rest = line.substr(blanks, end - blanks);
  if (!region && continued && !aligned.verbatim) {
    voteContinued(votes);
  } else {
    votes.statementWidths = {};
    votes.statementBody = -1;
  }
  bool code = !region && !continued && !aligned.verbatim && !rest.empty() &&
              !rest.starts_with("#") && !rest.starts_with("/*") && !isComment(rest);
  // The lines of a code block stand where its opening line puts them: they show nothing.
  ShownLine shown;
  if (code && (!inBlock || modern.routineLine == state.lineNumber)) {
    shown = shownLine(votes, line, blanks, end, aligned, indented);
  }
  noteOpeners(votes, before, shown);
  if (!region && !continued && !aligned.verbatim && rest.empty() &&
      (end < line.size() || blanks > 0)) {
    ++votes.blankLines[blanks > 0 ? kFlush : 0];
  }
  if (!code) return;
  if (modern.routineLine == state.lineNumber) votes.routine = shown;
  if (shown.shows && shown.column > 0) votes.anyIndented = true;
  if (aligned.held) {
    votes.held = shown;  // a RETURN that may end its routine
  } else if (shown.shows) {
    voteShown(votes, shown, blanks > 0 && line[0] == '\t', std::min(before, modern.open.depth));
  }
}

Options inferredOptions(const StyleVotes& votes, const Options& given, uint8_t mask) {
  std::array<int64_t, 2> returns = votes.routineReturn;
  std::array<int64_t, 2> bodies = votes.routineBody;
  Release atEnd = releaseAtEnd(votes.aligned);
  if (atEnd != Release::None) countHeld(votes, atEnd == Release::AtRoutine, returns, bodies);
  Options options = given;
  Layout& layout = options.layout;
  auto read = [mask](StyleGiven setting) { return (mask & setting) == 0; };
  if (read(kGivenBlankLines)) {
    layout.blankLines = static_cast<BlankLines>(majority(votes.blankLines, 0));
  }
  // With no spaces a level, every line would stand at column 0: no column shows a setting.
  if (read(kGivenWidth) || given.indentWidth > 0) {
    if (read(kGivenRoutineBody)) layout.routineBody = static_cast<RoutineBody>(majority(bodies, 0));
    if (read(kGivenCaseLabels)) {
      layout.caseLabels = static_cast<CaseLabels>(majority(votes.caseLabels, kAlignedLabels));
    }
    if (read(kGivenRoutineReturn)) {
      layout.routineReturn = layout.routineBody == RoutineBody::Flush
                                 ? RoutineReturn::Flush
                                 : static_cast<RoutineReturn>(majority(returns, 0));
    }
  }
  size_t style = levelStyle(layout);
  if (read(kGivenIndentStyle)) {
    layout.indentStyle = static_cast<IndentStyle>(majority(votes.indentStyle[style], 0));
  }
  if (read(kGivenWidth) && layout.indentStyle == IndentStyle::Space) {
    options.indentWidth = static_cast<uint8_t>(majority(votes.widths[style], 3));
  }
  return options;
}

bool widthUnseen(const StyleVotes& votes, const Options& found, uint8_t mask) {
  if ((mask & kGivenWidth) != 0 || found.layout.indentStyle != IndentStyle::Space) return false;
  return !votes.anyIndented && votes.deeper[levelStyle(found.layout)] > 0;
}

}  // namespace zarvel::format
