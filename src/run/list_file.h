// List files: text files that name one input file per line.
#pragma once

#include <string>
#include <string_view>

namespace zarvel::run {

/// Opens the list file `name` (".CLP" appended when it holds no dot) and stores each of its
/// non-empty line pieces of at most 127 characters as a name. Ends the program with code 9
/// when the file cannot be opened.
void readListFile(std::string_view name);

/// The name of the latest list file as it was opened.
const std::string& listFileName();

}  // namespace zarvel::run
