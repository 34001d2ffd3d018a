// Indentation and output lines: each line re-indented by three spaces per level.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "format/file_run.h"

namespace zarvel::format {

/// 257 spaces and a NUL, filled once at start; every indentation prefix is copied from it.
extern std::array<char, 258> indentSpaces;

/// Fills indentSpaces.
void fillIndentSpaces();

/// Length of the indentation prefix of a line of `contentLength` characters (after its leading
/// blanks) at `indentLevel`: 3 per level, cut so that the line stays within 255 characters.
size_t prefixLength(int64_t indentLevel, size_t contentLength);

/// Builds into out (room for 255 characters) the output line of inputLine and returns its
/// length: untouched inside a TEXT block, else without leading blanks and tabs and, when
/// indenting, behind its prefix. Both buffers must hold kPadding bytes more (see copyPadded).
size_t buildOutputLine(std::string_view inputLine, int64_t indentLevel, bool inTextBlock,
                       bool indentOutput, char* out);

/// Does the rest of a recognised line: moves the level, builds and writes the line (or drops a
/// comment line), checks its structures, samples the levels and starts a TEXT block. Ends the
/// program with code 3 when the write fails.
void emitLine(FileRun& run, const LineClass& lineClass, std::string_view firstWord);

}  // namespace zarvel::format
