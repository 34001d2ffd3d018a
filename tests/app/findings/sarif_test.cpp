/*
 * Checks that artifactUri turns a file name into a percent-encoded URI and reports through its
 * third argument whether that URI is relative. The names are tried both as POSIX names and as
 * Windows names, because a backslash or a drive letter means something different in the two.
 */
#include "app/findings/sarif.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zarvel::app {
namespace {

TEST(Sarif, ArtifactUrisArePercentEncoded) {
  struct Case {
    const char* name;
    const char* uri;         ///< where names are POSIX names
    const char* windowsUri;  ///< where names are Windows names
    bool relative;           ///< in both
  };
  const std::vector<Case> cases = {
      {"src/a.prg", "src/a.prg", "src/a.prg", true},
      {"./src/a b.prg", "src/a%20b.prg", "src/a%20b.prg", true},
      {"sub\\x#1%.prg", "sub%5Cx%231%25.prg", "sub/x%231%25.prg", true},
      {"\xC3\xBC.prg", "%C3%BC.prg", "%C3%BC.prg", true},
      {"\xFF.prg", "%FF.prg", "%FF.prg", true},
      {"../up/a.prg", "../up/a.prg", "../up/a.prg", true},
      {"a:b?.prg", "a%3Ab%3F.prg", "a%3Ab%3F.prg", true},
      {"C:a.prg", "C%3Aa.prg", "C%3Aa.prg", true},
      {"/abs/a b.prg", "file:///abs/a%20b.prg", "file:///abs/a%20b.prg", false},
      {"/abs/C:/a.prg", "file:///abs/C%3A/a.prg", "file:///abs/C%3A/a.prg", false},
  };
  for (const Case& c : cases) {
    for (bool windowsNames : {false, true}) {
      // Starts as the opposite of the expected value, so that the check below fails if artifactUri
      // leaves it unset.
      bool relative = !c.relative;
      EXPECT_EQ(artifactUri(c.name, windowsNames, relative), windowsNames ? c.windowsUri : c.uri)
          << c.name << (windowsNames ? " (Windows)" : "");
      EXPECT_EQ(relative, c.relative) << c.name;
    }
  }
  // A drive is one only where names are Windows names: elsewhere "C:" is a folder's name.
  const std::vector<Case> drives = {
      {"C:\\src\\a.prg", "C%3A%5Csrc%5Ca.prg", "file:///C:/src/a.prg", false},
      {"C:/src/a.prg", "C%3A/src/a.prg", "file:///C:/src/a.prg", false},
      {"./C:/a.prg", "C%3A/a.prg", "file:///C:/a.prg", false},
  };
  // The last row shows that a leading "./" goes before the drive is looked for: "./C:/a.prg" is
  // absolute among Windows names.
  for (const Case& c : drives) {
    bool relative = false;
    EXPECT_EQ(artifactUri(c.name, false, relative), c.uri) << c.name;
    EXPECT_TRUE(relative) << c.name;
    EXPECT_EQ(artifactUri(c.name, true, relative), c.windowsUri) << c.name;
    EXPECT_FALSE(relative) << c.name;
  }
}

}  // namespace
}  // namespace zarvel::app
