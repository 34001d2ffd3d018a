/*
 * Checks how file names become SARIF artifact URIs and which of them are reported as relative.
 */
#include "app/modes/sarif.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zarvel::app {
namespace {

TEST(Sarif, ArtifactUrisArePercentEncoded) {
  struct Case {
    const char* name;
    const char* uri;
    bool relative;
  };
  // A colon is encoded in a relative name, where it could read as a scheme, but kept after a drive
  // letter.
  const std::vector<Case> cases = {
      {"src/a.prg", "src/a.prg", true},
      {"./src/a b.prg", "src/a%20b.prg", true},
      {"sub\\x#1%.prg", "sub/x%231%25.prg", true},
      {"\xC3\xBC.prg", "%C3%BC.prg", true},
      {"../up/a.prg", "../up/a.prg", true},
      {"a:b?.prg", "a%3Ab%3F.prg", true},
      {"/abs/a b.prg", "file:///abs/a%20b.prg", false},
      {"C:\\src\\a.prg", "file:///C:/src/a.prg", false},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected value, so a call that leaves it unset fails.
    bool relative = !c.relative;
    EXPECT_EQ(artifactUri(c.name, relative), c.uri) << c.name;
    EXPECT_EQ(relative, c.relative) << c.name;
  }
}

}  // namespace
}  // namespace zarvel::app
