// The program: help, the command words parsed, the choice of a face to run, and the end.
#pragma once

namespace zarvel::app {

/// Runs the whole program on the command words (argv[1] onwards) and gives its exit status,
/// once the last message is written and the console is put back.
int runProgram(int argc, char** argv);

}  // namespace zarvel::app
