// Interactive mode: the questions asked when the program is started without command words.
#pragma once

namespace zarvel::run {

/// Waits for one of y, Y, n, N or Enter (13), echoes it and returns it; other keys are
/// dropped without output.
int askKey();

/// Asks for the input file (or "@" list file), the output file when the answer adds exactly
/// one name, and the two options; then runs the list. An empty first answer processes nothing.
void interactiveMode();

}  // namespace zarvel::run
