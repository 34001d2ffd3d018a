// The modern dialect: routines, classes, sequences, SWITCH, preprocessor branches, embedded C,
// block comments, continuation lines and several statements on one line.
#pragma once

#include <string_view>

#include "format/file_state.h"
#include "format/line.h"
#include "format/options.h"

namespace zarvel::format {

/// Formats one line in the modern dialect; the contract is that of formatLine. A continuation
/// line keeps its leading blanks less those its statement's first line lost (prefix spaces are
/// added when that line moved right), so contentStart may lie inside its leading blanks.
LineResult formatModernLine(FileState& state, const Options& options, std::string_view line,
                            const FindingSink& sink);

/// Reports the structures of the modern dialect still open at the end of the file.
void finishModernFile(FileState& state, const FindingSink& sink);

}  // namespace zarvel::format
