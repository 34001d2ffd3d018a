// The language server: takes the messages of a client one by one and gives the messages to
// send back, with no console, file or exit of its own.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/lsp/open_document.h"
#include "app/lsp/settings.h"
#include "format/commands.h"

namespace zarvel::app::lsp {

/// Everything the server keeps between messages.
struct Server {
  std::vector<std::string> words;  ///< the command words: the defaults of the settings
  Settings settings;
  Encoding encoding = Encoding::Utf16;
  bool initialized = false;
  bool shutdownAsked = false;
  bool exited = false;
  int exitStatus = 1;                             ///< once exited
  bool watchFiles = false;                        ///< the client can be asked to watch files
  std::map<std::string, OpenDocument> documents;  ///< by URI
  std::set<std::string> named;                    ///< the .editorconfig problems warned of
  std::string out;                                ///< framed messages to send, in order
};

/// Starts the server with the command words it was given (after the program's name).
void startServer(Server& server, const std::vector<std::string>& words);

/// Handles the body of one message; what is to be sent goes to `server.out`. Never throws.
void handleMessage(Server& server, std::string_view body);

/// Answers a frame that could not be taken (`fault` says why) with a parse error.
void answerFault(Server& server, std::string_view fault);

/// The exit status at the end of the input: 0 after a shutdown request, else 1.
int statusAtEnd(const Server& server);

}  // namespace zarvel::app::lsp
