/*
 * Turns the core's analysis of one open document (its lines, keyword marks, findings and regions)
 * into the JSON that answers a client. Marks and findings count lines from 1 while the line vector
 * is indexed from 0, so most helpers convert between the two. A place is found as a line's start
 * plus a byte column, and positionOf then gives it in the client's encoding. Folds, symbols and
 * highlights each group the marks into structures anew, so no state stays behind between calls.
 * The binary searches need the lines sorted by start and the marks sorted by line.
 */
#include "app/lsp/requests.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>
#include <vector>

#include "format/recognition.h"
#include "system/text_lines.h"
#include "system/textfile.h"

namespace zarvel::app::lsp {
namespace {

using format::KeywordMark;
using Role = KeywordMark::Role;

constexpr int kSeverityError = 1;
constexpr int kSymbolClass = 5;
constexpr int kSymbolMethod = 6;
constexpr int kSymbolFunction = 12;
constexpr int kHighlightText = 1;
// The largest size_t, which no index into the symbols can reach.
constexpr size_t kNoOwner = ~size_t{0};

void appendNumber(std::string& out, int64_t number) {
  // The longest int64_t takes 20 characters with its sign, so the conversion cannot run out of
  // room and `error` needs no check.
  std::array<char, 24> digits{};
  auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), number);
  out.append(digits.data(), end);
}

Position at(const OpenDocument& open, size_t offset, Encoding encoding) {
  return positionOf(open.document, offset, encoding);
}

// The range of the first word of line `index`: empty behind the blanks of a blank line.
Json firstWordOf(const OpenDocument& open, size_t index, Encoding encoding) {
  if (open.analysis.lines.empty()) return rangeOf({}, {});
  std::string_view line = lineText(open, index);
  size_t start = format::skipBlanks(line, 0);
  size_t length = format::wordLength(line, start);
  size_t base = open.analysis.lines[index].start;
  return rangeOf(at(open, base + start, encoding), at(open, base + start + length, encoding));
}

// The line index of a finding's line from 1; the last line for 0 or one past the end.
size_t indexOfLine(const OpenDocument& open, int64_t line) {
  size_t count = open.analysis.lines.size();
  if (line >= 1 && static_cast<size_t>(line) <= count) return static_cast<size_t>(line) - 1;
  return count == 0 ? 0 : count - 1;
}

int64_t protocolLine(const OpenDocument& open, size_t index) {
  // Goes by the byte offset and not by `index`, so the result follows positionOf's count of lines
  // even where the core divides the text differently. Only the line is used, so the encoding does
  // not matter.
  return positionOf(open.document, open.analysis.lines[index].start, Encoding::Utf8).line;
}

// Where line `index` ends, before its line end.
size_t endOfLine(const OpenDocument& open, size_t index) {
  std::string_view line = lineText(open, index);
  size_t length = line.size();
  // The LF goes first, so that the CR of a CRLF is then the last character: "ab\r\n" shrinks from
  // 4 to 2.
  if (length > 0 && line[length - 1] == '\n') --length;
  if (length > 0 && line[length - 1] == '\r') --length;
  return open.analysis.lines[index].start + length;
}

// The structures the marks belong to: each mark's group (-1 for none), and for each group its
// marks and the line of its closer (0 while open).
struct Groups {
  // Runs parallel to the marks: of[i] is the group of marks[i], with an entry even for marks that
  // have none.
  std::vector<int64_t> of;
  // Indexes into the marks, in the order of the text. No group is empty, since the mark that
  // creates one joins it at once; foldsOf relies on that when it takes the front.
  std::vector<std::vector<size_t>> members;
  std::vector<int64_t> closedAt;
};

// Starts a group at `depth`, which must be at least 1, since depth - 1 would wrap at 0. The resize
// drops groups still open at this depth or deeper and fills skipped depths with -1: {4} at depth 3
// becomes {4, -1, new}.
int64_t newGroup(Groups& groups, std::vector<int64_t>& atDepth, size_t depth) {
  auto group = static_cast<int64_t>(groups.members.size());
  groups.members.emplace_back();
  groups.closedAt.push_back(0);
  atDepth.resize(depth - 1, -1);
  atDepth.push_back(group);
  return group;
}

// Walks the marks once, with atDepth[d - 1] as the group open at depth d. Opens at 1, opens at 2,
// closes at 2, branches at 1, closes at 1 gives the groups 0, 1, 1, 0, 0.
Groups groupsOf(const std::vector<KeywordMark>& marks) {
  Groups groups;
  std::vector<int64_t> atDepth;
  for (const KeywordMark& mark : marks) {
    auto depth = static_cast<size_t>(std::max<int64_t>(mark.depth, 1));
    // Is -1 both past the end of the stack and at a depth that was skipped.
    int64_t open = depth <= atDepth.size() ? atDepth[depth - 1] : -1;
    int64_t group = -1;
    switch (mark.role) {
      case Role::Opens:
        group = newGroup(groups, atDepth, depth);
        break;
      case Role::Branches:
        // A branch with no opener starts a group of its own, so that the keywords after it at this
        // depth still belong together.
        group = open >= 0 ? open : newGroup(groups, atDepth, depth);
        // Drops deeper structures that were left open; the branch's own group stays for the next
        // branch or the closer.
        atDepth.resize(depth);
        break;
      case Role::Closes:
        // A closer with no opener becomes a group of one, closed on its own line; foldsOf gets no
        // fold from it because its range would end before it starts.
        group = open >= 0 ? open : newGroup(groups, atDepth, depth);
        groups.closedAt[static_cast<size_t>(group)] = mark.line;
        atDepth.resize(depth - 1);
        break;
      // Structures left open inside the routine before are dropped here, so they cannot take in
      // keywords of this one. The minimum lets the resize only shrink the stack, and depth 0
      // empties it. The mark itself keeps group -1.
      case Role::Routine:
        // The structures a routine start leaves open are the namespaces around it.
        atDepth.resize(
            std::min(atDepth.size(), static_cast<size_t>(std::max<int64_t>(mark.depth, 0))));
        break;
      case Role::Method:
        break;
    }
    // The size of `of` is this mark's index only until the push below, so the two lines must keep
    // their order.
    if (group >= 0) groups.members[static_cast<size_t>(group)].push_back(groups.of.size());
    groups.of.push_back(group);
  }
  return groups;
}

void addFold(const OpenDocument& open, size_t first, size_t last, const char* kind,
             std::vector<Json>& folds) {
  // Both are line indexes from 0. A fold needs at least two lines, and an end past the last line
  // is dropped before it is used as an index.
  if (last <= first || last >= open.analysis.lines.size()) return;
  int64_t start = protocolLine(open, first);
  int64_t end = protocolLine(open, last);
  // Two of the core's lines may still fall on one protocol line, which leaves nothing to fold.
  if (end <= start) return;
  Json fold = {{"startLine", start}, {"endLine", end}};
  if (kind != nullptr) fold["kind"] = kind;
  folds.push_back(std::move(fold));
}

bool isBlankLine(const OpenDocument& open, size_t index) {
  std::string_view line = lineText(open, index);
  return line.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// The routines and classes in the order of the text: the marks that start them.
std::vector<size_t> topsOf(const std::vector<KeywordMark>& marks) {
  std::vector<size_t> tops;
  for (size_t i = 0; i < marks.size(); ++i) {
    const KeywordMark& mark = marks[i];
    // Of the structures only classes count here; the indexes come out ascending, which symbolsOf
    // needs to walk them in step with the marks.
    bool classStart = mark.role == Role::Opens && mark.kind == format::StructureKind::Class;
    if (mark.role == Role::Routine || classStart) tops.push_back(i);
  }
  return tops;
}

// The last line of the routine or class begun by tops[k]: its closer, else the last line that
// is not blank before the next one.
size_t lastLineOf(const OpenDocument& open, const Groups& groups, const std::vector<size_t>& tops,
                  size_t k) {
  const std::vector<KeywordMark>& marks = open.analysis.marks;
  const KeywordMark& mark = marks[tops[k]];
  int64_t group = groups.of[tops[k]];
  // Only a class can pass this test, since a routine's mark has no group. A class left open is
  // measured like a routine.
  if (group >= 0 && groups.closedAt[static_cast<size_t>(group)] > 0) {
    return indexOfLine(open, groups.closedAt[static_cast<size_t>(group)]);
  }
  size_t first = static_cast<size_t>(mark.line) - 1;
  size_t last = k + 1 < tops.size() ? static_cast<size_t>(marks[tops[k + 1]].line) - 1
                                    : open.analysis.lines.size();
  while (last > first + 1 && isBlankLine(open, last - 1))
    --last;
  // When the next one starts on the same line, `last` equals `first` and the routine keeps its
  // single line.
  return last > first ? last - 1 : first;
}

Json wordRange(const OpenDocument& open, int64_t line, size_t column, size_t length,
               Encoding encoding) {
  // `line` counts from 1 and must exist, since it is not checked here; `column` and `length` are
  // in bytes.
  size_t base = open.analysis.lines[static_cast<size_t>(line) - 1].start;
  return rangeOf(at(open, base + column, encoding), at(open, base + column + length, encoding));
}

Json symbolOf(const OpenDocument& open, const KeywordMark& mark, size_t last, Encoding encoding) {
  std::string_view line = lineText(open, static_cast<size_t>(mark.line) - 1);
  // A mark without a name shows its keyword instead, and the selection further down makes the same
  // choice.
  bool named = mark.nameLength > 0;
  std::string name(
      line.substr(named ? mark.nameColumn : mark.column, named ? mark.nameLength : mark.length));
  int kind = kSymbolFunction;
  if (mark.role == Role::Method ||
      (mark.role == Role::Routine && mark.kind != format::StructureKind::None)) {
    kind = kSymbolMethod;
  } else if (mark.role == Role::Opens) {
    kind = kSymbolClass;
  }
  size_t base = open.analysis.lines[static_cast<size_t>(mark.line) - 1].start;
  // Runs from the start of the mark's line to the end of line `last`, so that it encloses the
  // selection, as the protocol demands.
  Json range = rangeOf(at(open, base, encoding), at(open, endOfLine(open, last), encoding));
  Json selection = named ? wordRange(open, mark.line, mark.nameColumn, mark.nameLength, encoding)
                         : wordRange(open, mark.line, mark.column, mark.length, encoding);
  return {{"name", name.empty() ? std::string("?") : name},
          {"kind", kind},
          {"range", range},
          {"selectionRange", selection}};
}

// The index of the line (as the core reads lines) that holds the byte `offset`.
size_t lineAt(const OpenDocument& open, size_t offset) {
  const std::vector<PlacedLine>& lines = open.analysis.lines;
  auto after =
      std::upper_bound(lines.begin(), lines.end(), offset,
                       [](size_t value, const PlacedLine& line) { return value < line.start; });
  return after == lines.begin() ? 0 : static_cast<size_t>(after - lines.begin()) - 1;
}

}  // namespace

// Gives a view into the document's text, valid only while that text is unchanged; `index` must be
// a line that exists.
std::string_view lineText(const OpenDocument& open, size_t index) {
  const std::vector<PlacedLine>& lines = open.analysis.lines;
  std::string_view text = open.document.text;
  size_t start = lines[index].start;
  // Only the last line is cut at a Ctrl-Z. Without one, find gives npos, which the minimum below
  // brings back to the size of the text.
  size_t end = index + 1 < lines.size() ? lines[index + 1].start : text.find(system::kCtrlZ, start);
  return text.substr(start, std::min(end, text.size()) - start);
}

Json diagnosticsOf(const OpenDocument& open, std::string_view uri, Encoding encoding) {
  Json list = Json::array();
  for (const format::FindingText& finding : open.analysis.findings) {
    Json diagnostic = {{"range", firstWordOf(open, indexOfLine(open, finding.line), encoding)},
                       {"severity", kSeverityError},
                       {"source", "zarvel"},
                       {"message", finding.message}};
    // An openedAt of 0 means that the finding has no opener to point at.
    if (finding.openedAt > 0) {
      Json location = {{"uri", uri},
                       {"range", firstWordOf(open, indexOfLine(open, finding.openedAt), encoding)}};
      diagnostic["relatedInformation"] =
          Json::array({{{"location", location}, {"message", finding.openedHere}}});
    }
    list.push_back(std::move(diagnostic));
  }
  return list;
}

std::string editsOf(const OpenDocument& open, size_t from, size_t to, bool wholeStatements,
                    Encoding encoding) {
  std::string edits = "[";
  const std::vector<PlacedLine>& lines = open.analysis.lines;
  std::string_view text = open.document.text;
  auto first =
      std::lower_bound(lines.begin(), lines.end(), from,
                       [](const PlacedLine& line, size_t value) { return line.start < value; });
  auto firstIndex = static_cast<size_t>(first - lines.begin());
  // The first line begins with the text, a byte order mark behind its blanks and all, even
  // where nothing follows the mark.
  auto begin = [&lines](auto line) { return line == lines.begin() ? size_t{0} : line->start; };
  for (auto line = first; line != lines.end() && begin(line) < to; ++line) {
    if (wholeStatements && line->statement < firstIndex) continue;
    std::string_view lead = text.substr(line->start, line->contentStart);
    // The wanted lead is `tabs` tabs followed by `prefix` spaces.
    size_t wanted = line->tabs + line->prefix;
    size_t kept = 0;  // the leading blanks that are already those wanted
    // The edit covers only what differs. With 1 tab and 4 spaces wanted and two tabs there, the
    // first tab is kept and the second is replaced by 4 spaces. With 4 spaces wanted and 6 there,
    // the edit deletes the last 2.
    while (kept < lead.size() && kept < wanted && lead[kept] == (kept < line->tabs ? '\t' : ' ')) {
      ++kept;
    }
    // A byte order mark behind the first line's blanks goes ahead of them.
    bool mark = line == lines.begin() && open.analysis.markBehindBlanks > 0;
    if (kept == lead.size() && kept == wanted && !mark) continue;
    if (mark) kept = 0;
    // With a mark to move, the edit starts at byte 0, so it replaces all that stands ahead of the
    // content, and the mark is written anew in front of the blanks.
    Position start = at(open, mark ? 0 : line->start + kept, encoding);
    Position end = at(open, line->start + lead.size(), encoding);
    if (edits.size() > 1) edits += ',';
    edits += R"({"newText":")";
    if (mark) edits += system::kByteOrderMark;
    for (size_t i = kept; i < line->tabs; ++i)
      edits += "\\t";  // a tab, as JSON writes it
    // Tabs still missing were written by the loop above, so only the spaces are counted: kept 0
    // with 1 tab and 4 spaces wanted gives 5 - 1 = 4. Neither `kept` nor `tabs` exceeds `wanted`,
    // so this cannot wrap.
    edits.append(wanted - std::max(kept, line->tabs), ' ');
    edits += R"(","range":{"end":{"character":)";
    appendNumber(edits, end.character);
    edits += R"(,"line":)";
    appendNumber(edits, end.line);
    edits += R"(},"start":{"character":)";
    appendNumber(edits, start.character);
    edits += R"(,"line":)";
    appendNumber(edits, start.line);
    edits += "}}}";
  }
  return edits + "]";
}

Json foldsOf(const OpenDocument& open) {
  const std::vector<KeywordMark>& marks = open.analysis.marks;
  Groups groups = groupsOf(marks);
  std::vector<Json> folds;
  for (size_t g = 0; g < groups.members.size(); ++g) {
    if (groups.closedAt[g] == 0) continue;
    size_t first = static_cast<size_t>(marks[groups.members[g].front()].line) - 1;
    size_t closer = indexOfLine(open, groups.closedAt[g]);
    if (closer > 0) addFold(open, first, closer - 1, nullptr, folds);
  }
  std::vector<size_t> tops = topsOf(marks);
  for (size_t k = 0; k < tops.size(); ++k) {
    // A closed class has its fold from the loop above; routines belong to no group and get theirs
    // only here.
    if (marks[tops[k]].role != Role::Routine) continue;
    addFold(open, static_cast<size_t>(marks[tops[k]].line) - 1, lastLineOf(open, groups, tops, k),
            nullptr, folds);
  }
  for (const Region& region : open.analysis.regions) {
    if (region.kind == Region::Kind::Comment) {
      addFold(open, region.first, region.last, "comment", folds);
    } else if (region.last > 0) {
      addFold(open, region.first, region.last - 1, nullptr, folds);
    }
  }
  // Folds that start on the same line keep the order in which they were added: structures,
  // routines, regions.
  std::stable_sort(folds.begin(), folds.end(), [](const Json& a, const Json& b) {
    return a["startLine"].get<int64_t>() < b["startLine"].get<int64_t>();
  });
  return Json(std::move(folds));
}

Json symbolsOf(const OpenDocument& open, Encoding encoding) {
  const std::vector<KeywordMark>& marks = open.analysis.marks;
  Groups groups = groupsOf(marks);
  std::vector<size_t> tops = topsOf(marks);
  Json symbols = Json::array();
  size_t next = 0;  // the next top
  size_t owner = kNoOwner;
  int64_t ownerEnd = 0;
  for (size_t i = 0; i < marks.size(); ++i) {
    const KeywordMark& mark = marks[i];
    if (next < tops.size() && tops[next] == i) {
      size_t last = lastLineOf(open, groups, tops, next);
      symbols.push_back(symbolOf(open, mark, last, encoding));
      // A routine ends the class before it, so methods after it are no longer added to that class.
      owner = kNoOwner;
      if (mark.role == Role::Opens) {
        // Kept as an index because a later push_back may move the symbols and leave a reference
        // dangling.
        owner = symbols.size() - 1;
        symbols[owner]["children"] = Json::array();
      }
      ownerEnd = static_cast<int64_t>(last) + 1;
      ++next;
    } else if (mark.role == Role::Method) {
      Json method = symbolOf(open, mark, static_cast<size_t>(mark.line) - 1, encoding);
      if (owner != kNoOwner && mark.line <= ownerEnd) {
        symbols[owner]["children"].push_back(std::move(method));
      } else {
        symbols.push_back(std::move(method));
        owner = kNoOwner;
      }
    }
  }
  return symbols;
}

Json highlightsOf(const OpenDocument& open, size_t offset, Encoding encoding) {
  Json list = Json::array();
  if (open.analysis.lines.empty()) return list;
  const std::vector<KeywordMark>& marks = open.analysis.marks;
  size_t index = lineAt(open, offset);
  // The minimum keeps the difference at 0 when the offset lies ahead of the first line's start.
  size_t column = offset - std::min(offset, open.analysis.lines[index].start);
  auto line = static_cast<int64_t>(index) + 1;
  auto from =
      std::lower_bound(marks.begin(), marks.end(), line,
                       [](const KeywordMark& mark, int64_t value) { return mark.line < value; });
  for (auto mark = from; mark != marks.end() && mark->line == line; ++mark) {
    // These two roles have group -1, which would index far outside the members below; groupsOf
    // gives the other roles a group.
    if (mark->role == Role::Routine || mark->role == Role::Method) continue;
    // The place right behind the keyword counts too: column 4 and length 2 match 4, 5 and 6. Where
    // two keywords touch, the break lets the first one win.
    if (column < mark->column || column > mark->column + mark->length) continue;
    Groups groups = groupsOf(marks);
    int64_t group = groups.of[static_cast<size_t>(mark - marks.begin())];
    for (size_t member : groups.members[static_cast<size_t>(group)]) {
      const KeywordMark& keyword = marks[member];
      list.push_back(
          {{"range", wordRange(open, keyword.line, keyword.column, keyword.length, encoding)},
           {"kind", kHighlightText}});
    }
    break;
  }
  return list;
}

}  // namespace zarvel::app::lsp
