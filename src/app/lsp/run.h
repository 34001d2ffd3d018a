// The language server as the program runs it: messages from standard input, answers to
// standard output, until the client says exit or the input ends.
#pragma once

#include <string>
#include <vector>

namespace zarvel::app::lsp {

/// Serves the client on standard input and output with the command words as its defaults;
/// gives the exit status: 0 after shutdown and exit, or at the end of input after shutdown;
/// 1 for exit without shutdown, the end of input before it, or output that cannot be written.
int runServer(const std::vector<std::string>& words);

}  // namespace zarvel::app::lsp
