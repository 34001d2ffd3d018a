/*
 * Turns the text of the command settings into words, block structures and folders, and writes them
 * back as property lines. The two parsers fill local lists and assign them only once every item is
 * accepted, so a false return leaves `commands` as it was, though `twice` may already have grown.
 * commandLines joins with the separators that the readers split at. Paths pass through UTF-8
 * strings both ways, so names do not depend on the platform's narrow encoding.
 */
#include "app/settings/project_settings.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

namespace zarvel::app {
namespace {

// The items of a setting's value, separated by commas; an empty value has none.
std::vector<std::string_view> itemsOf(std::string_view value, char separator) {
  // Empty parts are kept: "a,,b" gives three items and "a," gives two, the last one empty. The
  // items are views into `value` and must not outlive it.
  std::vector<std::string_view> items;
  if (value.empty()) return items;
  for (size_t at = 0;;) {
    size_t end = std::min(value.find(separator, at), value.size());
    items.push_back(value.substr(at, end - at));
    if (end == value.size()) return items;
    at = end + 1;
  }
}

// One side of a block command: one or two names, as written without the blanks around them.
bool parseSide(std::string_view side, std::string& written, std::vector<std::string>& words) {
  words = format::itemWords(side);
  if (words.empty() || words.size() > 2) return false;
  size_t first = side.find_first_not_of(" \t");
  size_t last = side.find_last_not_of(" \t");
  written = std::string(side.substr(first, last - first + 1));
  return true;
}

// A folder named from the current folder, as a path relative to `base` (itself named so);
// absolute where it is, or where no relative path leads to it.
std::string folderFrom(const std::string& folder, std::string_view base) {
  namespace fs = std::filesystem;
  fs::path path(std::u8string(folder.begin(), folder.end()));
  fs::path from = fs::path(std::u8string(base.begin(), base.end())).lexically_normal();
  std::error_code error;
  // A relative path cannot be compared with an absolute base, so the folder is made absolute first
  // and then stays so.
  if (!path.is_absolute() && from.is_absolute()) path = fs::absolute(path, error);
  if (!path.is_absolute()) {
    // With base "src/a", "include" becomes "../../include". A base of ".." gives an empty result,
    // as the name of the current folder is not in the text, and the absolute path is used instead.
    fs::path relative = path.lexically_normal().lexically_relative(from.empty() ? "." : from);
    path = relative.empty() ? fs::absolute(path, error) : relative;
  }
  std::u8string text = path.lexically_normal().generic_u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

bool parseVerbatimCommands(std::string_view value, format::ProjectCommands& commands) {
  std::vector<std::string> words;
  for (std::string_view item : itemsOf(value, ',')) {
    std::vector<std::string> word = format::itemWords(item);
    // One item that is not a single word refuses the whole value.
    if (word.size() != 1) return false;
    words.push_back(std::move(word.front()));
  }
  commands.verbatim = std::move(words);
  return true;
}

bool parseBlockCommands(std::string_view value, format::ProjectCommands& commands,
                        std::vector<std::string>* twice) {
  std::vector<format::BlockCommand> blocks;
  for (std::string_view item : itemsOf(value, ',')) {
    size_t colon = item.find(':');
    // Exactly one colon is needed: "A" and "A:B:C" are both refused.
    if (colon == std::string_view::npos || item.find(':', colon + 1) != std::string_view::npos) {
      return false;
    }
    format::BlockCommand block;
    if (!parseSide(item.substr(0, colon), block.open, block.openWords) ||
        !parseSide(item.substr(colon + 1), block.close, block.closeWords)) {
      return false;
    }
    // Openers are compared by their words, not as written. The first item keeps its place and its
    // closer; a later one is dropped even when its closer differs.
    bool named = std::any_of(
        blocks.begin(), blocks.end(),
        [&](const format::BlockCommand& earlier) { return earlier.openWords == block.openWords; });
    if (!named) {
      blocks.push_back(std::move(block));
    } else if (twice != nullptr) {
      twice->push_back(block.open);
    }
  }
  // Checked after repeated openers are dropped, so they do not count: 65535 blocks pass, 65536 do
  // not.
  if (blocks.size() > UINT16_MAX) return false;
  commands.blocks = std::move(blocks);
  return true;
}

std::string folderOf(std::string_view path) {
  std::filesystem::path parent =
      std::filesystem::path(std::u8string(path.begin(), path.end())).parent_path();
  std::u8string text = parent.generic_u8string();
  return std::string(text.begin(), text.end());
}

std::vector<std::string> includeFolders(std::string_view value, std::string_view base) {
  std::vector<std::string> folders;
  for (std::string_view item : itemsOf(value, ';')) {
    size_t first = item.find_first_not_of(" \t");
    if (first == std::string_view::npos) continue;
    item = item.substr(first, item.find_last_not_of(" \t") - first + 1);
    // Judged from the text alone, so the answer is the same on every platform; a colon in second
    // place is taken for a drive. With base "src", "inc" becomes "src/inc".
    bool absolute =
        item.front() == '/' || item.front() == '\\' || (item.size() > 1 && item[1] == ':');
    folders.push_back(absolute || base.empty() ? std::string(item)
                                               : std::string(base) + "/" + std::string(item));
  }
  return folders;
}

std::string commandLines(const format::ProjectCommands& commands,
                         const std::vector<std::string>& folders, std::string_view base) {
  std::string lines = "zarvel_verbatim_commands =";
  for (size_t i = 0; i < commands.verbatim.size(); ++i) {
    // The blank belongs to the first item, so an empty list leaves the line ending at "=".
    lines += i == 0 ? ' ' : ',';
    lines += commands.verbatim[i];
  }
  lines += "\nzarvel_block_commands =";
  for (size_t i = 0; i < commands.blocks.size(); ++i) {
    lines += i == 0 ? ' ' : ',';
    lines += commands.blocks[i].open;
    lines += ':';
    lines += commands.blocks[i].close;
  }
  lines += "\nzarvel_include_path =";
  for (size_t i = 0; i < folders.size(); ++i) {
    lines += i == 0 ? ' ' : ';';
    // With base "src", "src/inc" is written as "inc", because includeFolders puts the base in
    // front again on reading.
    lines += folderFrom(folders[i], base);
  }
  return lines + "\n";
}

}  // namespace zarvel::app
