// The methods the server handles: one row each in one table, which names the method's handler
// and what the server announces of it in its answer to initialize. A method is added as its
// row here and its handler in the file of its area.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/lsp/json.h"
#include "app/lsp/server_state.h"

namespace zarvel::app::lsp {

/// Handles one message of a method: `id` is the request's (null for a notification). A handler
/// answers each request it is given once; a fault it throws is answered as the request's error.
using Handler = void (*)(Server& server, const Json& id, const Json& params);

/// Whether a method is a request, which is answered, or a notification, which is not.
enum class Kind : uint8_t { Request, Notification };

/// When a method is handled: while the server runs (after initialize, before a shutdown), as the
/// first request only, or at any time as a request or a notification.
enum class Phase : uint8_t { Running, First, Always };

/// One method of the protocol.
struct Method {
  std::string_view name;
  Kind kind;
  Handler handler;
  std::string_view capability = {};  ///< where the capabilities announce it, as a JSON pointer
                                     ///< (several methods may share an object); empty: nowhere
  Json (*announced)() = nullptr;     ///< the value announced there
  Phase phase = Phase::Running;
};

// The life of the server (lifecycle.cpp).

/// Reads the client's capabilities, applies its settings and answers with the server's
/// capabilities: the position encoding and what the rows of kMethods announce.
void initialize(Server& server, const Json& id, const Json& params);

/// Asks the client to report changes of the .editorconfig files and headers, where it can.
void initialized(Server& server, const Json& id, const Json& params);

/// Answers, and refuses every request after it.
void shutdownServer(Server& server, const Json& id, const Json& params);

/// Ends the server: its exit status is 0 after a shutdown request, else 1.
void exitServer(Server& server, const Json& id, const Json& params);

// The documents open in the client and the files they read (document_sync.cpp); each change
// publishes the diagnostics of the documents it concerns.

/// Opens a document.
void didOpen(Server& server, const Json& id, const Json& params);

/// Changes an open document's text, in full or in ranges.
void didChange(Server& server, const Json& id, const Json& params);

/// Closes a document and takes its diagnostics back.
void didClose(Server& server, const Json& id, const Json& params);

/// A file saved: an .editorconfig file or a header is read again.
void didSave(Server& server, const Json& id, const Json& params);

/// The client's settings changed.
void didChangeConfiguration(Server& server, const Json& id, const Json& params);

/// Files changed on disk: .editorconfig files and headers are read again.
void didChangeWatchedFiles(Server& server, const Json& id, const Json& params);

// Formatting (formatting.cpp): edits of the leading blanks of lines.

/// Formats the whole document.
void formatting(Server& server, const Json& id, const Json& params);

/// Formats the lines of a range.
void rangeFormatting(Server& server, const Json& id, const Json& params);

/// Formats the line Enter finished.
void onTypeFormatting(Server& server, const Json& id, const Json& params);

// The structure of a document (structure.cpp).

/// Answers with the folding ranges.
void foldingRange(Server& server, const Json& id, const Json& params);

/// Answers with the routines and classes.
void documentSymbol(Server& server, const Json& id, const Json& params);

/// Answers with the keywords of the structure at a position.
void documentHighlight(Server& server, const Json& id, const Json& params);

// Code actions (code_actions.cpp).

/// The kind of the fixes of single findings, and of the action that fixes the whole document
/// without asking (on saving): its formatting.
inline constexpr std::string_view kQuickFixKind = "quickfix";
inline constexpr std::string_view kFixAllKind = "source.fixAll.zarvel";

/// Answers with the quick fixes of the findings on the lines of the range, the document's
/// formatting where lines of the range would move, and the formatting as the fix of the whole
/// document, as far as the kinds the client asks for allow.
void codeAction(Server& server, const Json& id, const Json& params);

// Navigation through the workspace (navigation.cpp): the open documents first, then the files
// of the index.

/// Answers with the routines, classes and methods whose names hold the query's letters in
/// their order, case-blind.
void workspaceSymbol(Server& server, const Json& id, const Json& params);

/// Answers with the places that declare the name under the position.
void definition(Server& server, const Json& id, const Json& params);

/// Answers with the uses of the name under the position in every file.
void references(Server& server, const Json& id, const Json& params);

/// Every method the server handles; one not here is answered as unknown, or passed over as a
/// notification.
inline constexpr Method kMethods[] = {
    {"initialize", Kind::Request, initialize, {}, nullptr, Phase::First},
    {"initialized", Kind::Notification, initialized},
    {"shutdown", Kind::Request, shutdownServer},
    {"exit", Kind::Notification, exitServer, {}, nullptr, Phase::Always},

    {"textDocument/didOpen", Kind::Notification, didOpen, "/textDocumentSync/openClose",
     [] { return Json(true); }},
    {"textDocument/didChange", Kind::Notification, didChange, "/textDocumentSync/change",
     [] { return Json(2); }},  // incremental
    {"textDocument/didClose", Kind::Notification, didClose, "/textDocumentSync/openClose",
     [] { return Json(true); }},
    {"textDocument/didSave", Kind::Notification, didSave, "/textDocumentSync/save",
     [] {
       return Json{{"includeText", false}};
     }},
    {"workspace/didChangeConfiguration", Kind::Notification, didChangeConfiguration},
    {"workspace/didChangeWatchedFiles", Kind::Notification, didChangeWatchedFiles},

    {"textDocument/formatting", Kind::Request, formatting, "/documentFormattingProvider",
     [] { return Json(true); }},
    {"textDocument/rangeFormatting", Kind::Request, rangeFormatting,
     "/documentRangeFormattingProvider", [] { return Json(true); }},
    // Enter typed in a terminal arrives as a carriage return, and some clients send the key
    // they read rather than the character they inserted.
    {"textDocument/onTypeFormatting", Kind::Request, onTypeFormatting,
     "/documentOnTypeFormattingProvider",
     [] {
       return Json{{"firstTriggerCharacter", "\n"}, {"moreTriggerCharacter", Json::array({"\r"})}};
     }},

    {"textDocument/foldingRange", Kind::Request, foldingRange, "/foldingRangeProvider",
     [] { return Json(true); }},
    {"textDocument/documentSymbol", Kind::Request, documentSymbol, "/documentSymbolProvider",
     [] { return Json(true); }},
    {"textDocument/documentHighlight", Kind::Request, documentHighlight,
     "/documentHighlightProvider", [] { return Json(true); }},

    {"textDocument/codeAction", Kind::Request, codeAction, "/codeActionProvider",
     [] {
       return Json{{"codeActionKinds", Json::array({kQuickFixKind, kFixAllKind})}};
     }},
    {"workspace/symbol", Kind::Request, workspaceSymbol, "/workspaceSymbolProvider",
     [] { return Json(true); }},
    {"textDocument/definition", Kind::Request, definition, "/definitionProvider",
     [] { return Json(true); }},
    {"textDocument/references", Kind::Request, references, "/referencesProvider",
     [] { return Json(true); }},
};

}  // namespace zarvel::app::lsp
