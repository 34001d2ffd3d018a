/*
 * Checks exclude patterns in two steps: how a text is read into a glob with two flags, and which
 * paths that pattern then excludes. The matching tests read each pattern first and pass it to
 * excludedPath as a list of one, so a wrong reading shows up there as well. Rows share no state,
 * since each gets a fresh ExcludePattern. The matching rows are run under both naming rules, with
 * the same result expected from both in one table and separate results in the other.
 */
#include "app/settings/excludes.h"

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
    // For a refused text only the return value counts; the glob and flags in its row are fillers.
    if (!c.read) continue;
    EXPECT_EQ(pattern.glob, c.glob) << c.text;
    EXPECT_EQ(pattern.anchored, c.anchored) << c.text;
    EXPECT_EQ(pattern.foldersOnly, c.foldersOnly) << c.text;
  }
}

// isFolder describes only the last part of the path, as the parts before it must be folders. So
// "gen/" excludes "lib/gen/a.prg" through its middle part even with isFolder false, but excludes
// "lib/gen" itself only with isFolder true.
TEST(Excludes, DepthFoldersAndAnchors) {
  struct Case {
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
  // Names of one case with '/' alone: the same with Windows names.
  for (bool windowsNames : {false, true}) {
    for (const Case& c : cases) {
      ExcludePattern pattern;
      // An assertion rather than an expectation: without a pattern that was read, the match below
      // would mean nothing.
      ASSERT_TRUE(readExclude(c.pattern, pattern)) << c.pattern;
      EXPECT_EQ(excludedPath({pattern}, c.path, c.isFolder, windowsNames), c.excluded)
          << c.pattern << " " << c.path << (c.isFolder ? " (folder)" : "")
          << (windowsNames ? " (Windows)" : "");
    }
    // An empty list excludes nothing.
    EXPECT_FALSE(excludedPath({}, "a.prg", false, windowsNames));
  }
}

// With Windows names '\\' separates parts, "\\" and "C:" begin absolute names, and the
// letters A to Z match in any case; elsewhere each is a character of a name like any other.
TEST(Excludes, WindowsNamesInAnyCaseAndWithBackslashes) {
  struct Case {
    const char* pattern;
    const char* path;
    bool isFolder;
    bool onPosix;
    bool onWindows;
  };
  const std::vector<Case> cases = {
      {"a.prg", "A.PRG", false, false, true},
      {"*.PRG", "lib/a.prg", false, false, true},
      {"GEN/", "src/Gen/a.prg", false, false, true},
      {"/Src/*.prg", "src/A.Prg", false, false, true},
      {"\xc3\xa9.prg", "\xc3\x89.prg", false, false, false},
      {"gen/", "src\\gen\\c.prg", false, false, true},
      {"gen", "src\\gen", true, false, true},
      {"c.prg", "src\\gen\\c.prg", false, false, true},
      {"src/gen", "src\\gen\\c.prg", false, false, true},
      {"/src/gen", ".\\src\\\\gen/c.prg", false, false, true},
      {"*\\*", "src\\gen\\c.prg", false, true, false},
      {"/src", "\\src\\c.prg", false, false, false},
      {"/src", "C:\\src\\c.prg", false, false, false},
      {"/c:/src", "c:/src/c.prg", false, true, false},
      {"src", "C:\\src\\c.prg", false, false, true},
      {"/src", "..\\src\\c.prg", false, false, false},
  };
  for (const Case& c : cases) {
    ExcludePattern pattern;
    ASSERT_TRUE(readExclude(c.pattern, pattern)) << c.pattern;
    EXPECT_EQ(excludedPath({pattern}, c.path, c.isFolder, false), c.onPosix)
        << c.pattern << " " << c.path;
    EXPECT_EQ(excludedPath({pattern}, c.path, c.isFolder, true), c.onWindows)
        << c.pattern << " " << c.path << " (Windows)";
  }
}

}  // namespace
}  // namespace zarvel::app
