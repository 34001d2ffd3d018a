// The command words where no shell prepares them: splitting the raw command line and
// expanding the words that hold wildcards into the names of matching directory entries.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zarvel::app {

/// One word of the command line, and whether a double quote grouped any part of it.
struct CommandWord {
  std::string text;
  bool quoted = false;
};

/// Lists the names of every entry of a directory, given by its drive and directory part
/// ("" the current directory, "C:" the current one of drive C, "sub\" a sub-directory).
/// False when it cannot be read.
using DirectoryLister = bool (*)(const std::string& directory, std::vector<std::string>& names);

/// Splits the command line behind the program's own name at runs of blanks and tabs. Double
/// quotes group and are dropped; before a quote, an even run of backslashes is halved and the
/// quote groups, an odd run is halved and the quote is kept; other backslashes stay.
std::vector<CommandWord> splitCommandLine(std::string_view line);

/// True when the file name matches the pattern as Windows matches them: letters in either
/// case, "*" any run, "?" one character, and the DOS rules for "." ("*.*" matches every name,
/// "a?.prg" also a.prg, "*." names without an extension).
bool matchesPattern(std::string_view pattern, std::string_view name);

/// Length of the word's drive and directory part: through its last backslash, slash or colon.
size_t directoryPartLength(std::string_view word);

/// The command words of a raw command line: split, and every word expanded.
std::vector<std::string> expandCommandLine(std::string_view line, DirectoryLister list);

}  // namespace zarvel::app
