#include "run/start.h"

#include <string_view>

#include "console/console.h"
#include "format/output_line.h"
#include "run/break_key.h"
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

void takeCommandWords(int argc, char** argv) {
  for (int word = 1; word < argc; ++word) {
    if (nameCount() >= kMaxNames) return;
    addName(argv[word]);
  }
}

}  // namespace

void startProgram(int argc, char** argv) {
  console::startConsole();
  writeBanner();
  if (!armBreakHandler()) fatalExit(kExitBreakHandler);
  format::fillIndentSpaces();
  if (argc > 1) {
    takeCommandWords(argc, argv);
    runList(nullptr);
  } else {
    console::writeText("Usage: ZARVEL [filespec1 ... filespecN]\r\n\n");
    interactiveMode();
  }
  fatalExit(kExitOk);
}

}  // namespace zarvel::run
