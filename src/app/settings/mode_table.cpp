/*
 * Finds rows of kModes by mode or by option word, and builds the mode names of messages and the
 * lines of --help from those same rows, in table order. The lookups return pointers into the
 * constant table, so a row stays valid for the whole run; nullptr means no row matched.
 */
#include "app/settings/mode_table.h"

#include <algorithm>

namespace zarvel::app {
namespace {

// The column of the options' texts in --help.
constexpr size_t kHelpColumn = 23;

}  // namespace

const ModeRow* modeRow(Mode mode) {
  auto row = std::find_if(kModes.begin(), kModes.end(),
                          [mode](const ModeRow& each) { return each.mode == mode; });
  return row == kModes.end() ? nullptr : &*row;
}

const ModeRow* modeByFlag(std::string_view word) {
  auto row = std::find_if(kModes.begin(), kModes.end(), [word](const ModeRow& each) {
    return each.flag == word || (!each.shortFlag.empty() && each.shortFlag == word);
  });
  return row == kModes.end() ? nullptr : &*row;
}

std::string_view modeName(const ModeRow& row) {
  return row.shortFlag.empty() ? row.flag : row.shortFlag;
}

std::string formattingModeNames(std::string_view last) {
  std::string names;
  // The modes are counted first so that each name knows how many follow it. With four, `left` is
  // 3, 2, 1 and 0 after the names: two commas, then `last`, then nothing.
  size_t left =
      std::count_if(kModes.begin(), kModes.end(), [](const ModeRow& row) { return row.formats; });
  for (const ModeRow& row : kModes) {
    if (!row.formats) continue;
    --left;
    names += modeName(row);
    if (left > 1) names += ", ";
    if (left == 1) names += last;
  }
  return names;
}

std::string modeHelpLines(bool formats) {
  std::string lines;
  for (const ModeRow& row : kModes) {
    if (row.formats != formats) continue;
    std::string head = row.shortFlag.empty() ? "      " : "  " + std::string(row.shortFlag) + ", ";
    head += row.flag;
    // An option too long for the column still gets two blanks before its text.
    head.append(std::max(kHelpColumn, head.size() + 2) - head.size(), ' ');
    std::string_view text = row.help;
    for (size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
      lines += head;
      lines += text.substr(0, end + 1);
      // Later lines of the same text start with blanks alone, so the option is printed once.
      head.assign(kHelpColumn, ' ');
      text.remove_prefix(end + 1);
    }
    lines += head;
    lines += text;
    lines += '\n';
  }
  return lines;
}

}  // namespace zarvel::app
