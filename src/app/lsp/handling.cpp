#include "app/lsp/handling.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "app/lsp/framing.h"
#include "app/lsp/settings.h"

namespace zarvel::app::lsp {
namespace {

constexpr int kMessageWarning = 2;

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

}  // namespace

void send(Server& server, const Json& message) {
  appendFrame(server.out, bodyOf(message));
}

void answer(Server& server, const Json& id, Json result) {
  send(server, {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
}

// The answer's members are written in the order of their names, so that the result comes last.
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

std::string uriOf(const Json& params) {
  return std::string(textOf(memberOf(memberOf(&params, "textDocument"), "uri")));
}

OpenDocument* documentFor(Server& server, const Json& id, const Json& params) {
  std::string uri = uriOf(params);
  auto found = server.documents.find(uri);
  if (found != server.documents.end()) return &found->second;
  refuse(server, id, kInvalidParams, "no open document '" + uri + "'");
  return nullptr;
}

bool positionFor(Server& server, const Json& id, const Json& params, Position& position) {
  if (positionOf(memberOf(&params, "position"), position)) return true;
  refuse(server, id, kInvalidParams, "the request needs a position");
  return false;
}

void applyClientSettings(Server& server, const Json* object) {
  std::vector<std::string> warnings;
  server.settings = settingsWithClient(server.words, settingsIn(object), warnings);
  for (const std::string& warning : warnings)
    warn(server, warning);
}

}  // namespace zarvel::app::lsp
