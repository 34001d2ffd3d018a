#include "app/interactive.h"

#include <array>
#include <string>
#include <string_view>

#include "app/file_list.h"
#include "app/names.h"
#include "app/program.h"
#include "system/console.h"

namespace zarvel::app {
namespace {

// An answer is one line read into 128 bytes; its last character, the line feed of a typed
// line, is removed whatever it is.
constexpr size_t kAnswerCapacity = 128;

std::string readAnswer() {
  std::array<char, kAnswerCapacity> buffer;
  size_t length = system::readLine(buffer.data(), buffer.size());
  if (length > 0) --length;
  return {buffer.data(), length};
}

bool isAccepted(int key) {
  return key == 'y' || key == 'Y' || key == 'n' || key == 'N' || key == 13;
}

bool isYes(int key) {
  return key == 'y' || key == 'Y';
}

// Asks for the output name of the one input: the answer, or the default when it is empty.
std::string askOutputName(const FileList& list, std::string_view inputAnswer) {
  std::string fallback = defaultOutputName(
      inputAnswer.starts_with('@') ? std::string_view(list.listFileName) : inputAnswer);
  system::writeText("\rOutput file (ENTER for %s): ", {std::string_view(upperCased(fallback))});
  std::string answer = readAnswer();
  return answer.empty() ? fallback : answer;
}

// Asks the two option questions, but those an option of the command line has answered.
void askOptions(format::Options& options, const Answered& answered) {
  if (!answered.indent) {
    system::writeText("\rIndent output file (ENTER for YES): ");
    int indent = askKey();
    options.indentOutput = isYes(indent) || indent == 13;
  }
  if (!answered.comments) {
    system::writeText(answered.indent ? "\rRemove comments (ENTER for NO): "
                                      : "\n\rRemove comments (ENTER for NO): ");
    options.removeComments = isYes(askKey());
  }
  if (!answered.indent || !answered.comments) system::writeText("\n\r");
}

}  // namespace

int askKey() {
  int key = system::readKey();
  while (key != -1 && !isAccepted(key))
    key = system::readKey();
  if (key != -1) system::writeChar(static_cast<unsigned char>(key));
  return key;
}

ExitCode interactiveMode(PassFiles& files, format::Options& options, const Answered& answered) {
  system::writeText("\rInput file (ENTER to quit): ");
  std::string answer = readAnswer();
  if (system::consoleMuted()) return kExitAborted;
  if (answer.empty()) return kExitOk;
  FileList list;
  ExitCode code = addName(list, answer);
  if (code != kExitOk) return code;
  bool single = list.names.size() == 1;
  std::string output = single ? askOutputName(list, answer) : std::string();
  if (system::consoleMuted()) return kExitAborted;
  askOptions(options, answered);
  if (system::consoleMuted()) return kExitAborted;
  if (single) return processFile(files, list.names.front(), output, options);
  return runList(files, list, options);
}

}  // namespace zarvel::app
