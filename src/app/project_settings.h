// The values of the project's command settings, as options and .editorconfig properties give
// them: verbatim commands, block commands and the include path.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "format/commands.h"

namespace zarvel::app {

/// Takes the words of a --verbatim-commands value (WORD,...) into `commands`; false when an
/// item is not one name. An empty value gives none.
bool takeVerbatimCommands(std::string_view value, format::ProjectCommands& commands);

/// Takes the structures of a --block-commands value (OPEN:CLOSE,..., each side one or two
/// names separated by blanks) into `commands`; false when an item is not of that form. An empty
/// value gives none.
bool takeBlockCommands(std::string_view value, format::ProjectCommands& commands);

/// The folders of a zarvel_include_path value, separated by ";", each relative to `base` (the
/// formatted file's folder) unless absolute; empty parts are left out.
std::vector<std::string> includeFolders(std::string_view value, std::string_view base);

}  // namespace zarvel::app
