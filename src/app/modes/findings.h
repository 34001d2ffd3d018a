// Findings as one line each in the GNU form that editors and CI log viewers read:
// "NAME:LINE: error: MESSAGE".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "format/file_state.h"
#include "format/line.h"

namespace zarvel::app {

/// Where the finding lines of one file go, and what was said about it so far.
struct FindingLines {
  std::string_view name;  ///< the file as named in the lines
  bool toStandardError = true;
  bool quiet = false;        ///< count the findings but print nothing
  int64_t count = 0;         ///< findings of this file
  uint32_t namedKinds = 0;   ///< bit k: a line named a structure of kind k left open or
                             ///< closing nothing
  bool writeFailed = false;  ///< standard output could not take a line
  std::vector<std::string>* collected = nullptr;  ///< when set, the lines go here, unprinted
};

/// The finding line of one core finding, with its line end.
std::string findingLine(std::string_view name, const format::Finding& finding);

/// The line for counts that do not balance, naming the counts that differ and that no line
/// explained (`namedKinds` as in FindingLines), with its line end.
std::string unbalancedLine(std::string_view name, const format::FileStats& stats,
                           uint32_t namedKinds = 0);

/// The sink that prints each core finding of a file as its line.
format::FindingSink findingSink(FindingLines& lines);

/// Ends the file's findings: when the verdict of the file says its structures do not balance,
/// the line for the counts that differ in a way no other line named (two ELSEs in one IF, a
/// TEXT block left open), so that every such file has at least one finding.
void finishFindings(FindingLines& lines, const format::FileState& state, format::Dialect dialect);

}  // namespace zarvel::app
