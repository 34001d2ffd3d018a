// Regions left alone in the modes, as users meet them: the lines between "zarvel: off" and
// "zarvel: on" comment lines come out as they went in, in both dialects and every mode, with
// --lines and --style=infer; the run without a mode reads the markers as plain comments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/process.h"
#include "e2e/shell.h"

namespace zarvel::test {
namespace {

// A region with blanks, tabs and trailing blanks that formatting would change, one line ending
// in CR LF, and an ENDIF inside that closes the region's own IF.
const std::string kFile =
    "PROCEDURE Main()\nIF a\n// zarvel: off\n   IF   b\r\n\t x( )  \n      \nENDIF\n"
    "// ZARVEL: ON\ny()\nENDIF\nRETURN\n";
const std::string kModern =
    "PROCEDURE Main()\n   IF a\n      // zarvel: off\n   IF   b\r\n\t x( )  \n      \nENDIF\n"
    "      // ZARVEL: ON\n      y()\n   ENDIF\n   RETURN\n";
const std::string kClassic =
    "PROCEDURE Main()\nIF a\n   // zarvel: off\n   IF   b\r\n\t x( )  \n      \nENDIF\n"
    "   // ZARVEL: ON\n   y()\nENDIF\nRETURN\n";

struct RegionCase {
  const char* title;
  std::string content;
  std::string words;
  int exitCode;
  std::string out;
  std::string err;
  std::string after;  ///< a.prg afterwards
};

std::vector<RegionCase> regionCases() {
  // The region's ENDIF closes its own IF: only the IF before it is left open.
  const std::string open = "IF a\n* zarvel: off\n  IF b\n x\nENDIF\n";
  return {
      {"modern --stdout", kFile, "--stdout a.prg", 0, kModern, "", kFile},
      {"classic --stdout", kFile, "--dialect=classic --stdout a.prg", 0, kClassic, "", kFile},
      {"modern --check of a formatted file", kModern, "--check a.prg", 0, "", "", kModern},
      {"classic --check of a formatted file", kClassic, "--dialect=classic --check a.prg", 0, "",
       "", kClassic},
      {"modern --diff leaves the region out of the hunks", kFile, "--diff a.prg", 4,
       "--- a.prg\n+++ a.prg\n@@ -1,11 +1,11 @@\n PROCEDURE Main()\n-IF a\n-// zarvel: off\n"
       "+   IF a\n+      // zarvel: off\n    IF   b\r\n \t x( )  \n       \n ENDIF\n"
       "-// ZARVEL: ON\n-y()\n-ENDIF\n-RETURN\n+      // ZARVEL: ON\n+      y()\n+   ENDIF\n"
       "+   RETURN\n",
       "", kFile},
      {"classic -i", kFile, "--dialect=classic -i a.prg", 0, "", "zarvel: 1 file re-indented\n",
       kClassic},
      {"modern -i", kFile, "-i a.prg", 0, "", "zarvel: 1 file re-indented\n", kModern},
      {"--line-ends=lf ends the region's lines as every other line", kFile,
       "--stdout --line-ends=lf a.prg", 0,
       "PROCEDURE Main()\n   IF a\n      // zarvel: off\n   IF   b\n\t x( )  \n      \nENDIF\n"
       "      // ZARVEL: ON\n      y()\n   ENDIF\n   RETURN\n",
       "", kFile},
      {"an off with no on runs to the end; its structures give their findings", open,
       "--check a.prg", 4, "a.prg:1: error: IF is not closed\na.prg: would be re-indented\n",
       "zarvel: 1 file would be re-indented; 1 finding in 1 file\n", open},
      {"the same in the classic dialect, formatted", open, "--dialect=classic --stdout a.prg", 4,
       "IF a\n   * zarvel: off\n  IF b\n x\nENDIF\n", "a.prg:1: error: IF is not closed\n", open},
      {"a finding inside the region names its line", "x\n// zarvel: off\nENDDO\n", "--check a.prg",
       4, "a.prg:3: error: ENDDO without an open structure\n", "zarvel: 1 finding in 1 file\n",
       "x\n// zarvel: off\nENDDO\n"},
      {"--lines over the region keeps it", kFile, "--stdout --lines=3:9 a.prg", 0,
       "PROCEDURE Main()\nIF a\n      // zarvel: off\n   IF   b\r\n\t x( )  \n      \nENDIF\n"
       "      // ZARVEL: ON\n      y()\nENDIF\nRETURN\n",
       "", kFile},
      {"--lines inside the region changes nothing", kFile, "--check --lines=4:7 a.prg", 0, "", "",
       kFile},
      {"--lines in the classic dialect", kFile, "--dialect=classic --stdout --lines=4:9 a.prg", 0,
       "PROCEDURE Main()\nIF a\n// zarvel: off\n   IF   b\r\n\t x( )  \n      \nENDIF\n"
       "   // ZARVEL: ON\n   y()\nENDIF\nRETURN\n",
       "", kFile},
      {"--style=infer reads no line of the region",
       "FUNCTION f\n  IF a\n    x()\n  ENDIF\n// zarvel: off\n\tIF b\n\t\ty()\n\tENDIF\n"
       "\tIF c\n\t\tz()\n\tENDIF\n// zarvel: on\n\tRETURN 1\n",
       "--stdout --style=infer a.prg", 0,
       "FUNCTION f\n  IF a\n    x()\n  ENDIF\n  // zarvel: off\n\tIF b\n\t\ty()\n\tENDIF\n"
       "\tIF c\n\t\tz()\n\tENDIF\n  // zarvel: on\n  RETURN 1\n",
       "",
       "FUNCTION f\n  IF a\n    x()\n  ENDIF\n// zarvel: off\n\tIF b\n\t\ty()\n\tENDIF\n"
       "\tIF c\n\t\tz()\n\tENDIF\n// zarvel: on\n\tRETURN 1\n"},
  };
}

TEST(Regions, ModesCopyTheirLinesWhole) {
  for (const RegionCase& c : regionCases()) {
    SCOPED_TRACE(c.title);
    std::string work = makeTempFolder();
    writeFile(work + "/a.prg", c.content);
    ShellResult run = runShell(work, "$ZARVEL " + c.words);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(readFile(work + "/a.prg"), c.after);
    removeFolder(work);
  }
}

// The run without a mode keeps the recognition it has always had: a marker is a comment line
// like any other, and the lines after it are indented.
TEST(Regions, RunWithoutAModeReadsNoMarkers) {
  std::string work = makeTempFolder();
  writeFile(work + "/a.prg", "IF a\n* zarvel: off\n  x = 1\n* zarvel: on\nENDIF\n");
  ShellResult run = runShell(work, "$ZARVEL --line-ends=keep a.prg </dev/null");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(readFile(work + "/a.OUT"),
            "IF a\n   * zarvel: off\n   x = 1\n   * zarvel: on\nENDIF\n");
  removeFolder(work);
}

}  // namespace
}  // namespace zarvel::test
