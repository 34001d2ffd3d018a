// Reading a line of the modern dialect: its statements, split at semicolons outside strings and
// comments, and the first words of a statement.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zarvel::format {

/// One statement of a line: text[begin, end), without its separator or a trailing // or &&
/// comment.
struct Span {
  size_t begin = 0;
  size_t end = 0;
  bool code = false;       ///< holds something other than blanks and comments
  bool separated = false;  ///< ended at a semicolon; the next statement starts behind it
};

/// Scans the statement that starts at `at` up to the next semicolon outside strings and
/// comments, or to the end of the line (a // or && comment ends it). `inComment` tells whether
/// a /* */ comment is open when the scan starts and gives whether one is open at its end.
Span nextStatement(std::string_view line, size_t at, bool& inComment);

/// Finds the next name of the line at or after `at` outside strings and comments: its first
/// byte, its length in `length`; npos when none is left. A // or && comment ends the line, and
/// so does a line whose first word is * or NOTE; `inComment` tells whether a /* */ comment is
/// open when the scan starts and gives whether one is open where it stops. A run of name
/// characters that begins with a digit (a number) is no name.
size_t nextName(std::string_view line, size_t at, bool& inComment, size_t& length);

/// Characters of a word kept for matching: every keyword is shorter.
constexpr size_t kModernWordRoom = 12;

/// The head of a name, upper-cased; a longer name is cut at the room.
struct Name {
  std::array<char, kModernWordRoom> text{};
  uint8_t length = 0;

  std::string_view view() const { return {text.data(), length}; }
};

/// The first two names of a statement and what follows the first.
struct StatementWords {
  Name first;             ///< empty when the statement does not begin with a name
  Name second;            ///< the name after the first and its blanks, if one follows
  bool assigned = false;  ///< the first name is assigned, indexed or sent to: a variable
  bool called = false;    ///< an opening parenthesis follows the first name at once
  bool alone = false;     ///< nothing follows the first name
};

/// Takes the words of the statement text[span.begin, span.end).
StatementWords wordsOf(std::string_view text, const Span& span);

/// True when the statement text[span.begin, span.end) names, after its first word and outside
/// parentheses and strings, a class it belongs to: "METHOD Init( x ) CLASS Customer".
bool namesItsClass(std::string_view text, const Span& span);

/// True when the statement text[span.begin, span.end), which begins with IF, is the inline
/// IF( cond, a, b ) expression rather than the start of a structure: a parenthesis (blanks
/// may stand before it) that runs to the end of the statement and holds two commas outside
/// its inner brackets.
bool isInlineIf(std::string_view text, const Span& span);

/// What follows the second word of a statement whose first two words are names: nothing, an
/// opening parenthesis (blanks may stand before it), another name, or anything else.
enum class AfterWord : uint8_t { Nothing, Parenthesis, Name, Other };

/// What follows the second word of the statement text[span.begin, span.end); the name that
/// follows it in `name`. Other when the statement does not begin with two names.
AfterWord afterSecondWord(std::string_view text, const Span& span, Name& name);

/// True when the statement text[span.begin, span.end) ends with the head {|...| of a code
/// block, nothing but blanks and comments behind it: the block's statements follow in the next
/// lines, up to the } that closes it. `inComment`: a /* */ comment is open where it begins.
bool endsWithBlockHead(std::string_view text, const Span& span, bool inComment);

/// True when the statement text[span.begin, span.end) begins with }.
bool beginsWithBrace(std::string_view text, const Span& span);

/// The third name of the statement text[span.begin, span.end) when its first three words are
/// names separated by blanks; empty otherwise.
Name thirdWord(std::string_view text, const Span& span);

}  // namespace zarvel::format
