// The command line where no shell prepares it: the raw line and the entries of a directory
// that its wildcards are matched against.
#pragma once

#include <string>
#include <vector>

namespace zarvel::system {

/// Copies the command line, the program's own name first, into line as UTF-8 when the program
/// itself must split it and expand its wildcards; false where a shell has already done so and
/// the arguments of main are the command words.
bool rawCommandLine(std::string& line);

/// Adds the UTF-8 names of every entry of the directory, given by a drive and directory part
/// as typed ("" the current directory), to names; false when it cannot be read.
bool listDirectory(const std::string& directory, std::vector<std::string>& names);

}  // namespace zarvel::system
