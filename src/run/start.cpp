#include "run/start.h"

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/platform.h"
#include "format/output_line.h"
#include "run/break_key.h"
#include "run/command_words.h"
#include "run/exit.h"
#include "run/file_list.h"
#include "run/interactive.h"

namespace zarvel::run {
namespace {

constexpr std::string_view kBanner = "ZARVEL 3.8 (8086)";

// Capacity of the list of names.
constexpr size_t kMaxNames = 255;

void writeBanner() {
  for (char c : kBanner) console::writeChar(static_cast<unsigned char>(c));
  console::writeText("\r\n\n");
}

// The words behind the program's name: as the shell prepared them, or split and expanded
// here from the raw command line where no shell does that.
std::vector<std::string> commandWordsOf(int argc, char** argv) {
  std::string line;
  if (console::platform::rawCommandLine(line)) {
    return commandWords(line, console::platform::listDirectory);
  }
  return std::vector<std::string>(argv + 1, argv + argc);
}

void takeCommandWords(const std::vector<std::string>& words) {
  for (const std::string& word : words) {
    if (nameCount() >= kMaxNames) return;
    addName(word);
  }
}

}  // namespace

void startProgram(int argc, char** argv) {
  console::startConsole();
  writeBanner();
  if (!armBreakHandler()) fatalExit(kExitBreakHandler);
  format::fillIndentSpaces();
  std::vector<std::string> words = commandWordsOf(argc, argv);
  if (!words.empty()) {
    takeCommandWords(words);
    runList(nullptr);
  } else {
    console::writeText("Usage: ZARVEL [filespec1 ... filespecN]\r\n\n");
    interactiveMode();
  }
  fatalExit(kExitOk);
}

}  // namespace zarvel::run
