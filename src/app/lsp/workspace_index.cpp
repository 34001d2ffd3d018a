/*
 * Builds a table of the names in each workspace file, in bounded steps, and keeps it current.
 * startIndex resets the state and takes the folders; each indexStep then either reads queued files
 * or moves the walk of the current folder on, which fills the queue, until indexBusy turns false.
 * fileChanged puts a path on the same queue, so later changes go through the same reading.
 * Declarations come from the document's symbols, uses from a scan of its code lines that usesOf
 * shares when it needs positions.
 */
#include "app/lsp/workspace_index.h"

#include <algorithm>
#include <utility>

#include "app/lsp/requests.h"
#include "app/settings/excludes.h"
#include "format/characters.h"
#include "format/modern_scan.h"
#include "system/paths.h"

namespace zarvel::app::lsp {
namespace {

constexpr size_t kEntriesAStep = 512;
constexpr size_t kFilesAStep = 8;

// The lines of TEXT blocks and embedded C between their first and last lines: no code.
std::vector<bool> linesOfText(const Analysis& analysis) {
  std::vector<bool> text(analysis.lines.size(), false);
  for (const Region& region : analysis.regions) {
    // Comment regions stay in the scan, since forEachName deals with comments through its
    // inComment state.
    if (region.kind == Region::Kind::Comment) continue;
    for (size_t i = region.first + 1; i < region.last && i < text.size(); ++i)
      text[i] = true;
  }
  return text;
}

// Calls `take(start, length)` for each name of the code of the document, in order.
template <typename Take>
void forEachName(const OpenDocument& open, Take take) {
  const std::vector<PlacedLine>& lines = open.analysis.lines;
  std::string_view text = open.document.text;
  std::vector<bool> skipped = linesOfText(open.analysis);
  // Declared outside the loop so that a comment left open on one line still holds on the next.
  bool inComment = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (skipped[i]) continue;
    size_t start = lines[i].start;
    size_t end = i + 1 < lines.size() ? lines[i + 1].start : text.size();
    std::string_view line = text.substr(start, end - start);
    size_t length = 0;
    for (size_t at = format::nextName(line, 0, inComment, length); at != std::string_view::npos;
         at = format::nextName(line, at + length, inComment, length)) {
      // nextName counts from the start of the line, callers from the start of the text: a name at
      // 4 in a line starting at 120 is given as 124.
      take(start + at, length);
    }
  }
}

Position positionIn(const Json& range, const char* end) {
  Position position;
  positionOf(memberOf(&range, end), position);
  return position;
}

Declared declaredOf(const Json& symbol, std::string container) {
  const Json& selection = symbol["selectionRange"];
  return {symbol["name"].get<std::string>(), symbol["kind"].get<int>(), std::move(container),
          positionIn(selection, "start"), positionIn(selection, "end")};
}

FileNames namesOfAnalysed(const OpenDocument& open, Encoding encoding) {
  FileNames names;
  for (const Json& symbol : symbolsOf(open, encoding)) {
    names.declared.push_back(declaredOf(symbol, {}));
    const Json* children = memberOf(&symbol, "children");
    if (children == nullptr) continue;
    for (const Json& child : *children)
      names.declared.push_back(declaredOf(child, names.declared.back().name));
  }
  std::string_view text = open.document.text;
  forEachName(open, [&](size_t start, size_t length) {
    names.uses.push_back(nameKey(text.substr(start, length)));
  });
  // unique drops only neighbours that are equal, so the sort must come first: 9, 4, 9 becomes 4,
  // 9. Different names can share a key, so a key found here hints at a use and does not prove it.
  std::sort(names.uses.begin(), names.uses.end());
  names.uses.erase(std::unique(names.uses.begin(), names.uses.end()), names.uses.end());
  return names;
}

bool hasExtension(std::string_view path, const std::vector<std::string>& extensions) {
  size_t dot = path.rfind('.');
  size_t slash = path.find_last_of("/\\");
  // A dot before the last slash belongs to a folder's name: "/a.b/file" has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return false;
  }
  std::string_view ending = path.substr(dot + 1);
  return std::any_of(extensions.begin(), extensions.end(), [ending](const std::string& each) {
    return format::sameLetters(each, ending);
  });
}

// Asked both for walked paths and by fileChanged, so that a file excluded from the build does not
// come in through a later change.
bool leftOut(const WorkspaceIndex& index, std::string_view folder, std::string_view path) {
  return excludedPath(index.excludes, pathUnderFolder(folder, path), false, system::windowsNames());
}

void readOne(WorkspaceIndex& index, const std::string& path, Encoding encoding) {
  OpenDocument file;
  if (readWorkspaceFile(path, file)) {
    index.files[path] = namesOfAnalysed(file, encoding);
  } else {
    index.files.erase(path);
  }
}

}  // namespace

uint32_t nameKey(std::string_view name) {
  uint32_t key = 2166136261u;  // FNV-1a
  for (char c : name) {
    // Letters are folded before hashing, so "Foo" and "FOO" get one key; the cast keeps bytes
    // above 127 from being sign-extended.
    key ^= static_cast<unsigned char>(format::upperCase(c));
    key *= 16777619u;
  }
  return key;
}

FileNames namesOf(const OpenDocument& open, Encoding encoding) {
  if (open.options.dialect == format::Dialect::Modern) return namesOfAnalysed(open, encoding);
  // Works on a copy, so the open document keeps its own dialect and analysis.
  OpenDocument modern;
  modern.document = open.document;
  modern.options.dialect = format::Dialect::Modern;
  modern.analysis = analyse(modern.document.text, modern.options);
  return namesOfAnalysed(modern, encoding);
}

std::vector<Use> usesOf(const OpenDocument& open, std::string_view name, Encoding encoding) {
  std::vector<Use> uses;
  std::string_view text = open.document.text;
  forEachName(open, [&](size_t start, size_t length) {
    if (!format::sameLetters(text.substr(start, length), name)) return;
    uses.push_back({positionOf(open.document, start, encoding),
                    positionOf(open.document, start + length, encoding)});
  });
  return uses;
}

bool readWorkspaceFile(const std::string& path, OpenDocument& file) {
  if (!system::readRegularFile(path, kIndexedFileLimit, file.document.text)) return false;
  indexLines(file.document);
  file.path = path;
  file.options.dialect = format::Dialect::Modern;
  file.analysis = analyse(file.document.text, file.options);
  return true;
}

void startIndex(WorkspaceIndex& index, const std::vector<std::string>& folders,
                const CommandLine& line) {
  index = WorkspaceIndex{};
  index.extensions = line.extensions;
  index.excludes = line.excludes;
  for (std::string folder : folders) {
    // Without its trailing slashes "/work//" becomes "/work", while the root "/" stays whole.
    while (folder.size() > 1 && folder.ends_with('/'))
      folder.pop_back();
    if (!folder.empty()) index.folders.push_back(std::move(folder));
  }
}

bool indexBusy(const WorkspaceIndex& index) {
  return index.walking || index.nextFolder < index.folders.size() || !index.toRead.empty();
}

void indexStep(WorkspaceIndex& index, Encoding encoding) {
  // Queued files go before the walk, so the paths of one walk step are all read before the next
  // adds more: 20 paths take three steps, of 8, 8 and 4.
  if (!index.toRead.empty()) {
    for (size_t n = 0; n < kFilesAStep && !index.toRead.empty(); ++n) {
      std::string path = std::move(index.toRead.back());
      index.toRead.pop_back();
      readOne(index, path, encoding);
      ++index.read;
    }
    return;
  }
  if (index.nextFolder >= index.folders.size()) return;
  const std::string& folder = index.folders[index.nextFolder];
  if (!index.walking) {
    index.walking = system::startFolderWalk(index.walk, folder);
    // A folder whose walk cannot start is passed over, or indexBusy would stay true for good.
    if (!index.walking) ++index.nextFolder;
    return;
  }
  std::vector<std::string> paths;
  system::WalkStep step = system::walkFolder(index.walk, index.extensions, kEntriesAStep, paths);
  for (std::string& path : paths) {
    if (leftOut(index, folder, path)) continue;
    index.toRead.push_back(std::move(path));
    ++index.found;
  }
  if (step != system::WalkStep::More) {
    index.walking = false;
    index.walk = {};
    ++index.nextFolder;
  }
}

void fileChanged(WorkspaceIndex& index, const std::string& path) {
  if (!hasExtension(path, index.extensions)) return;
  for (const std::string& folder : index.folders) {
    // The slash after the folder keeps "/work" from claiming "/workshop/a"; a folder that itself
    // ends in a slash, the root, needs none.
    bool under = path.size() > folder.size() && path.starts_with(folder) &&
                 (path[folder.size()] == '/' || folder.ends_with('/'));
    if (!under) continue;
    if (!leftOut(index, folder, path)) index.toRead.push_back(path);
    return;
  }
}

}  // namespace zarvel::app::lsp
