#include "app/settings/editorconfig.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "app/settings/near_words.h"
#include "app/settings/project_settings.h"
#include "app/settings/style.h"
#include "format/characters.h"
#include "system/files.h"

#ifdef ZARVEL_EDITORCONFIG
#include <editorconfig/editorconfig.h>
#endif

namespace zarvel::app {
namespace {

bool number(std::string_view value, unsigned low, unsigned high, unsigned& out) {
  auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), out);
  return error == std::errc() && end == value.data() + value.size() && out >= low && out <= high;
}

void problem(EditorSettings& settings, std::string_view name, std::string_view value,
             std::string words, bool style) {
  settings.problems.push_back({std::string(name), std::string(value), std::move(words), style});
}

// A house-style property: indent_style and the zarvel_ ones.
bool readStyleProperty(EditorSettings& settings, std::string_view name, std::string_view value) {
  for (size_t setting = 0; setting < kSettingCount; ++setting) {
    if (name != propertyName(setting)) continue;
    std::optional<uint8_t> taken = valueOfWord(setting, value);
    if (taken) {
      settings.layer.style[setting] = taken;
    } else {
      problem(settings, name, value, valueWords(setting), true);
    }
    return true;
  }
  return false;
}

// The word of a value in lower case: EditorConfig values are taken in any case.
std::string lowerWord(std::string_view value) {
  std::string word(value);
  for (char& c : word)
    c = format::lowerCase(c);
  return word;
}

// The zarvel_ properties, the house-style ones among them.
std::vector<std::string_view> ownProperties() {
  std::vector<std::string_view> names = {"zarvel_dialect", "zarvel_style",
                                         "zarvel_verbatim_commands", "zarvel_block_commands",
                                         "zarvel_include_path"};
  for (size_t setting = 0; setting < kSettingCount; ++setting) {
    std::string_view name = propertyName(setting);
    if (name.starts_with("zarvel_")) names.push_back(name);
  }
  return names;
}

// A zarvel_ property of no such name: a problem, with the one it is near.
void checkOwnProperty(EditorSettings& settings, std::string_view name, std::string_view value) {
  std::vector<std::string_view> names = ownProperties();
  if (std::find(names.begin(), names.end(), name) != names.end()) return;
  settings.problems.push_back(
      {std::string(name), std::string(value), std::string(nearWord(name, names)), false, true});
}

void readDialectProperty(EditorSettings& settings, std::string_view value,
                         std::string_view written) {
  if (value == "classic" || value == "modern") {
    settings.layer.dialect =
        value == "classic" ? format::Dialect::Classic : format::Dialect::Modern;
  } else {
    problem(settings, "zarvel_dialect", written, "classic or modern", false);
  }
}

// The words of a value are taken in any case; the project's commands as written, and the
// include path's folders relative to `folder`, that of the file.
[[maybe_unused]] void readProperty(EditorSettings& settings, std::string_view name,
                                   std::string_view written, std::string_view folder) {
  unsigned width = 0;
  format::ProjectCommands commands;
  SettingLayer& layer = settings.layer;
  if (name.starts_with("zarvel_")) checkOwnProperty(settings, name, written);
  std::string value = lowerWord(written);
  if (value == "unset" || readStyleProperty(settings, name, written)) return;
  if (name == "indent_size") {
    if (value == "tab") return;
    if (!number(value, 0, 8, width))
      return problem(settings, name, written, "0 to 8 or tab", false);
    layer.indentWidth = static_cast<uint8_t>(width);
  } else if (name == "tab_width") {
    if (!number(value, 1, 16, width)) return problem(settings, name, written, "1 to 16", true);
    layer.tabWidth = static_cast<uint8_t>(width);
  } else if (name == "end_of_line") {
    if (value != "lf" && value != "crlf")
      return problem(settings, name, written, "lf or crlf", false);
    layer.lineEnds = value == "crlf" ? LineEnds::Crlf : LineEnds::Lf;
  } else if (name == "zarvel_dialect") {
    readDialectProperty(settings, value, written);
  } else if (name == "zarvel_style") {
    if (value != "infer" && value != "fixed") {
      return problem(settings, name, written, "infer or fixed", true);
    }
    layer.infer = value == "infer";
  } else if (name == "zarvel_verbatim_commands") {
    if (!parseVerbatimCommands(written, commands)) {
      return problem(settings, name, written, "WORD,...", true);
    }
    layer.verbatim = std::move(commands.verbatim);
  } else if (name == "zarvel_block_commands") {
    std::vector<std::string> twice;
    if (!parseBlockCommands(written, commands, &twice)) {
      return problem(settings, name, written, "OPEN:CLOSE,..., each one or two words", true);
    }
    for (std::string& opener : twice)
      settings.problems.push_back(
          {std::string(name), std::string(written), std::move(opener), true, false, true});
    layer.blocks = std::move(commands.blocks);
  } else if (name == "zarvel_include_path") {
    layer.includeDirs = includeFolders(written, folder);
  }
}

// The library gives tab_width the value of indent_size where no file sets it: a bad one is
// named once, as indent_size.
[[maybe_unused]] void dropDerivedWidth(EditorSettings& settings) {
  std::vector<EditorProblem>& problems = settings.problems;
  for (const EditorProblem& size : problems) {
    if (size.name != "indent_size") continue;
    std::erase_if(problems, [&](const EditorProblem& width) {
      return width.name == "tab_width" && width.value == size.value;
    });
    return;
  }
}

std::string_view trimmed(std::string_view text) {
  size_t start = std::min(text.find_first_not_of(" \t\r"), text.size());
  size_t end = text.find_last_not_of(" \t\r");
  return end == std::string_view::npos ? std::string_view() : text.substr(start, end + 1 - start);
}

// True when the bytes hold a line "name = value" (or "name: value").
bool setsValue(std::string_view bytes, std::string_view name, std::string_view value) {
  while (!bytes.empty()) {
    size_t end = std::min(bytes.find('\n'), bytes.size());
    std::string_view line = bytes.substr(0, end);
    bytes.remove_prefix(std::min(end + 1, bytes.size()));
    size_t equals = line.find_first_of("=:");
    if (equals == std::string_view::npos) continue;
    if (format::sameLetters(trimmed(line.substr(0, equals)), name) &&
        format::sameLetters(trimmed(line.substr(equals + 1)), value)) {
      return true;
    }
  }
  return false;
}

// The first bytes of a small file; empty when it cannot be read.
std::string headOf(const std::string& path) {
  constexpr size_t kRoom = 256 * 1024;
  std::string bytes(kRoom, '\0');
  system::RawInput input;
  if (system::fileKind(path) != system::FileKind::Regular || !system::openRawInput(input, path)) {
    return {};
  }
  size_t held = 0;
  for (int64_t got = 1; got > 0 && held < kRoom; held += static_cast<size_t>(got)) {
    got = system::readRaw(input, bytes.data() + held, kRoom - held);
    if (got < 0) got = 0;
  }
  system::closeRawInput(input);
  bytes.resize(held);
  return bytes;
}

// Which .editorconfig files the library would open for the file at the absolute path `full`,
// one in each folder from the root down to the file's: whether any is there, and whether each
// one there is a regular file. A FIFO would block the library's read until someone writes to
// it (anyone may make one in a shared folder such as /tmp), and a device might never end.
[[maybe_unused]] SettingsFolders::Folder settingsFilesAbove(std::string_view full) {
  SettingsFolders::Folder found;
  for (size_t slash = full.find_first_of("/\\"); slash != std::string_view::npos;
       slash = full.find_first_of("/\\", slash + 1)) {
    std::string candidate(full.substr(0, slash + 1));
    candidate += ".editorconfig";
    system::FileKind kind = system::fileKind(candidate);
    found.any = found.any || kind != system::FileKind::None;
    found.regular = kind == system::FileKind::None || kind == system::FileKind::Regular;
    if (!found.regular) break;
  }
  return found;
}

// The absolute, normal form of a name (UTF-8) as the library opens it: the same bytes on POSIX,
// the ANSI code page on Windows; empty when it has none.
[[maybe_unused]] std::string fullName(std::string_view path) {
  std::error_code error;
  try {
    std::filesystem::path name(std::u8string(path.begin(), path.end()));
    std::filesystem::path absolute = std::filesystem::absolute(name, error);
    return error ? std::string() : absolute.lexically_normal().string();
  } catch (const std::exception&) {
    return "";  // a name the code page cannot hold
  }
}

// The absolute, normal form of a folder's name in UTF-8, with a separator at its end; empty
// when it has none.
[[maybe_unused]] std::string fullFolder(std::string_view folder) {
  std::error_code error;
  try {
    std::filesystem::path name(std::u8string(folder.begin(), folder.end()));
    std::filesystem::path absolute = std::filesystem::absolute(name, error);
    if (error) return "";
    std::u8string text = (absolute.lexically_normal() / "").u8string();
    return std::string(text.begin(), text.end());
  } catch (const std::exception&) {
    return "";  // a name the code page cannot hold
  }
}

// The settings files above the file at `path`, and its absolute, normal name into `full`
// (empty when it has none): looked at afresh, or once for each folder of `folders`. A name
// whose last part is no file name ("." or "..") is looked at afresh.
[[maybe_unused]] SettingsFolders::Folder lookAbove(std::string_view path, SettingsFolders* folders,
                                                   std::string& full) {
  size_t start = system::lastPartStart(path);
  std::string_view last = path.substr(start);
  if (folders == nullptr || last.empty() || last == "." || last == "..") {
    full = fullName(path);
    return full.empty() ? SettingsFolders::Folder{} : settingsFilesAbove(full);
  }
  std::string folderName(path.substr(0, start));
  auto [at, added] = folders->byName.try_emplace(folderName);
  SettingsFolders::Folder& folder = at->second;
  if (added) {
    std::string named = fullFolder(folderName.empty() ? std::string_view(".") : folderName);
    if (!named.empty()) folder = settingsFilesAbove(fullName(named));
    folder.full = named;
  }
  full = folder.full.empty() ? std::string() : fullName(folder.full + std::string(last));
  return folder;
}

// The nearest .editorconfig file above `path` with a line that sets `name` to `value`, for
// messages; ".editorconfig" when none is found.
std::string configFileSetting(std::string_view path, std::string_view name,
                              std::string_view value) {
  std::error_code error;
  std::filesystem::path folder =
      std::filesystem::absolute(std::filesystem::path(std::string(path)), error)
          .lexically_normal()
          .parent_path();
  for (int depth = 0; !error && depth < 64; ++depth) {
    std::filesystem::path file = folder / ".editorconfig";
    if (setsValue(headOf(file.string()), name, value)) return file.string();
    if (!folder.has_relative_path()) break;
    folder = folder.parent_path();
  }
  return ".editorconfig";
}

}  // namespace

EditorSettings editorSettingsFor([[maybe_unused]] std::string_view path,
                                 [[maybe_unused]] SettingsFolders* folders) {
  EditorSettings settings;
#ifdef ZARVEL_EDITORCONFIG
  std::string full;
  SettingsFolders::Folder above = lookAbove(path, folders, full);
  if (full.empty() || !above.any || !above.regular) return settings;
  editorconfig_handle handle = editorconfig_handle_init();
  if (handle == nullptr) return settings;
  if (editorconfig_parse(full.c_str(), handle) == 0) {
    std::string folder = folderOf(path);
    int count = editorconfig_handle_get_name_value_count(handle);
    for (int i = 0; i < count; ++i) {
      const char* name = nullptr;
      const char* value = nullptr;
      editorconfig_handle_get_name_value(handle, i, &name, &value);
      if (name != nullptr && value != nullptr) readProperty(settings, name, value, folder);
    }
  }
  editorconfig_handle_destroy(handle);
  dropDerivedWidth(settings);
#endif
  return settings;
}

std::string problemLine(std::string_view path, const EditorProblem& problem) {
  std::string file = configFileSetting(path, problem.name, problem.value);
  if (problem.twice) {
    return "zarvel: " + file + ": opener '" + problem.words + "' named twice in " + problem.name +
           "; the first is used\n";
  }
  if (problem.unknown) {
    std::string line = "zarvel: " + file + ": unknown property '" + problem.name + "' left out";
    if (!problem.words.empty()) line += "; did you mean '" + problem.words + "'?";
    return line + "\n";
  }
  return "zarvel: " + file + ": bad value '" + problem.value + "' for " + problem.name + " (" +
         problem.words + "); the default is used\n";
}

}  // namespace zarvel::app
