// The values of the project's command settings, as options and .editorconfig properties give
// them: verbatim commands, block commands and the include path.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "format/commands.h"

namespace zarvel::app {

/// Parses the words of a --verbatim-commands value (WORD,...) into `commands`; false when an
/// item is not one name. An empty value gives none.
bool parseVerbatimCommands(std::string_view value, format::ProjectCommands& commands);

/// Parses the structures of a --block-commands value (OPEN:CLOSE,..., each side one or two
/// names separated by blanks) into `commands`; false when an item is not of that form. An empty
/// value gives none. An item whose opener an earlier one names already is left out, its opener
/// as written put in `twice` where that is given.
bool parseBlockCommands(std::string_view value, format::ProjectCommands& commands,
                        std::vector<std::string>* twice = nullptr);

/// The folder of a file's path, in the generic form: "" for a name in the current folder.
std::string folderOf(std::string_view path);

/// The folders of a zarvel_include_path value, separated by ";", each relative to `base` (the
/// formatted file's folder) unless absolute; empty parts are left out.
std::vector<std::string> includeFolders(std::string_view value, std::string_view base);

/*
** commandLines: the project's commands in force and the include folders as .editorconfig
** lines, each "name = value" with LF: zarvel_verbatim_commands (WORD,...),
** zarvel_block_commands (OPEN:CLOSE,..., as written) and zarvel_include_path (the folders in
** the order they are searched, ";"-separated, each relative to `base`, the file's folder, as
** the property reads them, or absolute), a value left empty where there is none. The lines read
** again as .editorconfig properties of the file give the same commands and folders.
*/
/// The project's commands and include folders as .editorconfig lines.
std::string commandLines(const format::ProjectCommands& commands,
                         const std::vector<std::string>& folders, std::string_view base);

}  // namespace zarvel::app
