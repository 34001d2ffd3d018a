// Recognising the structure keywords of a line from its first word, and after DO its second.
#pragma once

#include <string_view>

#include "format/file_run.h"

namespace zarvel::format {

/// The first two words of a line, upper-cased in place in the line's working copy.
struct LineWords {
  std::string_view firstWord;
  std::string_view secondWord;
};

/// Position of the first character of text at or after `at` that is neither a blank nor a tab;
/// `length` when there is none.
size_t skipBlanks(const char* text, size_t at, size_t length);

/// Splits text in place at runs of blanks and tabs and upper-cases (a to z only) its first
/// word, and its second when the first is DO, the only word whose tests look at the second; a
/// word the line does not have, or that is not taken, is empty.
LineWords splitWords(char* text, size_t length);

/// True when word equals keyword, in every character and in length.
bool matchesWhole(std::string_view word, std::string_view keyword);

/// True when word has at least 4 characters, is no longer than keyword and begins it.
bool matchesAbbreviation(std::string_view word, std::string_view keyword);

/// Recognises the line in run.workCopy: gives its LineClass, raises its keyword counter, and
/// ends a TEXT block on an ENDTEXT line. Inside a TEXT block only ENDTEXT is recognised.
LineClass classifyLine(FileRun& run, std::string_view& firstWord);

/// True for a comment line: the first word begins with "*" or is the whole word NOTE.
bool isCommentLine(std::string_view firstWord);

/// True when the first word is the whole word TEXT.
bool isTextStart(std::string_view firstWord);

}  // namespace zarvel::format
