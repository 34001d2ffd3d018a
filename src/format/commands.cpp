#include "format/commands.h"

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
  return effectOf(directive.substr(arrow + 2), wholeStructure, rule.effect);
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
