#include "app/settings/file_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/settings/style.h"
#include "format/style_votes.h"

namespace zarvel::app {
namespace {

// The words of every house-style setting in the layout, in the order of the settings.
std::vector<std::string> wordsOf(const format::Layout& layout) {
  std::vector<std::string> words;
  for (size_t setting = 0; setting < kSettingCount; ++setting)
    words.emplace_back(settingValue(layout, setting));
  return words;
}

// Each row of the settings table sets its own setting of the layout, and no other.
TEST(Settings, EachRowSetsItsOwnSetting) {
  const std::vector<std::string> defaults = wordsOf(format::Layout{});
  for (size_t setting = 0; setting < kSettingCount; ++setting) {
    SCOPED_TRACE(std::string(optionName(setting)));
    // Two or three values: a value beyond a setting's words has none.
    for (uint8_t value = 0; value < 3; ++value) {
      format::Layout layout;
      setValue(layout, setting, value);
      std::vector<std::string> expected = defaults;
      expected[setting] = settingValue(layout, setting);
      if (value == 2 && expected[setting].empty()) break;
      EXPECT_EQ(wordsOf(layout), expected);
      EXPECT_EQ(valueOfWord(setting, expected[setting]), value);
      EXPECT_NE(valueWords(setting).find(expected[setting]), std::string::npos);
    }
  }
}

// Each value from the first reader that sets it: the command line before the .editorconfig
// files, those the command line leaves unset from them, the rest at their defaults; what a
// reader sets, --style=infer leaves as it is.
TEST(Settings, FirstReaderThatSetsAValue) {
  SettingLayer line;
  line.style[0] = 0;  // case labels indented
  line.indentWidth = 2;
  SettingLayer editor;
  editor.style[0] = 1;
  editor.style[1] = 1;  // routine bodies flush
  editor.indentWidth = 5;
  editor.tabWidth = 4;
  editor.infer = true;
  editor.lineEnds = LineEnds::Crlf;
  FileOptions file = resolveOptions({&line, &editor}, kModeDefaults);
  EXPECT_EQ(file.options.dialect, format::Dialect::Modern);
  EXPECT_TRUE(file.options.regionMarkers);
  EXPECT_EQ(file.options.indentWidth, 2);
  EXPECT_EQ(file.options.layout.caseLabels, format::CaseLabels::Indented);
  EXPECT_EQ(file.options.layout.routineBody, format::RoutineBody::Flush);
  EXPECT_EQ(file.options.layout.routineReturn, format::RoutineReturn::Body);
  EXPECT_EQ(file.options.layout.tabWidth, 4);
  EXPECT_TRUE(file.options.layout.holdBack);
  EXPECT_TRUE(file.infer);
  EXPECT_EQ(file.ends, LineEnds::Crlf);
  EXPECT_EQ(file.fixed, format::kGivenWidth | inferBit(0) | inferBit(1));

  // The classic dialect takes no house style and reads none from the file.
  line.dialect = format::Dialect::Classic;
  file = resolveOptions({&line, &editor}, kModeDefaults);
  EXPECT_EQ(wordsOf(file.options.layout), wordsOf(format::Layout{}));
  EXPECT_FALSE(file.options.layout.holdBack);
  EXPECT_FALSE(file.infer);
  EXPECT_TRUE(file.options.regionMarkers);
  // The run without a mode: its defaults, the classic dialect and no markers of regions.
  file = resolveOptions({}, format::Options{});
  EXPECT_EQ(file.options.dialect, format::Dialect::Classic);
  EXPECT_FALSE(file.options.regionMarkers);
  EXPECT_EQ(file.options.indentWidth, 3);
  EXPECT_EQ(file.ends, LineEnds::Keep);
  EXPECT_EQ(file.fixed, 0);
}

}  // namespace
}  // namespace zarvel::app
