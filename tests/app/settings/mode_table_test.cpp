#include "app/settings/mode_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/settings/command_line.h"

namespace zarvel::app {
namespace {

// Each option of each row chooses its mode, and the row of that mode is the one found.
TEST(ModeTable, EachFlagChoosesItsMode) {
  for (const ModeRow& row : kModes) {
    std::vector<std::string_view> flags = {row.flag};
    if (!row.shortFlag.empty()) flags.push_back(row.shortFlag);
    for (std::string_view flag : flags) {
      CommandLine line = parseCommandLine({std::string(flag), "a.prg"});
      EXPECT_EQ(line.error, "") << flag;
      EXPECT_EQ(line.mode, row.mode) << flag;
      EXPECT_EQ(modeByFlag(flag), modeRow(row.mode)) << flag;
    }
  }
  EXPECT_EQ(modeRow(Mode::Classic), nullptr);
  EXPECT_EQ(modeByFlag("--lsp"), nullptr);
  EXPECT_EQ(modeByFlag(""), nullptr);
}

// Any two modes that format refuse each other, in either order, naming the second; a mode that
// formats nothing refuses every other mode wherever it stands.
TEST(ModeTable, ModesRefuseEachOther) {
  for (const ModeRow& first : kModes) {
    for (const ModeRow& second : kModes) {
      if (first.mode == second.mode) continue;
      CommandLine line =
          parseCommandLine({std::string(first.flag), std::string(second.flag), "a.prg"});
      std::string expected;
      if (first.formats && second.formats) {
        expected = "only one of --check, --diff, --stdout and -i can be given, not also " +
                   std::string(second.flag);
      } else {
        const ModeRow& lookOnly = first.formats ? second : first;
        expected = "'" + std::string(lookOnly.flag) + "' formats nothing: not with a mode";
      }
      EXPECT_EQ(line.error, expected) << first.flag << " " << second.flag;
    }
  }
}

// The names in the messages follow the table's order, the one-letter option where there is one.
TEST(ModeTable, NamesOfTheFormattingModes) {
  EXPECT_EQ(formattingModeNames(" and "), "--check, --diff, --stdout and -i");
  EXPECT_EQ(formattingModeNames(" or "), "--check, --diff, --stdout or -i");
}

// A text of two lines goes on in the column of the texts; a row without a one-letter option
// leaves its place blank.
TEST(ModeTable, HelpLinesInTheColumn) {
  std::string formatting = modeHelpLines(true);
  EXPECT_NE(formatting.find("      --check          print the files that would change and their "
                            "findings\n      --diff  "),
            std::string::npos);
  EXPECT_NE(formatting.find("  -i, --in-place       rewrite each file that would change (not "
                            "with findings,\n                       unless --force)\n"),
            std::string::npos);
  EXPECT_TRUE(formatting.ends_with("unless --force)\n"));
  EXPECT_EQ(modeHelpLines(false),
            "      --show-style     print each file's settings in force as .editorconfig "
            "lines\n");
}

}  // namespace
}  // namespace zarvel::app
