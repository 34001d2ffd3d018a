// Interactive mode: the questions asked when the program is started without command words.
#pragma once

#include "app/classic/file_pass.h"
#include "app/pipeline/status.h"
#include "format/options.h"

namespace zarvel::app {

/// Waits for one of y, Y, n, N or Enter (13), echoes it and returns it; other keys are
/// dropped without output. -1 when the run is being aborted, system::kKeyEnd without echo at
/// the end of a redirected input.
int askKeyOrEnd();

/// Which option questions the command line has already answered.
struct Answered {
  bool indent = false;
  bool comments = false;
};

/// Asks for the input file (or "@" list file), the output file when the answer adds exactly
/// one name, and the option questions not already answered; then runs the names. An empty
/// first answer processes nothing. Gives the code that ends the run.
ExitCode interactiveMode(PassFiles& files, format::Options& options, const Answered& answered);

}  // namespace zarvel::app
