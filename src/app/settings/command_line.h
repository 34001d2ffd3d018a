// The command line of today's workflows: options, the mode they choose, and the names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/settings/excludes.h"
#include "app/settings/layer.h"
#include "app/settings/mode_table.h"

namespace zarvel::app {

/// How findings are printed: GNU lines, GitHub workflow commands, or one SARIF log.
enum class FindingsFormat : uint8_t { Gnu, Github, Sarif };

/// The name of standard input in messages when --stdin-name gives none.
constexpr std::string_view kDefaultStdinName = "<stdin>";

/// Lines FIRST to LAST of a file, counted from 1, both included.
struct LineRange {
  int64_t first = 1;
  int64_t last = 1;
};

/// Everything the command words say.
struct CommandLine {
  Mode mode = Mode::Classic;
  SettingLayer settings;    ///< how the files are formatted and written, as far as the words say
  std::string styleWord;    ///< the first style option given, for messages
  std::string projectWord;  ///< the first project command or include option, for messages
  bool quiet = false;
  bool force = false;
  bool help = false;
  bool version = false;
  bool server = false;  ///< --lsp: the language server on standard input and output
  int64_t jobs = 0;     ///< threads for a large input; 0: one per processor
  std::string stdinName = std::string(kDefaultStdinName);
  FindingsFormat findingsFormat = FindingsFormat::Gnu;
  std::vector<ExcludePattern> excludes;  ///< --exclude: patterns of the files left out
  bool forceExclude = false;  ///< --force-exclude: the patterns apply to the names given too
  /// --extensions: the endings of the files a folder walk takes, in small letters
  std::vector<std::string> extensions = {"prg", "hb", "ch"};
  bool extensionsGiven = false;       ///< --extensions was given
  std::vector<LineRange> lineRanges;  ///< --lines: the only lines that change; empty: all
  std::vector<std::string> names;
  std::string error;               ///< the usage problem; empty when the words are sound
  std::vector<std::string> notes;  ///< lines for standard error about settings taken in part
};

/// The problem of --lines given for more than one file.
constexpr std::string_view kLinesOneFile = "--lines works on one file at a time";

/// The name that stands for standard input.
constexpr std::string_view kStandardInput = "-";

/*
** parseCommandLine: words beginning with "-" (but "-" alone), before a word "--", are options;
** every other word is a name, and after "--" every word is. Values come as --name=value, and
** for --jobs also as "-j N" or "-jN", for --include-dir also as "-I DIR" or "-IDIR". The project's
** commands and include folders are taken in the modern dialect only. An unknown option, a missing
** or bad value, two modes, "-" where standard input cannot be read (classic mode, -i), -i without
** names, a SARIF log without --check, --lines outside the modes or with more than one name, and
** --exclude, --force-exclude or --extensions in the run without a mode leave the problem in
** `error`; an
** unknown long option near one known names that one too.
*/
/// Parses the command words (argv[1] onwards) into a CommandLine.
CommandLine parseCommandLine(const std::vector<std::string>& words);

/*
** applyEditorSetting: reads the long option `name` (as it follows "--") with `value`, or as a
** flag where it has none, as though it were the next command word ("--NAME=VALUE" or "--NAME")
** of a run of a mode: the option's own problem is that word's, and a house-style or project
** option under the classic dialect is refused as the command line refuses it. Gives the
** problem, with `line` unchanged; else an empty text, with the option's values added to `line`
** where `apply`. Nothing is written out to be parsed again.
*/
/// Adds one of the editor's settings to `line` as its long option; gives the problem.
std::string applyEditorSetting(CommandLine& line, std::string_view name,
                               std::optional<std::string_view> value, bool apply);

}  // namespace zarvel::app
