// --stdout: each result written to standard output.
#include <string_view>

#include "app/modes/mode_work.h"

namespace zarvel::app::modes {
namespace {

void write(FileWork& work) {
  putOut(work.run, work.out);
}

ExitCode finishFile(FileWork& work, FindingLines& /*findings*/) {
  flushOut(work, true);
  return kExitOk;
}

}  // namespace

const ModeWriter kStdoutWriter{
    .line = addResultLine, .tail = addResult, .write = write, .finish = finishFile};

}  // namespace zarvel::app::modes
