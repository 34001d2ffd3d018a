// The program in a real terminal: prompts, keys without echo, and the break key.
#include <gtest/gtest.h>

#include "e2e/process.h"

namespace zarvel::test {
namespace {

// Structures that balance, so that the report does not wait for a key.
constexpr const char* kBalanced = "IF x\r\n? 1\r\nENDIF\r\n";

size_t count(const std::string& text, const std::string& part) {
  size_t found = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++found;
  }
  return found;
}

TEST(Terminal, EnterAtFirstPromptEnds) {
  std::string work = makeTempFolder();
  PtySession session = startInPty(work, {});
  ASSERT_TRUE(waitFor(session, "Input file (ENTER to quit): "));
  typeKeys(session, "\r");
  EXPECT_EQ(waitForExit(session), 0) << session.raw;
  removeFolder(work);
}

TEST(Terminal, AnswersKeysWithoutEchoAndShowsTheBoxGlyphs) {
  std::string work = makeTempFolder();
  writeFile(work + "/main.PRG", kBalanced);
  PtySession session = startInPty(work, {});
  ASSERT_TRUE(waitFor(session, "Input file (ENTER to quit): "));
  typeKeys(session, "main\r");
  ASSERT_TRUE(waitFor(session, "Output file (ENTER for MAIN.OUT): "));
  typeKeys(session, "\r");
  ASSERT_TRUE(waitFor(session, "Indent output file (ENTER for YES): "));
  typeKeys(session, "xn");  // x is no answer: neither taken nor shown
  ASSERT_TRUE(waitFor(session, "Remove comments (ENTER for NO): "));
  typeKeys(session, "\r");
  EXPECT_EQ(waitForExit(session), 0);
  EXPECT_EQ(count(session.seen, "Indent output file (ENTER for YES): n"), 1u) << session.seen;
  EXPECT_EQ(count(session.seen,
                  "\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80\xE2\x94\x80"
                  "\xE2\x94\xAC"),
            1u)
      << session.seen;                                                  // ┌────┬
  EXPECT_EQ(count(session.seen, "\xE2\x96\xA0"), 21u) << session.seen;  // ■
  EXPECT_EQ(readFile(work + "/main.OUT"), kBalanced);
  removeFolder(work);
}

TEST(Terminal, NamesShowAsTheirLetters) {
  std::string work = makeTempFolder();
  writeFile(work + "/\xC3\xA9t\xC3\xA9.PRG", kBalanced);  // été
  PtySession session = startInPty(work, {"\xC3\xA9t\xC3\xA9"});
  EXPECT_EQ(waitForExit(session), 0);
  EXPECT_EQ(count(session.seen, "\xC3\xA9T\xC3\xA9.PRG -> \xC3\xA9T\xC3\xA9.OUT"), 1u)
      << session.seen;
  EXPECT_EQ(readFile(work + "/\xC3\xA9t\xC3\xA9.OUT"), "IF x\r\n   ? 1\r\nENDIF\r\n");
  removeFolder(work);
}

TEST(Terminal, TypedNamesMayHoldAnyLetter) {
  std::string work = makeTempFolder();
  writeFile(work + "/na\xC3\xAFve.PRG", kBalanced);  // naïve
  PtySession session = startInPty(work, {});
  ASSERT_TRUE(waitFor(session, "Input file (ENTER to quit): "));
  typeKeys(session, "na\xC3\xAFve\r");
  ASSERT_TRUE(waitFor(session, "Output file (ENTER for NA\xC3\xAFVE.OUT): ")) << session.seen;
  typeKeys(session, "\r");
  ASSERT_TRUE(waitFor(session, "Indent output file (ENTER for YES): "));
  typeKeys(session, "\r");
  ASSERT_TRUE(waitFor(session, "Remove comments (ENTER for NO): "));
  typeKeys(session, "\r");
  EXPECT_EQ(waitForExit(session), 0);
  EXPECT_TRUE(fileExists(work + "/na\xC3\xAFve.OUT"));
  removeFolder(work);
}

TEST(Terminal, BreakAtPromptAsksAndIsDroppedWhileAsking) {
  std::string work = makeTempFolder();
  PtySession session = startInPty(work, {});
  ASSERT_TRUE(waitFor(session, "Input file (ENTER to quit): "));
  typeKeys(session, "\x03");
  ASSERT_TRUE(waitFor(session, "Abort ZARVEL? "));
  typeKeys(session, "\x03");  // while the question is shown: nothing happens
  typeKeys(session, "n");
  ASSERT_TRUE(waitFor(session, "Abort ZARVEL? n"));
  size_t resumed = session.seen.size();
  typeKeys(session, "\x03");
  ASSERT_TRUE(waitFor(session, "Abort ZARVEL? ", resumed));
  typeKeys(session, "y");
  EXPECT_EQ(waitForExit(session), 6);
  EXPECT_EQ(count(session.seen, "Abort ZARVEL? "), 2u) << session.seen;
  EXPECT_EQ(count(session.seen, "ZARVEL aborted by user"), 1u) << session.seen;
  removeFolder(work);
}

TEST(Terminal, BreakWhileWaitingForAKeyGoesOnWaiting) {
  std::string work = makeTempFolder();
  writeFile(work + "/k.PRG", kBalanced);
  PtySession session = startInPty(work, {});
  ASSERT_TRUE(waitFor(session, "Input file (ENTER to quit): "));
  typeKeys(session, "k\r");
  ASSERT_TRUE(waitFor(session, "Output file (ENTER for K.OUT): "));
  typeKeys(session, "\r");
  ASSERT_TRUE(waitFor(session, "Indent output file (ENTER for YES): "));
  typeKeys(session, "\x03");
  ASSERT_TRUE(waitFor(session, "Abort ZARVEL? "));
  typeKeys(session, "N");
  ASSERT_TRUE(waitFor(session, "Abort ZARVEL? N"));
  typeKeys(session, "n");
  ASSERT_TRUE(waitFor(session, "Remove comments (ENTER for NO): "));
  typeKeys(session, "\r");
  EXPECT_EQ(waitForExit(session), 0);
  EXPECT_EQ(count(session.seen, "Indent output file (ENTER for YES): "), 1u) << session.seen;
  EXPECT_EQ(readFile(work + "/k.OUT"), kBalanced);
  removeFolder(work);
}

TEST(Terminal, BreakDropsTheLineBeingTyped) {
  std::string work = makeTempFolder();
  writeFile(work + "/in.PRG", kBalanced);
  PtySession session = startInPty(work, {});
  ASSERT_TRUE(waitFor(session, "Input file (ENTER to quit): "));
  typeKeys(session, "ma");
  ASSERT_TRUE(waitFor(session, "ma"));
  typeKeys(session, "\x03");
  ASSERT_TRUE(waitFor(session, "Abort ZARVEL? "));
  typeKeys(session, "n");
  ASSERT_TRUE(waitFor(session, "Abort ZARVEL? n"));
  typeKeys(session, "in\r");
  ASSERT_TRUE(waitFor(session, "Output file (ENTER for IN.OUT): ")) << session.seen;
  typeKeys(session, "\r");
  ASSERT_TRUE(waitFor(session, "Indent output file (ENTER for YES): "));
  typeKeys(session, "\r");
  ASSERT_TRUE(waitFor(session, "Remove comments (ENTER for NO): "));
  typeKeys(session, "\r");
  EXPECT_EQ(waitForExit(session), 0);
  EXPECT_TRUE(fileExists(work + "/in.OUT"));
  removeFolder(work);
}

}  // namespace
}  // namespace zarvel::test
