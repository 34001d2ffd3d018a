// The formatting of one line: the heart of the program, shared by every mode that formats.
#pragma once

#include <cstddef>
#include <string_view>

#include "format/file_state.h"
#include "format/nesting.h"

namespace zarvel::format {

/// What the core decided for one line.
struct LineResult {
  bool written = true;      ///< false for a comment line that is left out
  size_t prefix = 0;        ///< spaces written before the line's content
  size_t contentStart = 0;  ///< first byte of the line written behind the prefix
  bool verbatim = false;    ///< the line lies inside a TEXT block and is copied whole
  Mismatch mismatch;        ///< a closing keyword that did not match, if any
};

/// Formats one line of the file: `line` is the text as read, ending in its newline when it
/// has one. Numbers the line, recognises it, moves the level, checks its structures, samples
/// the levels and starts a TEXT block; the output line is `prefix` spaces followed by
/// line.substr(contentStart), unless it is not written.
LineResult formatLine(FileState& state, const Options& options, std::string_view line);

/// Ends the file: TOTAL LINES is the number of lines formatted.
void finishFile(FileState& state);

/// True when the keyword counts of the file do not balance.
bool judgeUnbalanced(const FileStats& stats);

}  // namespace zarvel::format
