// --check: no result is written; a file that would change is named with the findings, and the
// run ends with the SARIF log and a summary.
#include <string>

#include "app/modes/mode_work.h"
#include "system/files.h"

namespace zarvel::app::modes {
namespace {

ExitCode finishFile(FileWork& work, FindingLines& findings) {
  if (work.changed) reportChange(findings);
  return kExitOk;
}

// The SARIF log, and the summary on standard error (unless -q), e.g. "zarvel: 2 files would be
// re-indented; 3 findings in 1 file", a part that is zero left out.
void finishRun(RunState& run) {
  if (run.line.findingsFormat == FindingsFormat::Sarif) putOut(run, sarifText(run.sarif));
  if (run.line.quiet || (run.changedFiles == 0 && run.findings == 0)) return;
  std::string summary = "zarvel: ";
  if (run.changedFiles > 0) {
    summary += counted(run.changedFiles, "file", "files") + " would be re-indented";
  }
  if (run.findings > 0) {
    if (run.changedFiles > 0) summary += "; ";
    summary += counted(run.findings, "finding", "findings") + " in " +
               counted(run.filesWithFindings, "file", "files");
  }
  system::writeStandardError(summary + "\n");
}

}  // namespace

const ModeWriter kCheckWriter{.finish = finishFile, .finishRun = finishRun};

}  // namespace zarvel::app::modes
