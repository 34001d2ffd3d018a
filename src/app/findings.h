// Findings as one line each in the GNU form that editors and CI log viewers read:
// "NAME:LINE: error: MESSAGE".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "format/file_state.h"
#include "format/line.h"

namespace zarvel::app {

/// Where the finding lines of one file go, and what was said about it so far.
struct FindingLines {
  std::string_view name;  ///< the file as named in the lines
  bool toStandardError = true;
  bool quiet = false;           ///< count the findings but print nothing
  int64_t count = 0;            ///< findings of this file
  bool structureNamed = false;  ///< a line named an unclosed or unopened structure
  bool writeFailed = false;     ///< standard output could not take a line
};

/// The finding line of one core finding, with its line end.
std::string findingLine(std::string_view name, const format::Finding& finding);

/// The line for counts that do not balance, naming the counts that differ, with its line end.
std::string unbalancedLine(std::string_view name, const format::FileStats& stats);

/// The sink that prints each core finding of a file as its line.
format::FindingSink findingSink(FindingLines& lines);

/// Ends the file's findings: the line for counts that do not balance when the verdict says so
/// and no line named an unclosed or unopened structure.
void finishFindings(FindingLines& lines, const format::FileStats& stats);

}  // namespace zarvel::app
