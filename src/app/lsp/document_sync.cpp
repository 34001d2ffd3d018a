// The documents open in the client and the files they read: each change formats the documents
// it concerns again and publishes their diagnostics.
#include <algorithm>
#include <utility>
#include <vector>

#include "app/lsp/handling.h"
#include "app/lsp/methods.h"
#include "app/lsp/requests.h"
#include "app/settings/file_options.h"

namespace zarvel::app::lsp {
namespace {

void publish(Server& server, const std::string& uri, const OpenDocument& open) {
  Json params = {{"uri", uri}, {"diagnostics", diagnosticsOf(open, uri, server.encoding)}};
  params["version"] = open.version;
  notify(server, "textDocument/publishDiagnostics", std::move(params));
}

// Formats the document again with the options its settings give, and publishes its findings.
// The folders are read again for names of headers in another case: one request's reads are
// not taken for the next one's.
void refresh(Server& server, const std::string& uri, OpenDocument& open) {
  forgetFolders(open.headers);
  open.options = optionsFor(server.settings, open.editor, open.document.text);
  if (open.options.dialect == format::Dialect::Modern) {
    settleCommands(open.options, open.commands, open.headers,
                   {&server.settings.line.settings, &open.editor.layer}, open.path);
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

bool namesEditorConfig(std::string_view uri) {
  return uri.ends_with("/.editorconfig") || uri == ".editorconfig";
}

// A file saved or changed on disk: an .editorconfig file applies to every document again; a
// header is read again for the documents that include it.
void filesChanged(Server& server, const std::vector<std::string>& uris) {
  std::vector<std::string> paths;
  for (const std::string& uri : uris) {
    fileChanged(server.index, pathOfUri(uri));
  }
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

}  // namespace

void didOpen(Server& server, const Json& /*id*/, const Json& params) {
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

void didChange(Server& server, const Json& /*id*/, const Json& params) {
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

void didClose(Server& server, const Json& /*id*/, const Json& params) {
  std::string uri = uriOf(params);
  auto found = server.documents.find(uri);
  if (found == server.documents.end()) return;
  // The file's names are those on disk again, its edits saved or not.
  fileChanged(server.index, found->second.path);
  server.documents.erase(found);
  notify(server, "textDocument/publishDiagnostics", {{"uri", uri}, {"diagnostics", Json::array()}});
}

void didSave(Server& server, const Json& /*id*/, const Json& params) {
  filesChanged(server, {uriOf(params)});
}

void didChangeConfiguration(Server& server, const Json& /*id*/, const Json& params) {
  const Json* settings = memberOf(memberOf(&params, "settings"), "zarvel");
  if (settings == nullptr) return;
  applyClientSettings(server, settings);
  refreshAll(server, false);
}

void didChangeWatchedFiles(Server& server, const Json& /*id*/, const Json& params) {
  const Json* changes = memberOf(&params, "changes");
  if (changes == nullptr || !changes->is_array()) return;
  std::vector<std::string> uris;
  for (const Json& change : *changes)
    uris.emplace_back(textOf(memberOf(&change, "uri")));
  filesChanged(server, uris);
}

}  // namespace zarvel::app::lsp
