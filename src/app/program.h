// The program: banner, break handler, the command words, the run of the names, and the end.
#pragma once

#include "app/classic/file_pass.h"
#include "app/file_list.h"
#include "app/status.h"
#include "format/options.h"

namespace zarvel::app {

/// Processes every name of the list in order, each into its derived output name; stops at the
/// first file that ends the run and gives its code.
ExitCode runList(PassFiles& files, const FileList& list, const format::Options& options);

/// Runs the whole program on the command words (argv[1] onwards) and gives its exit status,
/// once the last message is written and the console is put back.
int runProgram(int argc, char** argv);

}  // namespace zarvel::app
