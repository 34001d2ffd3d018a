// Every rule about the names of files: the extensions added, the output name derived, and the
// forms in which names are shown. Only the last part of a path decides: a dot in a folder's
// name never counts.
#pragma once

#include <string>
#include <string_view>

namespace zarvel::app {

/// The input name as opened: ".PRG" appended when its last part holds no dot.
std::string completeInputName(std::string_view name);

/// The output name as opened: the chosen name, or the derived one when none was chosen (empty),
/// with ".OUT" appended when its last part holds no dot.
std::string completeOutputName(std::string_view inputName, std::string_view chosen);

/// The list file's name as opened: ".CLP" appended when its last part holds no dot.
std::string completeListName(std::string_view name);

/// The output name offered at the prompt for one input: the base text (the answer, or the
/// list file's name as opened) up to the first dot of its last part, followed by ".OUT".
std::string defaultOutputName(std::string_view baseText);

/// The text with the letters a to z in capitals and every other byte unchanged.
std::string upperCased(std::string_view text);

}  // namespace zarvel::app
