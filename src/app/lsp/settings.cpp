#include "app/lsp/settings.h"

#include <algorithm>
#include <array>
#include <optional>

#include "app/settings/command_line.h"
#include "app/settings/file_options.h"
#include "app/settings/mode_table.h"
#include "format/style_votes.h"
#include "system/text_lines.h"
#include "system/textfile.h"

namespace zarvel::app::lsp {
namespace {

// Options the parser knows, but the modes, that say nothing about how a document is formatted,
// or that the server must not follow: it never changes line ends and never leaves lines out, a
// client asks for a range in its request, and findings go out as diagnostics.
constexpr std::array<std::string_view, 14> kNotSettings = {
    // the words of a run
    "lsp", "help", "version", "quiet", "force", "jobs", "stdin-name", "lines", "exclude",
    "force-exclude", "findings-format", "extensions",
    // what the server never does
    "line-ends", "remove-comments"};

// True when the key names a mode: its long or its short option without the dashes.
bool isMode(std::string_view key) {
  for (const ModeRow& row : kModes) {
    if (key == row.flag.substr(2) || (!row.shortFlag.empty() && key == row.shortFlag.substr(1))) {
      return true;
    }
  }
  return false;
}

// True when the key can name a setting: a long option's name, of small letters, digits and
// '-' (so that no value travels in it, as in "jobs=3"), that is no mode and not one of
// kNotSettings.
bool isSetting(std::string_view key) {
  if (key.empty() || key.front() == '-') return false;
  for (char c : key) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
  }
  for (std::string_view word : kNotSettings) {
    if (key == word) return false;
  }
  return !isMode(key);
}

// The votes of the lines of the text, up to a Ctrl-Z, each as the analysis formats it: a byte
// order mark behind the first line's blanks is none of it, a CR before a LF is line end, and
// so are all the CRs before a LF where the first line ends in LF alone.
std::unique_ptr<format::StyleVotes> votesOf(std::string_view text, const format::Options& given) {
  auto votes = std::make_unique<format::StyleVotes>(format::startVotes(given));
  system::SplitText split{system::beforeCtrlZ(text), system::ReturnsRead::AsFirstLine};
  system::SplitLine line;
  while (system::nextSplitLine(split, line)) {
    std::string_view piece = line.text;
    if (line.start == 0) piece.remove_prefix(system::markAfterBlanks(piece));
    format::voteLine(*votes, piece);
  }
  return votes;
}

}  // namespace

Settings settingsOf(const std::vector<std::string>& words) {
  return {parseCommandLine(words)};
}

Settings settingsWithClient(const std::vector<std::string>& words,
                            const std::vector<ClientSetting>& client,
                            std::vector<std::string>& warnings) {
  Settings settings = settingsOf(words);
  for (const ClientSetting& setting : client) {
    std::string problem = "no such setting";
    if (isSetting(setting.key)) {
      std::optional<std::string_view> value;
      if (!setting.isFlag) value = setting.value;
      problem =
          applyEditorSetting(settings.line, setting.key, value, !setting.isFlag || setting.flag);
    }
    if (!problem.empty()) {
      warnings.push_back("zarvel: setting '" + setting.key + "' left at its default: " + problem);
    }
  }
  return settings;
}

format::Options optionsFor(const Settings& settings, const EditorSettings& editor,
                           std::string_view text) {
  FileOptions file = resolveOptions({&settings.line.settings, &editor.layer}, kModeDefaults);
  if (file.infer && file.options.dialect == format::Dialect::Modern) {
    applyInferred(file, *votesOf(text, file.options));
  }
  file.options.removeComments = false;
  return file.options;
}

}  // namespace zarvel::app::lsp
