#include "format/commands.h"

#include <algorithm>
#include <array>

#include "format/characters.h"
#include "format/recognition.h"

namespace zarvel::format {
namespace {

// The name at `at`, which begins one; `at` moves behind it.
std::string_view readName(std::string_view text, size_t& at, size_t end) {
  size_t from = at;
  while (at < end && isNameChar(text[at]))
    ++at;
  return text.substr(from, at - from);
}

// A word of a line against a word of a rule: the whole word, or with `abbreviates` its first
// four letters or more.
bool wordMatches(std::string_view word, std::string_view ruleWord, bool abbreviates) {
  if (abbreviates && word.size() >= 4 && word.size() < ruleWord.size()) {
    return sameLetters(word, ruleWord.substr(0, word.size()));
  }
  return sameLetters(word, ruleWord);
}

// Walks the names of text[at, end), strings skipped; gives the next one, empty at the end.
std::string_view nextName(std::string_view text, size_t& at, size_t end) {
  while (at < end) {
    char c = text[at];
    if (c == '"' || c == '\'') {
      size_t close = text.find(c, at + 1);
      at = close == std::string_view::npos || close >= end ? end : close + 1;
    } else if (isNameStart(c)) {
      return readName(text, at, end);
    } else if (isNameChar(c)) {
      while (at < end && isNameChar(text[at]))
        ++at;
    } else {
      ++at;
    }
  }
  return {};
}

size_t skipSpace(std::string_view text, size_t at, size_t end) {
  while (at < end && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r'))
    ++at;
  return at;
}

std::string upperWord(std::string_view word) {
  std::string upper(word);
  for (char& c : upper)
    c = upperCase(c);
  return upper;
}

// The marks of two characters that patterns and lines are read in; any other mark is one.
size_t markLength(std::string_view text, size_t at, size_t end) {
  static constexpr std::array<std::string_view, 15> kPairs = {
      ":=", "==", "!=", "<>", "<=", ">=", "->", "+=", "-=", "*=", "/=", "++", "--", "**", "::"};
  if (at + 1 < end) {
    std::string_view pair = text.substr(at, 2);
    for (std::string_view known : kPairs) {
      if (pair == known) return 2;
    }
  }
  return 1;
}

// The words that name a structure of the language: END W and ENDW for them are its own.
bool namesBuiltInStructure(std::string_view word) {
  static constexpr std::array<std::string_view, 12> kWords = {"IF",   "DO",     "CASE",     "WHILE",
                                                              "FOR",  "SWITCH", "SEQUENCE", "TRY",
                                                              "WITH", "OBJECT", "CLASS",    "TEXT"};
  return std::find(kWords.begin(), kWords.end(), word) != kWords.end();
}

// A marker of a match pattern, the text between its < and >.
PatternPiece markerPiece(std::string_view inside) {
  using Kind = PatternPiece::Kind;
  size_t first = skipSpace(inside, 0, inside.size());
  inside = inside.substr(first);
  if (inside.starts_with('*')) return {Kind::Rest, {}, 0};
  if (inside.starts_with('!')) return {Kind::Name, {}, 0};
  if (inside.find("...") != std::string_view::npos) return {Kind::List, {}, 0};
  size_t colon = inside.find(':');
  if (colon == std::string_view::npos || inside.starts_with('(')) return {Kind::Expression, {}, 0};
  std::string words;
  for (size_t at = colon + 1; at < inside.size();) {
    std::string_view name = nextName(inside, at, inside.size());
    if (name.empty()) break;
    if (!words.empty()) words += ',';
    words += upperWord(name);
  }
  return {Kind::Choice, std::move(words), 0};
}

// The pieces of a match pattern, the semicolons that join its lines left out; false where its
// clauses do not pair.
bool patternPieces(std::string_view pattern, std::vector<PatternPiece>& pieces) {
  using Kind = PatternPiece::Kind;
  std::vector<uint32_t> open;
  for (size_t at = skipSpace(pattern, 0, pattern.size()); at < pattern.size();
       at = skipSpace(pattern, at, pattern.size())) {
    char c = pattern[at];
    size_t close = c == '<' ? pattern.find('>', at) : std::string_view::npos;
    if (c == '\\' && at + 1 < pattern.size()) {
      pieces.push_back({Kind::Punct, std::string(1, pattern[at + 1]), 0});
      at += 2;
    } else if (close != std::string_view::npos) {
      pieces.push_back(markerPiece(pattern.substr(at + 1, close - at - 1)));
      at = close + 1;
    } else if (c == ';') {
      ++at;  // the end of a line the rule goes on from
    } else if (c == '[') {
      open.push_back(static_cast<uint32_t>(pieces.size()));
      pieces.push_back({Kind::Open, {}, 0});
      ++at;
    } else if (c == ']') {
      if (open.empty()) return false;
      pieces[open.back()].partner = static_cast<uint32_t>(pieces.size());
      open.pop_back();
      pieces.push_back({Kind::Close, {}, 0});
      ++at;
    } else if (isNameChar(c)) {
      pieces.push_back({Kind::Word, upperWord(readName(pattern, at, pattern.size())), 0});
    } else {
      size_t length = markLength(pattern, at, pattern.size());
      pieces.push_back({Kind::Punct, std::string(pattern.substr(at, length)), 0});
      at += length;
    }
  }
  return open.empty();
}

// The names at the start of a pattern, up to its first marker, clause or mark: as written
// with single blanks between them, and upper-cased.
std::vector<std::string> leadWords(std::string_view pattern, std::string& written) {
  std::vector<std::string> words;
  for (size_t at = skipSpace(pattern, 0, pattern.size());
       at < pattern.size() && isNameStart(pattern[at]);
       at = skipSpace(pattern, at, pattern.size())) {
    std::string_view name = readName(pattern, at, pattern.size());
    if (at < pattern.size() && !isNameChar(pattern[at]) && pattern[at] != ' ' &&
        pattern[at] != '\t' && pattern[at] != '<' && pattern[at] != '[') {
      break;
    }
    if (!written.empty()) written += ' ';
    written += name;
    words.push_back(upperWord(name));
  }
  return words;
}

// What a rule's lead makes it: END W or ENDW closes W (not a structure of the language);
// DEFINE ... W ..., BEGIN ... W, W alone and a qualifier and W open W. False when neither.
bool blockRoles(const std::vector<std::string>& lead, CommandRule& rule) {
  if (lead.empty()) return false;
  const std::string& first = lead.front();
  if (first == "END" && lead.size() > 1) {
    rule.closes = lead[1];
  } else if (first.size() > 3 && first.starts_with("END")) {
    rule.closes = first.substr(3);
  }
  if (!rule.closes.empty()) {
    if (namesBuiltInStructure(rule.closes)) rule.closes.clear();
    return !rule.closes.empty();
  }
  if (first == "DEFINE" && lead.size() > 1) {
    rule.opens.assign(lead.begin() + 1, lead.end());
    rule.defines = true;
  } else if (first == "BEGIN" && lead.size() > 1) {
    rule.opens.push_back(lead.back());
  } else if (lead.size() == 1) {
    rule.opens.push_back(first);
  } else if (lead.size() == 2 && first != "SET" && first != "END") {
    rule.opens.push_back(lead[1]);
    rule.qualified = true;
  }
  return !rule.opens.empty();
}

// A block rule: its lead, its roles and its pattern; false when it is none.
bool parseBlockRule(std::string_view pattern, CommandRule& rule) {
  std::vector<std::string> lead = leadWords(pattern, rule.lead);
  auto pieces = std::make_shared<std::vector<PatternPiece>>();
  if (!blockRoles(lead, rule) || !patternPieces(pattern, *pieces)) return false;
  rule.pattern = std::move(pieces);
  rule.effect = RuleEffect::Block;
  return true;
}

// A token of a line, as fitsPattern reads it: a name, an operand of another kind (a number, a
// string, .T.), a mark, or none at the end.
struct Token {
  enum class Kind : uint8_t { None, Name, Operand, Mark };
  Kind kind = Kind::None;
  std::string_view text;
};

// Reads the tokens of text[at, end); a [ where an operand goes opens a string.
struct Lexer {
  std::string_view text;
  size_t at = 0;
  size_t end = 0;
  bool afterOperand = false;
};

size_t stringEnd(const Lexer& lexer, char close) {
  size_t found = lexer.text.find(close, lexer.at + 1);
  return found == std::string_view::npos || found >= lexer.end ? lexer.end : found + 1;
}

// A word between dots (.T., .AND.): its end, or `at` where there is none.
size_t dottedEnd(const Lexer& lexer) {
  size_t at = lexer.at + 1;
  while (at < lexer.end && isNameStart(lexer.text[at]))
    ++at;
  return at > lexer.at + 1 && at < lexer.end && lexer.text[at] == '.' ? at + 1 : lexer.at;
}

Token nextToken(Lexer& lexer) {
  lexer.at = skipSpace(lexer.text, lexer.at, lexer.end);
  if (lexer.at >= lexer.end) return {};
  size_t from = lexer.at;
  char c = lexer.text[from];
  Token::Kind kind = Token::Kind::Operand;
  if (c == '"' || c == '\'' || (c == '[' && !lexer.afterOperand)) {
    lexer.at = stringEnd(lexer, c == '[' ? ']' : c);
  } else if (isNameStart(c)) {
    readName(lexer.text, lexer.at, lexer.end);
    kind = Token::Kind::Name;
  } else if (isNameChar(c) ||
             (c == '.' && from + 1 < lexer.end && isNameChar(lexer.text[from + 1]) &&
              !isNameStart(lexer.text[from + 1]))) {
    while (lexer.at < lexer.end &&
           (isNameChar(lexer.text[lexer.at]) || lexer.text[lexer.at] == '.'))
      ++lexer.at;
  } else if (c == '.' && dottedEnd(lexer) > from) {
    lexer.at = dottedEnd(lexer);
    std::string word = upperWord(lexer.text.substr(from + 1, lexer.at - from - 2));
    if (word != "T" && word != "F" && word != "Y" && word != "N") kind = Token::Kind::Mark;
  } else {
    lexer.at += markLength(lexer.text, from, lexer.end);
    kind = Token::Kind::Mark;
  }
  std::string_view text = lexer.text.substr(from, lexer.at - from);
  if (kind != Token::Kind::Mark) {
    lexer.afterOperand = true;
  } else if (text != "++" && text != "--") {
    lexer.afterOperand = text == ")" || text == "]" || text == "}";
  }
  return {kind, text};
}

bool opensBracket(std::string_view mark) {
  return mark == "(" || mark == "[" || mark == "{";
}

bool closesBracket(std::string_view mark) {
  return mark == ")" || mark == "]" || mark == "}";
}

// One expression at the lexer, which moves behind it: it ends before a comma, a closing
// bracket or `stop` outside brackets, or where an operand follows an operand. False when
// nothing is there.
bool expression(Lexer& lexer, std::string_view stop) {
  int depth = 0;
  bool operand = false;  // an operand ended last
  bool any = false;
  for (;;) {
    Lexer before = lexer;
    Token token = nextToken(lexer);
    if (token.kind == Token::Kind::None) break;
    bool mark = token.kind == Token::Kind::Mark;
    if (depth == 0 && ((mark && (token.text == "," || closesBracket(token.text) ||
                                 (operand && token.text == stop))) ||
                       (operand && (!mark || token.text == "{")))) {
      lexer = before;
      break;
    }
    any = true;
    if (!mark) {
      operand = true;
    } else if (opensBracket(token.text)) {
      ++depth, operand = false;
    } else if (closesBracket(token.text)) {
      --depth, operand = true;
    } else if (token.text != "++" && token.text != "--") {
      operand = false;
    }
  }
  return any;
}

bool inChoice(std::string_view choices, std::string_view word) {
  for (size_t at = 0; at <= choices.size();) {
    size_t comma = std::min(choices.find(',', at), choices.size());
    if (sameLetters(word, choices.substr(at, comma - at))) return true;
    at = comma + 1;
  }
  return false;
}

struct Fit {
  const std::vector<PatternPiece>& pieces;
  bool abbreviates;
  bool goesOn;
  bool open = false;  ///< the text ran out where the pattern could take more
};

bool fitsPieces(Fit& fit, size_t from, size_t to, Lexer& lexer);

// A run of optional clauses from `from`, each taken where it fits, in any order and again, until
// none moves on; gives the place behind the run.
size_t fitOptional(Fit& fit, size_t from, size_t to, Lexer& lexer) {
  size_t runEnd = from;
  while (runEnd < to && fit.pieces[runEnd].kind == PatternPiece::Kind::Open)
    runEnd = fit.pieces[runEnd].partner + 1;
  for (bool moved = true; moved;) {
    moved = false;
    for (size_t clause = from; clause < runEnd; clause = fit.pieces[clause].partner + 1) {
      Lexer before = lexer;
      if (fitsPieces(fit, clause + 1, fit.pieces[clause].partner, lexer) && lexer.at > before.at) {
        moved = true;
      } else {
        lexer = before;
      }
    }
  }
  return runEnd;
}

// One piece that is no clause, at the lexer.
bool fitsPiece(Fit& fit, size_t at, size_t to, Lexer& lexer) {
  using Kind = PatternPiece::Kind;
  const PatternPiece& piece = fit.pieces[at];
  if (piece.kind == Kind::Rest) {
    lexer.at = lexer.end;
    fit.open = true;
    return true;
  }
  if (piece.kind == Kind::Expression || piece.kind == Kind::List) {
    bool markNext = at + 1 < to && fit.pieces[at + 1].kind == Kind::Punct;
    std::string_view stop = markNext ? std::string_view(fit.pieces[at + 1].text) : "";
    if (!expression(lexer, stop)) return false;
    for (Lexer before = lexer; piece.kind == Kind::List; before = lexer) {
      Token token = nextToken(lexer);
      if (token.text != "," || !expression(lexer, stop)) {
        lexer = before;
        break;
      }
    }
    return true;
  }
  Token token = nextToken(lexer);
  switch (piece.kind) {
    case Kind::Word:
      return token.kind == Token::Kind::Name &&
             wordMatches(token.text, piece.text, fit.abbreviates);
    case Kind::Punct:
      return token.kind == Token::Kind::Mark && token.text == piece.text;
    case Kind::Choice:
      return token.kind == Token::Kind::Name && inChoice(piece.text, token.text);
    default:
      return token.kind == Token::Kind::Name;
  }
}

// The pieces [from, to) at the lexer, which moves behind them; where the text runs out and the
// statement goes on, what is left of them fits.
bool fitsPieces(Fit& fit, size_t from, size_t to, Lexer& lexer) {
  for (size_t at = from; at < to;) {
    if (fit.pieces[at].kind == PatternPiece::Kind::Open) {
      at = fitOptional(fit, at, to, lexer);
      continue;
    }
    if (skipSpace(lexer.text, lexer.at, lexer.end) >= lexer.end) {
      fit.open = fit.open || fit.goesOn;
      return fit.goesOn;
    }
    if (!fitsPiece(fit, at, to, lexer)) return false;
    ++at;
  }
  return true;
}

// The literal words of a rule's match pattern: names outside <markers> and [optional clauses].
std::vector<std::string> literalWords(std::string_view pattern) {
  std::vector<std::string> words;
  int optional = 0;
  for (size_t at = 0; at < pattern.size();) {
    char c = pattern[at];
    if (c == '\\') {
      at += 2;
    } else if (c == '<') {
      size_t close = pattern.find('>', at);
      at = close == std::string_view::npos ? pattern.size() : close + 1;
    } else if (c == '[') {
      ++optional, ++at;
    } else if (c == ']') {
      --optional, ++at;
    } else if (isNameStart(c)) {
      std::string_view name = readName(pattern, at, pattern.size());
      if (optional == 0) words.push_back(upperWord(name));
    } else if (isNameChar(c)) {
      while (at < pattern.size() && isNameChar(pattern[at]))
        ++at;
    } else {
      ++at;
    }
  }
  return words;
}

// What a rule's result does: a text pragma or TEXT opens a block copied whole, #pragma
// __endtext closes one, a whole structure makes one statement of the line.
bool effectOf(std::string_view result, bool (*wholeStructure)(std::string_view),
              RuleEffect& effect) {
  size_t at = skipSpace(result, 0, result.size());
  if (at < result.size() && result[at] == '#') {
    at = skipSpace(result, at + 1, result.size());
    if (!sameLetters(readName(result, at, result.size()), "PRAGMA")) return false;
    at = skipSpace(result, at, result.size());
    std::string which = upperWord(readName(result, at, result.size()));
    if (which == "__STREAM" || which == "__CSTREAM" || which == "__TEXT") {
      effect = RuleEffect::OpensText;
      return true;
    }
    effect = RuleEffect::ClosesText;
    return which == "__ENDTEXT" && skipSpace(result, at, result.size()) == result.size();
  }
  if (at < result.size() && isNameStart(result[at])) {
    size_t behind = at;
    if (sameLetters(readName(result, behind, result.size()), "TEXT")) {
      effect = RuleEffect::OpensText;
      return true;
    }
  }
  effect = RuleEffect::OneLine;
  return wholeStructure(result.substr(at));
}

}  // namespace

bool addRule(RuleSet& set, const CommandRule& rule) {
  size_t bytes = 0;
  for (const std::string& word : rule.words)
    bytes += word.size() + 1;
  if (set.full || set.rules.size() >= kRuleCountRoom || bytes > kRuleBytesRoom - set.bytes) {
    set.full = true;
    return false;
  }
  set.rules.push_back(rule);
  set.bytes += bytes;
  if (rule.effect != RuleEffect::Block) {
    if (!set.stale) set.acting.push_back(static_cast<uint32_t>(set.rules.size() - 1));
    return true;
  }
  set.stale = true;
  auto note = [&](std::vector<BlockWord>& words, const std::string& word) {
    BlockWord block{word, rule.origin};
    if (std::find(words.begin(), words.end(), block) == words.end()) words.push_back(block);
  };
  if (!rule.closes.empty()) note(set.closers, rule.closes);
  if (!rule.qualified && rule.opens.size() == 1 && rule.lead.find(' ') == std::string::npos) {
    note(set.singles, rule.opens.front());
  }
  if (!rule.qualified) {
    for (const std::string& word : rule.opens) {
      BlockWord opener{word, rule.origin, rule.defines};
      if (std::find(set.openers.begin(), set.openers.end(), opener) == set.openers.end()) {
        set.openers.push_back(opener);
      }
    }
  }
  return true;
}

std::vector<std::string> itemWords(std::string_view item) {
  std::vector<std::string> words;
  for (size_t at = skipSpace(item, 0, item.size()); at < item.size();
       at = skipSpace(item, at, item.size())) {
    if (!isNameStart(item[at])) return {};
    words.push_back(upperWord(readName(item, at, item.size())));
  }
  return words;
}

bool parseRule(std::string_view directive, bool (*wholeStructure)(std::string_view),
               CommandRule& rule) {
  size_t at = skipSpace(directive, 0, directive.size());
  std::string kind = upperWord(readName(directive, at, directive.size()));
  bool plain = kind == "COMMAND" || kind == "TRANSLATE";
  if (!plain && kind != "XCOMMAND" && kind != "XTRANSLATE") return false;
  size_t arrow = directive.find("=>", at);
  if (arrow == std::string_view::npos) return false;
  std::string_view pattern = directive.substr(at, arrow - at);
  size_t start = skipSpace(pattern, 0, pattern.size());
  if (start == pattern.size() || !isNameStart(pattern[start])) return false;
  rule.words = literalWords(pattern);
  rule.abbreviates = plain;
  if (effectOf(directive.substr(arrow + 2), wholeStructure, rule.effect)) return true;
  bool command = kind == "COMMAND" || kind == "XCOMMAND";
  return command && parseBlockRule(pattern, rule);
}

bool fitsPattern(const CommandRule& rule, std::string_view text, size_t begin, size_t end,
                 bool goesOn) {
  if (rule.pattern == nullptr) return false;
  Fit fit{*rule.pattern, rule.abbreviates, goesOn};
  Lexer lexer{text, begin, end, false};
  return fitsPieces(fit, 0, fit.pieces.size(), lexer) && skipSpace(text, lexer.at, end) >= end &&
         (!goesOn || fit.open);
}

const std::vector<uint32_t>& actingRules(RuleSet& set) {
  if (!set.stale) return set.acting;
  set.acting.clear();
  for (size_t place = 0; place < set.rules.size(); ++place) {
    const CommandRule& rule = set.rules[place];
    bool acts = rule.effect != RuleEffect::Block ||
                (rule.closes.empty() ? opensBlock(set, rule) : closesBlock(set, rule));
    if (acts) set.acting.push_back(static_cast<uint32_t>(place));
  }
  set.stale = false;
  return set.acting;
}

bool opensWord(const CommandRule& rule, std::string_view word) {
  for (const std::string& opened : rule.opens) {
    if (opened == word || (rule.defines && opened.ends_with(word))) return true;
  }
  return false;
}

bool opensBlock(const RuleSet& set, const CommandRule& rule) {
  for (const BlockWord& closer : set.closers) {
    if (closer.origin != rule.origin || !opensWord(rule, closer.word)) continue;
    if (!rule.qualified ||
        std::find(set.singles.begin(), set.singles.end(), closer) != set.singles.end()) {
      return true;
    }
  }
  return false;
}

bool closesBlock(const RuleSet& set, const CommandRule& rule) {
  for (const BlockWord& opener : set.openers) {
    if (opener.origin == rule.origin &&
        (opener.word == rule.closes || (opener.defines && opener.word.ends_with(rule.closes)))) {
      return true;
    }
  }
  return false;
}

std::string closedWord(const std::vector<std::string>& closeWords) {
  if (closeWords.size() == 2 && closeWords[0] == "END") return closeWords[1];
  if (closeWords.size() == 1 && closeWords[0].size() > 3 && closeWords[0].starts_with("END")) {
    return closeWords[0].substr(3);
  }
  std::string joined;
  for (const std::string& word : closeWords)
    joined += (joined.empty() ? "" : " ") + word;
  return joined;
}

bool matchesRule(const CommandRule& rule, std::string_view text, size_t begin, size_t end) {
  size_t at = skipSpace(text, begin, end);
  if (at >= end || !isNameStart(text[at]) || rule.words.empty()) return false;
  if (!wordMatches(readName(text, at, end), rule.words[0], rule.abbreviates)) return false;
  for (size_t word = 1; word < rule.words.size(); ++word) {
    for (;;) {
      std::string_view name = nextName(text, at, end);
      if (name.empty()) return false;
      if (wordMatches(name, rule.words[word], rule.abbreviates)) break;
    }
  }
  return true;
}

bool beginsWithWords(std::string_view text, size_t begin, size_t end, const std::string* words,
                     size_t count) {
  size_t at = begin;
  for (size_t i = 0; i < count; ++i) {
    at = skipSpace(text, at, end);
    if (at >= end || !isNameStart(text[at])) return false;
    if (!sameLetters(readName(text, at, end), words[i])) return false;
  }
  return count > 0;
}

}  // namespace zarvel::format
