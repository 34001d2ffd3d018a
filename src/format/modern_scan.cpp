#include "format/modern_scan.h"

#include "format/characters.h"
#include "format/recognition.h"

namespace zarvel::format {
namespace {

// Line ends count as blanks, so a line passed with its "\n" still has nothing behind its last
// word.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Gives '\0' behind the text, which lets callers look ahead freely. It knows the text's end but
// not a span's, so span readers test span.end themselves.
char at(std::string_view text, size_t position) {
  return position < text.size() ? text[position] : '\0';
}

// After an operand a bracket indexes it; anywhere else it opens a [string].
bool endsOperand(char previous) {
  return isNameChar(previous) || previous == ')' || previous == ']' || previous == '}';
}

// Position behind the string that opens at `start` with `quote`; the end of the line when it is
// not closed. A string written e"..." takes backslash escapes.
size_t skipString(std::string_view text, size_t start, char quote, bool escapes) {
  for (size_t i = start + 1; i < text.size(); ++i) {
    if (escapes && text[i] == '\\') {
      ++i;
    } else if (text[i] == quote) {
      return i + 1;
    }
  }
  return text.size();
}

// The e must be a word of its own: e"a\"b" takes escapes, but in some"a" the e ends a longer name
// and the string is a plain one.
bool opensEscapedString(std::string_view text, size_t quote) {
  if (quote == 0 || (text[quote - 1] != 'e' && text[quote - 1] != 'E')) return false;
  return quote == 1 || !isNameChar(text[quote - 2]);
}

size_t skipBlanks(std::string_view text, size_t from, size_t end) {
  while (from < end && isSpace(text[from]))
    ++from;
  return from;
}

// Returns `from` unchanged with an empty name when no name starts there. A name over the room is
// still passed to its end, though only its first 12 characters are kept.
size_t readName(std::string_view text, size_t from, size_t end, Name& name) {
  size_t length = 0;
  if (from < end && isNameStart(text[from])) {
    while (from < end && isNameChar(text[from])) {
      if (length < kModernWordRoom) name.text[length++] = upperCase(text[from]);
      ++from;
    }
  }
  name.length = static_cast<uint8_t>(length);
  return from;
}

// True for the operators that assign, their second character at `at`: := += -= *= /= ^= %=.
bool isAssignmentAt(std::string_view text, size_t at) {
  // Only the listed characters before = count, so ==, <=, >= and != are comparisons.
  if (at == 0 || text[at] != '=') return false;
  char c = text[at - 1];
  return c == ':' || c == '+' || c == '-' || c == '*' || c == '/' || c == '^' || c == '%';
}

// True when text[from, end) assigns outside brackets and strings.
bool assignsAtTop(std::string_view text, size_t from, size_t end) {
  int depth = 0;
  char previous = ' ';
  for (size_t i = from; i < end; ++i) {
    char c = text[i];
    if (c == '"' || c == '\'' || (c == '[' && !endsOperand(previous))) {
      // skipString gives the position behind the string; the 1 taken off makes up for the loop's
      // own ++i.
      i = skipString(text, i, c == '[' ? ']' : c, false) - 1;
    } else if (c == '(' || c == '[' || c == '{') {
      ++depth;
    } else if (c == ')' || c == ']' || c == '}') {
      --depth;
    } else if (depth == 0 && isAssignmentAt(text, i)) {
      return true;
    }
    if (!isSpace(c)) previous = c;
  }
  return false;
}

// True when the text at `from` makes the name before it a variable: an assignment, or right
// behind the name an alias, an increment, an index or a message. No name is sent a message
// with "::", and none is incremented with an operand after its "++" or "--": what follows them
// begins an expression (IF::x == y, IF++ n = 3). An assignment outside brackets after "::"
// (IF::x := 1) keeps the name a variable.
bool assignsName(std::string_view text, size_t from, size_t end, bool adjacent) {
  char c = from < end ? text[from] : '\0';
  char next = from + 1 < end ? text[from + 1] : '\0';
  // Must come before the next test, which would take the first colon of "::" for a message.
  if (adjacent && c == ':' && next == ':') return assignsAtTop(text, from + 2, end);
  if (adjacent && (c == '[' || (c == ':' && next != '='))) return true;
  if (next == '=' &&
      (c == ':' || c == '+' || c == '-' || c == '*' || c == '/' || c == '^' || c == '%')) {
    return true;
  }
  // A single = assigns, with or without blanks before it; == compares.
  if (c == '=' && next != '=') return true;
  if (adjacent && ((c == '+' && next == '+') || (c == '-' && next == '-'))) {
    return skipBlanks(text, from + 2, end) == end;
  }
  return adjacent && c == '-' && next == '>';
}

}  // namespace

Span nextStatement(std::string_view line, size_t start, bool& inComment) {
  Span span{start, line.size(), false, false};
  char previous = ' ';
  for (size_t i = start; i < line.size();) {
    char c = line[i];
    char next = at(line, i + 1);
    if (inComment) {
      if (c == '*' && next == '/') inComment = false;
      i += c == '*' && next == '/' ? 2 : 1;
    } else if (c == '/' && next == '*') {
      inComment = true;
      i += 2;
    } else if ((c == '/' && next == '/') || (c == '&' && next == '&')) {
      // Returns with `separated` false, so semicolons inside the trailing comment start no further
      // statement.
      span.end = i;
      return span;
    } else if (c == ';') {
      span.end = i;
      span.separated = true;
      return span;
    } else if (isSpace(c)) {
      ++i;
    } else {
      span.code = true;
      if (c == '"' || c == '\'') {
        // Strings are jumped over whole, so separators and comment marks in them are plain text: ?
        // "a;b"; x ends at position 7, not at the semicolon at 4.
        i = skipString(line, i, c, c == '"' && opensEscapedString(line, i));
      } else if (c == '[' && !endsOperand(previous)) {
        i = skipString(line, i, ']', false);
      } else {
        ++i;
      }
      // Blanks and comments leave `previous` alone, so the bracket in "a [1]" still indexes a.
      previous = c;
    }
  }
  return span;
}

// True when the line's first word makes it a comment line: * or NOTE.
bool isStarOrNoteLine(std::string_view line) {
  size_t first = skipBlanks(line, 0, line.size());
  if (at(line, first) == '*') return true;
  size_t end = first;
  while (end < line.size() && isNameChar(line[end]))
    ++end;
  return sameLetters(line.substr(first, end - first), "NOTE");
}

size_t nextName(std::string_view line, size_t start, bool& inComment, size_t& length) {
  // Tested only at the line's start: a caller resuming further on has already passed the first
  // word, and a * there is an operator.
  if (start == 0 && !inComment && isStarOrNoteLine(line)) return std::string_view::npos;
  // Looks back so that a resumed scan reads brackets rightly: in a[i], going on at 1 finds a
  // before the bracket, takes it as an index and returns i at 2.
  char previous = start > 0 ? line[start - 1] : ' ';
  for (size_t i = start; i < line.size();) {
    char c = line[i];
    char next = at(line, i + 1);
    if (inComment) {
      if (c == '*' && next == '/') inComment = false;
      i += c == '*' && next == '/' ? 2 : 1;
      continue;
    }
    if (c == '/' && next == '*') {
      inComment = true;
      i += 2;
      continue;
    }
    if ((c == '/' && next == '/') || (c == '&' && next == '&')) break;
    if (isNameChar(c)) {
      size_t end = i;
      while (end < line.size() && isNameChar(line[end]))
        ++end;
      if (isNameStart(c) && !(at(line, end) == '"' && opensEscapedString(line, end))) {
        length = end - i;
        return i;
      }
      // A number, or the e of an escaped string e"...", whose string the next turn skips.
      previous = line[end - 1];
      i = end;
      continue;
    }
    if (c == '"' || c == '\'') {
      i = skipString(line, i, c, c == '"' && opensEscapedString(line, i));
    } else if (c == '[' && !endsOperand(previous)) {
      i = skipString(line, i, ']', false);
    } else {
      ++i;
    }
    if (!isSpace(c)) previous = c;
  }
  return std::string_view::npos;
}

// A statement that doesn't begin with a name leaves every field at its default. `called` needs the
// parenthesis at once: true for IF( x ), false for IF ( x ).
StatementWords wordsOf(std::string_view text, const Span& span) {
  StatementWords words;
  size_t from = skipBlanks(text, span.begin, span.end);
  size_t behind = readName(text, from, span.end, words.first);
  if (words.first.length == 0) return words;
  size_t next = skipBlanks(text, behind, span.end);
  words.called = at(text, behind) == '(' && behind < span.end;
  words.alone = next == span.end;
  words.assigned = assignsName(text, next, span.end, next == behind);
  readName(text, next, span.end, words.second);
  return words;
}

// The first word is read before the search, so "CLASS Customer" is false. The first later CLASS
// outside brackets decides, and it needs a name behind it.
bool namesItsClass(std::string_view text, const Span& span) {
  size_t i = skipBlanks(text, span.begin, span.end);
  Name name;
  i = readName(text, i, span.end, name);
  int depth = 0;
  while (i < span.end) {
    char c = text[i];
    if (c == '"' || c == '\'') {
      i = skipString(text, i, c, false);
    } else if (c == '(' || c == '[' || c == '{') {
      ++depth, ++i;
    } else if (c == ')' || c == ']' || c == '}') {
      --depth, ++i;
    } else if (depth == 0 && isNameStart(c) && (i == 0 || !isNameChar(text[i - 1]))) {
      i = readName(text, i, span.end, name);
      if (name.view() != "CLASS") continue;
      Name owner;
      readName(text, skipBlanks(text, i, span.end), span.end, owner);
      return owner.length > 0;
    } else {
      ++i;
    }
  }
  return false;
}

// Only commas at depth 1 count: IF( a, f( b, c ), d ) has two and is inline, IF( a, b ) has one
// and is not.
bool isInlineIf(std::string_view text, const Span& span) {
  size_t from = skipBlanks(text, span.begin, span.end);
  Name name;
  size_t i = skipBlanks(text, readName(text, from, span.end, name), span.end);
  if (at(text, i) != '(' || i >= span.end) return false;
  int depth = 0;
  int commas = 0;
  for (; i < span.end; ++i) {
    char c = text[i];
    if (c == '"' || c == '\'') {
      i = skipString(text, i, c, false) - 1;
    } else if (c == '(' || c == '[' || c == '{') {
      ++depth;
    } else if (c == ')' || c == ']' || c == '}') {
      // The parenthesis that closes the first one settles the answer, so IF( a, b, c ) > 0 is
      // false because more follows.
      if (--depth == 0) return commas >= 2 && skipBlanks(text, i + 1, span.end) == span.end;
    } else if (c == ',' && depth == 1) {
      ++commas;
    }
  }
  return false;
}

// For Nothing and Parenthesis, `name` is left holding the second word, since each read overwrites
// the one before.
AfterWord afterSecondWord(std::string_view text, const Span& span, Name& name) {
  size_t i = skipBlanks(text, span.begin, span.end);
  for (int word = 0; word < 2; ++word) {
    size_t behind = readName(text, i, span.end, name);
    if (behind == i) return AfterWord::Other;
    i = skipBlanks(text, behind, span.end);
  }
  if (i == span.end) return AfterWord::Nothing;
  if (text[i] == '(') return AfterWord::Parenthesis;
  return readName(text, i, span.end, name) > i ? AfterWord::Name : AfterWord::Other;
}

// Every piece of code clears `head` again, so only the last one counts: AEval( a, {|x| is true,
// {|x| x + 1 } is false. Blanks and comments go on before that reset.
bool endsWithBlockHead(std::string_view text, const Span& span, bool inComment) {
  bool head = false;
  char previous = ' ';
  for (size_t i = span.begin; i < span.end;) {
    char c = text[i];
    char next = i + 1 < span.end ? text[i + 1] : '\0';
    if (inComment || (c == '/' && next == '*')) {
      size_t close = text.find("*/", inComment ? i : i + 2);
      inComment = close == std::string_view::npos || close + 2 > span.end;
      i = inComment ? span.end : close + 2;
      continue;
    }
    if (isSpace(c)) {
      ++i;
      continue;
    }
    head = false;
    if (c == '"' || c == '\'') {
      i = skipString(text, i, c, c == '"' && opensEscapedString(text, i));
    } else if (c == '[' && !endsOperand(previous)) {
      i = skipString(text, i, ']', false);
    } else if (c == '{' && at(text, skipBlanks(text, i + 1, span.end)) == '|') {
      size_t bar = skipBlanks(text, i + 1, span.end);
      size_t close = text.find('|', bar + 1);
      // The parameter list must close within the statement; otherwise there is no head.
      if (close == std::string_view::npos || close >= span.end) return false;
      head = true;
      c = '|';
      i = close + 1;
    } else {
      ++i;
    }
    previous = c;
  }
  return head;
}

bool beginsWithBrace(std::string_view text, const Span& span) {
  size_t at = skipBlanks(text, span.begin, span.end);
  return at < span.end && text[at] == '}';
}

// Each turn overwrites `name`, so after three turns it holds the third word. A missing word stops
// the loop with an empty name, as the parenthesis does in "a b( c".
Name thirdWord(std::string_view text, const Span& span) {
  Name name;
  size_t i = skipBlanks(text, span.begin, span.end);
  for (int word = 0; word < 3; ++word) {
    i = skipBlanks(text, readName(text, i, span.end, name), span.end);
    if (name.length == 0) return name;
  }
  return name;
}

}  // namespace zarvel::format
