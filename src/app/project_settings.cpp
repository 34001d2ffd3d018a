/*
 * Reads the list values of the project settings: commands separated by commas, include folders by
 * semicolons. The two command readers build a local list and move it into ProjectCommands only
 * when every item is sound, so a return of false leaves the earlier commands untouched, and
 * success replaces them instead of adding to them.
 */
#include "app/project_settings.h"

#include <algorithm>
#include <cstdint>

namespace zarvel::app {
namespace {

// The items of a setting's value, separated by commas; an empty value has none.
std::vector<std::string_view> itemsOf(std::string_view value, char separator) {
  std::vector<std::string_view> items;
  if (value.empty()) return items;
  // A separator at the end leaves an empty last item: "a,b," gives "a", "b" and "". The caller
  // decides what an empty item means.
  for (size_t at = 0;;) {
    size_t end = std::min(value.find(separator, at), value.size());
    items.push_back(value.substr(at, end - at));
    if (end == value.size()) return items;
    at = end + 1;
  }
}

// One side of a block command: one or two names, as written without the blanks around them.
bool takeSide(std::string_view side, std::string& written, std::vector<std::string>& words) {
  words = format::commandWords(side);
  if (words.empty() || words.size() > 2) return false;
  size_t first = side.find_first_not_of(" \t");
  size_t last = side.find_last_not_of(" \t");
  written = std::string(side.substr(first, last - first + 1));
  return true;
}

}  // namespace

bool takeVerbatimCommands(std::string_view value, format::ProjectCommands& commands) {
  std::vector<std::string> words;
  for (std::string_view item : itemsOf(value, ',')) {
    std::vector<std::string> word = format::commandWords(item);
    // One bad item refuses the whole value.
    if (word.size() != 1) return false;
    words.push_back(std::move(word.front()));
  }
  commands.verbatim = std::move(words);
  return true;
}

bool takeBlockCommands(std::string_view value, format::ProjectCommands& commands) {
  std::vector<format::BlockCommand> blocks;
  for (std::string_view item : itemsOf(value, ',')) {
    size_t colon = item.find(':');
    // Exactly one colon must separate the two sides.
    if (colon == std::string_view::npos || item.find(':', colon + 1) != std::string_view::npos) {
      return false;
    }
    format::BlockCommand block;
    if (!takeSide(item.substr(0, colon), block.open, block.openWords) ||
        !takeSide(item.substr(colon + 1), block.close, block.closeWords)) {
      return false;
    }
    blocks.push_back(std::move(block));
  }
  // Keeps the count, and so the index of each block, within 16 bits.
  if (blocks.size() > UINT16_MAX) return false;
  commands.blocks = std::move(blocks);
  return true;
}

// Items of blanks alone are skipped. With the base "src", the value " inc ;/usr/x" gives "src/inc"
// and "/usr/x"; with an empty base, relative folders stay as written.
std::vector<std::string> includeFolders(std::string_view value, std::string_view base) {
  std::vector<std::string> folders;
  for (std::string_view item : itemsOf(value, ';')) {
    size_t first = item.find_first_not_of(" \t");
    if (first == std::string_view::npos) continue;
    item = item.substr(first, item.find_last_not_of(" \t") - first + 1);
    // A colon in second place marks a drive letter, so "C:inc" also stays without the base.
    bool absolute =
        item.front() == '/' || item.front() == '\\' || (item.size() > 1 && item[1] == ':');
    folders.push_back(absolute || base.empty() ? std::string(item)
                                               : std::string(base) + "/" + std::string(item));
  }
  return folders;
}

}  // namespace zarvel::app
