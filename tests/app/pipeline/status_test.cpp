/*
 * Checks the message texts by number, the error lines built for the modes, and the exit status a
 * code is turned into.
 */
#include "app/pipeline/status.h"

#include <gtest/gtest.h>

namespace zarvel::app {
namespace {

TEST(Status, MessageTable) {
  EXPECT_EQ(messageText(0), "");
  EXPECT_EQ(messageText(1), "\nCouldn't open input file");
  EXPECT_EQ(messageText(4), "Mismatched control structures");
  EXPECT_EQ(messageText(5), "Non-balanced control structures");
  EXPECT_EQ(messageText(6), "\rZARVEL aborted by user");
  EXPECT_EQ(messageText(9), "\nCouldn't open .CLP file");
}

// The name follows after a colon only when one is passed, and the line ends with a line feed.
TEST(Status, ErrorLinesOfTheModes) {
  EXPECT_EQ(errorLine(kExitInputOpen, "a.prg"), "zarvel: Couldn't open input file: a.prg\n");
  EXPECT_EQ(errorLine(kExitStdoutWrite), "zarvel: Error writing standard output\n");
  EXPECT_EQ(exitStatus(kExitStdoutWrite), 3);
  EXPECT_EQ(exitStatus(kExitInputRead), 1);
}

}  // namespace
}  // namespace zarvel::app
