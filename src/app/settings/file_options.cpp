#include "app/settings/file_options.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "app/settings/project_settings.h"
#include "app/settings/style.h"

namespace zarvel::app {
namespace {

// The house style: each setting from its option, else from the .editorconfig files, else the
// default (or, with --style=infer, what the file shows).
void settleLayout(FileOptions& file, const CommandLine& line, const EditorSettings& settings) {
  format::Layout& layout = file.options.layout;
  for (size_t i = 0; i < kSettingCount; ++i) {
    auto setting = static_cast<Setting>(i);
    uint8_t bit = settingBit(setting);
    if ((line.layoutGiven & bit) == 0 && (settings.layoutGiven & bit) != 0) {
      parseSettingValue(layout, setting, settingValue(settings.layout, setting));
    }
  }
  if (!line.tabWidthGiven && settings.tabWidthGiven) layout.tabWidth = settings.layout.tabWidth;
  layout.holdBack = true;
  file.layoutFixed = line.layoutGiven | settings.layoutGiven;
  file.infer = line.style == StyleSource::Infer ||
               (line.style == StyleSource::Unset && settings.styleGiven && settings.infer);
}

// The folder of a file's path: "" for a name in the current folder.
std::string folderOf(std::string_view path) {
  std::filesystem::path parent =
      std::filesystem::path(std::u8string(path.begin(), path.end())).parent_path();
  std::u8string text = parent.generic_u8string();
  return std::string(text.begin(), text.end());
}

}  // namespace

void settleCommands(format::Options& options, format::ProjectCommands& commands, HeaderShelf& shelf,
                    const CommandLine& line, const EditorSettings& settings,
                    std::string_view path) {
  commands = line.commands;
  if (!line.verbatimGiven && settings.verbatimGiven) {
    parseVerbatimCommands(settings.verbatimCommands, commands);
  }
  if (!line.blocksGiven && settings.blocksGiven) {
    parseBlockCommands(settings.blockCommands, commands);
  }
  std::string folder = folderOf(path);
  std::vector<std::string> folders = line.includeDirs;
  if (folders.empty() && settings.includeGiven) {
    folders = includeFolders(settings.includePath, folder);
  }
  startFile(shelf, folder, std::move(folders));
  commands.headers = headerRules(shelf);
  options.commands = &commands;
}

FileOptions fileOptionsFor(const CommandLine& line, const EditorSettings& settings) {
  FileOptions file;
  file.options = line.format;
  format::Dialect dialect = format::Dialect::Modern;
  if (line.dialectGiven) {
    dialect = line.format.dialect;
  } else if (settings.dialectGiven) {
    dialect = settings.dialect;
  }
  file.options.dialect = dialect;
  file.options.regionMarkers = true;
  if (!line.widthGiven && settings.widthGiven) file.options.indentWidth = settings.indentWidth;
  file.widthFixed = line.widthGiven || settings.widthGiven;
  if (dialect == format::Dialect::Modern) {
    settleLayout(file, line, settings);
  } else {
    file.options.layout = {};
  }
  return file;
}

void applyInferred(FileOptions& file, const format::StyleVotes& votes) {
  constexpr std::array<std::pair<Setting, format::StyleGiven>, 5> kGiven = {{
      {Setting::CaseLabels, format::kGivenCaseLabels},
      {Setting::RoutineBody, format::kGivenRoutineBody},
      {Setting::RoutineReturn, format::kGivenRoutineReturn},
      {Setting::BlankLines, format::kGivenBlankLines},
      {Setting::IndentStyle, format::kGivenIndentStyle},
  }};
  uint8_t mask = file.widthFixed ? format::kGivenWidth : 0;
  for (const auto& [setting, given] : kGiven) {
    if ((file.layoutFixed & settingBit(setting)) != 0) mask |= given;
  }
  file.options = format::inferredOptions(votes, file.options, mask);
  file.noWidth = format::widthUnseen(votes, file.options, mask);
}

}  // namespace zarvel::app
