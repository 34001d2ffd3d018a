// --show-style: no line is formatted; the settings in force for each file are printed.
#include <string>

#include "app/modes/mode_work.h"
#include "app/settings/project_settings.h"
#include "app/settings/style.h"

namespace zarvel::app::modes {
namespace {

// The settings as .editorconfig lines under the file's name; the line end when one is written
// on every line.
ExitCode showStyle(FileWork& work, FindingLines& /*findings*/) {
  std::string text = "[" + work.source.name + "]\n";
  if (work.options.dialect == format::Dialect::Classic) {
    text += "zarvel_dialect = classic\nindent_size = " + std::to_string(work.options.indentWidth) +
            "\n";
  } else {
    text += "zarvel_dialect = modern\n" + styleLines(work.options, work.noWidth) +
            commandLines(work.commands, work.run.headers.folders, work.run.headers.fileFolder);
  }
  if (work.ends != LineEnds::Keep) {
    text += std::string("end_of_line = ") + (work.ends == LineEnds::Crlf ? "crlf" : "lf") + "\n";
  }
  putOut(work.run, text);
  return work.run.outputFailed ? kExitOutputWrite : kExitOk;
}

}  // namespace

const ModeWriter kShowStyleWriter{.finish = showStyle};

}  // namespace zarvel::app::modes
