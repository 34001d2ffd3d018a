/*
 * Captures what the console functions write and compares it byte for byte. The output of each case
 * is captured while the table is built; the loop afterwards only compares.
 */
#include "system/console.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace zarvel::system {
namespace {

using namespace std::string_literals;

TEST(Console, FormatsValuesAndTurnsLineFeedsIntoCrLf) {
  struct Case {
    std::string shown;
    std::string expected;
  };
  const Case cases[] = {
      {test::captureStdout([] {
         writeText("\n\r%s -> %s", {"A.PRG", "A.OUT"});
       }),
       "\r\n\rA.PRG -> A.OUT"},
      {test::captureStdout([] {
         // The widths pad: IFs gets 8 blanks to fill 11 columns, and 3 gets 4 to fill 5.
         writeText("   %-11s%5d", {"IFs", 3});
       }),
       "   IFs            3"},
      {test::captureStdout([] {
         // The second value doesn't fit in 32 bits, so a number narrowed on its way to the output
         // would show here.
         writeText("%5d|%d", {int64_t{-2}, int64_t{-9000000000}});
       }),
       "   -2|-9000000000"},
      {test::captureStdout([] { writeText("%-11s|", {"TOTAL LINES+"}); }), "TOTAL LINES+|"},
      {test::captureStdout([] { writeText("0%%   100%%"); }), "0%   100%"},
      {test::captureStdout([] { writeText("%s", {std::string_view("a\nb\0c", 5)}); }),
       "a\r\nb\0c"s},
      {test::captureStdout([] { writeText("\xDA\xC4\xBF"); }), "\xDA\xC4\xBF"},
      {test::captureStdout([] {
         writeChar('x');
         putConsoleChar(0xFE);
         writeChar('\n');
       }),
       "x\xFE\r\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.shown, c.expected);
}

}  // namespace
}  // namespace zarvel::system
