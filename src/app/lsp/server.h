// The language server: takes the messages of a client one by one and gives the messages to
// send back, with no console, file or exit of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/lsp/server_state.h"

namespace zarvel::app::lsp {

/// Starts the server with the command words it was given (after the program's name).
void startServer(Server& server, const std::vector<std::string>& words);

/// Handles the body of one message; what is to be sent goes to `server.out`. Never throws.
void handleMessage(Server& server, std::string_view body);

/// Answers a frame that could not be taken (`fault` says why) with a parse error.
void answerFault(Server& server, std::string_view fault);

/// True when the server has work of its own to do between messages: the index to build.
bool hasWork(const Server& server);

/// Does a bounded part of that work; what is to be sent goes to `server.out`.
void doWork(Server& server);

/// The exit status at the end of the input: 0 after a shutdown request, else 1.
int statusAtEnd(const Server& server);

}  // namespace zarvel::app::lsp
