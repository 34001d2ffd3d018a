#include "app/findings/findings.h"

#include <array>

#include "app/findings/sarif.h"
#include "app/settings/headers.h"
#include "format/nesting.h"
#include "system/files.h"

namespace zarvel::app {
namespace {

using format::FileStats;
using format::Finding;
using format::StructureKind;

uint32_t bitOf(StructureKind kind) {
  return uint32_t{1} << static_cast<unsigned>(kind);
}

std::string placeOf(std::string_view name, int64_t line) {
  std::string text(name);
  if (line > 0) text += ":" + std::to_string(line);
  return text + ": error: ";
}

// The length of the well-formed UTF-8 character that the text begins with; 0 when it begins
// with a byte that starts none.
size_t utf8Length(std::string_view text) {
  auto byte = [text](size_t i) -> unsigned {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
  };
  unsigned lead = byte(0);
  if (lead < 0x80) return 1;
  if (lead < 0xC2 || lead > 0xF4) return 0;
  size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  // The second byte's range shuts out overlong forms, surrogates and code points past U+10FFFF.
  unsigned low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  unsigned high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  if (byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// GitHub's escapes for workflow command data ('%', CR and LF as "%25", "%0D" and "%0A"); a
// property value also escapes ':' and ','. The runner reads the commands as UTF-8: a byte that
// is no part of a UTF-8 character is written in the same form ("%FF"), which the text's own
// '%', escaped, never gives.
std::string githubEscaped(std::string_view text, bool property) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string escaped;
  for (size_t at = 0; at < text.size();) {
    auto byte = static_cast<unsigned char>(text[at]);
    size_t length = utf8Length(text.substr(at));
    bool special =
        byte == '%' || byte == '\r' || byte == '\n' || (property && (byte == ':' || byte == ','));
    if (length == 0 || special) {
      escaped += '%';
      escaped += kHex[byte >> 4];
      escaped += kHex[byte & 15];
      ++at;
    } else {
      escaped.append(text.substr(at, length));
      at += length;
    }
  }
  return escaped;
}

void put(FindingLines& lines, const std::string& text) {
  if (lines.toStandardError) {
    system::writeStandardError(text);
  } else if (!system::writeStandardOutput(text)) {
    lines.writeFailed = true;
  }
}

// Takes a finding; a mismatch (`source` given) joins a SARIF log with its opener.
void emit(FindingLines& lines, const FindingText& finding, const Finding* source = nullptr) {
  ++lines.count;
  if (lines.collected != nullptr) {
    lines.collected->push_back(placeOf(lines.name, finding.line) + finding.message + "\n");
    return;
  }
  if (lines.format == FindingsFormat::Sarif) {
    bool mismatch = source != nullptr && source->kind == Finding::Kind::Mismatch;
    addSarifResult(*lines.sarif, lines.name, finding, mismatch ? source->openedAt : 0,
                   mismatch ? openerName(*source) : std::string());
    return;
  }
  if (lines.quiet) return;
  put(lines, lines.format == FindingsFormat::Github
                 ? githubLine(lines.name, finding)
                 : placeOf(lines.name, finding.line) + finding.message + "\n");
}

void onFinding(void* context, const Finding& finding) {
  auto& lines = *static_cast<FindingLines*>(context);
  if (finding.kind == Finding::Kind::MoreNotClosed) lines.namedKinds = ~uint32_t{0};
  // A line names the structures it speaks of; the counts of those need no line of their own.
  lines.namedKinds |= bitOf(finding.closer) | bitOf(finding.opener);
  emit(lines, findingText(finding), &finding);
}

// A pair of counts the verdict compares, whether they fail it, and the structure whose
// findings explain them (None: no finding names a TEXT block).
struct CountPair {
  format::Stat first;
  format::Stat second;
  bool (*differs)(const FileStats&);
  StructureKind kind;
};

constexpr std::array<std::string_view, format::kStatCount> kLabel = {
    "IFs",      "ELSEs",    "ELSEIFs",    "ENDIFs",     "DO WHILEs",   "ENDDOs",
    "DO CASEs", "CASEs",    "OTHERWISEs", "ENDCASEs",   "FORs",        "NEXTs",
    "TEXTs",    "ENDTEXTs", "MIN INDENT", "MAX INDENT", "TOTAL LINES", "* DELETED"};

using namespace format;
constexpr StructureKind kIf = StructureKind::If;
constexpr StructureKind kCase = StructureKind::DoCase;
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
  return counts.size() == 1 ? "" : counts + ")";
}

// The closing keywords a finding names: a project's block command as its setting writes it.
std::string closerOf(const Finding& finding) {
  return std::string(finding.closerName.empty() ? closerText(finding.closer) : finding.closerName);
}

}  // namespace

std::string openerName(const Finding& finding) {
  return std::string(finding.openerName.empty() ? openerText(finding.opener) : finding.openerName);
}

FindingText findingText(const Finding& finding) {
  switch (finding.kind) {
    case Finding::Kind::Mismatch:
      return {finding.line, kRuleMismatch,
              closerOf(finding) + " doesn't match " + openerName(finding) + " in line " +
                  std::to_string(finding.openedAt)};
    case Finding::Kind::NothingOpen:
      return {finding.line, kRuleNothingOpen,
              std::string(finding.keyword.empty() ? closerText(finding.closer) : finding.keyword) +
                  " without an open structure"};
    case Finding::Kind::NotClosed:
      return {finding.openedAt, kRuleNotClosed, openerName(finding) + " is not closed"};
    case Finding::Kind::TooManyRules:
      return {finding.line, kRuleTooManyRules,
              "too many preprocessor rules: those from here on are not learned (at most " +
                  std::to_string(format::kRuleCountRoom) + " rules, " +
                  std::to_string(format::kRuleBytesRoom / 1024) + " KiB of words, from " +
                  std::to_string(kHeaderTaken) + " headers)"};
    case Finding::Kind::MoreNotClosed:
      break;
  }
  return {0, kRuleMoreNotClosed, std::to_string(finding.count) + " more structures are not closed"};
}

std::string githubLine(std::string_view name, const FindingText& finding) {
  std::string text = std::string("::") +
                     (kFindingRules[finding.rule].warning ? "warning" : "error") +
                     " file=" + githubEscaped(name, true);
  if (finding.line > 0) text += ",line=" + std::to_string(finding.line);
  return text + "::" + githubEscaped(finding.message, false) + "\n";
}

void reportChange(FindingLines& lines) {
  FindingText change{0, kRuleWouldReindent, "would be re-indented"};
  switch (lines.format) {
    case FindingsFormat::Sarif:
      addSarifResult(*lines.sarif, lines.name, change);
      break;
    case FindingsFormat::Github:
      put(lines, githubLine(lines.name, change));
      break;
    case FindingsFormat::Gnu:
      put(lines, std::string(lines.name) + ": would be re-indented\n");
      break;
  }
}

FindingSink findingSink(FindingLines& lines) {
  return {onFinding, &lines};
}

void finishFindings(FindingLines& lines, const format::FileState& state, format::Dialect dialect) {
  if (!judgeFile(state, dialect)) return;
  // In the modern dialect every fault but a TEXT block left open has a line of its own.
  bool modern = dialect == format::Dialect::Modern;
  std::string counts = unexplainedCounts(state.stats, lines.namedKinds, modern);
  if (counts.empty() && lines.count > 0) return;
  emit(lines,
       {0, kRuleUnbalanced,
        "non-balanced control structures" + std::string(counts.empty() ? "" : " ") + counts});
}

}  // namespace zarvel::app
