#include "app/settings/headers.h"

#include <algorithm>

#include "format/characters.h"
#include "format/line.h"
#include "system/files.h"
#include "system/paths.h"
#include "system/text_lines.h"

namespace zarvel::app {
namespace {

// The path of the header `name` in `folder` ("" the current folder), in any case of its
// letters (the folder's entries read once into `names`); false when no regular file is there.
bool headerIn(const std::string& folder, std::string_view name, system::FolderNames& names,
              std::string& path) {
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
  if (system::findNameAnyCase(candidate, anyCase, &names) && regular(anyCase)) {
    path = anyCase;
    return true;
  }
  return false;
}

// The last part of a name, in capitals.
std::string lastPartInCapitals(std::string_view name) {
  std::string part(name.substr(system::lastPartStart(name)));
  for (char& c : part)
    c = format::upperCase(c);
  return part;
}

bool findHeader(HeaderShelf& shelf, std::string_view name, bool angled, std::string& path) {
  if (!angled && headerIn(shelf.fileFolder, name, shelf.folderNames, path)) return true;
  for (const std::string& folder : shelf.folders) {
    if (headerIn(folder, name, shelf.folderNames, path)) return true;
  }
  return false;
}

// Adds the rules of `top` and of the headers it includes, in their places, to `rules`: each
// header once for those `handed` (a header being read gives nothing), and no more once the rules
// are full; a header that lost rules to the bound leaves them full.
void giveRules(std::set<const Header*>& handed, const Header& top, format::RuleSet& rules) {
  struct Step {
    const Header* header;
    size_t rule = 0;
    size_t include = 0;
  };
  std::vector<Step> walk;
  auto enter = [&](const Header& header) {
    if (header.reading || handed.contains(&header)) return;
    if (handed.size() >= format::kHeaderTaken) {
      rules.full = true;
      return;
    }
    handed.insert(&header);
    walk.push_back({&header});
  };
  enter(top);
  while (!walk.empty() && !rules.full) {
    Step& step = walk.back();
    const Header& header = *step.header;
    bool more = step.include < header.includes.size();
    size_t until = more ? header.includes[step.include].at : header.rules.size();
    for (; step.rule < until; ++step.rule)
      format::addRule(rules, header.rules[step.rule]);
    if (!more) {
      if (header.full) rules.full = true;
      walk.pop_back();
      continue;
    }
    enter(*header.includes[step.include++].header);
  }
}

// Formats the header's lines in the modern dialect, through a core that learns its rules with
// those of the headers it includes in force; the header keeps its own.
void learnHeader(HeaderShelf& shelf, std::string_view bytes, Header& header) {
  format::ProjectCommands commands;
  commands.headers = headerRules(shelf);
  format::Options options;
  options.dialect = format::Dialect::Modern;
  options.commands = &commands;
  auto state = std::make_unique<format::FileState>();
  header.reading = true;
  shelf.reading.push_back({&header, {&header}, {}, 0});
  system::SplitText split{bytes, system::ReturnsRead::Last};
  system::SplitLine line;
  while (system::nextSplitLine(split, line))
    format::formatLine(*state, options, line.text);
  const format::RuleSet& inForce = state->modern.rules;
  const std::vector<std::pair<size_t, size_t>>& given = shelf.reading.back().given;
  size_t next = 0;
  for (size_t i = 0; i < inForce.rules.size(); ++i) {
    while (next < given.size() && i >= given[next].second)
      ++next;
    if (next == given.size() || i < given[next].first) {
      header.rules.push_back(inForce.rules[i]);
      header.rules.back().origin = header.origin;
    }
  }
  header.full = inForce.full;
  shelf.reading.pop_back();
  header.reading = false;
}

// The header that is the file at `path`, read the first time it is asked for; null beyond the
// deepest nesting.
Header* headerAt(HeaderShelf& shelf, const system::FileIdentity& identity,
                 const std::string& path) {
  auto found = shelf.read.find(identity);
  if (found != shelf.read.end()) return found->second.get();
  if (shelf.reading.size() >= kHeaderDepth) return nullptr;
  Header& header = *shelf.read.emplace(identity, std::make_unique<Header>()).first->second;
  header.origin = static_cast<uint32_t>(shelf.read.size());
  std::string bytes;
  if (system::readRegularFile(path, kHeaderFileRoom, bytes)) learnHeader(shelf, bytes, header);
  return &header;
}

// An #include line: the rules of the header it names join the rules in force, for the file's
// own lines each header once in the file, for the lines of a header each header once in it.
void includeHeader(void* context, std::string_view name, bool angled, format::RuleSet& rules) {
  auto& shelf = *static_cast<HeaderShelf*>(context);
  shelf.names.insert(lastPartInCapitals(name));
  std::string path;
  if (!findHeader(shelf, name, angled, path)) return;
  system::FileIdentity identity = system::fileIdentity(path);
  if (!identity.exists) return;
  Header* header = headerAt(shelf, identity, path);
  if (header == nullptr) return;
  if (shelf.reading.empty()) {
    giveRules(shelf.handed, *header, rules);
    return;
  }
  HeaderReading& reading = shelf.reading.back();
  reading.header->includes.push_back({rules.rules.size() - reading.givenCount, header});
  size_t from = rules.rules.size();
  giveRules(reading.handed, *header, rules);
  reading.given.emplace_back(from, rules.rules.size());
  reading.givenCount += rules.rules.size() - from;
}

}  // namespace

format::HeaderRules headerRules(HeaderShelf& shelf) {
  return {includeHeader, &shelf};
}

void startFile(HeaderShelf& shelf, std::string folder, std::vector<std::string> folders) {
  shelf.fileFolder = std::move(folder);
  shelf.folders = std::move(folders);
  shelf.handed.clear();
}

bool mayBeHeader(const HeaderShelf& shelf, std::string_view path) {
  if (shelf.names.contains(lastPartInCapitals(path))) return true;
  system::FileIdentity identity = system::fileIdentity(path);
  return identity.exists && shelf.read.contains(identity);
}

void forgetHeaders(HeaderShelf& shelf) {
  shelf.read.clear();
  shelf.handed.clear();
  shelf.names.clear();
  forgetFolders(shelf);
}

void forgetFolders(HeaderShelf& shelf) {
  shelf.folderNames.folders.clear();
}

}  // namespace zarvel::app
