/*
 * Pins the results of a text search and the exact wording of the program's messages by number.
 */
#include "run/exit.h"

#include <gtest/gtest.h>

namespace zarvel::run {
namespace {

TEST(Exit, FindTextPositions) {
  EXPECT_EQ(findText(".PRG", ".", 0), 0);
  EXPECT_EQ(findText("MAIN.PRG", ".", 0), 4);
  EXPECT_EQ(findText("MAIN", ".", 0), -1);
  // A negative start counts as 0, and the result is counted from the start of the text, not from
  // where the search began.
  EXPECT_EQ(findText("a.b.c", ".", -5), 1);
  EXPECT_EQ(findText("a.b.c", ".", 2), 3);
  EXPECT_EQ(findText("abc", "", 1), 1);
  EXPECT_EQ(findText("", "", 0), -1);
}

TEST(Exit, MessageTable) {
  EXPECT_EQ(messageText(0), "");
  EXPECT_EQ(messageText(1), "\nCouldn't open input file");
  EXPECT_EQ(messageText(4), "Mismatched control structures");
  EXPECT_EQ(messageText(5), "Non-balanced control structures");
  EXPECT_EQ(messageText(6), "\rZARVEL aborted by user");
  EXPECT_EQ(messageText(9), "\nCouldn't open .CLP file");
}

}  // namespace
}  // namespace zarvel::run
