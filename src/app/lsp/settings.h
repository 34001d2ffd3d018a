// The server's settings: the command words it was started with, and the client's settings
// named as the long options, each taken as its option is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/settings/command_line.h"
#include "app/settings/editorconfig.h"
#include "format/options.h"

namespace zarvel::app::lsp {

/// One setting as the client gave it: a key and its value as a word (a string as it is, a
/// number in decimal); a boolean `flag` instead stands for an option without a value.
struct ClientSetting {
  std::string key;
  std::string value;
  bool isFlag = false;
  bool flag = false;
};

/// The options in force for the documents.
struct Settings {
  CommandLine line;  ///< the command words parsed, with the client's settings taken into them
};

/// The settings of the command words alone.
Settings settingsOf(const std::vector<std::string>& words);

/*
** settingsWithClient: the settings of the command words, and then the client's, each as the option
** of its name would be taken after them in a run of --stdout ("--KEY=VALUE", or "--KEY" for a
** flag that is true). A key that names no option, an option that is no setting
** (the modes, line-ends, remove-comments, lines and those that concern a run over files, such
** as jobs, exclude and findings-format), a key that holds more than a name (a value after a
** '=', a blank, a capital) or a value the option refuses is left out, with a line in
** `warnings`. Each key is taken alone into the settings taken before it, so that many keys
** take a time in step with their number.
*/
/// The settings in force once the client's are taken.
Settings settingsWithClient(const std::vector<std::string>& words,
                            const std::vector<ClientSetting>& client,
                            std::vector<std::string>& warnings);

/*
** optionsFor: the format options of a document as the modes settle them for a file with the
** same options and .editorconfig settings (`editor`); with --style=infer the settings that
** nothing fixes are read from the document's text. Comments are never removed.
*/
/// The format options for a document.
format::Options optionsFor(const Settings& settings, const EditorSettings& editor,
                           std::string_view text);

}  // namespace zarvel::app::lsp
