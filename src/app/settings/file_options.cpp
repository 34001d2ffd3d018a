/*
 * Settles one file's options from its layers of settings, where the nearest layer that sets a
 * value wins. resolveOptions starts from the defaults, lays the set values over them and records
 * in `fixed` which of them votes may not change. applyInferred relies on that record, so it comes
 * after resolveOptions. settleCommands fills in the project commands and header folders
 * separately.
 */
#include "app/settings/file_options.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "app/settings/project_settings.h"
#include "app/settings/style.h"

namespace zarvel::app {
namespace {

// The value of the first reader that sets it; null where none does.
template <typename T>
const T* firstSet(Layers layers, std::optional<T> SettingLayer::*field) {
  for (const SettingLayer* layer : layers) {
    // Tests presence, not the value: a width of 0 or a flag set to false still wins over later
    // layers. The pointer returned leads into the layer, which must outlive its use.
    if (layer->*field) return &*(layer->*field);
  }
  return nullptr;
}

template <typename T>
T firstOr(Layers layers, std::optional<T> SettingLayer::*field, T fallback) {
  const T* value = firstSet(layers, field);
  return value != nullptr ? *value : fallback;
}

// The house style of the modern dialect: each setting from the first reader that sets it,
// else the default (or, with --style=infer, what the file shows).
void settleLayout(FileOptions& file, Layers layers) {
  format::Layout& layout = file.options.layout;
  for (size_t setting = 0; setting < kSettingCount; ++setting) {
    for (const SettingLayer* layer : layers) {
      if (!layer->style[setting]) continue;
      setValue(layout, setting, *layer->style[setting]);
      // Marked even when the value equals the default, since a reader chose it.
      file.fixed |= inferBit(setting);
      break;
    }
  }
  layout.tabWidth = firstOr(layers, &SettingLayer::tabWidth, layout.tabWidth);
  layout.holdBack = true;
  file.infer = firstOr(layers, &SettingLayer::infer, false);
}

}  // namespace

FileOptions resolveOptions(Layers layers, const format::Options& defaults) {
  FileOptions file;
  format::Options& options = file.options;
  options = defaults;
  options.dialect = firstOr(layers, &SettingLayer::dialect, options.dialect);
  options.indentWidth = firstOr(layers, &SettingLayer::indentWidth, options.indentWidth);
  options.indentOutput = firstOr(layers, &SettingLayer::indentOutput, options.indentOutput);
  options.removeComments = firstOr(layers, &SettingLayer::removeComments, options.removeComments);
  if (firstSet(layers, &SettingLayer::indentWidth) != nullptr) file.fixed |= format::kGivenWidth;
  file.ends = firstOr(layers, &SettingLayer::lineEnds, file.ends);
  // The dialect has to be settled by now; the classic one drops even the layout that `defaults`
  // brought, and `infer` stays false.
  if (options.dialect == format::Dialect::Modern) {
    settleLayout(file, layers);
  } else {
    options.layout = {};
  }
  return file;
}

// Lists are taken whole, not merged: if the first layer sets only `verbatim` and the second sets
// both, `blocks` alone comes from the second.
format::ProjectCommands commandsOf(Layers layers) {
  format::ProjectCommands commands;
  if (const auto* verbatim = firstSet(layers, &SettingLayer::verbatim))
    commands.verbatim = *verbatim;
  if (const auto* blocks = firstSet(layers, &SettingLayer::blocks)) commands.blocks = *blocks;
  return commands;
}

void settleCommands(format::Options& options, format::ProjectCommands& commands, HeaderShelf& shelf,
                    Layers layers, std::string_view path) {
  commands = commandsOf(layers);
  const std::vector<std::string>* folders = firstSet(layers, &SettingLayer::includeDirs);
  startFile(shelf, folderOf(path), folders != nullptr ? *folders : std::vector<std::string>{});
  // Set after commandsOf, whose result replaces the whole of `commands` and would wipe it out.
  commands.headers = headerRules(shelf);
  options.commands = &commands;
}

void applyInferred(FileOptions& file, const format::StyleVotes& votes) {
  file.options = format::inferredOptions(votes, file.options, file.fixed);
  // Reads the options the line above has just replaced, so the two calls keep this order.
  file.noWidth = format::widthUnseen(votes, file.options, file.fixed);
}

}  // namespace zarvel::app
