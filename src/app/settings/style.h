// The house-style settings of the modern dialect, one row each in a table: the name of its
// option (and of the editor's setting), of its EditorConfig property, the words of its values,
// where the core's layout holds it and the votes that read it; and the settings in force
// written as EditorConfig lines.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "format/layout.h"
#include "format/options.h"
#include "format/style_votes.h"

namespace zarvel::app {

/// One house-style setting: its names, its words by value (an empty word ends them), the bit
/// that keeps --style=infer from reading it, and where the core's layout holds it.
struct SettingRow {
  std::string_view option;
  std::string_view property;
  std::array<std::string_view, 3> words;
  uint8_t inferBit = 0;
  uint8_t (*get)(const format::Layout& layout) = nullptr;
  void (*set)(format::Layout& layout, uint8_t value) = nullptr;
};

/// The row of the setting that the layout holds in `Field`.
template <auto Field>
constexpr SettingRow row(std::string_view option, std::string_view property,
                         std::array<std::string_view, 3> words, uint8_t bit) {
  using Value = std::remove_cvref_t<decltype(std::declval<format::Layout&>().*Field)>;
  return {option,
          property,
          words,
          bit,
          [](const format::Layout& layout) { return static_cast<uint8_t>(layout.*Field); },
          [](format::Layout& layout, uint8_t value) { layout.*Field = static_cast<Value>(value); }};
}

/// The house-style settings, one row each; a setting is named by its row.
inline constexpr auto kSettings = std::to_array<SettingRow>({
    row<&format::Layout::caseLabels>("case-labels", "zarvel_case_labels", {"indented", "aligned"},
                                     format::kGivenCaseLabels),
    row<&format::Layout::routineBody>("routine-body", "zarvel_routine_body", {"indented", "flush"},
                                      format::kGivenRoutineBody),
    row<&format::Layout::routineReturn>("routine-return", "zarvel_routine_return",
                                        {"body", "flush"}, format::kGivenRoutineReturn),
    row<&format::Layout::directives>("directives", "zarvel_directives", {"keep", "column0", "code"},
                                     0),
    row<&format::Layout::blankLines>("blank-lines", "zarvel_blank_lines", {"empty", "keep"},
                                     format::kGivenBlankLines),
    row<&format::Layout::indentStyle>("indent-style", "indent_style", {"space", "tab"},
                                      format::kGivenIndentStyle),
});

/// Number of house-style settings: a setting is its row, 0 to kSettingCount - 1.
constexpr size_t kSettingCount = kSettings.size();

/// The option of a setting, without "--" and "=": "case-labels"; the editor's key as well.
std::string_view optionName(size_t setting);

/// The EditorConfig property of a setting: "zarvel_case_labels", "indent_style".
std::string_view propertyName(size_t setting);

/// The words a setting takes, for messages: "indented or aligned".
std::string valueWords(size_t setting);

/// The value of a setting that the word names, matched in any case: the place of the word
/// among the setting's words; empty when the setting takes no such word.
std::optional<uint8_t> valueOfWord(size_t setting, std::string_view word);

/// Sets a setting in `layout` to its value (as valueOfWord gives it).
void setValue(format::Layout& layout, size_t setting, uint8_t value);

/// The word of the setting's value in `layout`.
std::string_view settingValue(const format::Layout& layout, size_t setting);

/// The bit of format::StyleGiven by which --style=infer is told not to read the setting from
/// a file's lines; 0 for a setting that no vote reads.
uint8_t inferBit(size_t setting);

/// The settings in force as EditorConfig lines, one "name = value" line each with LF, in the
/// order of the settings, then indent_size and tab_width; with `widthUnseen`, a comment line
/// before indent_size says that it was not read from the file, as no line of it is indented.
std::string styleLines(const format::Options& options, bool widthUnseen);

}  // namespace zarvel::app
