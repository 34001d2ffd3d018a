// Finding one's way through the workspace: its symbols, the definitions of a name and its
// uses, from the open documents first and then from the index of the files on disk, which the
// server builds between messages.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/lsp/handling.h"
#include "app/lsp/methods.h"
#include "app/lsp/server.h"
#include "format/characters.h"

namespace zarvel::app::lsp {
namespace {

constexpr size_t kMostSymbols = 1000;
constexpr const char* kProgressToken = "zarvel-index";

// True when the letters of the query stand in the name in their order, case-blind.
bool matchesQuery(std::string_view name, std::string_view query) {
  size_t at = 0;
  for (char c : name) {
    if (at < query.size() && format::lowerCase(c) == format::lowerCase(query[at])) ++at;
  }
  return at == query.size();
}

// The name under the position: the run of name characters that holds it or ends at it; empty
// where there is none or it begins with a digit.
std::string nameAt(const OpenDocument& open, Position position, Encoding encoding) {
  std::string_view text = open.document.text;
  size_t offset = offsetOf(open.document, position, encoding);
  size_t start = offset;
  while (start > 0 && format::isNameChar(text[start - 1]))
    --start;
  size_t end = offset;
  while (end < text.size() && format::isNameChar(text[end]))
    ++end;
  if (start == end || !format::isNameStart(text[start])) return {};
  return std::string(text.substr(start, end - start));
}

Json locationOf(const std::string& uri, Position start, Position end) {
  return {{"uri", uri}, {"range", rangeOf(start, end)}};
}

// Calls `take(uri, names)` for each file of the workspace: the open documents first (the one
// `first` names ahead of them), then the files of the index that are not open.
template <typename Take>
void forEachFile(const Server& server, const std::string& first, Take take) {
  std::vector<std::string> open;
  auto named = server.documents.find(first);
  if (named != server.documents.end()) {
    take(first, namesOf(named->second, server.encoding), &named->second);
    open.push_back(named->second.path);
  }
  for (const auto& [uri, document] : server.documents) {
    if (uri == first) continue;
    take(uri, namesOf(document, server.encoding), &document);
    open.push_back(document.path);
  }
  for (const auto& [path, names] : server.index.files) {
    if (std::find(open.begin(), open.end(), path) != open.end()) continue;
    take(uriOfPath(path), names, nullptr);
  }
}

// The uses of the name in a file of the index not open: none unless its keys hold the name's.
std::vector<Use> usesOnDisk(const std::string& path, const FileNames& names,
                            const std::string& name, Encoding encoding) {
  if (!std::binary_search(names.uses.begin(), names.uses.end(), nameKey(name))) return {};
  OpenDocument file;
  if (!readWorkspaceFile(path, file)) return {};
  return usesOf(file, name, encoding);
}

void sendProgress(Server& server, Json value) {
  notify(server, "$/progress", {{"token", kProgressToken}, {"value", std::move(value)}});
}

// The share of the files found that the index has read, in whole percents.
int64_t percentRead(const WorkspaceIndex& index) {
  if (index.found == 0) return 0;
  return static_cast<int64_t>(index.read * 100 / index.found);
}

}  // namespace

void workspaceSymbol(Server& server, const Json& id, const Json& params) {
  std::string_view query = textOf(memberOf(&params, "query"));
  Json symbols = Json::array();
  forEachFile(server, {}, [&](const std::string& uri, const FileNames& names, const OpenDocument*) {
    for (const Declared& declared : names.declared) {
      if (symbols.size() >= kMostSymbols || !matchesQuery(declared.name, query)) continue;
      Json symbol = {{"name", declared.name},
                     {"kind", declared.kind},
                     {"location", locationOf(uri, declared.start, declared.end)}};
      if (!declared.container.empty()) symbol["containerName"] = declared.container;
      symbols.push_back(std::move(symbol));
    }
  });
  answer(server, id, std::move(symbols));
}

void definition(Server& server, const Json& id, const Json& params) {
  OpenDocument* open = documentFor(server, id, params);
  Position position;
  if (open == nullptr || !positionFor(server, id, params, position)) return;
  std::string name = nameAt(*open, position, server.encoding);
  Json locations = Json::array();
  if (!name.empty()) {
    forEachFile(server, uriOf(params),
                [&](const std::string& uri, const FileNames& names, const OpenDocument*) {
                  for (const Declared& declared : names.declared) {
                    if (!format::sameLetters(declared.name, name)) continue;
                    locations.push_back(locationOf(uri, declared.start, declared.end));
                  }
                });
  }
  answer(server, id, std::move(locations));
}

void references(Server& server, const Json& id, const Json& params) {
  OpenDocument* open = documentFor(server, id, params);
  Position position;
  if (open == nullptr || !positionFor(server, id, params, position)) return;
  std::string name = nameAt(*open, position, server.encoding);
  const Json* include = memberOf(memberOf(&params, "context"), "includeDeclaration");
  bool declarations = include != nullptr && include->is_boolean() && include->get<bool>();
  Json locations = Json::array();
  if (!name.empty()) {
    forEachFile(server, uriOf(params),
                [&](const std::string& uri, const FileNames& names, const OpenDocument* file) {
                  std::vector<Use> uses =
                      file != nullptr ? usesOf(*file, name, server.encoding)
                                      : usesOnDisk(pathOfUri(uri), names, name, server.encoding);
                  for (const Use& use : uses) {
                    bool declares = std::any_of(
                        names.declared.begin(), names.declared.end(), [&](const Declared& each) {
                          return each.start.line == use.start.line &&
                                 each.start.character == use.start.character;
                        });
                    if (declares && !declarations) continue;
                    locations.push_back(locationOf(uri, use.start, use.end));
                  }
                });
  }
  answer(server, id, std::move(locations));
}

bool hasWork(const Server& server) {
  return indexBusy(server.index);
}

void doWork(Server& server) {
  WorkspaceIndex& index = server.index;
  if (server.progressWanted && !server.progressShown) {
    server.progressShown = true;
    send(server, {{"jsonrpc", "2.0"},
                  {"id", "zarvel-progress"},
                  {"method", "window/workDoneProgress/create"},
                  {"params", {{"token", kProgressToken}}}});
    sendProgress(
        server,
        {{"kind", "begin"}, {"title", "Indexing"}, {"cancellable", false}, {"percentage", 0}});
  }
  int64_t before = percentRead(index);
  indexStep(index, server.encoding);
  if (!server.progressShown) return;
  if (!indexBusy(index)) {
    sendProgress(server, {{"kind", "end"},
                          {"message", std::to_string(index.files.size()) + " files indexed"}});
    server.progressShown = false;
    server.progressWanted = false;
  } else if (percentRead(index) != before) {
    sendProgress(server, {{"kind", "report"},
                          {"message", std::to_string(index.read) + "/" +
                                          std::to_string(index.found) + " files"},
                          {"percentage", percentRead(index)}});
  }
}

}  // namespace zarvel::app::lsp
