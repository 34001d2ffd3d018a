/*
 * Turns what the formatting core finds wrong in a file into error lines and sends them to standard
 * error or standard output. The core reaches onFinding through the sink, and the FindingLines
 * behind it keeps the count and remembers whether a structure was named. finishFindings comes
 * last, since it needs that memory to decide whether a closing line about the file's counts is
 * still called for.
 */
#include "app/findings.h"

#include <array>

#include "format/nesting.h"
#include "system/files.h"

namespace zarvel::app {
namespace {

using format::FileStats;
using format::Finding;

// A line of 0 stands for the whole file and leaves the number out: "NAME: error: " instead of
// "NAME:12: error: ".
std::string placeOf(std::string_view name, int64_t line) {
  std::string text(name);
  if (line > 0) text += ":" + std::to_string(line);
  return text + ": error: ";
}

void emit(FindingLines& lines, const std::string& text) {
  // Counted before the quiet test, so a quiet run still knows how many findings there were.
  ++lines.count;
  if (lines.quiet) return;
  if (lines.toStandardError) {
    system::writeStandardError(text);
  } else {
    if (!system::writeStandardOutput(text)) lines.writeFailed = true;
  }
}

void onFinding(void* context, const Finding& finding) {
  auto& lines = *static_cast<FindingLines*>(context);
  // A mismatch does not set the flag, so a file with mismatches alone can still get the line about
  // its counts.
  if (finding.kind != Finding::Kind::Mismatch) lines.structureNamed = true;
  emit(lines, findingLine(lines.name, finding));
}

// A pair of counts the verdict compares, and whether they fail it.
struct CountPair {
  format::Stat first;
  format::Stat second;
  bool (*differs)(const FileStats&);
};

// Indexed by format::Stat, so the order here must follow that enumeration.
constexpr std::array<std::string_view, format::kStatCount> kLabel = {
    "IFs",      "ELSEs",    "ELSEIFs",    "ENDIFs",     "DO WHILEs",   "ENDDOs",
    "DO CASEs", "CASEs",    "OTHERWISEs", "ENDCASEs",   "FORs",        "NEXTs",
    "TEXTs",    "ENDTEXTs", "MIN INDENT", "MAX INDENT", "TOTAL LINES", "* DELETED"};

using namespace format;
// The order of the pairs is the order of the counts in the message. Openers and closers must be
// equal in number, while ELSEs and OTHERWISEs may be fewer than their structures but not more.
constexpr std::array<CountPair, 8> kPairs = {{
    {kIfs, kEndIfs, [](const FileStats& s) { return s[kIfs] != s[kEndIfs]; }},
    {kElses, kIfs, [](const FileStats& s) { return s[kElses] > s[kIfs]; }},
    {kElseIfs, kIfs,
     [](const FileStats& s) { return s[kElseIfs] != 0 && (s[kIfs] == 0 || s[kEndIfs] == 0); }},
    {kDoWhiles, kEndDos, [](const FileStats& s) { return s[kDoWhiles] != s[kEndDos]; }},
    {kTexts, kEndTexts, [](const FileStats& s) { return s[kTexts] != s[kEndTexts]; }},
    {kDoCases, kEndCases, [](const FileStats& s) { return s[kDoCases] != s[kEndCases]; }},
    {kOtherwises, kDoCases, [](const FileStats& s) { return s[kOtherwises] > s[kDoCases]; }},
    {kFors, kNexts, [](const FileStats& s) { return s[kFors] != s[kNexts]; }},
}};

void addCount(std::string& text, Stat stat, const FileStats& stats) {
  std::string cell = std::string(kLabel[stat]) + " " + std::to_string(stats[stat]);
  // A count shared by two failing pairs is named once. With 3 IFs, 2 ENDIFs and 4 ELSEs the text
  // becomes "(IFs 3, ENDIFs 2, ELSEs 4": the second pair finds "IFs 3" already there.
  if (text.find(cell) != std::string::npos) return;
  text += text.back() == '(' ? "" : ", ";
  text += cell;
}

}  // namespace

std::string findingLine(std::string_view name, const Finding& finding) {
  std::string text;
  switch (finding.kind) {
    case Finding::Kind::Mismatch:
      text = placeOf(name, finding.line) + std::string(closerText(finding.closer)) +
             " doesn't match " + std::string(openerText(finding.opener)) + " in line " +
             std::to_string(finding.openedAt);
      break;
    case Finding::Kind::NothingOpen:
      text = placeOf(name, finding.line) + std::string(closerText(finding.closer)) +
             " without an open structure";
      break;
    case Finding::Kind::NotClosed:
      // The place is the line of the opener, as that is where the structure left open begins.
      text = placeOf(name, finding.openedAt) + std::string(openerText(finding.opener)) +
             " is not closed";
      break;
    case Finding::Kind::MoreNotClosed:
      text = placeOf(name, 0) + std::to_string(finding.count) + " more structures are not closed";
      break;
  }
  return text + "\n";
}

std::string unbalancedLine(std::string_view name, const FileStats& stats) {
  std::string counts = "(";
  for (const CountPair& pair : kPairs) {
    if (!pair.differs(stats)) continue;
    addCount(counts, pair.first, stats);
    addCount(counts, pair.second, stats);
  }
  return placeOf(name, 0) + "non-balanced control structures " + counts + ")\n";
}

// The sink holds a pointer to lines, which must outlive it and stay where it is.
FindingSink findingSink(FindingLines& lines) {
  return {onFinding, &lines};
}

void finishFindings(FindingLines& lines, const FileStats& stats) {
  if (!judgeUnbalanced(stats) || lines.structureNamed) return;
  emit(lines, unbalancedLine(lines.name, stats));
}

}  // namespace zarvel::app
