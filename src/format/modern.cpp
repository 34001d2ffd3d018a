#include "format/modern.h"

#include <algorithm>
#include <array>
#include <bit>
#include <memory>

#include "format/modern_scan.h"
#include "format/output_line.h"
#include "format/recognition.h"

namespace zarvel::format {
namespace {

using K = StructureKind;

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
  Qualifier,
  Text,
  EndText,
  Namespace,
  Dynamic,
};

struct Keyword {
  std::string_view word;
  bool abbreviates;  ///< also matched by its first 4 or more characters
  Act act;
};

// The classic keywords keep their abbreviations; the others are matched whole, so that no
// abbreviation stands for two keywords.
constexpr std::array<Keyword, 43> kKeywords = {{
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
    {"ASSIGN", false, Act::Method},
    {"STATIC", true, Act::Qualifier},
    {"INIT", false, Act::Qualifier},
    {"EXIT", false, Act::Qualifier},
    {"TEXT", false, Act::Text},
    {"ENDTEXT", true, Act::EndText},
    {"NAMESPACE", false, Act::Namespace},
    {"DYNAMIC", false, Act::Dynamic},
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

// The structure a two-word closer names (END IF, END SWITCH, ...), or End for a bare END.
K endedKind(std::string_view word) {
  constexpr std::array<std::pair<std::string_view, K>, 11> kEnded = {{
      {"IF", K::If},
      {"DO", K::DoWhile},
      {"FOR", K::For},
      {"WHILE", K::DoWhile},
      {"CASE", K::DoCase},
      {"SWITCH", K::Switch},
      {"SEQUENCE", K::Sequence},
      {"TRY", K::Try},
      {"WITH", K::With},
      {"CLASS", K::Class},
      {"NAMESPACE", K::Namespace},
  }};
  for (const auto& [name, kind] : kEnded) {
    if (word == name) return kind;
  }
  return K::End;
}

// Levels a structure moves its body in: two for DO CASE and SWITCH when their labels stand one
// level inside them.
int64_t contribution(const Layout& layout, K kind) {
  bool labelled = kind == K::DoCase || kind == K::Switch;
  return labelled && layout.caseLabels == CaseLabels::Indented ? 2 : 1;
}

// The counters of the classic table: SWITCH as DO CASE, WHILE as DO WHILE, FOR EACH as FOR.
Stat openCounter(K kind) {
  switch (kind) {
    case K::If:
      return kIfs;
    case K::For:
      return kFors;
    case K::DoWhile:
      return kDoWhiles;
    case K::DoCase:
    case K::Switch:
      return kDoCases;
    default:
      return kStatCount;
  }
}

Stat closeCounter(K kind) {
  switch (kind) {
    case K::If:
      return kEndIfs;
    case K::For:
      return kNexts;
    case K::DoWhile:
      return kEndDos;
    case K::DoCase:
    case K::Switch:
      return kEndCases;
    default:
      return kStatCount;
  }
}

void count(FileState& state, Stat stat) {
  if (stat != kStatCount) ++state.stats[stat];
}

void report(const FindingSink& sink, const Finding& finding) {
  if (sink.report != nullptr) sink.report(sink.context, finding);
}

// What a line is to the lines held back before it: code shows where they belong; a comment
// line moves with them; a line that continues a held RETURN moves as far as the RETURN; any
// other line (blank, preprocessor, copied whole) stays as placed.
enum class Role : uint8_t { Code, Comment, Follows, Fixed };

// The file, its findings and the line being formatted.
struct Pass {
  FileState& state;
  const FindingSink& sink;
  const Layout& layout;
  std::string_view line;
  std::string_view keyword;    ///< the keyword of the statement being recognised, in full
  Role role = Role::Fixed;     ///< what the line is to held lines
  bool startsRoutine = false;  ///< the line starts a routine or a class
  bool returns = false;        ///< the line's first statement is a RETURN
  bool branching = false;      ///< a branch line is closing one branch to open the next
  KeywordMark mark{};          ///< where that statement's first word and declared name stand
};

// Tells the sink of the keyword of the statement being recognised.
void markKeyword(Pass& pass, KeywordMark::Role role, K kind, int64_t depth) {
  if (pass.sink.keyword == nullptr) return;
  KeywordMark mark = pass.mark;
  mark.role = role;
  mark.kind = kind;
  mark.line = pass.state.lineNumber;
  mark.depth = depth;
  pass.sink.keyword(pass.sink.context, mark);
}

bool isNameChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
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

OpenStructures& structures(Pass& pass) {
  return pass.state.modern.open;
}

// Opens a structure at the current level (`command`: the project's block command of a User
// structure); gives the level of the opening line.
int64_t openStructure(Pass& pass, K kind, uint16_t command = 0) {
  OpenStructures& open = structures(pass);
  int64_t placed = open.level;
  ++open.depth;
  if (open.depth <= kModernStackRoom) {
    open.entries[static_cast<size_t>(open.depth)] = {
        pass.state.lineNumber, static_cast<int32_t>(open.level), kind, command};
    open.level += contribution(pass.layout, kind);
    markKeyword(pass, pass.branching ? KeywordMark::Role::Branches : KeywordMark::Role::Opens, kind,
                open.depth);
  } else {
    ++open.level;
  }
  return placed;
}

// The innermost structure, as a closing line found it.
struct Closed {
  K kind = K::None;  ///< None when nothing recorded was open
  bool fits = false;
};

// The name of a User structure as its setting writes it: its opening or its closing words.
std::string_view blockName(const ModernState& modern, K kind, uint16_t command, bool opening) {
  if (kind != K::User || modern.commands == nullptr) return {};
  const BlockCommand& block = modern.commands->blocks[command];
  return opening ? std::string_view(block.open) : std::string_view(block.close);
}

// Closes the innermost structure for a line that closes `nominal` (or `also`; End closes any;
// User the project's block command `command`): reports a mismatch or a closer with nothing
// open, and brings the level back to that of the structure's opening line.
Closed closeStructure(Pass& pass, K nominal, K also = K::None, uint16_t command = 0) {
  OpenStructures& open = structures(pass);
  const ModernState& modern = pass.state.modern;
  int64_t line = pass.state.lineNumber;
  if (open.depth <= 0) {
    report(pass.sink, {Finding::Kind::NothingOpen,
                       nominal,
                       line,
                       K::None,
                       0,
                       0,
                       pass.keyword,
                       blockName(modern, nominal, command, false),
                       {}});
    pass.state.modern.unbalanced = true;
    return {};
  }
  if (open.depth-- > kModernStackRoom) {
    --open.level;
    return {};
  }
  open.base = std::min(open.base, open.depth);
  const OpenStructures::Entry& entry = open.entries[static_cast<size_t>(open.depth + 1)];
  open.level = entry.level;
  if (!pass.branching) markKeyword(pass, KeywordMark::Role::Closes, entry.kind, open.depth + 1);
  bool fits = nominal == K::End || ((entry.kind == nominal || entry.kind == also) &&
                                    (nominal != K::User || entry.command == command));
  if (!fits) {
    report(pass.sink, {Finding::Kind::Mismatch,
                       nominal,
                       line,
                       entry.kind,
                       entry.openedAt,
                       0,
                       {},
                       blockName(modern, nominal, command, false),
                       blockName(modern, entry.kind, entry.command, true)});
    pass.state.mismatchSeen = true;
  }
  return {entry.kind, fits};
}

int64_t closeLine(Pass& pass, K nominal) {
  Closed closed = closeStructure(pass, nominal);
  count(pass.state, closeCounter(nominal == K::End ? closed.kind : nominal));
  return structures(pass).level;
}

// ELSE, CASE, RECOVER, CATCH and the like: close the branch before, open the next one of the
// same structure. The branch lines of DO CASE and SWITCH stand one level inside them.
int64_t branchLine(Pass& pass, K nominal, K also, Stat counter) {
  pass.branching = true;
  Closed closed = closeStructure(pass, nominal, also);
  K kind = closed.fits ? closed.kind : nominal;
  count(pass.state, counter);
  int64_t placed = openStructure(pass, kind);
  pass.branching = false;
  return placed + contribution(pass.layout, kind) - 1;
}

int64_t openLine(Pass& pass, K kind) {
  count(pass.state, openCounter(kind));
  return openStructure(pass, kind);
}

// Reports every structure still open above depth `floor`, innermost first; `line` is the line
// that starts a new routine, 0 at the end of the file.
void reportOpen(FileState& state, const FindingSink& sink, int64_t line, int64_t floor) {
  const OpenStructures& open = state.modern.open;
  if (open.depth > kModernStackRoom) {
    report(sink, {Finding::Kind::MoreNotClosed,
                  K::None,
                  line,
                  K::None,
                  0,
                  open.depth - kModernStackRoom,
                  {},
                  {},
                  {}});
  }
  for (int64_t depth = std::min(open.depth, kModernStackRoom); depth > floor; --depth) {
    const OpenStructures::Entry& entry = open.entries[static_cast<size_t>(depth)];
    report(sink, {Finding::Kind::NotClosed,
                  K::None,
                  line,
                  entry.kind,
                  entry.openedAt,
                  0,
                  {},
                  {},
                  blockName(state.modern, entry.kind, entry.command, true)});
  }
  if (open.depth > floor) state.modern.unbalanced = true;
}

// The level of the body of the innermost namespace, 0 outside them.
int64_t baseLevel(const OpenStructures& open) {
  return open.base == 0 ? 0 : open.entries[static_cast<size_t>(open.base)].level + 1;
}

// A routine or a class starts with nothing open but the namespaces around it, at the level of
// their body (0 outside them); its line stands there. The mark of a routine that is a method
// says Class; its depth is that of the namespaces kept.
int64_t startRoutine(Pass& pass, bool routine, K method = K::None) {
  if (routine) markKeyword(pass, KeywordMark::Role::Routine, method, structures(pass).base);
  OpenStructures& open = structures(pass);
  reportOpen(pass.state, pass.sink, pass.state.lineNumber, open.base);
  open.depth = open.base;
  open.inRoutine = routine;
  int64_t placed = baseLevel(open);
  open.level = placed + (routine && pass.layout.routineBody == RoutineBody::Indented ? 1 : 0);
  pass.startsRoutine = true;
  pass.state.modern.routineLine = pass.state.lineNumber;
  return placed;
}

// NAMESPACE, WITH NAMESPACE and DYNAMIC NAMESPACE open a container of routines, which they do
// not close.
int64_t openNamespace(Pass& pass) {
  int64_t placed = startRoutine(pass, false);
  openStructure(pass, K::Namespace);
  OpenStructures& open = structures(pass);
  if (open.depth <= kModernStackRoom) open.base = open.depth;
  return placed;
}

bool classBodyOpen(const OpenStructures& open) {
  return open.depth > open.base &&
         open.entries[static_cast<size_t>(open.base + 1)].kind == K::Class;
}

K innermost(const OpenStructures& open) {
  return open.depth >= 1 && open.depth <= kModernStackRoom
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
    case Act::Dynamic:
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
      return closeLine(pass, K::Sequence);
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
      return closeLine(pass, endedKind(second));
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
         act == Act::Qualifier || act == Act::Text || act == Act::Namespace || act == Act::Dynamic;
}

bool hasProjectCommands(const ModernState& modern) {
  return !modern.rules.rules.empty() ||
         (modern.commands != nullptr &&
          (!modern.commands->verbatim.empty() || !modern.commands->blocks.empty()));
}

// A statement that a rule matches: it opens a block copied whole (as the first statement of
// its line), closes one (counted as ENDTEXT even where none is open), or is one statement.
bool ruleStatement(Pass& pass, const Span& span, bool first, bool& startsText) {
  for (const CommandRule& rule : pass.state.modern.rules.rules) {
    if (!matchesRule(rule, pass.line, span.begin, span.end)) continue;
    if (rule.effect == RuleEffect::OpensText && first) startsText = true;
    if (rule.effect == RuleEffect::ClosesText) ++pass.state.stats[kEndTexts];
    return true;
  }
  return false;
}

// The project's verbatim and block commands; true when the statement is one of them, with the
// level it stands at in `level`.
bool commandStatement(Pass& pass, const Span& span, bool first, bool& startsText, int64_t& level) {
  const ProjectCommands& commands = *pass.state.modern.commands;
  for (const std::string& word : commands.verbatim) {
    if (!beginsWithWords(pass.line, span.begin, span.end, &word, 1)) continue;
    if (first) startsText = true;
    return true;
  }
  for (size_t i = 0; i < commands.blocks.size(); ++i) {
    const BlockCommand& block = commands.blocks[i];
    auto command = static_cast<uint16_t>(i);
    if (beginsWithWords(pass.line, span.begin, span.end, block.closeWords.data(),
                        block.closeWords.size())) {
      pass.keyword = block.close;
      closeStructure(pass, K::User, K::None, command);
      level = structures(pass).level;
      return true;
    }
    if (beginsWithWords(pass.line, span.begin, span.end, block.openWords.data(),
                        block.openWords.size())) {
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
  if (ruleStatement(pass, span, first, startsText)) return true;
  return pass.state.modern.commands != nullptr && !words.called &&
         commandStatement(pass, span, first, startsText, level);
}

// Recognises one statement; `first` when it begins its line. Gives the level it stands at.
int64_t statement(Pass& pass, const Span& span, bool first, bool& startsText) {
  StatementWords words = wordsOf(pass.line, span);
  if (first && !words.assigned && words.first.view() == "RETURN") pass.returns = true;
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

// How the statements of a line, from `start` on, ended.
struct Scanned {
  int64_t level = 0;       ///< the level of the line's first statement
  bool continues = false;  ///< the last statement goes on in the next line
  bool startsText = false;
};

// Goes through the statements of the line from `start`; recognises them when `recognise`, all
// but the first when the line continues a statement.
Scanned scanStatements(Pass& pass, size_t start, bool recognise, bool continued) {
  ModernState& modern = pass.state.modern;
  Scanned scanned{modern.open.level, false, false};
  bool first = !continued;
  for (size_t at = start;;) {
    Span span = nextStatement(pass.line, at, modern.inComment);
    if (span.code) {
      if (recognise && !continued) {
        int64_t level = statement(pass, span, first, scanned.startsText);
        if (first) scanned.level = level;
      }
      first = false;
      continued = false;
      scanned.continues = false;
    }
    if (!span.separated) return scanned;
    continued = false;
    scanned.continues = true;
    at = span.end + 1;
  }
}

size_t leadingBlanks(std::string_view line) {
  return skipBlanks(line, 0);
}

bool startsWith(std::string_view line, size_t at, std::string_view text) {
  return line.substr(std::min(at, line.size())).starts_with(text);
}

// A comment line: its first word begins with *, // or &&, or is NOTE.
bool isCommentStart(std::string_view line, size_t at) {
  if (startsWith(line, at, "*") || startsWith(line, at, "//") || startsWith(line, at, "&&")) {
    return true;
  }
  return at < line.size() && (line[at] == 'N' || line[at] == 'n') &&
         readWords(line).first.view() == "NOTE";
}

// True when the line holds nothing from `start` on but its newline.
bool isBlankFrom(std::string_view line, size_t start) {
  return start == line.size() || (start + 1 == line.size() && line[start] == '\n');
}

// A line stands at the level, in spaces or in tabs; a blank line comes out empty, without a
// prefix, unless blank lines are kept as written.
void placeAt(const Options& options, std::string_view line, size_t start, int64_t level,
             LineResult& result) {
  result.contentStart = start;
  if (isBlankFrom(line, start)) {
    if (options.layout.blankLines == BlankLines::Keep) result.contentStart = 0;
    return;
  }
  if (!options.indentOutput) return;
  if (options.layout.indentStyle == IndentStyle::Tab) {
    result.tabs = prefixLength(level, line.size() - start, 1);
  } else {
    result.prefix = prefixLength(level, line.size() - start, options.indentWidth);
  }
}

// The column the text from `from` to `to` ends at when it starts at `column`, tabs going to the
// next multiple of `tabWidth`.
int64_t columnAfter(std::string_view line, size_t from, size_t to, int64_t column,
                    int64_t tabWidth) {
  for (size_t i = from; i < to; ++i) {
    column = line[i] == '\t' ? (column / tabWidth + 1) * tabWidth : column + 1;
  }
  return column;
}

// The leading blanks, `wanted` characters, of a line whose `content` follows its `blanks`:
// never so many that the line grows past 255 characters in all when it was shorter.
size_t withinCapacity(size_t wanted, size_t blanks, size_t content) {
  if (wanted <= blanks || wanted + content <= kOutputCapacity) return wanted;
  return std::max(blanks, content >= kOutputCapacity - 1 ? 0 : kOutputCapacity - 1 - content);
}

// A continuation line whose leading blanks, or those its statement's first line lost, hold a
// tab keeps its offset in columns from that line, a tab going to the next multiple of the tab
// width, written in spaces; it stays as written where that line did not move.
void placeByColumns(const ModernState& modern, const Options& options, std::string_view line,
                    size_t blanks, LineResult& result) {
  if (modern.tabShift == 0) return;
  int64_t column = columnAfter(line, 0, blanks, 0, options.layout.tabWidth) + modern.tabShift;
  size_t wanted = column < 0 ? 0 : static_cast<size_t>(column);
  result.contentStart = blanks;
  result.prefix = withinCapacity(wanted, blanks, line.size() - blanks);
}

// A line that continues a statement keeps its place relative to the statement's first line:
// its leading blanks move by the same number of characters, never below column 0, and never
// past 255 characters in all when that would make it longer than it was. Where a tab stands in
// its leading blanks or in those the first line lost, it keeps its columns instead (see
// placeByColumns). A blank line comes out empty.
void placeContinuation(const ModernState& modern, const Options& options, std::string_view line,
                       size_t blanks, LineResult& result) {
  if (isBlankFrom(line, blanks)) {
    result.contentStart = options.layout.blankLines == BlankLines::Keep ? 0 : blanks;
    return;
  }
  if (line.substr(0, blanks).find('\t') != std::string_view::npos ||
      modern.tabShift != modern.shift) {
    placeByColumns(modern, options, line, blanks, result);
    return;
  }
  size_t content = line.size() - blanks;
  int64_t moved = static_cast<int64_t>(blanks) + modern.shift;
  size_t wanted = withinCapacity(moved < 0 ? 0 : static_cast<size_t>(moved), blanks, content);
  if (wanted <= blanks) {
    result.contentStart = blanks - wanted;
  } else {
    result.prefix = wanted - blanks;
  }
}

// With tab indentation a continuation line keeps its offset in columns from its statement's
// first line, written as that line's tabs, then spaces; it stays as written where that line did
// not move, or where it would grow past 255 characters.
void placeTabContinuation(const ModernState& modern, const Options& options, std::string_view line,
                          size_t blanks, LineResult& result) {
  int64_t width = options.layout.tabWidth;
  if (isBlankFrom(line, blanks)) {
    placeContinuation(modern, options, line, blanks, result);
    return;
  }
  if (modern.tabShift == 0) return;
  int64_t column = std::max<int64_t>(0, columnAfter(line, 0, blanks, 0, width) + modern.tabShift);
  int64_t tabs = std::min(modern.leadTabs, column / width);
  auto lead = static_cast<size_t>(tabs + column - tabs * width);
  if (lead > blanks && lead + line.size() - blanks > kOutputCapacity) return;
  result.tabs = static_cast<size_t>(tabs);
  result.prefix = static_cast<size_t>(column - tabs * width);
  result.contentStart = blanks;
}

// Places a line that continues a statement as far from the statement's first line as it was.
void placeContinued(const ModernState& modern, const Options& options, std::string_view line,
                    size_t blanks, LineResult& result) {
  if (options.layout.indentStyle == IndentStyle::Tab) {
    placeTabContinuation(modern, options, line, blanks, result);
  } else {
    placeContinuation(modern, options, line, blanks, result);
  }
}

// A line that continues a held RETURN: its place for when the RETURN goes to the routine's
// column, moved as far as the RETURN's first line moves from its level to there.
void placeAtRoutine(ModernState& modern, const Options& options, std::string_view line,
                    size_t blanks, LineResult& result) {
  auto tabs = static_cast<int64_t>(modern.returnTabs);
  auto prefix = static_cast<int64_t>(modern.returnPrefix);
  int64_t columns = tabs * options.layout.tabWidth + prefix;
  modern.shift -= prefix;
  modern.tabShift -= columns;
  modern.leadTabs -= tabs;
  LineResult moved;
  placeContinued(modern, options, line, blanks, moved);
  modern.shift += prefix;
  modern.tabShift += columns;
  modern.leadTabs += tabs;
  result.atRoutine = {moved.tabs, moved.prefix, moved.contentStart};
}

// Notes where the first line of a statement that goes on in the next line stood and moved to.
void startContinuation(ModernState& modern, const Options& options, std::string_view line,
                       size_t start, const LineResult& placed, bool directive) {
  modern.continues = true;
  modern.directive = directive;
  modern.shift = static_cast<int64_t>(placed.prefix) - static_cast<int64_t>(placed.contentStart);
  int64_t width = options.layout.tabWidth;
  int64_t before = columnAfter(line, 0, start, 0, width);
  int64_t after = columnAfter(
      line, placed.contentStart, start,
      static_cast<int64_t>(placed.tabs) * width + static_cast<int64_t>(placed.prefix), width);
  modern.tabShift = after - before;
  modern.leadTabs = static_cast<int64_t>(placed.tabs);
  for (size_t i = placed.contentStart; i < start && line[i] == '\t'; ++i)
    ++modern.leadTabs;
}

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

bool isPragma(std::string_view line, size_t start, std::string_view which) {
  if (!startsWith(line, start, "#")) return false;
  StatementWords words = directiveWords(line, start);
  return words.first.view() == "PRAGMA" && words.second.view() == which;
}

// The pragmas that the compiler reads the following lines of as literal text, up to
// #pragma __endtext, as it does with TEXT.
bool opensTextPragma(const StatementWords& words) {
  std::string_view which = words.second.view();
  return words.first.view() == "PRAGMA" &&
         (which == "__TEXT" || which == "__STREAM" || which == "__CSTREAM");
}

void startTextBlock(FileState& state) {
  state.inTextBlock = true;
  ++state.stats[kTexts];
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

// Adds a line of a preprocessor rule, from `from`, to its text: a line that goes on loses its
// continuing semicolon. Once the rule is whole, it is learned when it does something to the
// layout and the rules in force have room for it.
void takeRuleLine(ModernState& modern, std::string_view line, size_t from, bool continues) {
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

// A preprocessor line stands as written, at column 0 or at the code's level.
void placeDirective(Pass& pass, const Options& options, size_t start, LineResult& result) {
  Directives directives = options.layout.directives;
  result.contentStart = directives == Directives::Keep ? 0 : start;
  if (directives == Directives::Code) {
    placeAt(options, pass.line, start, pass.state.modern.open.level, result);
    pass.role = Role::Code;
  }
}

// A preprocessor line is not recognised; it may go on in the next lines.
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
    takeRuleLine(modern, pass.line, start + 1, continues);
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

bool isNameByte(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// Position of the { that opens the C code of HB_INLINE( ... ) { on the line, or npos.
size_t inlineCodeStart(std::string_view line, size_t start) {
  if (line.find('{', start) == std::string_view::npos) return std::string_view::npos;
  constexpr std::string_view kWord = "HB_INLINE";
  for (size_t at = start; at + kWord.size() <= line.size(); ++at) {
    if (upperCase(line[at]) != 'H' || (at > 0 && isNameByte(line[at - 1]))) continue;
    size_t i = 0;
    while (i < kWord.size() && upperCase(line[at + i]) == kWord[i])
      ++i;
    if (i < kWord.size()) continue;
    size_t next = skipBlanks(line, at + i);
    if (next >= line.size() || line[next] != '(') continue;
    int depth = 0;
    for (; next < line.size(); ++next) {
      if (line[next] == '(') ++depth;
      if (line[next] == ')' && --depth == 0) break;
    }
    next = skipBlanks(line, next + 1);
    if (next < line.size() && line[next] == '{') return next;
  }
  return std::string_view::npos;
}

// Follows the C code of HB_INLINE from `from` to the end of the line or to the } that closes
// its first {: strings, character constants and comments are passed over.
void followInlineCode(ModernState& modern, std::string_view line, size_t from) {
  for (size_t at = from; at < line.size(); ++at) {
    char c = line[at];
    char next = at + 1 < line.size() ? line[at + 1] : '\0';
    if (modern.inlineComment) {
      if (c == '*' && next == '/') modern.inlineComment = false, ++at;
    } else if (c == '/' && next == '*') {
      modern.inlineComment = true, ++at;
    } else if (c == '/' && next == '/') {
      return;
    } else if (c == '"' || c == '\'') {
      for (++at; at < line.size() && line[at] != c && line[at] != '\n'; ++at) {
        if (line[at] == '\\') ++at;
      }
    } else if (c == '{') {
      ++modern.inlineDepth;
    } else if (c == '}' && --modern.inlineDepth == 0) {
      modern.inlineComment = false;
      return;
    }
  }
}

// Lines of a TEXT block, of embedded C and of a block comment are copied whole, up to the line
// that ends the region. A TEXT block, opened by TEXT or by a text pragma, ends at ENDTEXT or at
// #pragma __endtext.
void regionLine(Pass& pass, const Options& options, size_t start, LineResult& result) {
  FileState& state = pass.state;
  ModernState& modern = state.modern;
  result.verbatim = true;
  if (modern.inlineDepth > 0) {
    followInlineCode(modern, pass.line, 0);
  } else if (modern.inComment) {
    scanStatements(pass, 0, false, false);
  } else if (modern.inDump) {
    if (!isPragma(pass.line, start, "ENDDUMP")) return;
    modern.inDump = false;
    result.verbatim = false;
    result.contentStart = start;
  } else if (isPragma(pass.line, start, "__ENDTEXT")) {
    state.inTextBlock = false;
    ++state.stats[kEndTexts];
    result.verbatim = false;
    placeDirective(pass, options, start, result);
  } else if (matchesAbbreviation(readWords(pass.line).first.view(), "ENDTEXT") ||
             closesTextByRule(modern, pass.line, start)) {
    state.inTextBlock = false;
    ++state.stats[kEndTexts];
    result.verbatim = false;
    placeAt(options, pass.line, start, modern.open.level, result);
  }
}

// A line of statements: it stands where its first statement puts it.
// The C code of HB_INLINE( ... ) { is no statement: the line's statements end before it, and
// the lines after it are copied whole up to its closing }.
int64_t statementLine(Pass& pass, const Options& options, size_t start, LineResult& result) {
  ModernState& modern = pass.state.modern;
  std::string_view line = pass.line;
  size_t code = inlineCodeStart(line, start);
  if (code != std::string_view::npos) pass.line = line.substr(0, code);
  Scanned scanned = scanStatements(pass, start, true, false);
  pass.line = line;
  if (code != std::string_view::npos) {
    followInlineCode(modern, line, code);
    scanned.continues = false;
  }
  placeAt(options, pass.line, start, scanned.level, result);
  pass.role = isBlankFrom(pass.line, start) ? Role::Fixed : Role::Code;
  if (scanned.continues) startContinuation(modern, options, pass.line, start, result, false);
  if (scanned.startsText) startTextBlock(pass.state);
  return scanned.level;
}

// A line that begins with /* and holds nothing but comments is copied whole.
bool isCommentOnly(std::string_view line, size_t start) {
  if (!startsWith(line, start, "/*")) return false;
  bool inComment = false;
  for (size_t at = start;;) {
    Span span = nextStatement(line, at, inComment);
    if (span.code) return false;
    if (!span.separated) return true;
    at = span.end + 1;
  }
}

// Places a line outside the regions copied whole; gives the level sampled for it.
int64_t placeLine(Pass& pass, const Options& options, LineResult& result) {
  ModernState& modern = pass.state.modern;
  size_t start = leadingBlanks(pass.line);
  if (modern.continues) {
    modern.continues = false;
    placeContinued(modern, options, pass.line, start, result);
    bool directive = modern.directive;
    pass.role =
        directive && options.layout.directives != Directives::Code ? Role::Fixed : Role::Code;
    if (modern.returnGoesOn) {
      placeAtRoutine(modern, options, pass.line, start, result);
      pass.role = Role::Follows;
    }
    modern.continues = scanStatements(pass, start, !directive, true).continues;
    modern.returnGoesOn = modern.returnGoesOn && modern.continues;
    if (modern.ruleGoesOn) takeRuleLine(modern, pass.line, start, modern.continues);
  } else if (startsWith(pass.line, start, "#")) {
    directiveLine(pass, options, start, result);
  } else if (isCommentStart(pass.line, start)) {
    placeAt(options, pass.line, start, modern.open.level, result);
    pass.role = Role::Comment;
    if (options.removeComments) {
      result.written = false;
      pass.role = Role::Fixed;
      ++pass.state.stats[kDeleted];
    }
  } else if (isCommentOnly(pass.line, start)) {
    result.verbatim = true;
    scanStatements(pass, start, false, false);
  } else {
    return statementLine(pass, options, start, result);
  }
  return modern.open.level;
}

// Code that is never compiled is copied as written, up to the #elif, #else or #endif that
// ends its branch; the #if lines inside it are counted so that their #endif is passed over.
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

void sampleLevel(FileStats& stats, int64_t level) {
  stats[kMaxIndent] = std::max(stats[kMaxIndent], level);
  stats[kMinIndent] = std::min(stats[kMinIndent], level);
}

// Lines held back at most: beyond these a comment stands at the current level.
constexpr int64_t kHeldLines = 1000;
constexpr int64_t kHeldBytes = 1 << 20;

void stopHolding(ModernState& modern) {
  modern.holding = false;
  modern.returnGoesOn = false;
  modern.heldLines = 0;
  modern.heldBytes = 0;
}

// The RETURN that may end its routine: at the body's level with nothing open, at a place of its
// own; whether it is the last one the next code line tells.
bool mayEndRoutine(const Pass& pass, const LineResult& result) {
  const OpenStructures& open = pass.state.modern.open;
  return pass.returns && pass.layout.routineReturn == RoutineReturn::Flush && open.inRoutine &&
         open.depth == open.base && (result.tabs != 0 || result.prefix != 0);
}

// Where a held line stands when it goes to the routine's column: the level of the body of the
// namespace around it (column 0 outside one); a line given no place keeps none.
Placement routinePlace(const Pass& pass, const Options& options, const LineResult& result) {
  if (result.tabs == 0 && result.prefix == 0) return {0, 0, result.contentStart};
  LineResult moved;
  placeAt(options, pass.line, result.contentStart, baseLevel(pass.state.modern.open), moved);
  return {moved.tabs, moved.prefix, moved.contentStart};
}

// Comment lines (and a routine's last RETURN) go to the routine's column when the next code line
// starts a routine or a class: they are held back, with every line after them, until it shows.
void holdBack(Pass& pass, const Options& options, LineResult& result) {
  ModernState& modern = pass.state.modern;
  if (pass.role == Role::Follows && !modern.holding) pass.role = Role::Code;
  if (pass.role == Role::Code) {
    if (modern.holding) result.release = pass.startsRoutine ? Release::AtRoutine : Release::AtLevel;
    stopHolding(modern);
    modern.overflowed = false;
    if (!mayEndRoutine(pass, result)) return;
  } else if (!modern.holding) {
    bool moves = result.tabs != 0 || result.prefix != 0;
    if (pass.role != Role::Comment || modern.overflowed || !moves) return;
  }
  auto bytes = static_cast<int64_t>(pass.line.size());
  if (modern.heldLines >= kHeldLines || modern.heldBytes + bytes > kHeldBytes) {
    result.release = Release::AtLevel;
    stopHolding(modern);
    modern.overflowed = true;
    return;
  }
  modern.holding = true;
  ++modern.heldLines;
  modern.heldBytes += bytes;
  result.held = true;
  if (pass.role == Role::Follows) return;
  result.atRoutine = routinePlace(pass, options, result);
  if (pass.role == Role::Fixed)
    result.atRoutine = {result.tabs, result.prefix, result.contentStart};
  if (pass.role == Role::Code && modern.continues) {
    modern.returnGoesOn = true;
    modern.returnTabs = result.tabs - result.atRoutine.tabs;
    modern.returnPrefix = result.prefix - result.atRoutine.prefix;
  }
}

}  // namespace

LineResult formatModernLine(FileState& state, const Options& options, std::string_view line,
                            const FindingSink& sink) {
  ++state.lineNumber;
  ModernState& modern = state.modern;
  Pass pass{state, sink, options.layout, line, {}};
  LineResult result;
  int64_t level = modern.open.level;
  bool rulesFull = modern.rules.full;
  modern.commands = options.commands;
  if (state.inTextBlock || modern.inDump || modern.inComment || modern.inlineDepth > 0) {
    regionLine(pass, options, leadingBlanks(line), result);
  } else if (modern.skipping) {
    level = skippedLine(pass, options, result);
  } else {
    level = placeLine(pass, options, result);
  }
  if (options.layout.holdBack) holdBack(pass, options, result);
  if (modern.rules.full && !rulesFull) {
    report(sink,
           {Finding::Kind::TooManyRules, K::None, state.lineNumber, K::None, 0, 0, {}, {}, {}});
  }
  result.level = level;
  sampleLevel(state.stats, level);
  state.indentLevel = modern.open.level;
  return result;
}

Release releaseAtEnd(const FileState& state) {
  const ModernState& modern = state.modern;
  if (!modern.holding) return Release::None;
  return modern.open.depth == 0 ? Release::AtRoutine : Release::AtLevel;
}

void placeHeld(LineResult& held, Release release) {
  if (release != Release::AtRoutine) return;
  held.tabs = held.atRoutine.tabs;
  held.prefix = held.atRoutine.prefix;
  held.contentStart = held.atRoutine.contentStart;
}

void finishModernFile(FileState& state, const FindingSink& sink) {
  reportOpen(state, sink, 0, 0);
}

}  // namespace zarvel::format
