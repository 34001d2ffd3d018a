#include "app/modes/headers.h"

#include <algorithm>

#include "format/line.h"
#include "system/files.h"
#include "system/paths.h"

namespace zarvel::app {
namespace {

// The path of the header `name` in `folder` ("" the current folder), in any case of its
// letters; false when no regular file is there.
bool headerIn(const std::string& folder, std::string_view name, std::string& path) {
  std::string candidate = folder.empty() ? std::string(name) : folder + "/" + std::string(name);
  auto regular = [](const std::string& p) {
    return system::fileKind(p) == system::FileKind::Regular;
  };
  if (candidate.find('\0') != std::string::npos) return false;
  if (regular(candidate)) {
    path = candidate;
    return true;
  }
  std::string anyCase;
  if (system::findNameAnyCase(candidate, anyCase) && regular(anyCase)) {
    path = anyCase;
    return true;
  }
  return false;
}

bool findHeader(const HeaderShelf& shelf, std::string_view name, bool angled, std::string& path) {
  if (!angled && headerIn(shelf.fileFolder, name, path)) return true;
  for (const std::string& folder : shelf.folders) {
    if (headerIn(folder, name, path)) return true;
  }
  return false;
}

// Formats the header's lines in the modern dialect, through a core that learns its rules and
// those of the headers it includes.
void learnHeader(HeaderShelf& shelf, std::string_view bytes, Header& header) {
  format::ProjectCommands commands;
  commands.headers = headerRules(shelf);
  format::Options options;
  options.dialect = format::Dialect::Modern;
  options.commands = &commands;
  auto state = std::make_unique<format::FileState>();
  std::string line;
  for (size_t at = 0; at < bytes.size();) {
    size_t end = std::min(bytes.find('\n', at), bytes.size() - 1) + 1;
    line.assign(bytes.substr(at, end - at));
    if (line.ends_with("\r\n")) line.erase(line.size() - 2, 1);
    format::formatLine(*state, options, line);
    at = end;
  }
  header.rules = std::move(state->modern.rules);
}

// The header at `path`, read the first time it is asked for; null while it is being read (it
// includes itself) or beyond the deepest nesting.
const Header* headerAt(HeaderShelf& shelf, const std::string& path) {
  auto found = shelf.read.find(path);
  if (found != shelf.read.end()) return found->second->reading ? nullptr : found->second.get();
  if (shelf.depth >= kHeaderDepth) return nullptr;
  Header& header = *shelf.read.emplace(path, std::make_unique<Header>()).first->second;
  std::string bytes;
  if (system::readRegularFile(path, kHeaderRoom, bytes)) {
    header.reading = true;
    ++shelf.depth;
    learnHeader(shelf, bytes, header);
    --shelf.depth;
    header.reading = false;
  }
  return &header;
}

// The rules of a header an #include line names: for the file's own lines each header once, for
// the lines of a header every time (its rules become part of that header's).
const std::vector<format::CommandRule>* rulesOfHeader(void* context, std::string_view name,
                                                      bool angled) {
  auto& shelf = *static_cast<HeaderShelf*>(context);
  std::string path;
  if (!findHeader(shelf, name, angled, path)) return nullptr;
  if (shelf.depth == 0) {
    if (std::find(shelf.handed.begin(), shelf.handed.end(), path) != shelf.handed.end()) {
      return nullptr;
    }
    shelf.handed.push_back(path);
  }
  const Header* header = headerAt(shelf, path);
  return header == nullptr ? nullptr : &header->rules;
}

}  // namespace

format::HeaderRules headerRules(HeaderShelf& shelf) {
  return {rulesOfHeader, &shelf};
}

void startFile(HeaderShelf& shelf, std::string folder, std::vector<std::string> folders) {
  shelf.fileFolder = std::move(folder);
  shelf.folders = std::move(folders);
  shelf.handed.clear();
}

}  // namespace zarvel::app
