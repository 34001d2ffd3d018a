// The life of the server: initialize and its capabilities, shutdown and exit.
#include <string>
#include <utility>
#include <vector>

#include "app/lsp/handling.h"
#include "app/lsp/methods.h"
#include "app/version.h"
#include "format/characters.h"

namespace zarvel::app::lsp {
namespace {

// The files a client that can watch them is asked to report besides .editorconfig: headers, and
// the other files of the folder walk.
constexpr const char* kHeaderFiles = "**/*.{ch,CH}";

// A missing list, or one that is no array, gives false, which leaves initialize with UTF-16.
bool offersUtf8(const Json& params) {
  const Json* encodings =
      memberOf(memberOf(memberOf(&params, "capabilities"), "general"), "positionEncodings");
  if (encodings == nullptr || !encodings->is_array()) return false;
  for (const Json& encoding : *encodings) {
    if (textOf(&encoding) == "utf-8") return true;
  }
  return false;
}

// The type is tested before get<bool>, which throws on a value that is no boolean.
bool isTrue(const Json* value) {
  return value != nullptr && value->is_boolean() && value->get<bool>();
}

// The paths of the workspace folders: those of workspaceFolders, else of rootUri, else rootPath.
std::vector<std::string> foldersOf(const Json& params) {
  std::vector<std::string> folders;
  const Json* listed = memberOf(&params, "workspaceFolders");
  // An array settles the matter even when it is empty or holds no file URI: rootUri and rootPath
  // are then not read. A null or absent member falls through to them.
  if (listed != nullptr && listed->is_array()) {
    for (const Json& folder : *listed) {
      std::string path = pathOfUri(textOf(memberOf(&folder, "uri")));
      if (!path.empty()) folders.push_back(std::move(path));
    }
    return folders;
  }
  std::string path = pathOfUri(textOf(memberOf(&params, "rootUri")));
  // rootPath is already a plain path, so it does not go through pathOfUri.
  if (path.empty()) path = textOf(memberOf(&params, "rootPath"));
  if (!path.empty()) folders.push_back(std::move(path));
  return folders;
}

// The files of the folder walk: "**/*.{prg,PRG,hb,HB}" for its extensions less the headers.
std::string programFiles(const std::vector<std::string>& extensions) {
  std::string glob;
  for (const std::string& extension : extensions) {
    // Headers have their own pattern in kHeaderFiles, so a second one here would cover them twice.
    if (extension == "ch") continue;
    std::string upper = extension;
    for (char& c : upper)
      c = format::upperCase(c);
    glob += (glob.empty() ? "" : ",") + extension + "," + upper;
  }
  // Without extensions the result is empty rather than a pattern with empty braces, and
  // initialized then adds no watcher for it.
  return glob.empty() ? std::string() : "**/*.{" + glob + "}";
}

Json capabilities(const Server& server) {
  Json capabilities = Json::object();
  capabilities["positionEncoding"] = server.encoding == Encoding::Utf8 ? "utf-8" : "utf-16";
  for (const Method& method : kMethods) {
    if (method.announced == nullptr) continue;
    // Indexing by JSON pointer creates the objects on the way, so "/textDocumentSync/openClose"
    // and "/textDocumentSync/change" end up in one object. Rows that share a whole pointer, as
    // didOpen and didClose do, overwrite each other and must announce the same value.
    capabilities[Json::json_pointer(std::string(method.capability))] = method.announced();
  }
  return capabilities;
}

}  // namespace

void initialize(Server& server, const Json& id, const Json& params) {
  // Has to be set before capabilities() is called below, which announces the encoding from it.
  server.encoding = offersUtf8(params) ? Encoding::Utf8 : Encoding::Utf16;
  const Json* watch =
      memberOf(memberOf(memberOf(&params, "capabilities"), "workspace"), "didChangeWatchedFiles");
  const Json* dynamic = memberOf(watch, "dynamicRegistration");
  server.watchFiles = isTrue(dynamic);
  server.progressWanted =
      isTrue(memberOf(memberOf(memberOf(&params, "capabilities"), "window"), "workDoneProgress"));
  server.initialized = true;
  // The answer is written before the settings are applied, so warnings about them follow it in the
  // output.
  answer(server, id,
         {{"capabilities", capabilities(server)},
          {"serverInfo", {{"name", "zarvel"}, {"version", ZARVEL_VERSION}}}});
  applyClientSettings(server, memberOf(&params, "initializationOptions"));
  // Comes after applyClientSettings, because the index takes its line settings from the result.
  startIndex(server.index, foldersOf(params), server.settings.line);
}

void initialized(Server& server, const Json& /*id*/, const Json& /*params*/) {
  // A client that did not offer dynamic registration in initialize is sent no request.
  if (!server.watchFiles) return;
  Json watchers =
      Json::array({{{"globPattern", "**/.editorconfig"}}, {{"globPattern", kHeaderFiles}}});
  std::string programs = programFiles(server.settings.line.extensions);
  if (!programs.empty()) watchers.push_back({{"globPattern", programs}});
  Json registration = {{"id", "zarvel-files"},
                       {"method", "workspace/didChangeWatchedFiles"},
                       {"registerOptions", {{"watchers", std::move(watchers)}}}};
  // This is a request from the server, so it carries an id of its own, which the client's response
  // will repeat.
  send(server, {{"jsonrpc", "2.0"},
                {"id", "zarvel-watch"},
                {"method", "client/registerCapability"},
                {"params", {{"registrations", Json::array({registration})}}}});
}

void shutdownServer(Server& server, const Json& id, const Json& /*params*/) {
  // Remembered for exitServer, which picks the exit status by it.
  server.shutdownAsked = true;
  answer(server, id, nullptr);
}

void exitServer(Server& server, const Json& /*id*/, const Json& /*params*/) {
  // Only records the end and its status in the server's state; nothing is sent, since exit is a
  // notification.
  server.exited = true;
  server.exitStatus = server.shutdownAsked ? 0 : 1;
}

}  // namespace zarvel::app::lsp
