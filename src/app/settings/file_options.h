// The options of one file, resolved from what its readers of settings say (the command line,
// with the editor's settings taken into it, and the .editorconfig files): each value from the
// first reader that sets it, else, with --style=infer, as the file's lines show it, else its
// default.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "app/settings/headers.h"
#include "app/settings/layer.h"
#include "format/commands.h"
#include "format/options.h"
#include "format/style_votes.h"

namespace zarvel::app {

/// The settings of the readers of one file, nearest first.
using Layers = std::initializer_list<const SettingLayer*>;

/// The format options of one file, before its lines are looked at.
struct FileOptions {
  format::Options options;
  uint8_t fixed = 0;   ///< the settings a reader sets, which stay as set: format::StyleGiven bits
  bool infer = false;  ///< the settings not fixed are read from the file (--style=infer)
  LineEnds ends = LineEnds::Keep;  ///< the line ends written
  bool noWidth = false;  ///< the width was to be read, but no line of the file is indented
};

/// The defaults of the modes and the language server: the modern dialect, and the markers of
/// regions left alone read in either dialect.
constexpr format::Options kModeDefaults = {.dialect = format::Dialect::Modern,
                                           .regionMarkers = true};

/*
** resolveOptions: the dialect, the indentation, whether comment lines are left out, the house
** style and the line ends of a file, each from the first of its readers' settings that sets
** it, else as in `defaults` (the line ends: those of the input). In the modern dialect the
** caller keeps the lines the core holds back; the classic dialect takes no house style, nor is
** one read from its files.
*/
/// The format options of a file with its readers' settings.
FileOptions resolveOptions(Layers layers, const format::Options& defaults);

/// The project's verbatim and block commands, each from the first of the readers' settings
/// that sets it; none where no reader does.
format::ProjectCommands commandsOf(Layers layers);

/*
** settleCommands: the modern dialect's project commands of the file at `path` and the folders
** of the headers it includes, each from the first of the readers' settings that sets it.
** `commands` and `shelf` are the caller's and outlive the formatting of the file, whose options
** point at `commands` from then on.
*/
/// Settles the project commands and the header folders of a file in the modern dialect.
void settleCommands(format::Options& options, format::ProjectCommands& commands, HeaderShelf& shelf,
                    Layers layers, std::string_view path);

/// Applies each house-style setting, and the indent width, that no reader fixes from the votes
/// of the file's lines (counted from startVotes(file.options)), as inferredOptions finds them;
/// notes where the file shows no width, as widthUnseen finds it.
void applyInferred(FileOptions& file, const format::StyleVotes& votes);

}  // namespace zarvel::app
