// The four modes of today's workflows: --check, --diff, --stdout and -i. They read each file
// whole through the formatting core and print findings in the GNU form, with no classic console.
#pragma once

#include "app/options.h"
#include "app/status.h"

namespace zarvel::app {

/*
** runMode: runs the mode of `line` over its names ("-" standard input, folders the .prg files
** under them, "@list" the names of a list file, no names standard input). Prints findings,
** diffs, results and the errors that end the run ("zarvel: MESSAGE: NAME" on standard error).
** Gives 0, 4 when a file would change (--check, --diff) or has a finding, or the code of the
** error that ended the run (1, 2, 3, 6, 8, 9).
*/
/// Runs one of the four modes and gives its exit code.
ExitCode runMode(const CommandLine& line);

}  // namespace zarvel::app
