/*
 * Infers a file's layout settings by letting its lines vote. voteLine passes each line through
 * formatLine to advance the shared state, then compares the structures open before and after; code
 * lines go on to voteCode. Since that state carries over, startVotes comes first and the lines
 * follow in file order. inferredLayout then takes the most frequent value of each setting.
 */
#include "format/style_votes.h"

#include "format/line.h"
#include "format/modern_scan.h"

namespace zarvel::format {
namespace {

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

bool startsReturn(std::string_view rest) {
  StatementWords words = wordsOf(rest, {0, rest.size(), true, false});
  return words.first.view() == "RETURN" && !words.assigned;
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

// A RETURN held in doubt: the last of its routine when a routine starts after it or the file
// ends, else a line of the body like any other.
void settleReturn(StyleVotes& votes, bool last) {
  if (votes.pendingReturn < 0) return;
  auto value = static_cast<size_t>(votes.pendingReturn);
  if (last) {
    ++votes.routineReturn[value];
  } else {
    ++votes.routineBody[value];
  }
  votes.pendingReturn = -1;
}

// A code line: where it stands against the line it is nested in.
void voteCode(StyleVotes& votes, std::string_view line, size_t blanks, int64_t column,
              const LineResult& placed, const OpenStructures& before, int64_t labels) {
  const FileState& state = votes.state;
  const OpenStructures& open = state.modern.open;
  if (blanks > 0) ++votes.indentStyle[line[0] == '\t' ? 1 : 0];
  bool spaces = line.substr(0, blanks).find('\t') == std::string_view::npos;
  // Differences of 1 to 8 columns count: an opener at column 4 and this line at 7 vote for width
  // 3. Tabs in either indentation rule the pair out.
  if (votes.openerColumn >= 0 && spaces && column > votes.openerColumn &&
      column - votes.openerColumn < static_cast<int64_t>(votes.widths.size())) {
    ++votes.widths[static_cast<size_t>(column - votes.openerColumn)];
  }
  bool routine = state.modern.routineLine == state.lineNumber;
  // Must run before this line can set pendingReturn itself, or an earlier RETURN still in doubt
  // would be overwritten uncounted.
  settleReturn(votes, routine);
  if (routine) {
    votes.routineColumn = column;
  } else if (before.inRoutine && before.depth == 0) {
    // 1 when the line stands at the routine's own column or left of it, 0 when it is indented
    // further.
    size_t flush = column <= votes.routineColumn ? 1 : 0;
    if (startsReturn(line.substr(blanks)) && open.depth == 0) {
      votes.pendingReturn = static_cast<int8_t>(flush);
    } else {
      ++votes.routineBody[flush];
    }
  }
  // A label is measured against the line that opened its structure; one standing left of that line
  // casts no vote.
  if (labels > 0 && open.depth >= 1 && open.depth <= kModernStackRoom) {
    int64_t opener = votes.columns[static_cast<size_t>(open.depth)];
    if (column > opener) ++votes.caseLabels[0];
    if (column == opener) ++votes.caseLabels[1];
  }
  // Only newly opened depths are written, so a structure keeps its opener's column while lines
  // inside it are read. Going from depth 1 to 2 writes columns[2].
  for (int64_t depth = before.depth + 1; depth <= std::min(open.depth, kModernStackRoom); ++depth)
    votes.columns[static_cast<size_t>(depth)] = column;
  // Reset by every code line, so only the first code line after an opener votes on the width.
  votes.openerColumn = open.level > placed.level && spaces ? column : -1;
}

}  // namespace

StyleVotes startVotes(uint8_t tabWidth) {
  StyleVotes votes;
  votes.options.dialect = Dialect::Modern;
  votes.options.layout.tabWidth = tabWidth;
  return votes;
}

void voteLine(StyleVotes& votes, std::string_view line) {
  FileState& state = votes.state;
  const ModernState& modern = state.modern;
  // Taken before formatLine, which changes the state: a line that ends a block still began inside
  // it and must not vote.
  bool region = state.inTextBlock || modern.inDump || modern.inComment;
  bool continued = modern.continues;
  OpenStructures before = modern.open;
  int64_t labels = state.stats[kCases] + state.stats[kOtherwises];
  LineResult placed = formatLine(state, votes.options, line);
  labels = state.stats[kCases] + state.stats[kOtherwises] - labels;
  if (region || continued) return;
  size_t end = line.size();
  while (end > 0 && (line[end - 1] == '\n' || line[end - 1] == '\r'))
    --end;
  size_t blanks = 0;
  while (blanks < end && (line[blanks] == ' ' || line[blanks] == '\t'))
    ++blanks;
  std::string_view rest = line.substr(blanks, end - blanks);
  if (rest.empty()) {
    // Index 0 is a bare line end, 1 a line holding blanks or tabs; a wholly empty string counts as
    // neither.
    if (end < line.size() || blanks > 0) ++votes.blankLines[blanks > 0 ? 1 : 0];
    return;
  }
  // Leaving here keeps openerColumn and pendingReturn, so comments may stand between an opener and
  // its first body line.
  if (rest.starts_with("#") || rest.starts_with("/*") || isComment(rest)) return;
  int64_t column = columnOf(line, blanks, votes.options.layout.tabWidth);
  voteCode(votes, line, blanks, column, placed, before, labels);
}

Layout inferredLayout(const StyleVotes& votes, uint8_t& indentWidth) {
  // Settling the last RETURN on a copy leaves the votes unchanged, so counting could go on
  // afterwards.
  StyleVotes last = votes;
  settleReturn(last, true);
  Layout layout;
  layout.tabWidth = votes.options.layout.tabWidth;
  layout.caseLabels = static_cast<CaseLabels>(majority(last.caseLabels, 1));
  layout.routineBody = static_cast<RoutineBody>(majority(last.routineBody, 0));
  layout.routineReturn = static_cast<RoutineReturn>(majority(last.routineReturn, 0));
  layout.blankLines = static_cast<BlankLines>(majority(last.blankLines, 0));
  layout.indentStyle = static_cast<IndentStyle>(majority(last.indentStyle, 0));
  indentWidth = static_cast<uint8_t>(majority(last.widths, 3));
  return layout;
}

}  // namespace zarvel::format
