/*
 * Checks the rules that complete and derive file names from what the user typed. A missing
 * extension is added, and an output name is built from the input when none is chosen. Dots in the
 * folder part don't count as an extension.
 */
#include "app/pipeline/names.h"

#include <gtest/gtest.h>

#include <string>

namespace zarvel::app {
namespace {

TEST(Names, CompletedAndDerived) {
  struct Case {
    const char* given;
    const char* chosen;
    const char* input;
    const char* output;
  };
  // The output name is cut at the first dot of the last part: "a.b.c" gives "a.OUT", and ".x"
  // leaves nothing before ".OUT". Off Windows a backslash is an ordinary character, so
  // "src.old\\main" already has a dot and is cut to "src".
  const Case cases[] = {
      {"test", "", "test.PRG", "test.OUT"},
      {"a.b.c", "", "a.b.c", "a.OUT"},
      {"src.old/main", "", "src.old/main.PRG", "src.old/main.OUT"},
      {"../one/main.prg", "", "../one/main.prg", "../one/main.OUT"},
      {"proj.v2/util.prg", "", "proj.v2/util.prg", "proj.v2/util.OUT"},
      {"./m.prg", "", "./m.prg", "./m.OUT"},
      {".hidden/.x", "", ".hidden/.x", ".hidden/.OUT"},
      {"main.prg", "result", "main.prg", "result.OUT"},
      {"main.prg", "out.d/result", "main.prg", "out.d/result.OUT"},
      {"main.prg", "r.txt", "main.prg", "r.txt"},
#ifdef _WIN32
      {"src.old\\main", "", "src.old\\main.PRG", "src.old\\main.OUT"},
      {"C:main", "", "C:main.PRG", "C:main.OUT"},
#else
      {"src.old\\main", "", "src.old\\main", "src.OUT"},
#endif
  };
  for (const Case& c : cases) {
    std::string input = completeInputName(c.given);
    EXPECT_EQ(input, c.input);
    EXPECT_EQ(completeOutputName(input, c.chosen), c.output) << c.given;
  }
  EXPECT_EQ(completeListName("jobs"), "jobs.CLP");
  EXPECT_EQ(completeListName("../jobs"), "../jobs.CLP");
  EXPECT_EQ(completeListName("lists.d/jobs.txt"), "lists.d/jobs.txt");
  EXPECT_EQ(defaultOutputName("main"), "main.OUT");
  EXPECT_EQ(defaultOutputName("../src/main.prg"), "../src/main.OUT");
  // The byte E9 lies outside ASCII and must pass unchanged.
  EXPECT_EQ(upperCased("a\xe9z.prg"), "A\xe9Z.PRG");
}

}  // namespace
}  // namespace zarvel::app
