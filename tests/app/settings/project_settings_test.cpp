// The values of the project's command settings and include path.
#include "app/settings/project_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zarvel::app {
namespace {

TEST(ProjectSettings, ValuesTheSettingsTake) {
  format::ProjectCommands commands;
  // Blanks around a name are dropped and its letters raised, so " blocks " is stored as "BLOCKS".
  EXPECT_TRUE(parseVerbatimCommands("TEMPLATE, blocks ,x_1", commands));
  EXPECT_EQ(commands.verbatim, (std::vector<std::string>{"TEMPLATE", "BLOCKS", "X_1"}));
  // An empty value is accepted and clears the names set above, whereas "," is refused for its
  // empty names.
  EXPECT_TRUE(parseVerbatimCommands("", commands));
  EXPECT_TRUE(commands.verbatim.empty());
  for (const char* bad : {",", "A,,B", "A B", "1A", "A-B", "A:B"}) {
    EXPECT_FALSE(parseVerbatimCommands(bad, commands)) << bad;
  }
  EXPECT_TRUE(parseBlockCommands("MENU:ENDMENU,Begin  Page:End Page", commands));
  ASSERT_EQ(commands.blocks.size(), 2u);
  // The opening text keeps its case and both blanks; openWords holds the same words split and in
  // capitals.
  EXPECT_EQ(commands.blocks[1].open, "Begin  Page");
  EXPECT_EQ(commands.blocks[1].openWords, (std::vector<std::string>{"BEGIN", "PAGE"}));
  // Each side takes one or two words, so the three in "A B C:D" are refused.
  for (const char* bad : {"MENU", "A:B:C", "A B C:D", ":B", "A:", "A:B,", "A:B C D", "A(:B"}) {
    EXPECT_FALSE(parseBlockCommands(bad, commands)) << bad;
  }
  EXPECT_EQ(commands.blocks.size(), 2u);  // a bad value leaves the setting as it was
}

// Empty entries are skipped and absolute ones stay as they are. The others are joined to the
// folder without resolving "..", hence "src/../h".
TEST(ProjectSettings, IncludePathIsRelativeToTheFilesFolder) {
  EXPECT_EQ(includeFolders("inc; /usr/x ;;../h", "src"),
            (std::vector<std::string>{"src/inc", "/usr/x", "src/../h"}));
  // With no folder, no slash is put in front, which would make "inc" absolute.
  EXPECT_EQ(includeFolders("inc", ""), (std::vector<std::string>{"inc"}));
  EXPECT_TRUE(includeFolders("", "src").empty());
}

}  // namespace
}  // namespace zarvel::app
