// Findings as one line each in the GNU form that editors and CI log viewers read
// ("NAME:LINE: error: MESSAGE"), as GitHub workflow commands, or gathered for a SARIF log.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "app/settings/command_line.h"
#include "format/file_state.h"
#include "format/findings.h"
#include "format/line.h"
#include "format/options.h"

namespace zarvel::app {

struct SarifLog;

/// Where the finding lines of one file go, and what was said about it so far.
struct FindingLines {
  std::string_view name;  ///< the file as named in the lines
  FindingsFormat format = FindingsFormat::Gnu;
  SarifLog* sarif = nullptr;  ///< FindingsFormat::Sarif: the log the findings join
  bool toStandardError = true;
  bool quiet = false;        ///< count the findings but print nothing
  int64_t count = 0;         ///< findings of this file
  uint32_t namedKinds = 0;   ///< the format::kindsNamed of the file's findings so far
  bool writeFailed = false;  ///< standard output could not take a line
};

/// The finding as a GitHub workflow command ("::error file=NAME,line=N::MESSAGE", escaped as
/// GitHub reads it; no line for a finding without one), with its line end.
std::string githubLine(std::string_view name, const format::FindingText& finding);

/// Says, in the format of the lines, that the file would be re-indented (not a finding).
void reportChange(FindingLines& lines);

/// The sink that prints each core finding of a file as its line.
format::FindingSink findingSink(FindingLines& lines);

/// Ends the file's findings with its format::unbalancedText, when it has one: the line for the
/// counts that differ in a way no other line named (two ELSEs in one IF, a TEXT block left
/// open).
void finishFindings(FindingLines& lines, const format::FileState& state, format::Dialect dialect);

}  // namespace zarvel::app
