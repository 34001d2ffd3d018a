#include "format/recognition.h"

#include <array>
#include <bit>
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

// Longest first word that any test can match, whole or abbreviated.
constexpr size_t kLongestKeyword = 9;

// The tests (bit i for test i) that a first word can pass, by its first letter and its length:
// a whole match has the keyword's length, an abbreviation 4 characters up to it, and both
// begin with the keyword's first letter. Most lines have none.
constexpr auto kTestsByWord = [] {
  std::array<std::array<uint16_t, kLongestKeyword + 1>, 256> tests{};
  for (size_t i = 0; i < kStructureTests.size(); ++i) {
    std::string_view keyword = kStructureTests[i].first;
    size_t shortest = kStructureTests[i].firstMatch == Match::Whole ? keyword.size() : 4;
    for (size_t length = shortest; length <= keyword.size(); ++length) {
      tests[static_cast<unsigned char>(keyword[0])][length] |= static_cast<uint16_t>(1u << i);
    }
  }
  return tests;
}();

uint16_t candidateTests(std::string_view word) {
  if (word.empty() || word.size() > kLongestKeyword) return 0;
  return kTestsByWord[static_cast<unsigned char>(word[0])][word.size()];
}

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

char upperCase(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Eight characters at once, the first in the lowest byte of a word of 64 bits.
constexpr uint64_t kOnes = 0x0101010101010101ULL;

uint64_t loadEight(const char* text) {
  uint64_t bytes;
  std::memcpy(&bytes, text, 8);
  if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
  return bytes;
}

// Takes the word that starts at or after `at` into word, upper-cased and cut at kWordRoom
// characters; moves `at` behind what was looked at.
void takeWord(std::string_view text, size_t& at, Word& word) {
  at = skipBlanks(text, at);
  size_t length = 0;
  while (at < text.size() && !isBlank(text[at]) && length < kWordRoom) {
    word.text[length++] = upperCase(text[at++]);
  }
  word.length = static_cast<uint8_t>(length);
}

bool matches(std::string_view word, std::string_view keyword, Match how) {
  return how == Match::Whole ? matchesWhole(word, keyword) : matchesAbbreviation(word, keyword);
}

bool passes(const KeywordTest& test, const LineWords& words) {
  if (!matches(words.first.view(), test.first, test.firstMatch)) return false;
  return test.second.empty() || matches(words.second.view(), test.second, test.secondMatch);
}

}  // namespace

size_t skipBlanks(std::string_view text, size_t at) {
  // Runs of spaces eight at a time, up to the first other character; tabs and the last few
  // characters one at a time.
  while (text.size() - at >= 8) {
    uint64_t others = loadEight(text.data() + at) ^ (kOnes * ' ');
    if (others != 0) {
      at += static_cast<size_t>(std::countr_zero(others)) / 8;
      break;
    }
    at += 8;
  }
  while (at < text.size() && isBlank(text[at]))
    ++at;
  return at;
}

LineWords readWords(std::string_view line) {
  if (line.ends_with('\n')) line.remove_suffix(1);
  size_t at = 0;
  LineWords words;
  takeWord(line, at, words.first);
  if (words.first.view() == "DO") takeWord(line, at, words.second);
  return words;
}

bool matchesWhole(std::string_view word, std::string_view keyword) {
  return word == keyword;
}

bool matchesAbbreviation(std::string_view word, std::string_view keyword) {
  return word.size() >= 4 && word.size() <= keyword.size() && keyword.starts_with(word);
}

LineClass classifyLine(FileState& state, const LineWords& words) {
  std::string_view firstWord = words.first.view();
  if (!state.inTextBlock) {
    for (uint16_t tests = candidateTests(firstWord); tests != 0; tests &= tests - 1) {
      const KeywordTest& test = kStructureTests[static_cast<size_t>(std::countr_zero(tests))];
      if (passes(test, words)) {
        ++state.stats[test.counter];
        return test.lineClass;
      }
    }
  }
  if (firstWord.starts_with('E') && matchesAbbreviation(firstWord, "ENDTEXT")) {
    ++state.stats[kEndTexts];
    state.inTextBlock = false;
  }
  return LineClass{};
}

bool isCommentLine(std::string_view firstWord) {
  return firstWord.starts_with('*') || firstWord == "NOTE";
}

bool isTextStart(std::string_view firstWord) {
  return firstWord == "TEXT";
}

}  // namespace zarvel::format
