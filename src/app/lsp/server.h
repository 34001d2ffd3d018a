// The language server: takes the messages of a client one by one and gives the messages to
// send back, with no console, file or exit of its own.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/lsp/analysis.h"
#include "app/lsp/documents.h"
#include "app/lsp/settings.h"
#include "app/modes/editorconfig.h"
#include "app/modes/headers.h"
#include "format/commands.h"

namespace zarvel::app::lsp {

/// One document the client has open, with what the core said about its text.
struct OpenDocument {
  Document document;
  std::string path;  ///< the file it stands for; empty for an untitled document
  int64_t version = 0;
  EditorSettings editor;  ///< what its .editorconfig files say
  format::Options options;
  format::ProjectCommands commands;  ///< the project's commands `options` points at
  HeaderShelf headers;               ///< the headers its lines include, as read
  Analysis analysis;
};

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

/// Takes the body of one message; what is to be sent goes to `server.out`. Never throws.
void takeMessage(Server& server, std::string_view body);

/// Answers a frame that could not be taken (`fault` says why) with a parse error.
void takeFault(Server& server, std::string_view fault);

/// The exit status at the end of the input: 0 after a shutdown request, else 1.
int statusAtEnd(const Server& server);

}  // namespace zarvel::app::lsp
