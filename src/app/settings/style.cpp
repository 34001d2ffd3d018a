/*
 * Serves each house-style setting through its row in kSettings, reaching the layout by the row's
 * own get and set, so no setting needs code of its own here. The row number is used as an index
 * without a check and must be below kSettingCount.
 */
#include "app/settings/style.h"

#include "format/characters.h"

namespace zarvel::app {

std::string_view optionName(size_t setting) {
  return kSettings[setting].option;
}

std::string_view propertyName(size_t setting) {
  return kSettings[setting].property;
}

std::string valueWords(size_t setting) {
  const auto& words = kSettings[setting].words;
  // An empty third word marks a setting of two values.
  if (words[2].empty()) return std::string(words[0]) + " or " + std::string(words[1]);
  return std::string(words[0]) + ", " + std::string(words[1]) + " or " + std::string(words[2]);
}

std::optional<uint8_t> valueOfWord(size_t setting, std::string_view word) {
  const auto& words = kSettings[setting].words;
  for (size_t i = 0; i < words.size(); ++i) {
    // Without the test for emptiness, an empty `word` would match the unused third place and give
    // 2.
    if (!words[i].empty() && format::sameLetters(word, words[i])) return static_cast<uint8_t>(i);
  }
  return std::nullopt;
}

void setValue(format::Layout& layout, size_t setting, uint8_t value) {
  kSettings[setting].set(layout, value);
}

std::string_view settingValue(const format::Layout& layout, size_t setting) {
  // The stored value is the index of its word, so the layout must hold one that the row has a word
  // for.
  return kSettings[setting].words[kSettings[setting].get(layout)];
}

uint8_t inferBit(size_t setting) {
  return kSettings[setting].inferBit;
}

std::string styleLines(const format::Options& options, bool widthUnseen) {
  std::string lines;
  for (size_t setting = 0; setting < kSettingCount; ++setting) {
    lines += std::string(propertyName(setting)) + " = " +
             std::string(settingValue(options.layout, setting)) + "\n";
  }
  if (widthUnseen) lines += "# indent_size is not inferred: no line is indented\n";
  lines += "indent_size = " + std::to_string(options.indentWidth) + "\n";
  lines += "tab_width = " + std::to_string(options.layout.tabWidth) + "\n";
  return lines;
}

}  // namespace zarvel::app
