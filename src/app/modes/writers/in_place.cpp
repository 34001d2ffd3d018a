// -i: each result written to a replacement of its file, which takes the file's place when it
// differs and has no finding (or --force); the run ends with a summary.
#include <string>

#include "app/modes/mode_work.h"
#include "system/files.h"

namespace zarvel::app::modes {
namespace {

void write(FileWork& work) {
  if (!work.writeFailed &&
      !system::writeBytes(work.replacement->file, work.out.data(), work.out.size())) {
    work.writeFailed = true;
  }
}

bool open(FileWork& work, const std::string& path) {
  return system::openInPlace(*work.replacement, path);
}

ExitCode finishFile(FileWork& work, FindingLines& findings) {
  flushOut(work, true);
  if (work.writeFailed) return kExitOutputWrite;
  if (!work.changed || (findings.count > 0 && !work.run.line.force)) {
    system::abandonOutput(*work.replacement);
    work.run.heldBack += work.changed ? 1 : 0;
  } else if (!system::commitOutput(*work.replacement)) {
    return kExitOutputWrite;
  } else {
    ++work.run.rewritten;
  }
  return kExitOk;
}

// The summary on standard error (unless -q), e.g. "zarvel: 2 files re-indented; 1 left as it
// is because of findings (--force rewrites it)", a part that is zero left out.
void finishRun(RunState& run) {
  if (run.line.quiet || (run.rewritten == 0 && run.heldBack == 0)) return;
  std::string summary = "zarvel: ";
  if (run.rewritten > 0) summary += counted(run.rewritten, "file", "files") + " re-indented";
  if (run.heldBack > 0) {
    bool one = run.heldBack == 1;
    summary += run.rewritten > 0 ? "; " + std::to_string(run.heldBack)
                                 : counted(run.heldBack, "file", "files");
    summary += one ? " left as it is because of findings (--force rewrites it)"
                   : " left as they are because of findings (--force rewrites them)";
  }
  system::writeStandardError(summary + "\n");
}

}  // namespace

const ModeWriter kInPlaceWriter{.line = addResultLine,
                                .tail = addResult,
                                .write = write,
                                .open = open,
                                .finish = finishFile,
                                .finishRun = finishRun};

}  // namespace zarvel::app::modes
