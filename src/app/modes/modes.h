// The four modes of today's workflows: --check, --diff, --stdout and -i. They read each file
// whole through the formatting core and print findings in the GNU form, with no classic console.
#pragma once

#include "app/pipeline/status.h"
#include "app/settings/command_line.h"

namespace zarvel::app {

/*
** runMode: runs the mode of `line` over its names ("-" standard input, folders the files under
** them that end in one of its extensions, "@list" the names of a list file, no names standard
** input), less those --exclude leaves out. Prints findings, diffs, results, the summaries of
** --check and -i, and errors on standard error ("zarvel: MESSAGE: NAME", or "zarvel: NAME: No
** such file or directory").
** --check, --diff and -i go on past a file they cannot take; the others stop at it. Gives 0, 4
** when a file would change (--check, --diff) or has a finding, or the code of the first error
** (1, 2, 3, 6, 8, 9).
*/
/// Runs one of the four modes and gives its exit code.
ExitCode runMode(const CommandLine& line);

}  // namespace zarvel::app
