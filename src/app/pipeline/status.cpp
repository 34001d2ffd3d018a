/*
 * Turns an exit code into the text shown for it and into the status the process ends with. Codes 0
 * to 9 index the message table directly; the codes above that have separate texts, and exitStatus
 * folds them onto the status of a related failure. errorLine and printWarning both draw on
 * messageText.
 */
#include "app/pipeline/status.h"

#include <array>

#include "system/console.h"

namespace zarvel::app {
namespace {

// The position in the table is the code itself, so the entries must keep the order of ExitCode.
constexpr std::array<std::string_view, 10> kMessageText = {
    "",
    "\nCouldn't open input file",
    "\nCouldn't open output file",
    "\nError writing output file",
    "Mismatched control structures",
    "Non-balanced control structures",
    "\rZARVEL aborted by user",
    "\nCouldn't install interrupt handler",
    "\nCouldn't allocate memory for file list",
    "\nCouldn't open .CLP file",
};

// The read errors, which the classic program took for the end of the file.
constexpr std::array<std::string_view, 2> kReadErrorText = {
    "\nError reading input file",
    "\nError reading .CLP file",
};

}  // namespace

std::string_view messageText(int code) {
  if (code == kExitStdoutWrite) return "\nError writing standard output";
  if (code == kExitInputRead || code == kExitListRead) {
    // The read errors are 10 and 11, so the index is 0 or 1; the two codes must stay adjacent.
    return kReadErrorText[static_cast<size_t>(code - kExitInputRead)];
  }
  if (code < 0 || code >= static_cast<int>(kMessageText.size())) return {};
  return kMessageText[static_cast<size_t>(code)];
}

int exitStatus(ExitCode code) {
  if (code == kExitInputRead) return kExitInputOpen;
  if (code == kExitListRead) return kExitListOpen;
  if (code == kExitStdoutWrite) return kExitOutputWrite;
  return code;
}

std::string errorLine(ExitCode code, std::string_view name) {
  std::string_view message = messageText(code);
  while (!message.empty() && (message.front() == '\n' || message.front() == '\r')) {
    message.remove_prefix(1);
  }
  std::string line = "zarvel: " + std::string(message);
  if (!name.empty()) line.append(": ").append(name);
  return line + "\n";
}

void printWarning(int code) {
  system::writeText("\n\r   %s", {messageText(code)});
}

}  // namespace zarvel::app
