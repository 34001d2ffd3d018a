// What the language server keeps between messages, apart from the entry points that feed it,
// so that the handlers of its methods can take it without reaching back into them.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/lsp/documents.h"
#include "app/lsp/open_document.h"
#include "app/lsp/settings.h"
#include "app/lsp/workspace_index.h"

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
  WorkspaceIndex index;                           ///< the names of the workspace's files
  bool progressWanted = false;  ///< the building of the index is to be shown to the client
  bool progressShown = false;   ///< and has been begun
};

}  // namespace zarvel::app::lsp
