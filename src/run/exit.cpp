/*
 * Maps exit codes to messages and either ends the program with one or prints it as a warning; a
 * plain forward text search stands beside them.
 */
#include "run/exit.h"

#include <array>

#include "console/console.h"

namespace zarvel::run {
namespace {

// The position is the ExitCode value, so the order must follow that enum.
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

}  // namespace

std::string_view messageText(int code) {
  if (code < 0 || code >= static_cast<int>(kMessageText.size())) return {};
  return kMessageText[static_cast<size_t>(code)];
}

void fatalExit(int code) {
  if (code != kExitOk) console::writeText("%s", {messageText(code)});
  console::endProgram(code);
}

void printWarning(int code) { console::writeText("\n\r   %s", {messageText(code)}); }

std::ptrdiff_t findText(std::string_view text, std::string_view pattern, std::ptrdiff_t start) {
  size_t from = start < 0 ? 0 : static_cast<size_t>(start);
  for (size_t at = from; at < text.size(); ++at) {
    // Near the end substr yields fewer characters than the pattern, which compare unequal, so no
    // separate bound is needed. An empty pattern matches at once if start lies inside the text.
    if (text.substr(at, pattern.size()) == pattern) return static_cast<std::ptrdiff_t>(at);
  }
  return -1;
}

}  // namespace zarvel::run
