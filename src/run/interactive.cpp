/*
 * Turns console answers into a filled name list, an output name and the options, then runs the
 * list. interactiveMode adds the first answer before asking more, because the output question
 * depends on nameCount afterwards. The chosen name travels in format::outputNameBuffer and the two
 * choices in options; both are settled before runList starts.
 */
#include "run/interactive.h"

#include <array>
#include <string>
#include <string_view>

#include "console/console.h"
#include "format/file_pass.h"
#include "run/exit.h"
#include "run/file_list.h"
#include "run/list_file.h"

namespace zarvel::run {
namespace {

// An answer is one line read into 128 bytes; its last character, the line feed of a typed
// line, is removed whatever it is.
constexpr size_t kAnswerCapacity = 128;

std::string_view readAnswer(std::array<char, kAnswerCapacity>& buffer) {
  size_t length = console::readLine(buffer.data(), buffer.size());
  if (length > 0) --length;
  return {buffer.data(), length};
}

bool isAccepted(int key) { return key == 'y' || key == 'Y' || key == 'n' || key == 'N' || key == 13; }

bool isYes(int key) { return key == 'y' || key == 'Y'; }

std::string defaultOutputName(std::string_view answer) {
  // For a list file the base is its name as opened, so addName must have read it first: "@jobs"
  // gives jobs.CLP and, cut at the first dot, jobs.OUT.
  std::string base = answer.starts_with('@') ? listFileName() : std::string(answer);
  std::ptrdiff_t dot = findText(base, ".", 0);
  if (dot != -1) base.resize(static_cast<size_t>(dot));
  return base + ".OUT";
}

std::string capitals(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// Asks for the output name of the one input; leaves the chosen name in outputNameBuffer.
void askOutputName(std::string_view inputAnswer) {
  std::string fallback = defaultOutputName(inputAnswer);
  format::outputNameBuffer = fallback;
  // The capitals are for display only; Enter takes the fallback as typed. The temporary string
  // lives until this statement ends, so the view stays valid during the call.
  console::writeText("\rOutput file (ENTER for %s): ", {std::string_view(capitals(fallback))});
  std::array<char, kAnswerCapacity> buffer;
  std::string_view answer = readAnswer(buffer);
  format::outputNameBuffer = answer.empty() ? fallback : std::string(answer);
}

void askOptions() {
  console::writeText("\rIndent output file (ENTER for YES): ");
  int indent = askKey();
  options.indentOutput = isYes(indent) || indent == 13;
  console::writeText("\n\rRemove comments (ENTER for NO): ");
  // Enter gives 13, which isYes rejects, so here it means NO; the question above accepts it
  // explicitly.
  options.removeComments = isYes(askKey());
  console::writeText("\n\r");
}

}  // namespace

int askKey() {
  int key = console::readKey();
  while (!isAccepted(key)) key = console::readKey();
  console::writeChar(static_cast<unsigned char>(key));
  return key;
}

void interactiveMode() {
  console::writeText("\rInput file (ENTER to quit): ");
  std::array<char, kAnswerCapacity> buffer;
  std::string_view answer = readAnswer(buffer);
  if (answer.empty()) return;
  addName(answer);
  // A list file that yields exactly one name counts as single too.
  bool single = nameCount() == 1;
  if (single) askOutputName(answer);
  askOptions();
  runList(single ? &format::outputNameBuffer : nullptr);
}

}  // namespace zarvel::run
