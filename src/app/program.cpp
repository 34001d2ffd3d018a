/*
 * Gathers the command words, has them parsed into one CommandLine, and sends control down a single
 * path: usage error, help or version, the language server, a mode, or the classic run. The order
 * of those tests is part of the behaviour, since a line may satisfy several of them. The codes of
 * the modes and the classic run pass through exitStatus, while the server's status is returned as
 * it comes. Only the classic run has its final message printed here, by endProgram.
 */
#include "app/program.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/classic/console_run.h"
#include "app/lsp/run.h"
#include "app/modes/modes.h"
#include "app/pipeline/status.h"
#include "app/settings/command_line.h"
#include "app/settings/command_words.h"
#include "app/settings/mode_table.h"
#include "app/version.h"
#include "system/command_line.h"
#include "system/console.h"
#include "system/files.h"

namespace zarvel::app {
namespace {

// The words behind the program's name: as the shell prepared them, or split and expanded
// here from the raw command line where no shell does that.
std::vector<std::string> commandWordsOf(int argc, char** argv) {
  // Filled only where rawCommandLine returns true; argv is then not read at all.
  std::string line;
  if (system::rawCommandLine(line)) {
    return expandCommandLine(line, system::listDirectory);
  }
  // Skips the program's name in argv[0], so argc must be at least 1 for the range to be valid.
  return std::vector<std::string>(argv + 1, argv + argc);
}

// The help before the modes that format.
constexpr std::string_view kHelpStart =
    "Usage: zarvel [OPTION]... [NAME]...\n"
    "Re-indent xBase programs (.PRG) by their control structures and check that every\n"
    "closing keyword matches. Without a mode each NAME is written to NAME.OUT as ZARVEL\n"
    "always did; without names it asks. NAME may be @LIST (the names in LIST.CLP); in the\n"
    "modes also a folder (its .prg, .hb and .ch files) or - (standard input, with --stdout,\n"
    "--check or --diff).\n"
    "\n"
    "Modes (at most one):\n";

// The help after the modes that format, up to the modes that format nothing.
constexpr std::string_view kHelpOptions =
    "\n"
    "Options:\n"
    "      --no-indent      do not indent the lines\n"
    "      --remove-comments  leave comment lines out\n"
    "      --indent=N       N spaces per level, 0 to 8 (default 3)\n"
    "      --line-ends=crlf|lf|keep  line ends written (classic: crlf; modes: keep\n"
    "                       each line's own)\n"
    "      --dialect=classic|modern  the keywords recognised (default: classic without a\n"
    "                       mode, modern in the modes)\n"
    "      --verbatim-commands=WORD,...  modern: words that open a block copied whole\n"
    "      --block-commands=OPEN:CLOSE,...  modern: the project's own structures\n"
    "  -I, --include-dir=DIR  modern: a folder of the headers (repeatable)\n"
    "      --stdin-name=PATH  name of standard input in messages and for .editorconfig\n"
    "      --lsp            serve editors as a language server on standard input and\n"
    "                       output; the options after it are its default settings\n"
    "      --force          with -i, rewrite files that have findings too\n"
    "      --findings-format=gnu|github|sarif  findings as GNU lines, GitHub workflow\n"
    "                       commands, or (--check) one SARIF log on standard output\n"
    "      --lines=FIRST:LAST  change only these lines of the one file (repeatable)\n"
    "      --exclude=GLOB   leave out the files of a folder as .gitignore does: GLOB at\n"
    "                       any depth, DIR/ folders only, /GLOB from the folder named\n"
    "                       (* within a part, ** across; repeatable)\n"
    "      --force-exclude  leave out the names given that --exclude matches too\n"
    "      --extensions=LIST  the endings of the files a folder stands for, in any case\n"
    "                       (default prg,hb,ch; repeatable)\n"
    "  -j, --jobs=N         threads for a large file (default: one per processor, up to 8)\n"
    "  -q, --quiet          print no findings\n"
    "  -h, --help           print this text\n"
    "  -V, --version        print the version and the licence\n"
    "\n"
    "House style of the modern dialect, in the modes (also as .editorconfig properties):\n"
    "      --case-labels=aligned|indented   CASE at the column of DO CASE, or one in\n"
    "      --routine-body=indented|flush    routine bodies one level in, or at column 0\n"
    "      --routine-return=body|flush      a routine's last RETURN at the body's level\n"
    "      --directives=keep|column0|code   preprocessor lines as written, at 0, or at the\n"
    "                       code's level\n"
    "      --blank-lines=empty|keep         lines of blanks emptied or kept\n"
    "      --indent-style=space|tab         spaces, or one tab a level\n"
    "      --tab-width=N    columns of a tab in the lines read, 1 to 16 (default 8, or\n"
    "                       .editorconfig's indent_size where it sets no tab_width)\n"
    "      --style=fixed|infer  infer: settings not given read from each file\n";

// The help after the modes that format nothing.
constexpr std::string_view kHelpEnd =
    "\n"
    "In the modes, .editorconfig files give indent_size, end_of_line, zarvel_dialect and the\n"
    "house style unless an option does, and findings read NAME:LINE: error: MESSAGE.\n"
    "\n"
    "Exit status: 0 done; 4 a file would change (--check, --diff) or has a finding (modes);\n"
    "1 input, 2 output, 3 write, 9 list file error; 6 aborted; 64 bad command line.\n"
    "\n"
    "Examples:\n"
    "  zarvel main                    main.PRG -> main.OUT\n"
    "  zarvel --check src             list the files under src that would change\n"
    "  zarvel --diff main.prg | patch -p0\n"
    "  zarvel -q --stdout - < a.prg   filter, as editors run it\n"
    "  zarvel -i *.prg                rewrite in place\n";

// The text of --help: the modes' lines as their table gives them.
std::string helpText() {
  // The order of the pieces matters: kHelpStart ends with the heading of the modes, so the lines
  // of the formatting modes must follow it directly. Both calls read the mode table, so the modes
  // are not listed by hand in the texts here.
  return std::string(kHelpStart) + modeHelpLines(true) + std::string(kHelpOptions) +
         modeHelpLines(false) + std::string(kHelpEnd);
}

// Joined by the compiler from adjacent literals, so ZARVEL_VERSION must be a string literal and
// not a variable.
constexpr std::string_view kVersion = "zarvel " ZARVEL_VERSION
                                      "\n"
                                      "Licence: MIT <https://opensource.org/licenses/MIT>\n";

// The problem is passed bare: the program's name before it, the line end after it and the hint to
// --help are added here.
void writeUsageError(const std::string& problem) {
  system::writeStandardError("zarvel: " + problem + "\nTry 'zarvel --help'.\n");
}

// The one end of the program: the code's message, then the console put back.
int endProgram(ExitCode code) {
  // finishConsole runs before the message and again after it, so it has to bear being called twice
  // in one run.
  system::finishConsole();
  if (code != kExitOk) system::writeText("%s", {messageText(code)});
  system::finishConsole();
  // The message above uses the code itself, the status its folded form: kExitInputRead (10) prints
  // its own read error but ends the program with 1.
  return exitStatus(code);
}

}  // namespace

// The early returns are ordered by rank: a bad command line beats everything, then help and
// version, then the server, then the modes, and what is left is the classic run.
int runProgram(int argc, char** argv) {
  std::vector<std::string> words = commandWordsOf(argc, argv);
  CommandLine line = parseCommandLine(words);
  system::startConsole();
  // Tested before help, so a line with both --help and an unknown option gives the usage error and
  // status 64. No file has been touched by this function at this point.
  if (!line.error.empty()) {
    writeUsageError(line.error);
    return kExitUsage;
  }
  if (line.help || line.version) {
    // Help wins when both help and version are asked for. The result of the write is checked so
    // that a refused write is not reported as success: the failure is told on standard error and
    // the status is 3, from kExitStdoutWrite (12).
    if (system::writeStandardOutput(line.help ? helpText() : std::string(kVersion))) return kExitOk;
    system::writeStandardError(errorLine(kExitStdoutWrite));
    return exitStatus(kExitStdoutWrite);
  }
  // Notes, such as a block opener named twice, do not stop the run. They go to standard error
  // because standard output may carry the formatted text of a mode or the server's replies.
  for (const std::string& note : line.notes)
    system::writeStandardError(note);
  // This must come before the classic run: parsing refuses --lsp together with a mode, so a server
  // line has Mode::Classic and would otherwise fall through to runClassic.
  if (line.server) {
    // The server is handed the command words and not the parsed line, and its result is already a
    // status, so it does not go through exitStatus.
    int status = lsp::runServer(words);
    system::finishConsole();
    return status;
  }
  if (line.mode != Mode::Classic) {
    // No message is printed for the code here, unlike in endProgram; only its status is worked
    // out.
    ExitCode code = runMode(line);
    system::finishConsole();
    return exitStatus(code);
  }
  return endProgram(runClassic(line));
}

}  // namespace zarvel::app
