#include "app/settings/style.h"

#include <array>

#include "format/characters.h"

namespace zarvel::app {
namespace {

struct SettingNames {
  std::string_view option;
  std::string_view property;
  std::array<std::string_view, 3> words;  ///< by value; an empty word ends them
};

constexpr std::array<SettingNames, kSettingCount> kSettings = {{
    {"case-labels", "zarvel_case_labels", {"indented", "aligned", ""}},
    {"routine-body", "zarvel_routine_body", {"indented", "flush", ""}},
    {"routine-return", "zarvel_routine_return", {"body", "flush", ""}},
    {"directives", "zarvel_directives", {"keep", "column0", "code"}},
    {"blank-lines", "zarvel_blank_lines", {"empty", "keep", ""}},
    {"indent-style", "indent_style", {"space", "tab", ""}},
}};

const SettingNames& namesOf(Setting setting) {
  return kSettings[static_cast<size_t>(setting)];
}

// The value of a setting in `layout`, as the index of its word.
uint8_t valueOf(const format::Layout& layout, Setting setting) {
  switch (setting) {
    case Setting::CaseLabels:
      return static_cast<uint8_t>(layout.caseLabels);
    case Setting::RoutineBody:
      return static_cast<uint8_t>(layout.routineBody);
    case Setting::RoutineReturn:
      return static_cast<uint8_t>(layout.routineReturn);
    case Setting::Directives:
      return static_cast<uint8_t>(layout.directives);
    case Setting::BlankLines:
      return static_cast<uint8_t>(layout.blankLines);
    case Setting::IndentStyle:
      break;
  }
  return static_cast<uint8_t>(layout.indentStyle);
}

void setValue(format::Layout& layout, Setting setting, uint8_t value) {
  switch (setting) {
    case Setting::CaseLabels:
      layout.caseLabels = static_cast<format::CaseLabels>(value);
      return;
    case Setting::RoutineBody:
      layout.routineBody = static_cast<format::RoutineBody>(value);
      return;
    case Setting::RoutineReturn:
      layout.routineReturn = static_cast<format::RoutineReturn>(value);
      return;
    case Setting::Directives:
      layout.directives = static_cast<format::Directives>(value);
      return;
    case Setting::BlankLines:
      layout.blankLines = static_cast<format::BlankLines>(value);
      return;
    case Setting::IndentStyle:
      layout.indentStyle = static_cast<format::IndentStyle>(value);
      return;
  }
}

}  // namespace

std::string_view optionName(Setting setting) {
  return namesOf(setting).option;
}

std::string_view propertyName(Setting setting) {
  return namesOf(setting).property;
}

std::string valueWords(Setting setting) {
  const auto& words = namesOf(setting).words;
  if (words[2].empty()) return std::string(words[0]) + " or " + std::string(words[1]);
  return std::string(words[0]) + ", " + std::string(words[1]) + " or " + std::string(words[2]);
}

bool parseSettingValue(format::Layout& layout, Setting setting, std::string_view word) {
  const auto& words = namesOf(setting).words;
  for (size_t i = 0; i < words.size(); ++i) {
    if (!words[i].empty() && format::sameLetters(word, words[i])) {
      setValue(layout, setting, static_cast<uint8_t>(i));
      return true;
    }
  }
  return false;
}

std::string_view settingValue(const format::Layout& layout, Setting setting) {
  return namesOf(setting).words[valueOf(layout, setting)];
}

std::string styleLines(const format::Options& options, bool widthUnseen) {
  std::string lines;
  for (size_t i = 0; i < kSettingCount; ++i) {
    auto setting = static_cast<Setting>(i);
    lines += std::string(propertyName(setting)) + " = " +
             std::string(settingValue(options.layout, setting)) + "\n";
  }
  if (widthUnseen) lines += "# indent_size is not inferred: no line is indented\n";
  lines += "indent_size = " + std::to_string(options.indentWidth) + "\n";
  lines += "tab_width = " + std::to_string(options.layout.tabWidth) + "\n";
  return lines;
}

}  // namespace zarvel::app
