/*
 * Turns the core's findings about one file into error lines, then adds a line for counts that no
 * finding explained. The sink hands each finding to onFinding, which marks its structure kinds in
 * `namedKinds` and passes the text to emit to be counted and then collected or printed.
 * finishFindings has to run after the last finding, because the marks and the count gathered by
 * then decide whether another line is needed.
 */
#include "app/modes/findings.h"

#include <array>

#include "format/nesting.h"
#include "system/files.h"

namespace zarvel::app {
namespace {

using format::FileStats;
using format::Finding;
using format::StructureKind;

// The value of `kind` must stay below 32, since shifting a uint32_t by its full width or more is
// undefined.
uint32_t bitOf(StructureKind kind) {
  return uint32_t{1} << static_cast<unsigned>(kind);
}

// A line of 0 leaves the number out: "a.prg" with 12 gives "a.prg:12: error: ", with 0 it gives
// "a.prg: error: ".
std::string placeOf(std::string_view name, int64_t line) {
  std::string text(name);
  if (line > 0) text += ":" + std::to_string(line);
  return text + ": error: ";
}

// Counting comes first, so quiet and collected findings count too. A set `collected` wins over
// `quiet`. Once a write to standard output fails, `writeFailed` stays set through later lines.
void emit(FindingLines& lines, const std::string& text) {
  ++lines.count;
  if (lines.collected != nullptr) {
    lines.collected->push_back(text);
    return;
  }
  if (lines.quiet) return;
  if (lines.toStandardError) {
    system::writeStandardError(text);
  } else {
    if (!system::writeStandardOutput(text)) lines.writeFailed = true;
  }
}

void onFinding(void* context, const Finding& finding) {
  auto& lines = *static_cast<FindingLines*>(context);
  // The line for this finding gives just a number, so all kinds are marked as named and
  // finishFindings lists no counts after it.
  if (finding.kind == Finding::Kind::MoreNotClosed) lines.namedKinds = ~uint32_t{0};
  // A line names the structures it speaks of; the counts of those need no line of their own.
  lines.namedKinds |= bitOf(finding.closer) | bitOf(finding.opener);
  emit(lines, findingLine(lines.name, finding));
}

// A pair of counts the verdict compares, whether they fail it, and the structure whose
// findings explain them (None: no finding names a TEXT block).
struct CountPair {
  format::Stat first;
  format::Stat second;
  bool (*differs)(const FileStats&);
  StructureKind kind;
};

// Indexed by format::Stat, so the order of the labels must follow its values.
constexpr std::array<std::string_view, format::kStatCount> kLabel = {
    "IFs",      "ELSEs",    "ELSEIFs",    "ENDIFs",     "DO WHILEs",   "ENDDOs",
    "DO CASEs", "CASEs",    "OTHERWISEs", "ENDCASEs",   "FORs",        "NEXTs",
    "TEXTs",    "ENDTEXTs", "MIN INDENT", "MAX INDENT", "TOTAL LINES", "* DELETED"};

using namespace format;
constexpr StructureKind kIf = StructureKind::If;
constexpr StructureKind kCase = StructureKind::DoCase;
// Some pairs need not be equal: 2 IFs with 1 ELSE pass, while 1 IF with 2 ELSEs fails.
constexpr std::array<CountPair, 8> kPairs = {{
    {kIfs, kEndIfs, [](const FileStats& s) { return s[kIfs] != s[kEndIfs]; }, kIf},
    {kElses, kIfs, [](const FileStats& s) { return s[kElses] > s[kIfs]; }, kIf},
    {kElseIfs, kIfs,
     [](const FileStats& s) { return s[kElseIfs] != 0 && (s[kIfs] == 0 || s[kEndIfs] == 0); }, kIf},
    {kDoWhiles, kEndDos, [](const FileStats& s) { return s[kDoWhiles] != s[kEndDos]; },
     StructureKind::DoWhile},
    {kTexts, kEndTexts, [](const FileStats& s) { return s[kTexts] != s[kEndTexts]; },
     StructureKind::None},
    {kDoCases, kEndCases, [](const FileStats& s) { return s[kDoCases] != s[kEndCases]; }, kCase},
    {kOtherwises, kDoCases, [](const FileStats& s) { return s[kOtherwises] > s[kDoCases]; }, kCase},
    {kFors, kNexts, [](const FileStats& s) { return s[kFors] != s[kNexts]; }, StructureKind::For},
}};

void addCount(std::string& text, Stat stat, const FileStats& stats) {
  std::string cell = std::string(kLabel[stat]) + " " + std::to_string(stats[stat]);
  // A count shared by two failing pairs is listed once: IFs 1, ENDIFs 2 and ELSEs 3 give "(IFs 1,
  // ENDIFs 2, ELSEs 3)", although IFs belongs to both pairs.
  if (text.find(cell) != std::string::npos) return;
  text += text.back() == '(' ? "" : ", ";
  text += cell;
}

// The counts that differ and that no line explained, as "(A 1, B 2)"; empty when none.
std::string unexplainedCounts(const FileStats& stats, uint32_t namedKinds, bool textOnly) {
  std::string counts = "(";
  for (const CountPair& pair : kPairs) {
    if (!pair.differs(stats) || (namedKinds & bitOf(pair.kind)) != 0) continue;
    if (textOnly && pair.kind != StructureKind::None) continue;
    addCount(counts, pair.first, stats);
    addCount(counts, pair.second, stats);
  }
  // A length of 1 means that only the opening bracket is there, so no pair was added.
  return counts.size() == 1 ? "" : counts + ")";
}

// The closing and the opening keywords a finding names: a project's block command as its
// setting writes it.
std::string closerOf(const Finding& finding) {
  return std::string(finding.closerName.empty() ? closerText(finding.closer) : finding.closerName);
}

std::string openerOf(const Finding& finding) {
  return std::string(finding.openerName.empty() ? openerText(finding.opener) : finding.openerName);
}

}  // namespace

std::string findingLine(std::string_view name, const Finding& finding) {
  std::string text;
  switch (finding.kind) {
    case Finding::Kind::Mismatch:
      text = placeOf(name, finding.line) + closerOf(finding) + " doesn't match " +
             openerOf(finding) + " in line " + std::to_string(finding.openedAt);
      break;
    case Finding::Kind::NothingOpen:
      text = placeOf(name, finding.line) +
             std::string(finding.keyword.empty() ? closerText(finding.closer) : finding.keyword) +
             " without an open structure";
      break;
    case Finding::Kind::NotClosed:
      // Placed at the opening line, as there is no closing line to point to.
      text = placeOf(name, finding.openedAt) + openerOf(finding) + " is not closed";
      break;
    case Finding::Kind::MoreNotClosed:
      text = placeOf(name, 0) + std::to_string(finding.count) + " more structures are not closed";
      break;
  }
  return text + "\n";
}

// Returns a line even when no count is left to name, and leaves it to the caller to print and
// count it.
std::string unbalancedLine(std::string_view name, const FileStats& stats, uint32_t namedKinds) {
  std::string counts = unexplainedCounts(stats, namedKinds, false);
  return placeOf(name, 0) + "non-balanced control structures" + (counts.empty() ? "" : " ") +
         counts + "\n";
}

// The sink keeps a pointer to `lines`, which must outlive it.
FindingSink findingSink(FindingLines& lines) {
  return {onFinding, &lines};
}

void finishFindings(FindingLines& lines, const format::FileState& state, format::Dialect dialect) {
  if (!judgeFile(state, dialect)) return;
  // In the modern dialect every fault but a TEXT block left open has a line of its own.
  bool modern = dialect == format::Dialect::Modern;
  std::string counts = unexplainedCounts(state.stats, lines.namedKinds, modern);
  // With no counts left, an earlier finding is enough; without one, the bare message is still
  // emitted.
  if (counts.empty() && lines.count > 0) return;
  emit(lines, placeOf(lines.name, 0) + "non-balanced control structures" +
                  (counts.empty() ? "" : " ") + counts + "\n");
}

}  // namespace zarvel::app
