// Statements of the modern dialect: the keywords, what each one does, and the project's own
// commands.
#include <algorithm>
#include <array>
#include <bit>

#include "format/characters.h"
#include "format/commands.h"
#include "format/modern_pass.h"
#include "format/recognition.h"

namespace zarvel::format::modern_pass {
namespace {

// What a statement's first name does, before its other words are looked at.
enum class Act : uint8_t {
  OpenIf,
  Else,
  ElseIf,
  CloseIf,
  OpenFor,
  CloseFor,
  Do,
  OpenWhile,
  CloseWhile,
  Case,
  Otherwise,
  Default,
  CloseCase,
  OpenSwitch,
  CloseSwitch,
  Begin,
  Recover,
  Always,
  CloseSequence,
  OpenTry,
  Catch,
  Finally,
  CloseTry,
  With,
  CloseWith,
  Class,
  Create,
  CloseClass,
  End,
  Routine,
  Method,
  Assign,
  Qualifier,
  Text,
  EndText,
  Namespace,
  QualifiedNamespace,
};

struct Keyword {
  std::string_view word;
  bool abbreviates;  ///< also matched by its first 4 or more characters
  Act act;
};

// The classic keywords keep their abbreviations; the others are matched whole, so that no
// abbreviation stands for two keywords.
constexpr std::array<Keyword, 46> kKeywords = {{
    {"IF", false, Act::OpenIf},
    {"ELSE", false, Act::Else},
    {"ELSEIF", false, Act::ElseIf},
    {"ENDIF", true, Act::CloseIf},
    {"FOR", false, Act::OpenFor},
    {"NEXT", false, Act::CloseFor},
    {"ENDFOR", false, Act::CloseFor},
    {"DO", false, Act::Do},
    {"WHILE", false, Act::OpenWhile},
    {"ENDDO", true, Act::CloseWhile},
    {"ENDWHILE", false, Act::CloseWhile},
    {"CASE", false, Act::Case},
    {"OTHERWISE", true, Act::Otherwise},
    {"DEFAULT", false, Act::Default},
    {"ENDCASE", true, Act::CloseCase},
    {"SWITCH", false, Act::OpenSwitch},
    {"ENDSWITCH", false, Act::CloseSwitch},
    {"BEGIN", false, Act::Begin},
    {"RECOVER", false, Act::Recover},
    {"ALWAYS", false, Act::Always},
    {"ENDSEQUENCE", false, Act::CloseSequence},
    {"TRY", false, Act::OpenTry},
    {"CATCH", false, Act::Catch},
    {"FINALLY", false, Act::Finally},
    {"ENDTRY", false, Act::CloseTry},
    {"WITH", false, Act::With},
    {"ENDWITH", false, Act::CloseWith},
    {"CLASS", false, Act::Class},
    {"CREATE", false, Act::Create},
    {"ENDCLASS", false, Act::CloseClass},
    {"END", false, Act::End},
    {"FUNCTION", true, Act::Routine},
    {"PROCEDURE", true, Act::Routine},
    {"METHOD", false, Act::Method},
    {"ACCESS", false, Act::Method},
    {"ASSIGN", false, Act::Assign},
    {"STATIC", true, Act::Qualifier},
    {"INIT", false, Act::Qualifier},
    {"EXIT", false, Act::Qualifier},
    {"TEXT", false, Act::Text},
    {"ENDTEXT", true, Act::EndText},
    {"NAMESPACE", false, Act::Namespace},
    {"DYNAMIC", false, Act::QualifiedNamespace},
    {"RUNTIME", false, Act::QualifiedNamespace},
    {"OPTIONAL", false, Act::QualifiedNamespace},
    {"IMPLEMENTS", false, Act::QualifiedNamespace},
}};

constexpr size_t kLongestKeyword = 11;

// The keywords (bit i for keyword i) a name can match, by its first letter and its length.
constexpr auto kKeywordsByName = [] {
  std::array<std::array<uint64_t, kLongestKeyword + 1>, 26> keywords{};
  for (size_t i = 0; i < kKeywords.size(); ++i) {
    std::string_view word = kKeywords[i].word;
    size_t shortest = kKeywords[i].abbreviates ? 4 : word.size();
    for (size_t length = shortest; length <= word.size(); ++length) {
      keywords[static_cast<size_t>(word[0] - 'A')][length] |= uint64_t{1} << i;
    }
  }
  return keywords;
}();

const Keyword* findKeyword(std::string_view name) {
  if (name.empty() || name.size() > kLongestKeyword || name[0] < 'A' || name[0] > 'Z') {
    return nullptr;
  }
  for (uint64_t bits = kKeywordsByName[static_cast<size_t>(name[0] - 'A')][name.size()]; bits != 0;
       bits &= bits - 1) {
    const Keyword& keyword = kKeywords[static_cast<size_t>(std::countr_zero(bits))];
    if (keyword.word.starts_with(name)) return &keyword;
  }
  return nullptr;
}

// Keywords that can stand right before a parenthesis; the others are then names of functions.
bool takesParenthesis(Act act) {
  return act == Act::OpenIf || act == Act::ElseIf || act == Act::OpenWhile || act == Act::Case ||
         act == Act::OpenSwitch;
}

bool isMemberWord(std::string_view word) {
  return word == "VAR" || word == "DATA" || word == "METHOD" || word == "MESSAGE" ||
         word == "ACCESS" || word == "ASSIGN";
}

// A CLASS line declares a class, or inside one a member of the class itself (CLASS VAR n,
// CLASS METHOD m). A member word after CLASS is the class's name when no name follows it but
// a clause of the declaration: CLASS Data, CLASS Data FROM Base.
bool declaresClass(std::string_view line, const Span& span, std::string_view second) {
  if (second.empty()) return false;
  if (!isMemberWord(second)) return true;
  Name name = thirdWord(line, span);
  std::string_view third = name.view();
  return third.empty() || third == "FROM" || third == "INHERIT" || third == "INHERITS" ||
         third == "METACLASS" || third == "STATIC" || third == "FUNCTION";
}

bool isRoutineWord(std::string_view word) {
  return matchesAbbreviation(word, "FUNCTION") || matchesAbbreviation(word, "PROCEDURE");
}

// The words that may follow the name of an ASSIGN method in the class commands' forms.
bool isAssignClause(std::string_view word) {
  constexpr std::array<std::string_view, 14> kClauses = {
      "AS",      "INLINE",    "LOCAL",  "METHOD",     "IS",       "CLASS", "EXPORTED",
      "VISIBLE", "PROTECTED", "HIDDEN", "PERSISTENT", "PROPERTY", "SYNC",  "DEFERRED"};
  return std::find(kClauses.begin(), kClauses.end(), word) != kClauses.end();
}

// ASSIGN declares or implements an assign method only in the forms of the class commands: its
// name alone, with its parameters in parentheses, or followed by one of their clauses (ASSIGN
// n INLINE ..., ASSIGN n METHOD m, ASSIGN n CLASS C). ASSIGN x := y and ASSIGN GLOBAL x := y
// are some library's commands, one statement each.
bool declaresAssign(std::string_view line, const Span& span) {
  Name name;
  switch (afterSecondWord(line, span, name)) {
    case AfterWord::Nothing:
    case AfterWord::Parenthesis:
      return true;
    case AfterWord::Name:
      return isAssignClause(name.view());
    default:
      return false;
  }
}

// The structure a two-word closer names (END IF, END SWITCH, END OBJECT, ...), or End for a
// bare END.
K endedKind(std::string_view word) {
  constexpr std::array<std::pair<std::string_view, K>, 12> kEnded = {{
      {"IF", K::If},
      {"DO", K::DoWhile},
      {"FOR", K::For},
      {"WHILE", K::DoWhile},
      {"CASE", K::DoCase},
      {"SWITCH", K::Switch},
      {"SEQUENCE", K::Sequence},
      {"TRY", K::Try},
      {"WITH", K::With},
      {"OBJECT", K::With},
      {"CLASS", K::Class},
      {"NAMESPACE", K::Namespace},
  }};
  for (const auto& [name, kind] : kEnded) {
    if (word == name) return kind;
  }
  return K::End;
}

// Notes the name declared after the first `skip` words of the statement at `at`.
void noteName(Pass& pass, size_t at, size_t end, int skip) {
  std::string_view line = pass.line.substr(0, end);
  for (; skip > 0; --skip) {
    at = skipBlanks(line, at);
    while (at < line.size() && isNameChar(line[at]))
      ++at;
  }
  at = skipBlanks(line, at);
  size_t stop = at;
  while (stop < line.size() && isNameChar(line[stop]))
    ++stop;
  pass.mark.nameColumn = at;
  pass.mark.nameLength = stop - at;
}

bool classBodyOpen(const OpenStructures& open) {
  return open.depth > open.base &&
         open.entries[static_cast<size_t>(open.base + 1)].kind == K::Class;
}

K innermost(const OpenStructures& open) {
  return open.depth > blockFloor(open) && open.depth <= kModernStackRoom
             ? open.entries[static_cast<size_t>(open.depth)].kind
             : K::None;
}

// What a statement does that begins with a block keyword; gives the level it stands at.
int64_t blockStatement(Pass& pass, Act act, const StatementWords& words, const Span& span) {
  std::string_view second = words.second.view();
  switch (act) {
    case Act::OpenIf:
      return isInlineIf(pass.line, span) ? structures(pass).level : openLine(pass, K::If);
    case Act::Else:
      return branchLine(pass, K::If, K::None, kElses);
    case Act::ElseIf:
      return branchLine(pass, K::If, K::None, kElseIfs);
    case Act::CloseIf:
      return closeLine(pass, K::If);
    case Act::OpenFor:
      return openLine(pass, K::For);
    case Act::CloseFor:
      return closeLine(pass, K::For);
    case Act::Do:
      if (matchesAbbreviation(second, "WHILE")) return openLine(pass, K::DoWhile);
      if (second == "CASE") return openLine(pass, K::DoCase);
      break;
    case Act::OpenWhile:
      return openLine(pass, K::DoWhile);
    case Act::CloseWhile:
      return closeLine(pass, K::DoWhile);
    case Act::Case:
      return branchLine(pass, K::DoCase, K::Switch, kCases);
    case Act::Otherwise:
      return branchLine(pass, K::DoCase, K::Switch, kOtherwises);
    case Act::Default:
      if (words.alone && innermost(structures(pass)) == K::Switch) {
        return branchLine(pass, K::Switch, K::None, kOtherwises);
      }
      break;
    case Act::CloseCase:
      return closeLine(pass, K::DoCase);
    case Act::OpenSwitch:
      return openLine(pass, K::Switch);
    case Act::CloseSwitch:
      return closeLine(pass, K::Switch);
    default:
      return structures(pass).level;
  }
  return structures(pass).level;
}

// A class declaration starts like a routine; its body is one level in.
int64_t startClass(Pass& pass) {
  int64_t placed = startRoutine(pass, false);
  openStructure(pass, K::Class);
  return placed;
}

// Lines that only the first statement of a line can be: routines, classes and TEXT. Gives the
// level the line stands at, and whether a TEXT block follows.
int64_t routineStatement(Pass& pass, Act act, const StatementWords& words, const Span& span,
                         bool& startsText) {
  std::string_view second = words.second.view();
  OpenStructures& open = structures(pass);
  if (pass.sink.keyword != nullptr && act != Act::Text) {
    noteName(pass, span.begin, span.end, act == Act::Create || act == Act::Qualifier ? 2 : 1);
  }
  switch (act) {
    case Act::Class:
      if (declaresClass(pass.line, span, second)) return startClass(pass);
      break;
    case Act::Create:
      if (second == "CLASS") return startClass(pass);
      break;
    case Act::Routine:
      return startRoutine(pass, true);
    case Act::Assign:
      if (!declaresAssign(pass.line, span)) break;
      [[fallthrough]];
    case Act::Method:
      if (!classBodyOpen(open)) return startRoutine(pass, true, K::Class);
      // "METHOD Init() CLASS Customer" implements a method: the declaration before it ends
      // there, also where it has no ENDCLASS (as in the dialects that write none).
      if (namesItsClass(pass.line, span)) {
        open.depth = open.base;
        return startRoutine(pass, true, K::Class);
      }
      markKeyword(pass, KeywordMark::Role::Method, K::Class, open.depth);
      break;
    case Act::Qualifier:
      if (isRoutineWord(second)) return startRoutine(pass, true);
      break;
    case Act::Text:
      startsText = true;
      break;
    case Act::Namespace:
      return openNamespace(pass);
    case Act::QualifiedNamespace:
      if (second == "NAMESPACE") return openNamespace(pass);
      break;
    default:
      break;
  }
  return open.level;
}

// The keywords of sequences, TRY, WITH OBJECT, the closers of classes, END and ENDTEXT.
int64_t otherStatement(Pass& pass, Act act, const StatementWords& words) {
  std::string_view second = words.second.view();
  switch (act) {
    case Act::Begin:
      if (second == "SEQUENCE") return openLine(pass, K::Sequence);
      break;
    case Act::Recover:
    case Act::Always:
      return branchLine(pass, K::Sequence, K::None, kStatCount);
    case Act::CloseSequence:
      return closeLine(pass, K::Sequence, K::Try);
    case Act::OpenTry:
      if (words.alone) return openLine(pass, K::Try);
      break;
    case Act::Catch:
    case Act::Finally:
      return branchLine(pass, K::Try, K::None, kStatCount);
    case Act::CloseTry:
      return closeLine(pass, K::Try);
    case Act::With:
      if (second == "OBJECT") return openLine(pass, K::With);
      if (second == "NAMESPACE") return openNamespace(pass);
      break;
    case Act::CloseWith:
      return closeLine(pass, K::With);
    case Act::CloseClass:
      return closeLine(pass, K::Class);
    case Act::End:
      // END followed by a word that names no structure (END WINDOW, END MENU) is a command of
      // some library, not a closer.
      if (!second.empty() && endedKind(second) == K::End) break;
      // The compilers take END SEQUENCE for the END of a TRY too.
      return closeLine(pass, endedKind(second), second == "SEQUENCE" ? K::Try : K::None);
    case Act::EndText:
      ++pass.state.stats[kEndTexts];
      break;
    default:
      break;
  }
  return structures(pass).level;
}

bool isRoutineAct(Act act) {
  return act == Act::Class || act == Act::Create || act == Act::Routine || act == Act::Method ||
         act == Act::Assign || act == Act::Qualifier || act == Act::Text || act == Act::Namespace ||
         act == Act::QualifiedNamespace;
}

bool hasProjectCommands(const ModernState& modern) {
  return !modern.rules.rules.empty() ||
         (modern.commands != nullptr &&
          (!modern.commands->verbatim.empty() || !modern.commands->blocks.empty()));
}

// True when the statement ends at a semicolon with nothing but blanks or a comment behind it:
// it goes on in the next line.
bool goesOnInNextLine(std::string_view line, const Span& span) {
  if (!span.separated) return false;
  size_t at = skipBlanks(line, span.end + 1);
  std::string_view rest = line.substr(at);
  return rest.empty() || rest.front() == '\n' || rest.front() == '\r' || rest.starts_with("//") ||
         rest.starts_with("&&") || rest.starts_with("/*");
}

// A block rule that matches the statement: it closes a structure of the project or opens one
// where its whole pattern fits; false when it does neither here.
bool blockRuleStatement(Pass& pass, const Span& span, size_t place, int64_t& level) {
  const ModernState& modern = pass.state.modern;
  const CommandRule& rule = modern.rules.rules[place];
  bool closes = !rule.closes.empty();
  if (!(closes ? closesBlock(modern.rules, rule) : opensBlock(modern.rules, rule)) ||
      !fitsPattern(rule, pass.line, span.begin, span.end, goesOnInNextLine(pass.line, span))) {
    return false;
  }
  size_t settings = modern.commands == nullptr ? 0 : modern.commands->blocks.size();
  auto command = static_cast<uint32_t>(settings + place);
  // A header's closer with none of its openers open stays one statement: the opener may be
  // written in a form of the header's that is not read as one (DEFINE TOOLBAREX for END
  // TOOLBAR), and closing another structure would end it and say so falsely.
  if (closes && !closedCommandOpen(pass, command)) return true;
  pass.keyword = rule.lead;
  if (closes) {
    closeStructure(pass, K::User, K::None, command);
    level = structures(pass).level;
  } else {
    level = openStructure(pass, K::User, command);
  }
  return true;
}

// A statement that a rule matches: it opens a block copied whole (as the first statement of
// its line), closes one (counted as ENDTEXT even where none is open), is one statement, or
// opens or closes a structure of the project; `level` is the one it stands at.
bool ruleStatement(Pass& pass, const Span& span, bool first, bool& startsText, int64_t& level) {
  const std::vector<CommandRule>& rules = pass.state.modern.rules.rules;
  for (uint32_t place : actingRules(pass.state.modern.rules)) {
    const CommandRule& rule = rules[place];
    if (!matchesRule(rule, pass.line, span.begin, span.end)) continue;
    if (rule.effect == RuleEffect::Block) {
      if (blockRuleStatement(pass, span, place, level)) return true;
      continue;
    }
    if (rule.effect == RuleEffect::OpensText && first) startsText = true;
    if (rule.effect == RuleEffect::ClosesText) ++pass.state.stats[kEndTexts];
    return true;
  }
  return false;
}

// True when the statement is a command of the language that begins with the word a one-word
// opener of the project may be: MENU TO.
bool builtInCommand(const StatementWords& words) {
  struct Command {
    std::string_view first;
    std::string_view second;
  };
  static constexpr std::array<Command, 1> kCommands = {{{"MENU", "TO"}}};
  for (const Command& command : kCommands) {
    if (words.first.view() == command.first && words.second.view() == command.second) return true;
  }
  return false;
}

// The project's verbatim and block commands; true when the statement is one of them, with the
// level it stands at in `level`.
bool commandStatement(Pass& pass, const Span& span, const StatementWords& words, bool first,
                      bool& startsText, int64_t& level) {
  const ProjectCommands& commands = *pass.state.modern.commands;
  for (const std::string& word : commands.verbatim) {
    if (!beginsWithWords(pass.line, span.begin, span.end, &word, 1)) continue;
    if (first) startsText = true;
    return true;
  }
  for (size_t i = 0; i < commands.blocks.size(); ++i) {
    const BlockCommand& block = commands.blocks[i];
    auto command = static_cast<uint32_t>(i);
    if (beginsWithWords(pass.line, span.begin, span.end, block.closeWords.data(),
                        block.closeWords.size())) {
      pass.keyword = block.close;
      closeStructure(pass, K::User, K::None, command);
      level = structures(pass).level;
      return true;
    }
    if (beginsWithWords(pass.line, span.begin, span.end, block.openWords.data(),
                        block.openWords.size()) &&
        (block.openWords.size() > 1 || !builtInCommand(words))) {
      level = openStructure(pass, K::User, command);
      return true;
    }
  }
  return false;
}

// The project's own commands, before the keywords; true when the statement is one of them.
bool projectStatement(Pass& pass, const Span& span, const StatementWords& words, bool first,
                      bool& startsText, int64_t& level) {
  level = structures(pass).level;
  if (ruleStatement(pass, span, first, startsText, level)) return true;
  return pass.state.modern.commands != nullptr && !words.called &&
         commandStatement(pass, span, words, first, startsText, level);
}

}  // namespace

int64_t statement(Pass& pass, const Span& span, bool first, bool& startsText) {
  StatementWords words = wordsOf(pass.line, span);
  if (first && !words.assigned && structures(pass).blocks == 0 &&
      matchesAbbreviation(words.first.view(), "RETURN")) {
    pass.returns = true;
  }
  int64_t level = 0;
  if (words.first.length > 0 && !words.assigned && hasProjectCommands(pass.state.modern) &&
      projectStatement(pass, span, words, first, startsText, level)) {
    return level;
  }
  const Keyword* keyword = findKeyword(words.first.view());
  if (keyword == nullptr || words.assigned || (words.called && !takesParenthesis(keyword->act))) {
    return structures(pass).level;
  }
  Act act = keyword->act;
  pass.keyword = keyword->word;
  if (pass.sink.keyword != nullptr) {
    pass.mark = {};
    pass.mark.column = skipBlanks(pass.line, span.begin);
    size_t end = pass.mark.column;
    while (end < span.end && isNameChar(pass.line[end]))
      ++end;
    pass.mark.length = end - pass.mark.column;
  }
  if (isRoutineAct(act)) {
    return first ? routineStatement(pass, act, words, span, startsText) : structures(pass).level;
  }
  if (act < Act::Begin) return blockStatement(pass, act, words, span);
  return otherStatement(pass, act, words);
}

Scanned scanStatements(Pass& pass, size_t start, bool recognise, bool continued) {
  ModernState& modern = pass.state.modern;
  Scanned scanned{modern.open.level, false, false};
  bool first = !continued;
  for (size_t at = start;;) {
    bool inComment = modern.inComment;
    Span span = nextStatement(pass.line, at, modern.inComment);
    if (span.code) {
      if (recognise && !continued && modern.open.blocks > 0 && beginsWithBrace(pass.line, span)) {
        closeBlock(pass);
        scanned.closesBlock = scanned.closesBlock || first;
        if (first) scanned.level = modern.open.level;
      } else if (recognise && !continued) {
        pass.closing = false;
        int64_t level = statement(pass, span, first, scanned.startsText);
        if (first) {
          scanned.level = level;
          scanned.closes = pass.closing;
        }
      }
      scanned.opensBlock =
          recognise && !span.separated && endsWithBlockHead(pass.line, span, inComment);
      first = false;
      continued = false;
      scanned.continues = false;
    }
    if (!span.separated) {
      if (span.end < pass.line.size() && !first) scanned.comment = span.end;
      return scanned;
    }
    continued = false;
    scanned.continues = true;
    at = span.end + 1;
  }
}

}  // namespace zarvel::format::modern_pass
