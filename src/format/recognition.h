// Recognising the structure keywords of a line from its first word, and after DO its second.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "format/characters.h"
#include "format/file_state.h"

namespace zarvel::format {

/// Characters of a word kept for matching: every keyword is shorter, so a word that fills them
/// matches none.
constexpr size_t kWordRoom = 10;

/// The head of one word, upper-cased (a to z only); a word longer than kWordRoom is cut there.
struct Word {
  std::array<char, kWordRoom> text{};
  uint8_t length = 0;

  std::string_view view() const { return {text.data(), length}; }
};

/// The first two words of a line; the second is taken only after DO, the only first word
/// whose tests look at it. A word the line does not have is empty.
struct LineWords {
  Word first;
  Word second;
};

/// Position of the first character of text at or after `at` that is neither a blank nor a tab;
/// text.size() when there is none.
size_t skipBlanks(std::string_view text, size_t at);

/// Where the first word of a line stands, as readWords finds it, but neither copied nor
/// upper-cased.
struct WordPlace {
  size_t start = 0;   ///< its first character: the end of the leading blanks and tabs
  size_t length = 0;  ///< its length, cut at kWordRoom; 0 when the line has no word
};

/// Length of the word of text that begins at `at`: up to a blank, a tab, a line end or the end.
size_t wordLength(std::string_view text, size_t at);

/// Finds the first word of the line (its newline, if any, excluded).
WordPlace findFirstWord(std::string_view line);

/// True when a first word that begins with `first` and has `length` characters (cut at
/// kWordRoom, at least 1) can be recognised as anything: a keyword of the structure tests,
/// ENDTEXT, TEXT, NOTE or a comment. When false, classifyLine gives an empty LineClass and
/// changes nothing, and the word is neither a comment nor TEXT; upper-casing it is not needed.
bool mayBeRecognised(char first, size_t length);

/// Splits the line (its newline, if any, excluded) at runs of blanks and tabs and takes its
/// words.
LineWords readWords(std::string_view line);

/// The words readWords takes, from the first word's place as findFirstWord gave it for the line.
LineWords readWordsAt(std::string_view line, WordPlace place);

/// True when word equals keyword, in every character and in length.
bool matchesWhole(std::string_view word, std::string_view keyword);

/// True when word has at least 4 characters, is no longer than keyword and begins it.
bool matchesAbbreviation(std::string_view word, std::string_view keyword);

/// Recognises a line from its words: gives its LineClass, raises its keyword counter, and ends
/// a TEXT block on an ENDTEXT line. Inside a TEXT block only ENDTEXT is recognised.
LineClass classifyLine(FileState& state, const LineWords& words);

/// The keyword of the structure test the words pass, spelt in full ("ENDIF" for ENDI); empty
/// when they pass none.
std::string_view keywordOf(const LineWords& words);

/// True for a comment line: the first word begins with "*" or is the whole word NOTE.
bool isCommentLine(std::string_view firstWord);

/// True when the first word is the whole word TEXT.
bool isTextStart(std::string_view firstWord);

/// What a line is as a pragma of literal text: none; one that opens a TEXT block (#pragma
/// __text, __stream or __cstream: the compiler reads the lines after it as literal text, as
/// after TEXT); or #pragma __endtext, which ends such a block.
enum class TextPragma : uint8_t { None, Opens, Ends };

/// Characters of a pragma's name kept: every text pragma's name fits, a longer name is none.
constexpr size_t kPragmaNameRoom = 9;

/// The reading of a text pragma, one character at a time from a line's first word on: a "#",
/// blanks, the word PRAGMA in any case, blanks, and the pragma's name (letters, digits and "_",
/// in any case) up to the first other character or the end of the line. Blanks here are
/// blanks, tabs and carriage returns.
struct PragmaScan {
  uint8_t step = 0;                          ///< how far the reading went
  uint8_t length = 0;                        ///< characters matched of PRAGMA, then of the name
  std::array<char, kPragmaNameRoom> name{};  ///< the name read so far, upper-cased
};

/// Reads one more character of the line into the scan (nothing changes once it is decided).
void scanPragma(PragmaScan& scan, char c);

/// The text pragma of the line whose characters the scan read, up to its end.
TextPragma pragmaOf(const PragmaScan& scan);

/// The text pragma of `line`, whose first word begins at `start` (its end ends the line).
TextPragma textPragmaAt(std::string_view line, size_t start);

}  // namespace zarvel::format
