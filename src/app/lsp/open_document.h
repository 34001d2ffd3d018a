// One document the client has open, with what the core said about its text.
#pragma once

#include <cstdint>
#include <string>

#include "app/lsp/analysis.h"
#include "app/lsp/documents.h"
#include "app/settings/editorconfig.h"
#include "app/settings/headers.h"
#include "format/commands.h"
#include "format/options.h"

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

}  // namespace zarvel::app::lsp
