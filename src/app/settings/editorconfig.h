// The EditorConfig settings that apply to a file: the spaces per level and the line ends.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings/layer.h"

namespace zarvel::app {

/// A property whose value the program cannot take, or a zarvel_ property it does not know.
struct EditorProblem {
  std::string name;
  std::string value;
  std::string words;     ///< the values it takes; for an unknown property, the one it is near
  bool style = false;    ///< a house-style property, which the classic dialect does not read
  bool unknown = false;  ///< a zarvel_ property of no such name
  bool twice = false;    ///< zarvel_block_commands names the opener `words` twice
};

/// What the .editorconfig files say about a file, as far as the program uses it.
struct EditorSettings {
  SettingLayer layer;  ///< the settings they give
  std::vector<EditorProblem> problems;
};

/*
** editorSettingsFor: reads the .editorconfig files that apply to `path` (a file that need not
** exist, relative to the current folder or absolute), nearest first up to one with
** root = true, through the EditorConfig library. Takes indent_size (0 to 8, or tab),
** end_of_line (lf or crlf), tab_width (1 to 16), indent_style, zarvel_dialect, zarvel_style and
** the zarvel_ house-style properties, and the project's commands and include path
** (zarvel_verbatim_commands, zarvel_block_commands, and zarvel_include_path, whose folders are
** relative to the folder of `path` unless absolute). Words are taken in any case; any other
** value of these (but "unset") is a problem, and the setting stays unset; so is a zarvel_
** property of another name. Files that cannot be read leave the settings unset. Only regular
** files are read: when one of those files is anything else (a FIFO, a device, a folder), none
** of them is, and the settings stay unset. Builds without the library (the Windows build) give
** none.
*/
/// The .editorconfig files above the files of one folder, looked for once while they are kept
/// (for one run of the modes): a file made or changed in the folders above after that is not
/// seen until they are looked for again.
struct SettingsFolders {
  struct Folder {
    std::string full;     ///< the folder's absolute, normal form, with a '/' at its end
    bool any = false;     ///< one of them is there
    bool regular = true;  ///< each of those there is a regular file
  };
  std::map<std::string, Folder> byName;  ///< by the folder part of the files' names
};

/// The settings of the .editorconfig files that apply to the file at `path`; with `folders`,
/// the folders above it are looked at once for all the files of its folder, and the library
/// is not asked where none of them holds a settings file.
EditorSettings editorSettingsFor(std::string_view path, SettingsFolders* folders = nullptr);

/// The line that names a problem of the .editorconfig files that apply to `path`, with its
/// line end: "zarvel: FILE: bad value 'V' for NAME (WORDS); the default is used", or
/// "zarvel: FILE: unknown property 'NAME' left out" with "; did you mean 'NEAR'?" when one is near.
std::string problemLine(std::string_view path, const EditorProblem& problem);

}  // namespace zarvel::app
