// How the modes format one file: the options, else what its .editorconfig files say, else the
// modes' defaults; the house style, and which of its settings are read from the file itself.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/settings/command_line.h"
#include "app/settings/editorconfig.h"
#include "app/settings/headers.h"
#include "format/commands.h"
#include "format/options.h"
#include "format/style_votes.h"

namespace zarvel::app {

/// The format options of one file, before its lines are looked at.
struct FileOptions {
  format::Options options;
  uint8_t layoutFixed = 0;  ///< the house-style settings an option or .editorconfig fixes
  bool widthFixed = false;  ///< the indent width is fixed so
  bool infer = false;       ///< the settings not fixed are read from the file (--style=infer)
  bool noWidth = false;     ///< the width was to be read, but no line of the file is indented
};

/*
** fileOptionsFor: the dialect, the spaces per level and the house style of a file: each from
** its option, else from the .editorconfig settings, else the modes' default (the modern
** dialect). In the modern dialect the caller keeps the lines the core holds back; the classic
** dialect takes no house style. In either, the markers of regions left alone are read.
*/
/// The format options of a file with the command line and its .editorconfig settings.
FileOptions fileOptionsFor(const CommandLine& line, const EditorSettings& settings);

/*
** settleCommands: the modern dialect's project commands of the file at `path` and the folders
** of the headers it includes: the options, else the .editorconfig settings. `commands` and
** `shelf` are the caller's and outlive the formatting of the file, whose options point at
** `commands` from then on.
*/
/// Settles the project commands and the header folders of a file in the modern dialect.
void settleCommands(format::Options& options, format::ProjectCommands& commands, HeaderShelf& shelf,
                    const CommandLine& line, const EditorSettings& settings, std::string_view path);

/// Applies each house-style setting, and the indent width, that nothing fixes from the votes of
/// the file's lines (counted from startVotes(file.options)), as inferredOptions finds them;
/// notes where the file shows no width, as widthUnseen finds it.
void applyInferred(FileOptions& file, const format::StyleVotes& votes);

}  // namespace zarvel::app
