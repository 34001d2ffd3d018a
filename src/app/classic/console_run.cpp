/*
 * Takes a parsed command line from banner to exit code. Its settings become the format options and
 * the line-end flags of one PassFiles shared by the whole run. Names are gathered into a complete
 * FileList before the first file is processed; without names, the questions take over.
 */
#include "app/classic/console_run.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/classic/break_key.h"
#include "app/classic/file_pass.h"
#include "app/classic/interactive.h"
#include "app/pipeline/file_list.h"
#include "app/settings/file_options.h"
#include "app/version.h"
#include "system/console.h"
#include "system/workers.h"

namespace zarvel::app {
namespace {

constexpr std::string_view kBanner = "ZARVEL " ZARVEL_VERSION " (8086)";

void writeBanner() {
  for (char c : kBanner)
    system::writeChar(static_cast<unsigned char>(c));
  system::writeText("\r\n\n");
}

// Stops at the first name that fails, so runWords returns that code with no file processed.
ExitCode addNames(FileList& list, const std::vector<std::string>& words) {
  for (const std::string& word : words) {
    ExitCode code = addName(list, word);
    if (code != kExitOk) return code;
  }
  return kExitOk;
}

ExitCode runWords(const CommandLine& line) {
  auto files = std::make_unique<PassFiles>();
  files->lineFeedEnds = line.settings.lineEnds == LineEnds::Lf;
  files->keepLineEnds = line.settings.lineEnds == LineEnds::Keep;
  files->jobs = system::jobCount(line.jobs);
  format::Options options = resolveOptions({&line.settings}, format::Options{}).options;
  options.layout.holdBack = true;
  format::ProjectCommands commands = commandsOf({&line.settings});
  // The options keep only a pointer, so `commands` must outlive the calls below.
  options.commands = &commands;
  if (line.names.empty()) {
    system::writeText("Usage: ZARVEL [filespec1 ... filespecN]\r\n\n");
    // Having a value, even false, counts as answered: with indentOutput set, only the comments
    // question is left.
    return interactiveMode(
        *files, options,
        {line.settings.indentOutput.has_value(), line.settings.removeComments.has_value()});
  }
  FileList list;
  ExitCode code = addNames(list, line.names);
  if (code != kExitOk) return code;
  return runList(*files, list, options);
}

}  // namespace

ExitCode runClassic(const CommandLine& line) {
  writeBanner();
  if (!armBreakHandler()) return kExitBreakHandler;
  return runWords(line);
}

}  // namespace zarvel::app
