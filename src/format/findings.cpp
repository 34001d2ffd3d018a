/*
 * Turns the faults met while a file is formatted into printable messages and decides whether its
 * structures balance. The core's findings are built by the static makers and worded by
 * findingText, which looks words up in tables indexed by StructureKind. Once all findings of a
 * file are known, their kinds, gathered as a bit mask through kindsNamed, go to unbalancedText,
 * which adds a last message only for what they left unexplained. The tables are constant and the
 * functions keep no state between calls.
 */
#include "format/findings.h"

#include <algorithm>

namespace zarvel::format {
namespace {

using K = StructureKind;

// By StructureKind; the kinds after DoCase belong to the modern dialect.
constexpr std::array<std::string_view, 13> kCloserText = {"",
                                                          "ENDIF, ELSE or ELSEIF",
                                                          "NEXT",
                                                          "ENDDO",
                                                          "CASE, OTHERWISE or ENDCASE",
                                                          "CASE, OTHERWISE or ENDSWITCH",
                                                          "RECOVER, ALWAYS or ENDSEQUENCE",
                                                          "CATCH, FINALLY or ENDTRY",
                                                          "ENDWITH",
                                                          "ENDCLASS",
                                                          "END",
                                                          "END NAMESPACE",
                                                          ""};

// Indexed by StructureKind like the table above, so a new kind needs its entry in both, at the
// same place. End is empty because a bare END only closes, and User because its words come from
// the finding's own names.
constexpr std::array<std::string_view, 13> kOpenerText = {
    "",    "IF",          "FOR",   "DO WHILE", "DO CASE",   "SWITCH", "BEGIN SEQUENCE",
    "TRY", "WITH OBJECT", "CLASS", "",         "NAMESPACE", ""};

// The kinds run from 0 to 12, so each has its own bit in 32: If gives 2, DoWhile gives 8.
uint32_t bitOf(StructureKind kind) {
  return uint32_t{1} << static_cast<unsigned>(kind);
}

// The closing keywords a finding names: a project's block command as its setting writes it.
std::string closerOf(const Finding& finding) {
  return std::string(finding.closerName.empty() ? closerText(finding.closer) : finding.closerName);
}

// The opener a finding names, likewise.
std::string openerOf(const Finding& finding) {
  return std::string(finding.openerName.empty() ? openerText(finding.opener) : finding.openerName);
}

// The figures are taken from the limits themselves, so the message follows when they change; the
// byte limit is shown in whole KiB, any remainder dropped.
std::string tooManyRulesMessage() {
  return "too many preprocessor rules: those from here on are not learned (at most " +
         std::to_string(kRuleCountRoom) + " rules, " + std::to_string(kRuleBytesRoom / 1024) +
         " KiB of words, from " + std::to_string(kHeaderTaken) + " headers)";
}

// Expects text to start with "(", which both makes back() valid and tells the first count, which
// takes no comma, from later ones.
void addCount(std::string& text, Stat stat, const FileStats& stats) {
  std::string cell = std::string(kStatLabels[stat]) + " " + std::to_string(stats[stat]);
  // One figure can belong to several pairs. With 1 IF, 0 ENDIFs and 2 ELSEs, the IF/ENDIF and
  // ELSE/IF pairs both differ, yet the result is "(IFs 1, ENDIFs 0, ELSEs 2)".
  if (text.find(cell) != std::string::npos) return;
  text += text.back() == '(' ? "" : ", ";
  text += cell;
}

// The counts that differ and that no finding explained, as "(A 1, B 2)"; empty when none.
std::string unexplainedCounts(const FileStats& stats, uint32_t namedKinds, bool textOnly) {
  std::string counts = "(";
  for (const BalancePair& pair : kBalancePairs) {
    // A kind that some finding already spoke of is passed over, even if its counts differ.
    if (!pair.differs(stats) || (namedKinds & bitOf(pair.kind)) != 0) continue;
    if (textOnly && pair.kind != K::None) continue;
    addCount(counts, pair.first, stats);
    addCount(counts, pair.second, stats);
  }
  // A lone "(" means no pair got through.
  return counts.size() == 1 ? "" : counts + ")";
}

}  // namespace

std::string_view closerText(StructureKind kind) {
  return kCloserText[static_cast<size_t>(kind)];
}

std::string_view openerText(StructureKind kind) {
  return kOpenerText[static_cast<size_t>(kind)];
}

// The makers fill the fields by position, so they depend on the order of Finding's members. The
// names are views: the text behind them must outlive the finding. findingText copies it into
// strings.
Finding Finding::mismatch(StructureKind closer, int64_t line, StructureKind opener,
                          int64_t openedAt, std::string_view closerName,
                          std::string_view openerName) {
  return {Kind::Mismatch, closer, line, opener, openedAt, 0, {}, closerName, openerName};
}

Finding Finding::nothingOpen(StructureKind closer, int64_t line, std::string_view keyword,
                             std::string_view closerName) {
  return {Kind::NothingOpen, closer, line, K::None, 0, 0, keyword, closerName, {}};
}

Finding Finding::notClosed(StructureKind opener, int64_t openedAt, int64_t line,
                           std::string_view openerName) {
  return {Kind::NotClosed, K::None, line, opener, openedAt, 0, {}, {}, openerName};
}

Finding Finding::moreNotClosed(int64_t count, int64_t line) {
  return {Kind::MoreNotClosed, K::None, line, K::None, 0, count, {}, {}, {}};
}

Finding Finding::tooManyRules(int64_t line) {
  return {Kind::TooManyRules, K::None, line, K::None, 0, 0, {}, {}, {}};
}

// Indexed by RuleIndex, so the entries must keep that enum's order.
const std::array<FindingRule, kRuleCount> kFindingRules = {{
    {"mismatched-closer", "A closing keyword does not match the innermost open structure", false},
    {"closer-without-opener", "A closing keyword meets no open structure", false},
    {"not-closed", "A control structure is not closed", false},
    {"more-not-closed", "More control structures than those named are not closed", false},
    {"non-balanced", "The counts of openers and closers do not balance", false},
    {"would-reindent", "The file would be re-indented", true},
    {"too-many-rules", "More preprocessor rules are in force than are learned", false},
}};

FindingText findingText(const Finding& finding) {
  switch (finding.kind) {
    case Finding::Kind::Mismatch:
      return {finding.line, kRuleMismatch,
              closerOf(finding) + " doesn't match " + openerOf(finding) + " in line " +
                  std::to_string(finding.openedAt),
              finding.openedAt, openerOf(finding) + " opened here"};
    case Finding::Kind::NothingOpen:
      return {finding.line, kRuleNothingOpen,
              std::string(finding.keyword.empty() ? closerText(finding.closer) : finding.keyword) +
                  " without an open structure"};
    case Finding::Kind::NotClosed:
      // Reported at the opener's line, not at finding.line, which is where the structure was found
      // still open.
      return {finding.openedAt, kRuleNotClosed, openerOf(finding) + " is not closed"};
    case Finding::Kind::TooManyRules:
      return {finding.line, kRuleTooManyRules, tooManyRulesMessage()};
    case Finding::Kind::MoreNotClosed:
      break;
  }
  return {0, kRuleMoreNotClosed, std::to_string(finding.count) + " more structures are not closed"};
}

// Takes its words from the kind tables alone and does not look at closerName or openerName.
std::string consoleMismatchText(const Finding& finding) {
  return std::string(closerText(finding.closer)) + " in line " + std::to_string(finding.line) +
         " doesn't match " + std::string(openerText(finding.opener)) + " in line " +
         std::to_string(finding.openedAt) + "...";
}

FindingText wouldReindentText() {
  return {0, kRuleWouldReindent, "would be re-indented"};
}

// Indexed by Stat, in the enum's order.
const std::array<std::string_view, kStatCount> kStatLabels = {
    "IFs",      "ELSEs",    "ELSEIFs",    "ENDIFs",     "DO WHILEs",   "ENDDOs",
    "DO CASEs", "CASEs",    "OTHERWISEs", "ENDCASEs",   "FORs",        "NEXTs",
    "TEXTs",    "ENDTEXTs", "MIN INDENT", "MAX INDENT", "TOTAL LINES", "* DELETED"};

// Not every pair asks for equality. ELSE and OTHERWISE may be fewer than their openers but not
// more, and ELSEIF may occur any number of times as long as the file has at least one IF and one
// ENDIF. CASE is not compared at all.
const std::array<BalancePair, 8> kBalancePairs = {{
    {kIfs, kEndIfs, [](const FileStats& s) { return s[kIfs] != s[kEndIfs]; }, K::If},
    {kElses, kIfs, [](const FileStats& s) { return s[kElses] > s[kIfs]; }, K::If},
    {kElseIfs, kIfs,
     [](const FileStats& s) { return s[kElseIfs] != 0 && (s[kIfs] == 0 || s[kEndIfs] == 0); },
     K::If},
    {kDoWhiles, kEndDos, [](const FileStats& s) { return s[kDoWhiles] != s[kEndDos]; }, K::DoWhile},
    {kTexts, kEndTexts, [](const FileStats& s) { return s[kTexts] != s[kEndTexts]; }, K::None},
    {kDoCases, kEndCases, [](const FileStats& s) { return s[kDoCases] != s[kEndCases]; },
     K::DoCase},
    {kOtherwises, kDoCases, [](const FileStats& s) { return s[kOtherwises] > s[kDoCases]; },
     K::DoCase},
    {kFors, kNexts, [](const FileStats& s) { return s[kFors] != s[kNexts]; }, K::For},
}};

bool judgeUnbalanced(const FileStats& stats) {
  return std::any_of(kBalancePairs.begin(), kBalancePairs.end(),
                     [&stats](const BalancePair& pair) { return pair.differs(stats); });
}

// The modern verdict rests on the flag set during the pass; of the counts, only those of TEXT
// matter there.
bool judgeFile(const FileState& state, Dialect dialect) {
  if (dialect == Dialect::Classic) return judgeUnbalanced(state.stats);
  return state.modern.unbalanced || state.stats[kTexts] != state.stats[kEndTexts];
}

// ENDDO against IF gives 8 | 2 = 10, which silences the pairs of both kinds. MoreNotClosed sets
// None's bit too, so after it even the TEXT counts are not listed.
uint32_t kindsNamed(const Finding& finding) {
  if (finding.kind == Finding::Kind::MoreNotClosed) return ~uint32_t{0};
  // A finding with no opener or no closer speaks of no structure: None's bit is the TEXT
  // counts', which such a finding never explains.
  return (bitOf(finding.closer) | bitOf(finding.opener)) & ~bitOf(StructureKind::None);
}

// Call it after the file's other findings, with their kindsNamed values combined by OR. With 2 DO
// WHILEs, 1 ENDDO and a finding that names the open DO WHILE, bit 3 is set, the pair is skipped
// and nothing is returned.
std::optional<FindingText> unbalancedText(const FileState& state, Dialect dialect,
                                          uint32_t namedKinds, bool anySaid) {
  if (!judgeFile(state, dialect)) return std::nullopt;
  std::string counts = unexplainedCounts(state.stats, namedKinds, dialect == Dialect::Modern);
  // With no counts left and nothing said before, the message still goes out, without the bracketed
  // part, so a failed verdict is never silent.
  if (counts.empty() && anySaid) return std::nullopt;
  return FindingText{
      0, kRuleUnbalanced,
      "non-balanced control structures" + std::string(counts.empty() ? "" : " ") + counts};
}

}  // namespace zarvel::format
