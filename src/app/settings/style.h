// The house-style settings of the modern dialect: their option and EditorConfig names, the
// values each takes, and the settings in force written as EditorConfig lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "format/layout.h"
#include "format/options.h"

namespace zarvel::app {

/// One house-style setting that takes one of a few words.
enum class Setting : uint8_t {
  CaseLabels,
  RoutineBody,
  RoutineReturn,
  Directives,
  BlankLines,
  IndentStyle,
};

/// Number of settings; a set of them is a bit mask, bit i for setting i.
constexpr size_t kSettingCount = 6;

/// The bit of a setting in a mask.
constexpr uint8_t settingBit(Setting setting) {
  return static_cast<uint8_t>(1u << static_cast<unsigned>(setting));
}

/// The option of a setting, without "--" and "=": "case-labels".
std::string_view optionName(Setting setting);

/// The EditorConfig property of a setting: "zarvel_case_labels", "indent_style".
std::string_view propertyName(Setting setting);

/// The words a setting takes, for messages: "indented or aligned".
std::string valueWords(Setting setting);

/// Sets the setting in `layout` to the word, matched in any case; false when it takes no
/// such word, and `layout` is unchanged.
bool parseSettingValue(format::Layout& layout, Setting setting, std::string_view word);

/// The word of the setting's value in `layout`.
std::string_view settingValue(const format::Layout& layout, Setting setting);

/// The settings in force as EditorConfig lines, one "name = value" line each with LF, in the
/// order of the settings, then indent_size and tab_width; with `widthUnseen`, a comment line
/// before indent_size says that it was not read from the file, as no line of it is indented.
std::string styleLines(const format::Options& options, bool widthUnseen);

}  // namespace zarvel::app
