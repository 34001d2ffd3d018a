/*
 * Checks exclude patterns in two steps: how a pattern's text is read into a glob and two flags,
 * and which paths the result then leaves out. The first table compares the fields that readExclude
 * fills in. The second passes each pattern through readExclude and hands the result to
 * excludedPath, so a failure there can come from either function.
 */
#include "app/modes/excludes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zarvel::app {
namespace {

TEST(Excludes, PatternsReadAsGitignoreReadsThem) {
  struct Case {
    const char* text;
    bool read;
    const char* glob;
    bool anchored;
    bool foldersOnly;
  };
  const std::vector<Case> cases = {
      {"gen", true, "gen", false, false},      {"*.prg", true, "*.prg", false, false},
      {"gen/", true, "gen", false, true},      {"/gen", true, "gen", true, false},
      {"./gen/", true, "gen", true, true},     {"gen/*.prg", true, "gen/*.prg", true, false},
      {"**/gen", true, "**/gen", true, false}, {"/", false, "", false, false},
      {"./", false, "", false, false},         {".", false, "", false, false},
      {"", false, "", false, false},
  };
  for (const Case& c : cases) {
    ExcludePattern pattern;
    EXPECT_EQ(readExclude(c.text, pattern), c.read) << c.text;
    // For a refused text the row's other columns are placeholders, so they are not compared.
    if (!c.read) continue;
    EXPECT_EQ(pattern.glob, c.glob) << c.text;
    EXPECT_EQ(pattern.anchored, c.anchored) << c.text;
    EXPECT_EQ(pattern.foldersOnly, c.foldersOnly) << c.text;
  }
}

TEST(Excludes, DepthFoldersAndAnchors) {
  struct Case {
    // Describes only the last part of the path; the parts before it count as folders, so "gen/"
    // excludes "lib/gen/a.prg" although this is false.
    const char* pattern;
    const char* path;
    bool isFolder;
    bool excluded;
  };
  const std::vector<Case> cases = {
      // No slash: any part at any depth, the file's own name included.
      {"gen", "gen/a.prg", false, true},
      {"gen", "lib/gen/deep/a.prg", false, true},
      {"gen", "generated.prg", false, false},
      {"gen", "lib/gen", true, true},
      {"*.prg", "lib/deep/a.prg", false, true},
      {"a.prg", "lib/a.prg", false, true},
      {"a.prg", "lib/a.prg.old/b.prg", false, false},
      // A trailing slash: folders only.
      {"gen/", "lib/gen/a.prg", false, true},
      {"gen/", "lib/gen", false, false},
      {"gen/", "lib/gen", true, true},
      {"*.prg/", "x.prg", false, false},
      // Anchored at the start of the path.
      {"/gen", "gen/a.prg", false, true},
      {"/gen", "lib/gen/a.prg", false, false},
      {"./gen", "./gen/a.prg", false, true},
      {"lib/gen", "lib/gen/a.prg", false, true},
      {"lib/gen", "x/lib/gen/a.prg", false, false},
      {"lib/*.prg", "lib/a.prg", false, true},
      {"lib/*.prg", "lib/sub/a.prg", false, false},
      {"**/gen", "x/y/gen/a.prg", false, true},
      {"gen/**", "gen/x/a.prg", false, true},
      // Empty and "." parts do not count; absolute names and ".." are matched at any depth only.
      {"/lib/a.prg", ".//lib/./a.prg", false, true},
      {"/lib", "/lib/a.prg", false, false},
      {"lib", "/x/lib/a.prg", false, true},
      {"/lib", "../lib/a.prg", false, false},
      {"lib/a.prg", "x/../lib/a.prg", false, false},
  };
  for (const Case& c : cases) {
    ExcludePattern pattern;
    // Stops the whole test, since matching with a pattern that was not read would tell nothing.
    ASSERT_TRUE(readExclude(c.pattern, pattern)) << c.pattern;
    EXPECT_EQ(excludedPath({pattern}, c.path, c.isFolder), c.excluded)
        << c.pattern << " " << c.path << (c.isFolder ? " (folder)" : "");
  }
  EXPECT_FALSE(excludedPath({}, "a.prg", false));
}

}  // namespace
}  // namespace zarvel::app
