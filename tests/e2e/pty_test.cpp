// The program in a real terminal: prompts, keys without echo, and the break key.
#include <gtest/gtest.h>

#include "e2e/process.h"

namespace zarvel::test {
namespace {

TEST(Terminal, EnterAtFirstPromptEnds) {
  std::string work = makeTempFolder();
  PtySession session = startInPty(work, {});
  ASSERT_TRUE(waitFor(session, "Input file (ENTER to quit): "));
  typeKeys(session, "\r");
  EXPECT_EQ(waitForExit(session), 0);
  removeFolder(work);
}

}  // namespace
}  // namespace zarvel::test
