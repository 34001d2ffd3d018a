// Preprocessor lines of the modern dialect: branches, code never compiled, text pragmas,
// #include and the rules that define the project's commands.
#include <memory>
#include <string>

#include "format/commands.h"
#include "format/modern_pass.h"
#include "format/recognition.h"

namespace zarvel::format::modern_pass {
namespace {

// The directive of a preprocessor line, after its # and blanks.
StatementWords directiveWords(std::string_view line, size_t hash) {
  return wordsOf(line, {hash + 1, line.size(), true, false});
}

// Ends a branch of the point: the first compiled one is kept.
void endBranch(const ModernState& modern, BranchPoint& point) {
  if (point.taken || modern.skipping) return;
  point.firstBranch = modern.open;
  point.taken = true;
}

// #if, #elif, #else and #endif: every branch starts from the structures at its #if, and after
// #endif the first compiled branch's structures go on (a branch under #if 0 is never compiled).
void followBranches(ModernState& modern, std::string_view directive) {
  bool opens = directive == "IF" || directive == "IFDEF" || directive == "IFNDEF";
  bool turns = directive == "ELIF" || directive == "ELSE";
  if (!opens && !turns && directive != "ENDIF") return;
  if (opens) ++modern.branchDepth;
  if (modern.branchDepth < 1) return;
  bool kept = modern.branchDepth <= static_cast<int64_t>(kBranchRoom);
  BranchPoint* point =
      kept ? &modern.branches[static_cast<size_t>(modern.branchDepth - 1)] : nullptr;
  if (opens) {
    if (point != nullptr) *point = {modern.open, {}, false};
  } else if (turns) {
    if (point == nullptr) return;
    endBranch(modern, *point);
    modern.open = point->atIf;
  } else {
    if (point != nullptr) {
      endBranch(modern, *point);
      if (point->taken) modern.open = point->firstBranch;
    }
    --modern.branchDepth;
  }
}

// True when the #if or #elif line whose # is at `hash` tests the constant 0, alone or before a
// comment.
bool testsZero(std::string_view line, size_t hash) {
  size_t at = skipBlanks(line, hash + 1);
  while (at < line.size() &&
         ((line[at] >= 'A' && line[at] <= 'Z') || (line[at] >= 'a' && line[at] <= 'z'))) {
    ++at;
  }
  at = skipBlanks(line, at);
  if (!startsWith(line, at, "0")) return false;
  at = skipBlanks(line, at + 1);
  return isBlankFrom(line, at) || startsWith(line, at, "//") || startsWith(line, at, "/*") ||
         startsWith(line, at, "&&");
}

// Follows the branches at a directive and notes whether the branch it begins is never compiled.
void followDirective(ModernState& modern, std::string_view line, size_t hash,
                     std::string_view directive) {
  followBranches(modern, directive);
  if (directive == "IF" || directive == "ELIF") {
    modern.skipping = testsZero(line, hash);
  } else if (directive == "ELSE" || directive == "ENDIF") {
    modern.skipping = false;
  }
}

// The pragmas that the compiler reads the following lines of as literal text, up to
// #pragma __endtext, as it does with TEXT.
bool opensTextPragma(const StatementWords& words) {
  std::string_view which = words.second.view();
  return words.first.view() == "PRAGMA" &&
         (which == "__TEXT" || which == "__STREAM" || which == "__CSTREAM");
}

bool isRuleDirective(std::string_view directive) {
  return directive == "COMMAND" || directive == "XCOMMAND" || directive == "TRANSLATE" ||
         directive == "XTRANSLATE";
}

// True when the statements of a rule's result open a structure and close it again: IF <c> ;
// <s> ; END. They are recognised as the lines of a file of their own.
bool holdsWholeStructure(std::string_view result) {
  auto scratch = std::make_unique<FileState>();
  FindingSink none;
  Layout layout;
  Pass pass{*scratch, none, layout, result, {}};
  bool inComment = false;
  bool startsText = false;
  bool opened = false;
  for (size_t at = 0;;) {
    Span span = nextStatement(result, at, inComment);
    if (span.code) {
      statement(pass, span, !opened, startsText);
      if (!opened && scratch->modern.open.depth != 1) return false;
      opened = true;
    }
    if (!span.separated) break;
    at = span.end + 1;
  }
  const ModernState& modern = scratch->modern;
  return opened && modern.open.depth == 0 && !modern.unbalanced && !scratch->mismatchSeen;
}

// Longest preprocessor rule that is read; a longer one is no rule.
constexpr size_t kRuleRoom = 64 * 1024;

// #include "name" or <name>: the header's rules apply from here on.
void includeLine(ModernState& modern, std::string_view line, size_t hash) {
  if (modern.commands == nullptr || modern.commands->headers.include == nullptr) return;
  size_t open = line.find_first_of("\"<", hash);
  if (open == std::string_view::npos) return;
  char close = line[open] == '<' ? '>' : '"';
  size_t end = line.find(close, open + 1);
  if (end == std::string_view::npos || end == open + 1) return;
  const HeaderRules& headers = modern.commands->headers;
  headers.include(headers.context, line.substr(open + 1, end - open - 1), close == '>',
                  modern.rules);
}

}  // namespace

bool isPragma(std::string_view line, size_t start, std::string_view which) {
  if (!startsWith(line, start, "#")) return false;
  StatementWords words = directiveWords(line, start);
  return words.first.view() == "PRAGMA" && words.second.view() == which;
}

void startTextBlock(FileState& state) {
  state.inTextBlock = true;
  ++state.stats[kTexts];
}

void addRuleLine(ModernState& modern, std::string_view line, size_t from, bool continues) {
  std::string_view part = line.substr(std::min(from, line.size()));
  while (!part.empty() && (part.back() == '\n' || part.back() == ' ' || part.back() == '\t')) {
    part.remove_suffix(1);
  }
  if (continues && part.ends_with(';')) part.remove_suffix(1);
  modern.ruleGoesOn = continues;
  if (modern.ruleText.size() + part.size() < kRuleRoom) {
    modern.ruleText.append(part).push_back(' ');
  } else {
    modern.ruleText.assign(1, ' ');  // too long: it matches nothing
  }
  if (continues) return;
  CommandRule rule;
  if (parseRule(modern.ruleText, holdsWholeStructure, rule)) addRule(modern.rules, rule);
  modern.ruleText.clear();
}

void placeDirective(Pass& pass, const Options& options, size_t start, LineResult& result) {
  Directives directives = options.layout.directives;
  result.contentStart = directives == Directives::Keep ? 0 : start;
  if (directives == Directives::Code) {
    placeAtLevel(pass, options, start, pass.state.modern.open.level, result);
    pass.role = Role::Code;
  }
}

void directiveLine(Pass& pass, const Options& options, size_t start, LineResult& result) {
  ModernState& modern = pass.state.modern;
  StatementWords words = directiveWords(pass.line, start);
  std::string_view directive = words.first.view();
  followDirective(modern, pass.line, start, directive);
  placeDirective(pass, options, start, result);
  if (directive == "PRAGMA" && words.second.view() == "BEGINDUMP") modern.inDump = true;
  if (opensTextPragma(words)) {
    startTextBlock(pass.state);
    return;
  }
  if (directive == "INCLUDE") includeLine(modern, pass.line, start);
  bool continues = scanStatements(pass, start, false, false).continues;
  if (continues) startContinuation(modern, options, pass.line, start, result, true);
  if (isRuleDirective(directive)) {
    modern.ruleText.clear();
    addRuleLine(modern, pass.line, start + 1, continues);
  }
}

bool closesTextByRule(const ModernState& modern, std::string_view line, size_t start) {
  for (const CommandRule& rule : modern.rules.rules) {
    if (rule.effect == RuleEffect::ClosesText && matchesRule(rule, line, start, line.size())) {
      return true;
    }
  }
  return false;
}

int64_t skippedLine(Pass& pass, const Options& options, LineResult& result) {
  ModernState& modern = pass.state.modern;
  size_t start = leadingBlanks(pass.line);
  StatementWords words;
  if (startsWith(pass.line, start, "#")) words = directiveWords(pass.line, start);
  std::string_view directive = words.first.view();
  bool opens = directive == "IF" || directive == "IFDEF" || directive == "IFNDEF";
  bool ends = directive == "ENDIF" || directive == "ELSE" || directive == "ELIF";
  if (modern.skippedIfs == 0 && ends) return placeLine(pass, options, result);
  if (opens) ++modern.skippedIfs;
  if (directive == "ENDIF") --modern.skippedIfs;
  result.verbatim = true;
  return modern.open.level;
}

}  // namespace zarvel::format::modern_pass
