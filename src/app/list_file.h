// List files: text files that name one input file per line.
#pragma once

#include <string_view>

#include "app/file_list.h"
#include "app/status.h"

namespace zarvel::app {

/// Opens the list file `name` (".CLP" appended when it holds no dot), notes its name as opened
/// in the list, and stores each of its non-empty lines, whatever its length, as a name; a
/// byte order mark at its start is no part of the first. Adds its name to the list's list
/// files. kExitListOpen when the file cannot be opened, kExitListRead when a read of it fails.
ExitCode readListFile(FileList& list, std::string_view name);

}  // namespace zarvel::app
