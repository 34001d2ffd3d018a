#include "format/recognition.h"

#include <array>
#include <cstring>

namespace zarvel::format {
namespace {

enum class Match : uint8_t { Whole, Abbreviation };

// One test of the recognition table: the first word (and after DO the second) to match, and
// what the line then does.
struct KeywordTest {
  std::string_view first;
  Match firstMatch;
  std::string_view second;  ///< empty when the second word is not looked at
  Match secondMatch;
  LineClass lineClass;
  Stat counter;
};

constexpr StructureKind kIf = StructureKind::If;
constexpr StructureKind kFor = StructureKind::For;
constexpr StructureKind kDoWhile = StructureKind::DoWhile;
constexpr StructureKind kDoCase = StructureKind::DoCase;
constexpr StructureKind kNone = StructureKind::None;

// Tests 1 to 12, tried in this order; the first that matches decides.
constexpr std::array<KeywordTest, 12> kStructureTests = {{
    {"IF", Match::Whole, {}, Match::Whole, {0, 1, kNone, kIf}, kIfs},
    {"ELSE", Match::Whole, {}, Match::Whole, {-1, 1, kIf, kIf}, kElses},
    {"ELSEIF", Match::Whole, {}, Match::Whole, {-1, 1, kIf, kIf}, kElseIfs},
    {"ENDIF", Match::Abbreviation, {}, Match::Whole, {-1, 0, kIf, kNone}, kEndIfs},
    {"CASE", Match::Whole, {}, Match::Whole, {-1, 1, kDoCase, kDoCase}, kCases},
    {"ENDDO", Match::Abbreviation, {}, Match::Whole, {-1, 0, kDoWhile, kNone}, kEndDos},
    {"ENDCASE", Match::Abbreviation, {}, Match::Whole, {-2, 0, kDoCase, kNone}, kEndCases},
    {"FOR", Match::Whole, {}, Match::Whole, {0, 1, kNone, kFor}, kFors},
    {"NEXT", Match::Whole, {}, Match::Whole, {-1, 0, kFor, kNone}, kNexts},
    {"OTHERWISE", Match::Abbreviation, {}, Match::Whole, {-1, 1, kDoCase, kDoCase}, kOtherwises},
    {"DO", Match::Whole, "WHILE", Match::Abbreviation, {0, 1, kNone, kDoWhile}, kDoWhiles},
    {"DO", Match::Whole, "CASE", Match::Whole, {0, 2, kNone, kDoCase}, kDoCases},
}};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

char upperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Takes the word that starts at or after `at`, upper-cased in place; moves `at` behind it.
std::string_view takeWord(char* text, size_t length, size_t& at) {
  at = skipBlanks(text, at, length);
  size_t start = at;
  while (at < length && !isBlank(text[at])) {
    text[at] = upperCase(text[at]);
    ++at;
  }
  return {text + start, at - start};
}

bool matches(std::string_view word, std::string_view keyword, Match how) {
  return how == Match::Whole ? matchesWhole(word, keyword) : matchesAbbreviation(word, keyword);
}

bool passes(const KeywordTest& test, const LineWords& words) {
  if (!matches(words.firstWord, test.first, test.firstMatch)) return false;
  return test.second.empty() || matches(words.secondWord, test.second, test.secondMatch);
}

}  // namespace

size_t skipBlanks(const char* text, size_t at, size_t length) {
  // Indentation is mostly spaces: eight at a time first, then one character at a time.
  while (length - at >= 8 && std::memcmp(text + at, "        ", 8) == 0) at += 8;
  while (at < length && isBlank(text[at])) ++at;
  return at;
}

LineWords splitWords(char* text, size_t length) {
  size_t at = 0;
  LineWords words;
  words.firstWord = takeWord(text, length, at);
  words.secondWord = takeWord(text, length, at);
  return words;
}

bool matchesWhole(std::string_view word, std::string_view keyword) { return word == keyword; }

bool matchesAbbreviation(std::string_view word, std::string_view keyword) {
  return word.size() >= 4 && word.size() <= keyword.size() && keyword.starts_with(word);
}

LineClass classifyLine(FileRun& run, std::string_view& firstWord) {
  // Only the tests for DO look at the second word, so no other line needs it taken.
  size_t at = 0;
  LineWords words;
  words.firstWord = takeWord(run.workCopy.data(), run.workLength, at);
  if (words.firstWord == "DO") words.secondWord = takeWord(run.workCopy.data(), run.workLength, at);
  firstWord = words.firstWord;
  // A word can match a keyword, whole or abbreviated, only when it begins with its letter.
  char lead = firstWord.empty() ? '\0' : firstWord[0];
  if (!run.inTextBlock) {
    for (const KeywordTest& test : kStructureTests) {
      if (test.first[0] == lead && passes(test, words)) {
        ++run.stats[test.counter];
        return test.lineClass;
      }
    }
  }
  if (matchesAbbreviation(words.firstWord, "ENDTEXT")) {
    ++run.stats[kEndTexts];
    run.inTextBlock = false;
  }
  return LineClass{};
}

bool isCommentLine(std::string_view firstWord) {
  return firstWord.starts_with('*') || firstWord == "NOTE";
}

bool isTextStart(std::string_view firstWord) { return firstWord == "TEXT"; }

}  // namespace zarvel::format
