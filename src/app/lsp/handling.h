// What the handlers of the server's methods share: the messages they send (answers, errors,
// notifications), the document and the position a request names, and the client's settings.
#pragma once

#include <string>
#include <string_view>

#include "app/lsp/json.h"
#include "app/lsp/server_state.h"

namespace zarvel::app::lsp {

// The error codes of JSON-RPC and of the protocol.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kInternalError = -32603;
constexpr int kNotInitialized = -32002;

/// Sends a message.
void send(Server& server, const Json& message);

/// Answers the request `id` with its result.
void answer(Server& server, const Json& id, Json result);

/// Answers the request `id` with a result given as JSON text (one written faster than a Json
/// value could be).
void answerWithText(Server& server, const Json& id, std::string_view result);

/// Answers the request `id` (null where it cannot be told) with an error.
void refuse(Server& server, const Json& id, int code, std::string_view message);

/// Sends a notification.
void notify(Server& server, std::string_view method, Json params);

/// Writes a warning to the client's log.
void warn(Server& server, const std::string& text);

/// The URI of the text document the parameters name; empty when they name none.
std::string uriOf(const Json& params);

/// The open document a request is about; answers the request with an error when there is none.
OpenDocument* documentFor(Server& server, const Json& id, const Json& params);

/// The position a request names; answers it with an error when it names none.
bool positionFor(Server& server, const Json& id, const Json& params, Position& position);

/// Applies the client's settings object (nullptr: none) after the command words, and warns of
/// each setting it cannot apply.
void applyClientSettings(Server& server, const Json* object);

}  // namespace zarvel::app::lsp
