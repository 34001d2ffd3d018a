#include "app/classic/interactive.h"

#include <string>
#include <string_view>

#include "app/classic/file_pass.h"
#include "app/pipeline/file_list.h"
#include "app/pipeline/names.h"
#include "app/pipeline/run_files.h"
#include "system/console.h"

namespace zarvel::app {
namespace {

// An answer is one line, whatever its length; its last character, the line feed of a typed
// line, is removed whatever it is.
std::string readAnswer() {
  std::string answer;
  if (system::readLine(answer) > 0) answer.pop_back();
  return answer;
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
  system::writeText("\rOutput file (ENTER for %s): ",
                    {std::string_view(system::shownText(upperCased(fallback)))});
  std::string answer = readAnswer();
  return answer.empty() ? fallback : answer;
}

// As askKeyOrEnd, but the end of a redirected input counts as Enter (and is echoed as such).
int askKey() {
  int key = askKeyOrEnd();
  if (key != system::kKeyEnd) return key;
  system::writeChar(13);
  return 13;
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

int askKeyOrEnd() {
  int key = system::readKey();
  while (key >= 0 && !isAccepted(key))
    key = system::readKey();
  if (key >= 0) system::writeChar(static_cast<unsigned char>(key));
  return key;
}

ExitCode interactiveMode(PassFiles& files, format::Options& options, const Answered& answered) {
  system::writeText("\rInput file (ENTER to quit): ");
  std::string answer = readAnswer();
  if (system::abortRequested()) return kExitAborted;
  if (answer.empty()) return kExitOk;
  FileList list;
  ExitCode code = addName(list, answer);
  if (code != kExitOk) return code;
  bool single = list.names.size() == 1;
  std::string output = single ? askOutputName(list, answer) : std::string();
  if (system::abortRequested()) return kExitAborted;
  askOptions(options, answered);
  if (system::abortRequested()) return kExitAborted;
  files.runFiles = runFilesOf(list);
  if (single) return processFile(files, list.names.front(), output, options);
  return runList(files, list, options);
}

}  // namespace zarvel::app
