// The exit codes of the program and their messages.
#pragma once

#include <string>
#include <string_view>

namespace zarvel::app {

/// What ends the program, mostly its exit status. In the classic mode 4 and 5 are only ever
/// printed as warnings; the modes of today's workflows end with 4 when a file has a finding or
/// would change, and every mode ends with 64 on a command line it cannot use.
enum ExitCode : int {
  kExitOk = 0,
  kExitInputOpen = 1,
  kExitOutputOpen = 2,
  kExitOutputWrite = 3,
  kWarnMismatched = 4,
  kWarnUnbalanced = 5,
  kExitAborted = 6,
  kExitBreakHandler = 7,
  kExitNoMemory = 8,
  kExitListOpen = 9,
  kExitInputRead = 10,    ///< ends with status 1
  kExitListRead = 11,     ///< ends with status 9
  kExitStdoutWrite = 12,  ///< standard output refused a write: ends with status 3
  kExitFindings = 4,
  kExitUsage = 64,
};

/// The message of a code from 1 to 12; empty for 0.
std::string_view messageText(int code);

/// The exit status the program ends with for the code: a read error ends as its file's open
/// error would (1 for an input, 9 for a list file), a failed write to standard output as one to
/// an output file (3), every other code is its own status.
int exitStatus(ExitCode code);

/// The line that tells a failure on standard error in the modes: "zarvel: " and the code's
/// message without its leading line ends, then ": " and the name when there is one.
std::string errorLine(ExitCode code, std::string_view name = {});

/// Prints the code's message as an indented warning line.
void printWarning(int code);

}  // namespace zarvel::app
