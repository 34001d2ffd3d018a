#include "app/lsp/server.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "app/lsp/framing.h"
#include "app/lsp/json.h"
#include "app/lsp/requests.h"
#include "app/settings/file_options.h"
#include "app/version.h"

namespace zarvel::app::lsp {
namespace {

// The error codes of JSON-RPC and of the protocol.
constexpr int kParseError = -32700;
constexpr int kInvalidRequest = -32600;
constexpr int kMethodNotFound = -32601;
constexpr int kInvalidParams = -32602;
constexpr int kInternalError = -32603;
constexpr int kNotInitialized = -32002;

constexpr int kMessageWarning = 2;

// The files a client that can watch them is asked to report besides .editorconfig: headers.
constexpr const char* kHeaderFiles = "**/*.{ch,CH}";

void send(Server& server, const Json& message) {
  appendFrame(server.out, bodyOf(message));
}

void answer(Server& server, const Json& id, Json result) {
  send(server, {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
}

// Answers with a result given as JSON text: the answer's members are written in the order of
// their names, so that the result comes last.
void answerWithText(Server& server, const Json& id, std::string_view result) {
  std::string body = bodyOf({{"jsonrpc", "2.0"}, {"id", id}, {"result", nullptr}});
  constexpr std::string_view kNull = "null}";
  body.replace(body.size() - kNull.size(), kNull.size() - 1, result);
  appendFrame(server.out, body);
}

void refuse(Server& server, const Json& id, int code, std::string_view message) {
  send(server, {{"jsonrpc", "2.0"},
                {"id", id},
                {"error", {{"code", code}, {"message", std::string(message)}}}});
}

void notify(Server& server, std::string_view method, Json params) {
  send(server,
       {{"jsonrpc", "2.0"}, {"method", std::string(method)}, {"params", std::move(params)}});
}

void warn(Server& server, const std::string& text) {
  notify(server, "window/logMessage", {{"type", kMessageWarning}, {"message", text}});
}

// One value of a setting: a flag, a string as it is, an integer in decimal, anything else its
// type's name in parentheses (which no option takes).
ClientSetting settingOf(const std::string& key, const Json& value) {
  ClientSetting setting{key, {}, false, false};
  if (value.is_boolean()) {
    setting.isFlag = true;
    setting.flag = value.get<bool>();
  } else if (value.is_string()) {
    setting.value = value.get_ref<const std::string&>();
  } else if (value.is_number_integer()) {
    int64_t number = 0;
    integerOf(&value, number);
    setting.value = std::to_string(number);
  } else {
    setting.value = std::string("(") + value.type_name() + ")";
  }
  return setting;
}

// The client's settings object as settings, in the order of its keys; an array stands for its
// key given once for each of its values, in order, as a repeated option.
std::vector<ClientSetting> settingsIn(const Json* object) {
  std::vector<ClientSetting> settings;
  if (object == nullptr || !object->is_object()) return settings;
  for (const auto& [key, value] : object->items()) {
    if (!value.is_array()) {
      settings.push_back(settingOf(key, value));
      continue;
    }
    for (const Json& each : value)
      settings.push_back(settingOf(key, each));
  }
  return settings;
}

void publish(Server& server, const std::string& uri, const OpenDocument& open) {
  Json params = {{"uri", uri}, {"diagnostics", diagnosticsOf(open, uri, server.encoding)}};
  params["version"] = open.version;
  notify(server, "textDocument/publishDiagnostics", std::move(params));
}

// Formats the document again with the options its settings give, and publishes its findings.
void refresh(Server& server, const std::string& uri, OpenDocument& open) {
  open.options = optionsFor(server.settings, open.editor, open.document.text);
  if (open.options.dialect == format::Dialect::Modern) {
    settleCommands(open.options, open.commands, open.headers, server.settings.line, open.editor,
                   open.path);
  }
  open.analysis = analyse(open.document.text, open.options);
  publish(server, uri, open);
}

// Reads the .editorconfig files of a document's file again; names each value they give that
// cannot be taken, once.
void readEditorConfig(Server& server, OpenDocument& open) {
  open.editor = open.path.empty() ? EditorSettings{} : editorSettingsFor(open.path);
  bool modern = optionsFor(server.settings, open.editor, {}).dialect == format::Dialect::Modern;
  for (const EditorProblem& problem : open.editor.problems) {
    if (problem.style && !modern) continue;
    std::string text = problemLine(open.path, problem);
    text.pop_back();
    if (server.named.insert(text).second) warn(server, text);
  }
}

// Formats every document again, its headers read again, and publishes its findings.
void refreshAll(Server& server, bool rereadEditorConfig) {
  for (auto& [uri, open] : server.documents) {
    if (rereadEditorConfig) readEditorConfig(server, open);
    forgetHeaders(open.headers);
    refresh(server, uri, open);
  }
}

// Formats again every document that may include one of the files, its headers read again, and
// publishes its findings.
void refreshIncluding(Server& server, const std::vector<std::string>& paths) {
  for (auto& [uri, open] : server.documents) {
    const HeaderShelf& headers = open.headers;
    bool includes = std::any_of(paths.begin(), paths.end(), [&headers](const std::string& path) {
      return mayBeHeader(headers, path);
    });
    if (!includes) continue;
    forgetHeaders(open.headers);
    refresh(server, uri, open);
  }
}

void applyClientSettings(Server& server, const Json* object) {
  std::vector<std::string> warnings;
  server.settings = settingsWithClient(server.words, settingsIn(object), warnings);
  for (const std::string& warning : warnings)
    warn(server, warning);
}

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
  return {{"positionEncoding", server.encoding == Encoding::Utf8 ? "utf-8" : "utf-16"},
          {"textDocumentSync",
           {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}}},
          {"documentFormattingProvider", true},
          {"documentRangeFormattingProvider", true},
          // Enter typed in a terminal arrives as a carriage return, and some clients send the
          // key they read rather than the character they inserted.
          {"documentOnTypeFormattingProvider",
           {{"firstTriggerCharacter", "\n"}, {"moreTriggerCharacter", Json::array({"\r"})}}},
          {"foldingRangeProvider", true},
          {"documentSymbolProvider", true},
          {"documentHighlightProvider", true}};
}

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

// Asks the client to report changes of the .editorconfig files and of the headers, where it can.
void initialized(Server& server) {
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

std::string uriOf(const Json& params) {
  return std::string(textOf(memberOf(memberOf(&params, "textDocument"), "uri")));
}

void didOpen(Server& server, const Json& params) {
  const Json* item = memberOf(&params, "textDocument");
  std::string uri(textOf(memberOf(item, "uri")));
  const Json* text = memberOf(item, "text");
  if (uri.empty() || text == nullptr || !text->is_string()) return;
  OpenDocument& open = server.documents[uri];
  open = OpenDocument{};
  open.document.text = text->get_ref<const std::string&>();
  indexLines(open.document);
  integerOf(memberOf(item, "version"), open.version);
  open.path = pathOfUri(uri);
  readEditorConfig(server, open);
  refresh(server, uri, open);
}

// One change: a range replaced, or without a range the whole text; false when it is neither.
bool changeOf(const Json& json, Change& change) {
  const Json* text = memberOf(&json, "text");
  if (text == nullptr || !text->is_string()) return false;
  change.text = text->get_ref<const std::string&>();
  const Json* range = memberOf(&json, "range");
  change.whole = range == nullptr;
  return change.whole || (positionOf(memberOf(range, "start"), change.start) &&
                          positionOf(memberOf(range, "end"), change.end));
}

void didChange(Server& server, const Json& params) {
  std::string uri = uriOf(params);
  auto found = server.documents.find(uri);
  const Json* changes = memberOf(&params, "contentChanges");
  if (found == server.documents.end() || changes == nullptr || !changes->is_array()) return;
  OpenDocument& open = found->second;
  std::vector<Change> taken;
  for (const Json& json : *changes) {
    Change change;
    if (changeOf(json, change)) taken.push_back(change);
  }
  applyChanges(open.document, taken, server.encoding);
  integerOf(memberOf(memberOf(&params, "textDocument"), "version"), open.version);
  refresh(server, uri, open);
}

void didClose(Server& server, const Json& params) {
  std::string uri = uriOf(params);
  if (server.documents.erase(uri) == 0) return;
  notify(server, "textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", Json::array()}});
}

bool namesEditorConfig(std::string_view uri) {
  return uri.ends_with("/.editorconfig") || uri == ".editorconfig";
}

// A file saved or changed on disk: an .editorconfig file applies to every document again; a
// header is read again for the documents that include it.
void filesChanged(Server& server, const std::vector<std::string>& uris) {
  std::vector<std::string> paths;
  for (const std::string& uri : uris) {
    if (namesEditorConfig(uri)) {
      refreshAll(server, true);
      return;
    }
    std::string path = pathOfUri(uri);
    if (!path.empty()) paths.push_back(std::move(path));
  }
  if (!paths.empty()) refreshIncluding(server, paths);
}

void didSave(Server& server, const Json& params) {
  filesChanged(server, {uriOf(params)});
}

void didChangeWatchedFiles(Server& server, const Json& params) {
  const Json* changes = memberOf(&params, "changes");
  if (changes == nullptr || !changes->is_array()) return;
  std::vector<std::string> uris;
  for (const Json& change : *changes)
    uris.emplace_back(textOf(memberOf(&change, "uri")));
  filesChanged(server, uris);
}

void didChangeConfiguration(Server& server, const Json& params) {
  const Json* settings = memberOf(memberOf(&params, "settings"), "zarvel");
  if (settings == nullptr) return;
  applyClientSettings(server, settings);
  refreshAll(server, false);
}

// The open document a request is about; answers the request with an error when there is none.
OpenDocument* documentFor(Server& server, const Json& id, const Json& params) {
  std::string uri = uriOf(params);
  auto found = server.documents.find(uri);
  if (found != server.documents.end()) return &found->second;
  refuse(server, id, kInvalidParams, "no open document '" + uri + "'");
  return nullptr;
}

// The position a request names; answers it with an error when it names none.
bool positionFor(Server& server, const Json& id, const Json& params, Position& position) {
  if (positionOf(memberOf(&params, "position"), position)) return true;
  refuse(server, id, kInvalidParams, "the request needs a position");
  return false;
}

void formatting(Server& server, const Json& id, const Json& params) {
  OpenDocument* open = documentFor(server, id, params);
  if (open == nullptr) return;
  answerWithText(server, id, editsOf(*open, 0, open->document.text.size(), false, server.encoding));
}

void rangeFormatting(Server& server, const Json& id, const Json& params) {
  OpenDocument* open = documentFor(server, id, params);
  if (open == nullptr) return;
  const Json* range = memberOf(&params, "range");
  Position start;
  Position end;
  if (!positionOf(memberOf(range, "start"), start) || !positionOf(memberOf(range, "end"), end)) {
    refuse(server, id, kInvalidParams, "the request needs a range");
    return;
  }
  const Document& document = open->document;
  // The range's lines: its end is exclusive, so an end at character 0 leaves that line out.
  size_t from = offsetOf(document, {start.line, 0}, server.encoding);
  Position stop = end.character > 0 ? Position{end.line + 1, 0} : Position{end.line, 0};
  if (end.line < 0) stop = {0, 0};
  size_t to = offsetOf(document, stop, server.encoding);
  answerWithText(server, id, editsOf(*open, from, to, true, server.encoding));
}

void onTypeFormatting(Server& server, const Json& id, const Json& params) {
  OpenDocument* open = documentFor(server, id, params);
  Position position;
  if (open == nullptr || !positionFor(server, id, params, position)) return;
  std::string_view typed = textOf(memberOf(&params, "ch"));
  if ((typed != "\n" && typed != "\r") || position.line < 1) {
    answer(server, id, Json::array());
    return;
  }
  const Document& document = open->document;
  size_t from = offsetOf(document, {position.line - 1, 0}, server.encoding);
  size_t to = offsetOf(document, {position.line, 0}, server.encoding);
  answerWithText(server, id, editsOf(*open, from, to, false, server.encoding));
}

void highlight(Server& server, const Json& id, const Json& params) {
  OpenDocument* open = documentFor(server, id, params);
  Position position;
  if (open == nullptr || !positionFor(server, id, params, position)) return;
  size_t offset = offsetOf(open->document, position, server.encoding);
  answer(server, id, highlightsOf(*open, offset, server.encoding));
}

// A request after initialize, by its method.
void request(Server& server, std::string_view method, const Json& id, const Json& params) {
  if (method == "shutdown") {
    server.shutdownAsked = true;
    answer(server, id, nullptr);
  } else if (method == "initialize") {
    refuse(server, id, kInvalidRequest, "initialize was already received");
  } else if (method == "textDocument/formatting") {
    formatting(server, id, params);
  } else if (method == "textDocument/rangeFormatting") {
    rangeFormatting(server, id, params);
  } else if (method == "textDocument/onTypeFormatting") {
    onTypeFormatting(server, id, params);
  } else if (method == "textDocument/documentHighlight") {
    highlight(server, id, params);
  } else if (method == "textDocument/foldingRange") {
    if (OpenDocument* open = documentFor(server, id, params)) {
      answer(server, id, foldsOf(*open));
    }
  } else if (method == "textDocument/documentSymbol") {
    if (OpenDocument* open = documentFor(server, id, params)) {
      answer(server, id, symbolsOf(*open, server.encoding));
    }
  } else {
    refuse(server, id, kMethodNotFound, "unknown method '" + std::string(method) + "'");
  }
}

// A notification after initialize, by its method; those not known are passed over.
void notification(Server& server, std::string_view method, const Json& params) {
  if (method == "initialized") {
    initialized(server);
  } else if (method == "textDocument/didOpen") {
    didOpen(server, params);
  } else if (method == "textDocument/didChange") {
    didChange(server, params);
  } else if (method == "textDocument/didClose") {
    didClose(server, params);
  } else if (method == "textDocument/didSave") {
    didSave(server, params);
  } else if (method == "workspace/didChangeConfiguration") {
    didChangeConfiguration(server, params);
  } else if (method == "workspace/didChangeWatchedFiles") {
    didChangeWatchedFiles(server, params);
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
  std::string_view method = methodValue->get_ref<const std::string&>();
  static const Json kNoParams = Json::object();
  const Json* paramsValue = memberOf(&message, "params");
  const Json& params = paramsValue != nullptr ? *paramsValue : kNoParams;
  if (method == "exit") {
    server.exited = true;
    server.exitStatus = server.shutdownAsked ? 0 : 1;
    return;
  }
  if (!server.initialized) {
    if (isRequest && method == "initialize") {
      initialize(server, id, params);
    } else if (isRequest) {
      refuse(server, id, kNotInitialized, "the server is not initialized");
    }
    return;
  }
  if (server.shutdownAsked) {
    if (isRequest) refuse(server, id, kInvalidRequest, "the server is shutting down");
    return;
  }
  if (isRequest) {
    request(server, method, id, params);
  } else {
    notification(server, method, params);
  }
}

}  // namespace

void startServer(Server& server, const std::vector<std::string>& words) {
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

int statusAtEnd(const Server& server) {
  return server.shutdownAsked ? 0 : 1;
}

}  // namespace zarvel::app::lsp
