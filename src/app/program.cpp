#include "app/program.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/break_key.h"
#include "app/command_words.h"
#include "app/interactive.h"
#include "app/run_files.h"
#include "app/version.h"
#include "system/console.h"
#include "system/platform.h"

namespace zarvel::app {
namespace {

constexpr std::string_view kBanner = "ZARVEL " ZARVEL_VERSION " (8086)";

void writeBanner() {
  for (char c : kBanner)
    system::writeChar(static_cast<unsigned char>(c));
  system::writeText("\r\n\n");
}

// The words behind the program's name: as the shell prepared them, or split and expanded
// here from the raw command line where no shell does that.
std::vector<std::string> commandWordsOf(int argc, char** argv) {
  std::string line;
  if (system::platform::rawCommandLine(line)) {
    return commandWords(line, system::platform::listDirectory);
  }
  return std::vector<std::string>(argv + 1, argv + argc);
}

ExitCode takeCommandWords(FileList& list, const std::vector<std::string>& words) {
  for (const std::string& word : words) {
    ExitCode code = addName(list, word);
    if (code != kExitOk) return code;
  }
  return kExitOk;
}

ExitCode runWords(const std::vector<std::string>& words) {
  auto files = std::make_unique<PassFiles>();
  format::Options options;
  if (words.empty()) {
    system::writeText("Usage: ZARVEL [filespec1 ... filespecN]\r\n\n");
    return interactiveMode(*files, options);
  }
  FileList list;
  ExitCode code = takeCommandWords(list, words);
  if (code != kExitOk) return code;
  return runList(*files, list, options);
}

// The one end of the program: the code's message, then the console put back.
int endProgram(ExitCode code) {
  system::finishConsole();
  if (code != kExitOk) system::writeText("%s", {messageText(code)});
  system::finishConsole();
  return exitStatus(code);
}

}  // namespace

ExitCode runList(PassFiles& files, const FileList& list, const format::Options& options) {
  files.runFiles = runFilesOf(list);
  for (const std::string& name : list.names) {
    ExitCode code = processFile(files, name, {}, options);
    if (code != kExitOk) return code;
  }
  return kExitOk;
}

int runProgram(int argc, char** argv) {
  system::startConsole();
  writeBanner();
  if (!armBreakHandler()) return endProgram(kExitBreakHandler);
  return endProgram(runWords(commandWordsOf(argc, argv)));
}

}  // namespace zarvel::app
