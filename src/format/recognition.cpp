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

// Eight characters at once, the first in the lowest byte of a word of 64 bits. The masks below
// mark a byte by setting its high bit.
constexpr uint64_t kOnes = 0x0101010101010101ULL;
constexpr uint64_t kHighBits = 0x8080808080808080ULL;
constexpr uint64_t kLowBits = 0x7F7F7F7F7F7F7F7FULL;

uint64_t loadEight(const char* text) {
  uint64_t bytes;
  std::memcpy(&bytes, text, 8);
  if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
  return bytes;
}

void storeEight(char* text, uint64_t bytes) {
  if constexpr (std::endian::native == std::endian::big) bytes = __builtin_bswap64(bytes);
  std::memcpy(text, &bytes, 8);
}

// The lowest zero byte is always marked; bytes above it may be marked too.
uint64_t zeroBytes(uint64_t bytes) {
  return (bytes - kOnes) & ~bytes & kHighBits;
}

// The lowest blank or tab is always marked; bytes above it may be marked too.
uint64_t blankBytes(uint64_t bytes) {
  return zeroBytes(bytes ^ (kOnes * ' ')) | zeroBytes(bytes ^ (kOnes * '\t'));
}

// The bytes from 'a' to 'z', each exactly.
uint64_t smallLetterBytes(uint64_t bytes) {
  uint64_t low = bytes & kLowBits;
  uint64_t fromA = low + kOnes * (0x80 - 'a');
  uint64_t pastZ = low + kOnes * (0x80 - 'z' - 1);
  return fromA & ~pastZ & ~bytes & kHighBits;
}

// Upper-cases the word that starts at `at` and returns its end: eight characters at a time
// while eight remain, then one at a time.
size_t upperCaseWord(char* text, size_t at, size_t length) {
  while (length - at >= 8) {
    uint64_t bytes = loadEight(text + at);
    uint64_t blanks = blankBytes(bytes);
    size_t letters = blanks == 0 ? 8 : static_cast<size_t>(std::countr_zero(blanks)) / 8;
    uint64_t inWord = letters == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * letters)) - 1;
    storeEight(text + at, bytes ^ ((smallLetterBytes(bytes) & inWord) >> 2));
    at += letters;
    if (letters < 8) return at;
  }
  while (at < length && !isBlank(text[at])) {
    text[at] = upperCase(text[at]);
    ++at;
  }
  return at;
}

// Takes the word that starts at or after `at`, upper-cased in place; moves `at` behind it.
std::string_view takeWord(char* text, size_t length, size_t& at) {
  size_t start = skipBlanks(text, at, length);
  at = upperCaseWord(text, start, length);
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
  // Runs of spaces eight at a time, up to the first other character; tabs and the last few
  // characters one at a time.
  while (length - at >= 8) {
    uint64_t others = loadEight(text + at) ^ (kOnes * ' ');
    if (others != 0) {
      at += static_cast<size_t>(std::countr_zero(others)) / 8;
      break;
    }
    at += 8;
  }
  while (at < length && isBlank(text[at]))
    ++at;
  return at;
}

LineWords splitWords(char* text, size_t length) {
  size_t at = 0;
  LineWords words;
  words.firstWord = takeWord(text, length, at);
  // Only the tests for DO look at the second word, so no other line needs it taken.
  if (words.firstWord == "DO") words.secondWord = takeWord(text, length, at);
  return words;
}

bool matchesWhole(std::string_view word, std::string_view keyword) {
  return word == keyword;
}

bool matchesAbbreviation(std::string_view word, std::string_view keyword) {
  return word.size() >= 4 && word.size() <= keyword.size() && keyword.starts_with(word);
}

LineClass classifyLine(FileRun& run, std::string_view& firstWord) {
  LineWords words = splitWords(run.workCopy.data(), run.workLength);
  firstWord = words.firstWord;
  if (!run.inTextBlock) {
    for (uint16_t tests = candidateTests(firstWord); tests != 0; tests &= tests - 1) {
      const KeywordTest& test = kStructureTests[static_cast<size_t>(std::countr_zero(tests))];
      if (passes(test, words)) {
        ++run.stats[test.counter];
        return test.lineClass;
      }
    }
  }
  if (firstWord.starts_with('E') && matchesAbbreviation(words.firstWord, "ENDTEXT")) {
    ++run.stats[kEndTexts];
    run.inTextBlock = false;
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
