// The program's entry: banner, break handler, the command words, and the end.
#pragma once

namespace zarvel::run {

/// Runs the whole program on the command words (argv[1] onwards). Does not return.
[[noreturn]] void startProgram(int argc, char** argv);

}  // namespace zarvel::run
