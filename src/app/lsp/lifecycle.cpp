// The life of the server: initialize and its capabilities, shutdown and exit.
#include "app/lsp/handling.h"
#include "app/lsp/methods.h"
#include "app/version.h"

namespace zarvel::app::lsp {
namespace {

// The files a client that can watch them is asked to report besides .editorconfig: headers.
constexpr const char* kHeaderFiles = "**/*.{ch,CH}";

bool offersUtf8(const Json& params) {
  const Json* encodings =
      memberOf(memberOf(memberOf(&params, "capabilities"), "general"), "positionEncodings");
  if (encodings == nullptr || !encodings->is_array()) return false;
  for (const Json& encoding : *encodings) {
    if (textOf(&encoding) == "utf-8") return true;
  }
  return false;
}

Json capabilities(const Server& server) {
  Json capabilities = Json::object();
  capabilities["positionEncoding"] = server.encoding == Encoding::Utf8 ? "utf-8" : "utf-16";
  for (const Method& method : kMethods) {
    if (method.announced == nullptr) continue;
    capabilities[Json::json_pointer(std::string(method.capability))] = method.announced();
  }
  return capabilities;
}

}  // namespace

void initialize(Server& server, const Json& id, const Json& params) {
  server.encoding = offersUtf8(params) ? Encoding::Utf8 : Encoding::Utf16;
  const Json* watch =
      memberOf(memberOf(memberOf(&params, "capabilities"), "workspace"), "didChangeWatchedFiles");
  const Json* dynamic = memberOf(watch, "dynamicRegistration");
  server.watchFiles = dynamic != nullptr && dynamic->is_boolean() && dynamic->get<bool>();
  server.initialized = true;
  answer(server, id,
         {{"capabilities", capabilities(server)},
          {"serverInfo", {{"name", "zarvel"}, {"version", ZARVEL_VERSION}}}});
  applyClientSettings(server, memberOf(&params, "initializationOptions"));
}

void initialized(Server& server, const Json& /*id*/, const Json& /*params*/) {
  if (!server.watchFiles) return;
  Json watchers =
      Json::array({{{"globPattern", "**/.editorconfig"}}, {{"globPattern", kHeaderFiles}}});
  Json registration = {{"id", "zarvel-files"},
                       {"method", "workspace/didChangeWatchedFiles"},
                       {"registerOptions", {{"watchers", std::move(watchers)}}}};
  send(server, {{"jsonrpc", "2.0"},
                {"id", "zarvel-watch"},
                {"method", "client/registerCapability"},
                {"params", {{"registrations", Json::array({registration})}}}});
}

void shutdownServer(Server& server, const Json& id, const Json& /*params*/) {
  server.shutdownAsked = true;
  answer(server, id, nullptr);
}

void exitServer(Server& server, const Json& /*id*/, const Json& /*params*/) {
  server.exited = true;
  server.exitStatus = server.shutdownAsked ? 0 : 1;
}

}  // namespace zarvel::app::lsp
