#include "app/settings/globs.h"

#include <gtest/gtest.h>

#include <vector>

namespace zarvel::app {
namespace {

TEST(Globs, PartsAndRunsAcrossThem) {
  struct Case {
    const char* pattern;
    const char* path;
    bool matches;
  };
  const std::vector<Case> cases = {
      {"*.prg", "a.prg", true},
      {"*.prg", "sub/a.prg", false},
      {"*", "", true},
      {"*/a.prg", "sub/a.prg", true},
      {"*/a.prg", "x/sub/a.prg", false},
      {"**", "x/sub/a.prg", true},
      {"**.prg", "x/sub/a.prg", true},
      {"**/a.prg", "a.prg", true},
      {"**/a.prg", "x/y/a.prg", true},
      {"**/a.prg", "x/ya.prg", false},
      {"x/**/a.prg", "x/a.prg", true},
      {"x/**/a.prg", "x/y/z/a.prg", true},
      {"x/**", "x/y/a.prg", true},
      {"x/**", "xy/a.prg", false},
      {"?.prg", "a.prg", true},
      {"?.prg", "ab.prg", false},
      {"a?b", "a/b", false},
      {"a.prg", "a.PRG", false},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      {"", "", true},
      {"", "a", false},
      {"***", "x/a.prg", true},
      {"x/***/a.prg", "x/a.prg", false},
      {"**/**/a.prg", "a.prg", true},
      {"**/**/a.prg", "x/y/a.prg", true},
      {"**/", "x/", true},
      {"**/", "x", false},
      {"x/**/", "x/", true},
      {"*/**/*", "x/y", true},
      {"*/**/*", "xy", false},
      {"a**b", "a/x/b", true},
      {"a*b", "a/b", false},
      {"?", "/", false},
      {"*?", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(globMatches(c.pattern, c.path, false), c.matches) << c.pattern << " " << c.path;
  }
}

// In any case only the letters A to Z are taken as one: not bytes that differ from each other
// as a letter's two cases do, nor letters beyond ASCII; and none of these match in one case.
TEST(Globs, AnyCaseFoldsAsciiLettersOnly) {
  struct Case {
    const char* pattern;
    const char* path;
    bool matches;
  };
  const std::vector<Case> cases = {
      {"a.prg", "A.PRG", true},
      {"*.PRG", "sub.prg", true},
      {"G?N/*.prg", "gen/A.Prg", true},
      {"*.prg", "SUB/A.PRG", false},
      {"\xc3\xa9.prg", "\xc3\x89.prg", false},
      {"[", "{", false},
      {"@", "`", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(globMatches(c.pattern, c.path, true), c.matches) << c.pattern << " " << c.path;
    EXPECT_FALSE(globMatches(c.pattern, c.path, false)) << c.pattern << " " << c.path;
  }
}

// Patterns of many runs over long names, which a matcher that tries every split of the name
// for each run in turn never finishes.
TEST(Globs, ManyRunsOverALongName) {
  const std::string as(200, 'a');
  struct Case {
    std::string pattern;
    std::string path;
    bool matches;
  };
  const std::vector<Case> cases = {
      {"**a**a**a**a**a**b", as, false},
      {"**a**a**a**a**a**b", as + "b", true},
      {"*a*a*a*a*a*a*a*a*b", as, false},
      {"*a*a*a*a*a*a*a*a*b", as + "b", true},
      {"*a*a*a*a*a*a*a*a*b", as + "/b", false},
      {"**/**/**/**/**/**/**/b", "a/" + as + "/a/a/a/a/a/a/a/c", false},
      {"**/**/**/**/**/**/**/b", "a/" + as + "/a/a/a/a/a/a/a/b", true},
      {"?*?*?*?*?*?*?*?*?*?*?*c", as, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(globMatches(c.pattern, c.path, false), c.matches) << c.pattern << " " << c.path;
  }
}

}  // namespace
}  // namespace zarvel::app
