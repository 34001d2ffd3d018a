// What the core needs to know of a line too long to hold: gathered from all its bytes as they
// stream past, in constant memory.
#pragma once

#include <cstdint>
#include <string_view>

#include "format/recognition.h"

namespace zarvel::format {

/// The facts of one line, and the state of the scan that gathers them.
struct LineFacts {
  int64_t length = 0;         ///< characters, its newline included (CR LF counts once)
  int64_t leadingBlanks = 0;  ///< blanks and tabs at its start
  LineWords words;            ///< its first word, and after DO its second, as readWords takes them
  bool commentEnd = false;    ///< "*/" occurs in it
  PragmaScan pragma;          ///< the reading of it as a text pragma, from its first word on
  bool ended = false;         ///< its newline was seen
  // The scan's state.
  bool inLeadingBlanks = true;
  bool afterStar = false;
  bool pendingReturn = false;  ///< a carriage return that may be the start of CR LF
  uint8_t wordState = 0;       ///< 0 before the first word, 1 in it, 2 before the second, 3 in it,
                               ///< 4 past the words
};

/// Scans more of the line: the characters of its head as the text file gave them, then the
/// raw bytes of its rest (a CR LF at its end counts as its one newline). Nothing after the
/// newline is looked at.
void scanLine(LineFacts& facts, std::string_view bytes);

/// Ends the scan at the end of the input: a carriage return still pending is a character.
void endLineScan(LineFacts& facts);

}  // namespace zarvel::format
