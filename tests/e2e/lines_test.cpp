// --lines in the modes: only the lines of the ranges change, each placed as the whole file
// places it; --check and --diff report the changes inside the ranges and the findings of the
// whole file.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "e2e/process.h"
#include "e2e/shell.h"

namespace zarvel::test {
namespace {

// Runs the program that $ZARVEL names through a shell, in a fresh temporary folder for each run,
// and compares its exit status and output streams with exact expected text. A table of small
// sources covers the modes, with the file on disk compared afterwards as well. A generated source
// of 1,200,000 lines covers ranges at both ends of a large input, and a last loop covers malformed
// ranges. The tests share no state, so they can run in any order.
struct LinesCase {
  const char* title;
  std::string content;
  // Shell text placed after $ZARVEL, so a redirection such as "<a.prg" works here.
  std::string words;
  // 0 for a run with nothing to report, 4 when --check or --diff reports something, 64 for a usage
  // error.
  int exitCode;
  std::string out;
  std::string err;
  std::string after;  ///< a.prg afterwards
};

std::vector<LinesCase> linesCases() {
  const std::string file = "IF a\n  x\ny\r\nIF b\n z\n ENDIF\nENDIF\n";
  const std::string modern = "FUNCTION f\nx := a + ;\n  b + ;\n  c\nRETURN x\n";
  const std::string held = "FUNCTION a\nx\n   // about b\nFUNCTION b\ny\n";
  return {
      {"one range; a line keeps its own line end", file, "--stdout --lines=2:3 a.prg", 0,
       "IF a\n   x\n   y\r\nIF b\n z\n ENDIF\nENDIF\n", "", file},
      {"ranges repeat; lines outside keep their bytes and line ends", file,
       "--stdout --lines=5:5 --lines=3:3 --line-ends=crlf a.prg", 0,
       "IF a\n  x\n   y\r\nIF b\n      z\r\n ENDIF\nENDIF\n", "", file},
      {"a range past the end", file, "--stdout --lines=7:99 a.prg", 0,
       "IF a\n  x\ny\r\nIF b\n z\n ENDIF\nENDIF\n", "", file},
      {"check: changes outside the ranges are not reported", file, "--check --lines=1:1 a.prg", 0,
       "", "", file},
      {"check: a change inside", file, "--check --lines=6:6 a.prg", 4,
       "a.prg: would be re-indented\n", "zarvel: 1 file would be re-indented\n", file},
      {"check: findings of the whole file", "x\nENDDO\nIF a\n", "--check --lines=1:1 a.prg", 4,
       "a.prg:2: error: ENDDO without an open structure\na.prg:3: error: IF is not closed\n",
       "zarvel: 2 findings in 1 file\n", "x\nENDDO\nIF a\n"},
      {"diff of the ranges only", file, "--diff --lines=5:5 a.prg", 4,
       "--- a.prg\n+++ a.prg\n@@ -2,6 +2,6 @@\n   x\n y\r\n IF b\n- z\n+      z\n  ENDIF\n"
       " ENDIF\n",
       "", file},
      {"in place", file, "-i --lines=2:2 a.prg", 0, "", "zarvel: 1 file re-indented\n",
       "IF a\n   x\ny\r\nIF b\n z\n ENDIF\nENDIF\n"},
      {"a continuation line whose first line lies outside stays", modern,
       "--dialect=modern --stdout --lines=3:5 a.prg", 0,
       "FUNCTION f\nx := a + ;\n  b + ;\n  c\n   RETURN x\n", "", modern},
      {"a continuation follows its first line inside", modern,
       "--dialect=modern --stdout --lines=2:3 a.prg", 0,
       "FUNCTION f\n   x := a + ;\n     b + ;\n  c\nRETURN x\n", "", modern},
      {"a comment line held to the routine after it", held, "--stdout --lines=3:3 a.prg", 0,
       "FUNCTION a\nx\n// about b\nFUNCTION b\ny\n", "", held},
      {"a comment line held, outside the range", held, "--stdout --lines=1:2 a.prg", 0,
       "FUNCTION a\n   x\n   // about b\nFUNCTION b\ny\n", "", held},
      {"standard input", file, "--stdout --lines=2:2 - <a.prg", 0,
       "IF a\n   x\ny\r\nIF b\n z\n ENDIF\nENDIF\n", "", file},
      {"two files", file, "--check --lines=1:2 a.prg a.prg", 64, "",
       "zarvel: --lines works on one file at a time\nTry 'zarvel --help'.\n", file},
      {"a folder of two files", file, "--check --lines=1:2 .", 64, "",
       "zarvel: --lines works on one file at a time\nTry 'zarvel --help'.\n", file},
      {"not in the classic mode", file, "--lines=1:2 a.prg", 64, "",
       "zarvel: --lines is taken only with --check, --diff, --stdout or -i\n"
       "Try 'zarvel --help'.\n",
       file},
  };
}

TEST(Lines, OnlyTheRangesChange) {
  for (const LinesCase& c : linesCases()) {
    SCOPED_TRACE(c.title);
    std::string work = makeTempFolder();
    writeFile(work + "/a.prg", c.content);
    // The second file makes the "." case a folder of two files; the other cases don't name it.
    writeFile(work + "/b.prg", c.content);
    ShellResult run = runShell(work, "$ZARVEL " + c.words);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    // Only the -i case expects new content here; in the others the file must keep its bytes.
    EXPECT_EQ(readFile(work + "/a.prg"), c.after);
    removeFolder(work);
  }
}

// A file large enough for --stdout to run in chunks on several threads is still changed only in
// its ranges, far into the file too.
TEST(Lines, LargeFileChangesOnlyItsRanges) {
  constexpr int64_t kGroups = 400'000;  // three lines each, some 6 MB
  std::string content;
  for (int64_t i = 0; i < kGroups; ++i)
    content += "IF a\n  x\nENDIF\n";
  std::string expected = content;
  // The x lines inside the ranges 1:2 and 1199995:1200000 go one level in (the last first, so
  // that the places of the others stay).
  for (int64_t line : {int64_t{1'199'999}, int64_t{1'199'996}, int64_t{2}}) {
    size_t at = static_cast<size_t>((line - 2) / 3) * 15 + 5;
    // Three bytes become four, which moves all later text by one; hence the order from the last
    // line to the first.
    expected.replace(at, 3, "   x");
  }
  std::string work = makeTempFolder();
  writeFile(work + "/a.prg", content);
  ShellResult run = runShell(
      work, "$ZARVEL --stdout --dialect=classic -j 4 --lines=1:2 --lines=1199995:1200000 a.prg");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  // EXPECT_EQ would print both texts of some 6 MB on a failure.
  EXPECT_TRUE(run.out == expected) << "the output differs from the ranges' change";
  removeFolder(work);
}

TEST(Lines, BadRangesAreUsageErrors) {
  std::string work = makeTempFolder();
  // A first line below 1, a range that runs backwards, then forms that are not two plain numbers
  // around one colon.
  for (const char* range : {"0:2", "3:2", "2", "a:b", "1:", ":4", "1:2:3", "-1:2"}) {
    SCOPED_TRACE(range);
    ShellResult run = runShell(work, std::string("$ZARVEL --stdout --lines=") + range + " -");
    EXPECT_EQ(run.exitCode, 64);
    // The message repeats the argument as it was typed, so each range is checked against its own
    // text.
    EXPECT_EQ(run.err, std::string("zarvel: bad lines in '--lines=") + range +
                           "' (FIRST:LAST, 1 <= FIRST <= LAST)\nTry 'zarvel --help'.\n");
  }
  removeFolder(work);
}

}  // namespace
}  // namespace zarvel::test
