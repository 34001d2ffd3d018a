// The modes of the run, one row each: the option that chooses it, its line in --help, and what
// it writes, counts and takes. The command line, the help, the language server's refusals and
// the modes' run all read this table.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zarvel::app {

/// What the run does with each file: the classic pass into .OUT files, or one of the modes.
enum class Mode : uint8_t { Classic, Check, Diff, Stdout, InPlace, ShowStyle };

/// The per-file errors that a mode's run goes on past, counting the first.
enum class GoesOnPast : uint8_t { Nothing, Unreadable, UnreadableOrUnwritable };

/// One mode.
struct ModeRow {
  Mode mode = Mode::Classic;
  std::string_view shortFlag = {};  ///< its one-letter option, as "-i", or empty
  std::string_view flag = {};       ///< its long option, as "--check"
  /// Its text in --help, after the options' column; a LF begins a line of the same column.
  std::string_view help = {};
  /// Formats the lines: one of the modes of which at most one is given, listed under "Modes"
  /// in --help and taking --lines. A mode that formats nothing is listed with the house style
  /// and is given with no other mode.
  bool formats = true;
  bool readsStandardInput = true;     ///< takes "-" as a name
  std::string_view namesNeeded = {};  ///< what it needs when given no names, or empty
  bool writesSarif = false;           ///< --findings-format=sarif writes its log
  bool countsChanges = false;         ///< a file that would change gives exit code 4
  bool findingsToOutput = false;      ///< findings go to standard output, else standard error
  /// A large file of the classic dialect may be formatted in chunks on several workers.
  bool chunked = false;
  bool regularFilesOnly = false;  ///< refuses a file that is neither regular nor a folder
  GoesOnPast goesOnPast = GoesOnPast::Nothing;
};

/// The modes, in the order of --help.
constexpr std::array<ModeRow, 5> kModes = {{
    {.mode = Mode::Check,
     .flag = "--check",
     .help = "print the files that would change and their findings",
     .writesSarif = true,
     .countsChanges = true,
     .findingsToOutput = true,
     .goesOnPast = GoesOnPast::Unreadable},
    {.mode = Mode::Diff,
     .flag = "--diff",
     .help = "print a unified diff of each file that would change",
     .countsChanges = true,
     .goesOnPast = GoesOnPast::Unreadable},
    {.mode = Mode::Stdout,
     .flag = "--stdout",
     .help = "write each result to standard output",
     .chunked = true},
    {.mode = Mode::InPlace,
     .shortFlag = "-i",
     .flag = "--in-place",
     .help = "rewrite each file that would change (not with findings,\nunless --force)",
     .readsStandardInput = false,
     .namesNeeded = "the names of the files to rewrite",
     .regularFilesOnly = true,
     .goesOnPast = GoesOnPast::UnreadableOrUnwritable},
    {.mode = Mode::ShowStyle,
     .flag = "--show-style",
     .help = "print each file's settings in force as .editorconfig lines",
     .formats = false},
}};

/// The row of a mode; Mode::Classic has none and gives nullptr.
const ModeRow* modeRow(Mode mode);

/// The row whose short or long option is `word`, or nullptr.
const ModeRow* modeByFlag(std::string_view word);

/// The name of a mode in messages: its short option, else its long one.
std::string_view modeName(const ModeRow& row);

/// The names of the modes that format, joined by ", " and `last` before the last one:
/// "--check, --diff, --stdout and -i".
std::string formattingModeNames(std::string_view last);

/// The lines of --help for the modes that format (`formats`) or for the others: each option
/// in a column of 23, then its text, every line ending in LF.
std::string modeHelpLines(bool formats);

}  // namespace zarvel::app
