// Formats a whole file through the core, line by line, as the modes do: the bytes up to a
// Ctrl-Z, CR LF read as one newline, every line whole, each newline written as CR LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "format/file_state.h"
#include "format/line.h"
#include "format/options.h"

namespace zarvel::test {

/// What formatting one file gave.
struct DrivenFile {
  std::string output;                 ///< the output file's bytes
  std::vector<std::string> findings;  ///< one text per finding, in order
  format::FileState state;            ///< after finishFile
  size_t linesChanged = 0;            ///< lines whose text (line end aside) changed
};

/// The lines of a text file of these bytes, each with its newline when it has one.
std::vector<std::string> textLines(std::string_view bytes);

/// One finding as a sentence naming its lines.
std::string findingText(const format::Finding& finding);

/// Formats the bytes of one file with the options.
DrivenFile driveFile(std::string_view bytes, const format::Options& options);

}  // namespace zarvel::test
