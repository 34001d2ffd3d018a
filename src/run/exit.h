// Every end of the program, its messages, and the small text search shared by the Parts.
#pragma once

#include <cstddef>
#include <string_view>

namespace zarvel::run {

/// Exit statuses of the program; 4 and 5 are only ever printed as warnings.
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
};

/// The message of a code from 1 to 9; empty for 0.
std::string_view messageText(int code);

/// Prints the code's message, if it has one, and ends the program with that code.
[[noreturn]] void fatalExit(int code);

/// Prints the code's message as an indented warning line and returns.
void printWarning(int code);

/// Position of the first occurrence of pattern in text at or after start (a negative start
/// counts as 0), or -1.
std::ptrdiff_t findText(std::string_view text, std::string_view pattern, std::ptrdiff_t start);

}  // namespace zarvel::run
