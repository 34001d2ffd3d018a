// TEXT blocks opened by the pragmas of literal text in the classic run, as users meet it: the
// built program on files in a scratch folder, the output files compared byte for byte and the
// figures of the table read from the console.
#include <gtest/gtest.h>

#include <string>

#include "e2e/process.h"
#include "e2e/shell.h"

namespace zarvel::test {
namespace {

// Characters of a line held at once; a longer one is recognised by what was read ahead of it.
constexpr size_t kLineHead = 256 * 1024 - 1;

struct LongPragmaCase {
  const char* name;
  size_t blanks;  ///< leading blanks of the pragma's line
};

// A text pragma whose line is longer than the line head, its words past the head or across its
// end, opens its block: the lines up to #pragma __endtext are copied as read, and the table
// counts the block and no keyword in it. --stdout of the classic dialect gives the same lines.
TEST(TextBlocks, PragmaOfALineLongerThanTheLineHead) {
  const LongPragmaCase cases[] = {
      {"the pragma past the head", kLineHead + 10},
      {"the head ends in PRAGMA", kLineHead - 4},
      {"the head ends in the name", kLineHead - 12},
      {"a long tail behind the pragma", 3},
  };
  for (const LongPragmaCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string work = makeTempFolder();
    std::string pragma = "#pragma __text|QOut( %s ) " + std::string(300'000 - c.blanks % 7, 'x');
    std::string input = "IF a\n" + std::string(c.blanks, ' ') + pragma +
                        "\n  IF raw\n\tDO CASE\n#pragma __endtext\n  x\nENDIF\n";
    writeFile(work + "/T.PRG", input);
    RunResult run = runProgram(work, {"T"}, "");
    EXPECT_EQ(run.exitCode, 0);
    std::string expected = "IF a\r\n" + pragma +
                           "\r\n  IF raw\r\n\tDO CASE\r\n   #pragma __endtext\r\n   x\r\nENDIF\r\n";
    EXPECT_TRUE(readFile(work + "/T.OUT") == expected);
    for (const char* row :
         {"IFs            1   ELSEs          0   ELSEIFs        0   ENDIFs         1",
          "DO CASEs       0   CASEs          0", "TEXTs          1   ENDTEXTs       1",
          "MIN INDENT     0   MAX INDENT     1", "TOTAL LINES    7   * DELETED      0"}) {
      EXPECT_NE(run.output.find(row), std::string::npos) << row << "\n" << run.output;
    }
    ShellResult out = runShell(work, "$ZARVEL --stdout --dialect=classic T.PRG");
    EXPECT_EQ(out.exitCode, 0);
    std::string lines =
        "IF a\n" + pragma + "\n  IF raw\n\tDO CASE\n   #pragma __endtext\n   x\nENDIF\n";
    EXPECT_TRUE(out.out == lines);
    EXPECT_EQ(out.err, "");
    removeFolder(work);
  }
}

}  // namespace
}  // namespace zarvel::test
