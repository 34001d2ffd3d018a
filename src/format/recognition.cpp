#include "format/recognition.h"

#include <algorithm>
#include <array>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "format/characters.h"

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

// The words that end a TEXT block (whole or abbreviated), start one, and make a comment line.
constexpr std::string_view kEndTextWord = "ENDTEXT";
constexpr std::string_view kTextWord = "TEXT";
constexpr std::string_view kNoteWord = "NOTE";

// The shortest abbreviation that matchesAbbreviation accepts.
constexpr size_t kShortestAbbreviation = 4;

// For each first character of a line's first word as it stands (either case of a letter), bit
// `length` set when a word of that length (cut at kWordRoom) can be recognised as anything:
// a test of the table, ENDTEXT, TEXT, NOTE, or a comment ("*" and anything).
constexpr auto kRecognisableLengths = [] {
  std::array<uint16_t, 256> lengths{};
  auto mark = [&](char first, size_t shortest, size_t longest) {
    for (size_t length = shortest; length <= longest; ++length) {
      auto bit = static_cast<uint16_t>(1u << length);
      lengths[static_cast<unsigned char>(first)] |= bit;
      if (first >= 'A' && first <= 'Z') {
        lengths[static_cast<unsigned char>(first - 'A' + 'a')] |= bit;
      }
    }
  };
  for (const KeywordTest& test : kStructureTests) {
    size_t longest = test.first.size();
    mark(test.first[0], test.firstMatch == Match::Whole ? longest : kShortestAbbreviation, longest);
  }
  mark(kEndTextWord[0], kShortestAbbreviation, kEndTextWord.size());
  mark(kTextWord[0], kTextWord.size(), kTextWord.size());
  mark(kNoteWord[0], kNoteWord.size(), kNoteWord.size());
  mark('*', 1, kWordRoom);
  return lengths;
}();

uint16_t candidateTests(std::string_view word) {
  if (word.empty() || word.size() > kLongestKeyword) return 0;
  return kTestsByWord[static_cast<unsigned char>(word[0])][word.size()];
}

#if defined(__SSE2__)
// Bit i set when the character bytes[i] is a blank or a tab.
uint32_t blankBitsOf(__m128i bytes) {
  __m128i blanks = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')),
                                _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')));
  return static_cast<uint32_t>(_mm_movemask_epi8(blanks));
}

// Bit i set when text[i] is a blank or a tab, for i from 0 to 15.
uint32_t blankBits(const char* text) {
  return blankBitsOf(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text)));
}

// Bit i set when text[i] is a blank or a tab, for i from 0 to 7.
uint32_t blankBitsOfEight(const char* text) {
  return blankBitsOf(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(text))) & 0xFFu;
}
#endif

// The blanks and tabs among the first `count` characters of a line: bit i for character i.
struct HeadBlanks {
  uint64_t bits = 0;
  size_t count = 0;
};

/*
** Looks at the first min(size, 32) characters of text[0, size) at once, reading none outside
** it: two loads of sixteen (or eight) characters, the second ending at the 32nd character or
** at the end, whose bits for the characters both hold are the same.
*/
HeadBlanks headBlanks(const char* text, size_t size) {
  HeadBlanks head;
  head.count = std::min<size_t>(size, 32);
#if defined(__SSE2__)
  if (size >= 16) {
    size_t second = head.count - 16;
    head.bits = blankBits(text) | uint64_t{blankBits(text + second)} << second;
    return head;
  }
  if (size >= 8) {
    size_t second = size - 8;
    head.bits = blankBitsOfEight(text) | uint64_t{blankBitsOfEight(text + second)} << second;
    return head;
  }
#endif
  for (size_t i = 0; i < head.count; ++i) {
    if (isBlank(text[i])) head.bits |= uint64_t{1} << i;
  }
  return head;
}

/*
** Position of the first character of text[at, limit) that is a blank or tab (when `blank`) or
** that is neither (when not); limit when there is none. Requires at <= limit <= readable, and
** text[0, readable) readable: sixteen characters are looked at in one step, the last step
** ending at `readable`, so that no byte outside the text is read.
*/
size_t findBlankOr(const char* text, size_t at, size_t limit, size_t readable, bool blank) {
#if defined(__SSE2__)
  if (readable >= 16) {
    const uint32_t flip = blank ? 0u : 0xFFFFu;
    while (at < limit) {
      size_t from = std::min(at, readable - 16);
      uint32_t found = (blankBits(text + from) ^ flip) >> (at - from);
      if (found != 0) return std::min(at + static_cast<size_t>(std::countr_zero(found)), limit);
      at = from + 16;
    }
    return limit;
  }
#endif
  while (at < limit && isBlank(text[at]) != blank)
    ++at;
  return at;
}

// Reads the word that starts at or after `at` into word, upper-cased and cut at kWordRoom
// characters; moves `at` behind what was looked at.
void readWord(std::string_view text, size_t& at, Word& word) {
  at = skipBlanks(text, at);
  size_t length = 0;
  while (at < text.size() && !isBlank(text[at]) && length < kWordRoom) {
    word.text[length++] = upperCase(text[at++]);
  }
  word.length = static_cast<uint8_t>(length);
}

// Copies a word of at most kWordRoom characters, upper-cased.
void copyUpperCased(std::string_view text, Word& word) {
  for (size_t i = 0; i < text.size(); ++i) {
    word.text[i] = upperCase(text[i]);
  }
  word.length = static_cast<uint8_t>(text.size());
}

// True when the first `count` characters of a and b are the same.
bool sameCharacters(const char* a, const char* b, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

bool matches(std::string_view word, std::string_view keyword, Match how) {
  return how == Match::Whole ? matchesWhole(word, keyword) : matchesAbbreviation(word, keyword);
}

bool passes(const KeywordTest& test, const LineWords& words) {
  if (!matches(words.first.view(), test.first, test.firstMatch)) return false;
  return test.second.empty() || matches(words.second.view(), test.second, test.secondMatch);
}

// How far the reading of a text pragma went.
enum PragmaStep : uint8_t {
  kAtHash,       // the first character is to be "#"
  kAfterHash,    // blanks may follow it
  kPragmaWord,   // in the word PRAGMA
  kAfterPragma,  // blanks, at least one, before the name
  kInName,       // in the name
  kNameRead,     // the name ended: decided
  kNoPragma,     // the line is no text pragma: decided
};

constexpr std::string_view kPragmaKeyword = "PRAGMA";

bool isPragmaBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

// Takes a character of the word PRAGMA, and after it the blank that must end it.
void scanPragmaWord(PragmaScan& scan, char c) {
  if (scan.length == kPragmaKeyword.size()) {
    scan.step = isPragmaBlank(c) ? kAfterPragma : kNoPragma;
  } else if (upperCase(c) == kPragmaKeyword[scan.length]) {
    ++scan.length;
  } else {
    scan.step = kNoPragma;
  }
}

// Takes a character of the name, or the one that ends it.
void scanPragmaName(PragmaScan& scan, char c) {
  if (!isNameChar(c)) {
    scan.step = kNameRead;
  } else if (scan.length == kPragmaNameRoom) {
    scan.step = kNoPragma;
  } else {
    scan.name[scan.length++] = upperCase(c);
  }
}

}  // namespace

size_t skipBlanks(std::string_view text, size_t at) {
  return findBlankOr(text.data(), at, text.size(), text.size(), false);
}

size_t wordLength(std::string_view text, size_t at) {
  size_t end = at;
  while (end < text.size() && !isBlank(text[end]) && text[end] != '\n' && text[end] != '\r')
    ++end;
  return end - at;
}

WordPlace findFirstWord(std::string_view line) {
  const char* text = line.data();
  size_t length = line.ends_with('\n') ? line.size() - 1 : line.size();
  // The usual line shows its leading blanks and its first word within its first characters,
  // looked at once; the search goes on past them only when they do not suffice.
  HeadBlanks head = headBlanks(text, line.size());
  size_t known = std::min(length, head.count);
  uint64_t inHead = (uint64_t{1} << known) - 1;
  uint64_t blanks = head.bits & inHead;
  auto start = static_cast<size_t>(std::countr_zero(~blanks));
  if (start == known && known < length)
    start = findBlankOr(text, known, length, line.size(), false);
  size_t limit = std::min(length, start + kWordRoom);
  size_t end = start;
  if (start < known) end += static_cast<size_t>(std::countr_zero((blanks | ~inHead) >> start));
  end = std::min(end, limit);
  if (end >= known && end < limit) end = findBlankOr(text, end, limit, line.size(), true);
  return {start, end - start};
}

bool mayBeRecognised(char first, size_t length) {
  return length <= kWordRoom &&
         ((uint32_t{kRecognisableLengths[static_cast<unsigned char>(first)]} >> length) & 1u) != 0;
}

LineWords readWords(std::string_view line) {
  return readWordsAt(line, findFirstWord(line));
}

LineWords readWordsAt(std::string_view line, WordPlace place) {
  LineWords words;
  copyUpperCased(line.substr(place.start, place.length), words.first);
  if (words.first.view() == "DO") {
    if (line.ends_with('\n')) line.remove_suffix(1);
    size_t at = place.start + place.length;
    readWord(line, at, words.second);
  }
  return words;
}

bool matchesWhole(std::string_view word, std::string_view keyword) {
  return word.size() == keyword.size() && sameCharacters(word.data(), keyword.data(), word.size());
}

bool matchesAbbreviation(std::string_view word, std::string_view keyword) {
  return word.size() >= kShortestAbbreviation && word.size() <= keyword.size() &&
         sameCharacters(word.data(), keyword.data(), word.size());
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
  if (firstWord.starts_with(kEndTextWord[0]) && matchesAbbreviation(firstWord, kEndTextWord)) {
    ++state.stats[kEndTexts];
    state.inTextBlock = false;
    state.textByPragma = false;
  }
  return LineClass{};
}

std::string_view keywordOf(const LineWords& words) {
  for (const KeywordTest& test : kStructureTests) {
    if (passes(test, words)) return test.first;
  }
  return {};
}

bool isCommentLine(std::string_view firstWord) {
  return firstWord.starts_with('*') || firstWord == kNoteWord;
}

bool isTextStart(std::string_view firstWord) {
  return firstWord == kTextWord;
}

void scanPragma(PragmaScan& scan, char c) {
  switch (scan.step) {
    case kAtHash:
      scan.step = c == '#' ? kAfterHash : kNoPragma;
      return;
    case kAfterHash:
      if (isPragmaBlank(c)) return;
      scan.step = kPragmaWord;
      scan.length = 0;
      scanPragmaWord(scan, c);
      return;
    case kPragmaWord:
      scanPragmaWord(scan, c);
      return;
    case kAfterPragma:
      if (isPragmaBlank(c)) return;
      if (!isNameStart(c)) {
        scan.step = kNoPragma;
        return;
      }
      scan.step = kInName;
      scan.length = 0;
      scanPragmaName(scan, c);
      return;
    case kInName:
      scanPragmaName(scan, c);
      return;
    default:
      return;
  }
}

TextPragma pragmaOf(const PragmaScan& scan) {
  if (scan.step != kInName && scan.step != kNameRead) return TextPragma::None;
  std::string_view name(scan.name.data(), scan.length);
  if (name == "__TEXT" || name == "__STREAM" || name == "__CSTREAM") return TextPragma::Opens;
  return name == "__ENDTEXT" ? TextPragma::Ends : TextPragma::None;
}

TextPragma textPragmaAt(std::string_view line, size_t start) {
  PragmaScan scan;
  for (size_t at = start; at < line.size() && scan.step < kNameRead; ++at)
    scanPragma(scan, line[at]);
  return pragmaOf(scan);
}

}  // namespace zarvel::format
