// The classic run from the command line: the banner, the break handler, then the names given
// or, without any, the questions.
#pragma once

#include "app/pipeline/status.h"
#include "app/settings/command_line.h"

namespace zarvel::app {

/// Writes the banner, arms the break key's handler and processes the names of the command line
/// into their .OUT files, or asks for them when there are none. Gives the code that ends the
/// run: kExitBreakHandler when the handler cannot be armed.
ExitCode runClassic(const CommandLine& line);

}  // namespace zarvel::app
