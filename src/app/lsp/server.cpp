#include "app/lsp/server.h"

#include <exception>

#include "app/lsp/handling.h"
#include "app/lsp/json.h"
#include "app/lsp/methods.h"

namespace zarvel::app::lsp {
namespace {

const Method* methodNamed(std::string_view name) {
  for (const Method& method : kMethods) {
    if (method.name == name) return &method;
  }
  return nullptr;
}

// Handles a message of a method as the state of the server allows: before initialize only that
// request, after a shutdown nothing, and exit at any time. A request of a method the server
// does not handle is answered as unknown; such a notification is passed over.
void handleMethod(Server& server, std::string_view name, bool isRequest, const Json& id,
                  const Json& params) {
  const Method* method = methodNamed(name);
  if (method != nullptr && method->phase == Phase::Always) {
    method->handler(server, id, params);
    return;
  }
  bool known = method != nullptr && (method->kind == Kind::Request) == isRequest;
  if (!server.initialized) {
    if (known && method->phase == Phase::First) {
      method->handler(server, id, params);
    } else if (isRequest) {
      refuse(server, id, kNotInitialized, "the server is not initialized");
    }
  } else if (server.shutdownAsked) {
    if (isRequest) refuse(server, id, kInvalidRequest, "the server is shutting down");
  } else if (!known) {
    if (isRequest)
      refuse(server, id, kMethodNotFound, "unknown method '" + std::string(name) + "'");
  } else if (method->phase == Phase::First) {
    refuse(server, id, kInvalidRequest, std::string(name) + " was already received");
  } else {
    method->handler(server, id, params);
  }
}

void dispatch(Server& server, const Json& message) {
  if (!message.is_object()) {
    refuse(server, nullptr, kInvalidRequest, "a message must be an object");
    return;
  }
  const Json* idValue = memberOf(&message, "id");
  bool isRequest = idValue != nullptr;
  Json id = idValue != nullptr && (idValue->is_string() || idValue->is_number_integer() ||
                                   idValue->is_number_unsigned())
                ? *idValue
                : Json(nullptr);
  if (isRequest && id.is_null() && !idValue->is_null()) {
    refuse(server, nullptr, kInvalidRequest, "an id must be a number or a string");
    return;
  }
  const Json* methodValue = memberOf(&message, "method");
  if (methodValue == nullptr || !methodValue->is_string()) {
    // An answer to a request of the server's has a result or an error and no method.
    bool isAnswer =
        memberOf(&message, "result") != nullptr || memberOf(&message, "error") != nullptr;
    if (!isAnswer || !isRequest) refuse(server, id, kInvalidRequest, "a message needs a method");
    return;
  }
  static const Json kNoParams = Json::object();
  const Json* paramsValue = memberOf(&message, "params");
  handleMethod(server, methodValue->get_ref<const std::string&>(), isRequest, id,
               paramsValue != nullptr ? *paramsValue : kNoParams);
}

}  // namespace

void startServer(Server& server, const std::vector<std::string>& words) {
  // Clears documents and flags left from an earlier run.
  server = Server{};
  server.words = words;
  server.settings = settingsOf(words);
}

void handleMessage(Server& server, std::string_view body) {
  Json message = Json::parse(body, nullptr, false);
  if (message.is_discarded()) {
    refuse(server, nullptr, kParseError, "the message is not JSON");
    return;
  }
  size_t before = server.out.size();
  try {
    dispatch(server, message);
  } catch (const std::exception& error) {
    // Nothing of a message that failed half-way is sent but the error.
    server.out.resize(before);
    const Json* id = memberOf(&message, "id");
    bool plainId = id != nullptr && (id->is_string() || id->is_number());
    refuse(server, plainId ? *id : Json(nullptr), kInternalError, error.what());
  }
}

void answerFault(Server& server, std::string_view fault) {
  refuse(server, nullptr, kParseError, fault);
}

// For input that ends without an exit message; the status follows the same rule as there.
int statusAtEnd(const Server& server) {
  return server.shutdownAsked ? 0 : 1;
}

}  // namespace zarvel::app::lsp
