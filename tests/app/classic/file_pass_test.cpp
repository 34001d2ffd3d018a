/*
 * Checks the file name rules and the progress bar arithmetic. Each name case completes an input
 * name, then derives the output name from that result, so a wrong first step also shows in the
 * second. The bar is tested through thresholds, which are compared with the plain product wherever
 * that product fits.
 */
#include "app/classic/file_pass.h"

#include <gtest/gtest.h>

#include "app/names.h"

namespace zarvel::app {
namespace {

TEST(Names, CompletedAndDerived) {
  struct Case {
    const char* given;
    const char* chosen;
    const char* input;
    const char* output;
  };
  // Only dots in the last path part count, and the output name is cut at the first of them: a.b.c
  // gives a.OUT. Outside Windows a backslash is no separator, so src.old\main is one part and
  // gives src.OUT.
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
  // The byte E9 lies outside ASCII and must pass through unchanged.
  EXPECT_EQ(upperCased("a\xe9z.prg"), "A\xe9Z.PRG");
}

// The cells the bar must show at a position: position * 21 / size, at most 21.
int64_t cellsAt(int64_t position, int64_t size) {
  int64_t cells = 0;
  // The cap ends the loop for positions past the size: 5000 of 1000 still gives 21.
  while (cells < kBarCells && position >= cellThreshold(cells + 1, size))
    ++cells;
  return cells;
}

TEST(FilePass, CellThresholdsMatchTheProduct) {
  EXPECT_EQ(cellsAt(47, 1000), 0);
  EXPECT_EQ(cellsAt(48, 1000), 1);
  EXPECT_EQ(cellsAt(1000, 1000), 21);
  EXPECT_EQ(cellsAt(5000, 1000), 21);
  for (int64_t size : {1, 2, 20, 21, 22, 999, 1000, 65537}) {
    for (int64_t position = 0; position <= size; ++position) {
      ASSERT_EQ(cellsAt(position, size), position * 21 / size) << position << "/" << size;
    }
  }
  int64_t huge = int64_t{1} << 40;  // a product past 32 bits
  EXPECT_EQ(cellsAt(huge / 2, huge), 10);
  // The expected count is written out because INT64_MAX * 21 would overflow.
  EXPECT_EQ(cellsAt(INT64_MAX, INT64_MAX), 21);
}

}  // namespace
}  // namespace zarvel::app
