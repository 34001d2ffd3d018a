// The EditorConfig settings that apply to a file: the spaces per level and the line ends.
#pragma once

#include <cstdint>
#include <string_view>

namespace zarvel::app {

/// What the .editorconfig files say about a file, as far as the program uses it.
struct EditorSettings {
  bool widthGiven = false;
  uint8_t indentWidth = 3;  ///< indent_size, 0 to 8
  bool endsGiven = false;
  bool crlf = false;  ///< end_of_line: crlf (true) or lf (false)
};

/*
** editorSettingsFor: reads the .editorconfig files that apply to `path` (a file that need not
** exist, relative to the current folder or absolute), nearest first up to one with
** root = true, through the EditorConfig library. Takes indent_size when it is a number from 0
** to 8 and end_of_line when it is lf or crlf; other values, and files that cannot be read,
** leave the settings unset. Only regular files are read: when one of those files is anything
** else (a FIFO, a device, a folder), none of them is, and the settings stay unset. Builds
** without the library (the Windows build) give none.
*/
/// The settings of the .editorconfig files that apply to the file at `path`.
EditorSettings editorSettingsFor(std::string_view path);

}  // namespace zarvel::app
