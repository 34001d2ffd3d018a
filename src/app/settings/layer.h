// What one reader of settings says about how a file is formatted and written: the command
// line (with the editor's settings taken into it), or the .editorconfig files. Each value is
// empty where the reader does not set it; a file's options take each value from the first
// reader that sets it (see file_options.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/settings/style.h"
#include "format/commands.h"
#include "format/options.h"

namespace zarvel::app {

/// The line ends of what is written: CR LF, LF, or those of the input.
enum class LineEnds : uint8_t { Crlf, Lf, Keep };

/// The settings one reader gives, each empty where it gives none.
struct SettingLayer {
  std::optional<format::Dialect> dialect;
  std::optional<uint8_t> indentWidth;  ///< spaces per level, 0 to 8
  std::optional<bool> indentOutput;    ///< false: the lines are written without indentation
  std::optional<bool> removeComments;  ///< true: comment lines are left out
  /// the house-style settings, by their rows in the settings table: the value of each
  std::array<std::optional<uint8_t>, kSettingCount> style{};
  std::optional<uint8_t> tabWidth;  ///< columns of a tab in the lines read, 1 to 16
  std::optional<bool> infer;        ///< the house style is read from the file (true) or fixed
  std::optional<std::vector<std::string>> verbatim;         ///< the project's verbatim commands
  std::optional<std::vector<format::BlockCommand>> blocks;  ///< the project's block commands
  std::optional<std::vector<std::string>> includeDirs;      ///< the folders of headers, in order
  std::optional<LineEnds> lineEnds;

  bool operator==(const SettingLayer&) const = default;
};

}  // namespace zarvel::app
