// The lines of a source file as the modes read it: whole lines, CR LF read as LF, ended by
// the end of the file or a Ctrl-Z, with everything from the Ctrl-Z on kept as it was.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "system/files.h"

namespace zarvel::app {

/// One line as read: the text given to the core (its newline a LF) and its line end in the
/// file.
struct SourceLine {
  std::string_view text;  ///< ends in '\n' when the line has a line end
  size_t returns = 0;     ///< carriage returns of that line end before its LF (1 for CR LF)
};

/// Reading one source, block by block; a line longer than the buffer makes it grow.
struct SourceLines {
  system::RawInput input;
  std::vector<char> buffer;    ///< bytes read; kPadding readable bytes past `end`
  size_t start = 0;            ///< first byte not yet taken
  size_t end = 0;              ///< bytes held
  bool atEnd = false;          ///< nothing more to read from the input
  bool stopped = false;        ///< a Ctrl-Z was met at `end`: the rest is the tail
  bool failed = false;         ///< a read failed
  bool returnRunEnds = false;  ///< every carriage return in a row before a LF is line end
  int64_t readOffset = 0;      ///< bytes read from the input so far
};

/// Starts reading the input, opened by the caller.
void beginSource(SourceLines& source);

/*
** nextLine: the next line, through its LF (a CR before it dropped, or with returnRunEnds the
** whole run of CRs before it) or up to a Ctrl-Z or the end of the input. Its text stays valid
** until the next call, with kPadding readable bytes behind it. Gives false when no line is
** left. A read error counts as the end and sets `failed`.
*/
/// Takes the next line; false at the end of the lines.
bool nextLine(SourceLines& source, SourceLine& line);

/// Reads ahead until `limit` bytes not yet taken are held, or the input ends; gives them.
/// They are the next lines nextLine takes, their line ends as read.
std::string_view holdAhead(SourceLines& source, size_t limit);

/// Raw byte position of the input just after the lines taken.
int64_t sourcePosition(const SourceLines& source);

/// Moves the reads of an input that can be read anywhere to raw byte `position`, the start of a
/// line, as if the lines before it were taken: the reads are those reading on to it would make.
/// False when the input refuses; the lines end then, with `failed` set.
bool seekSource(SourceLines& source, int64_t position);

/// Gives the bytes from the Ctrl-Z on, piece by piece, after the last line; empty at the end.
std::string_view nextTailPiece(SourceLines& source);

}  // namespace zarvel::app
