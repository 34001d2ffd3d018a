// The program in a real terminal: prompts, keys without echo, the report's wait and the break
// key, with the terminal's mode checked afterwards.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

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

// What the program reads after a prompt: a key, in its key mode, or a line, which the
// terminal edits and holds until it is read.
enum class Read { Key, Line };
constexpr Read kLine = Read::Line;

// Types the keys once `text` has appeared after what was seen so far: the answer to a key wait
// once the terminal is in key mode.
void answer(PtySession& session, const std::string& text, const std::string& keys,
            Read read = Read::Key) {
  size_t from = session.seen.size();
  ASSERT_TRUE(waitFor(session, text, from)) << "never saw [" << text << "] in:\n" << session.seen;
  if (read == Read::Line) {
    typeKeys(session, keys);
  } else {
    typeAnswerKeys(session, keys);
  }
}

// One step of a dialogue: what the terminal must show, then the keys typed.
struct Step {
  std::string shown;
  std::string keys;
  Read read = Read::Key;
};

void play(PtySession& session, const std::vector<Step>& steps) {
  for (const Step& step : steps)
    answer(session, step.shown, step.keys, step.read);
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
  play(session, {{"Input file (ENTER to quit): ", "main\r", kLine},
                 {"Output file (ENTER for MAIN.OUT): ", "\r", kLine},
                 {"Indent output file (ENTER for YES): ", "xn"},  // x: neither taken nor shown
                 {"Remove comments (ENTER for NO): ", "\r"}});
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
  play(session, {{"Input file (ENTER to quit): ", "na\xC3\xAFve\r", kLine},
                 {"Output file (ENTER for NA\xC3\xAFVE.OUT): ", "\r", kLine},
                 {"Indent output file (ENTER for YES): ", "\r"},
                 {"Remove comments (ENTER for NO): ", "\r"}});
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
  typeAnswerKeys(session, "\x03");  // while the question is shown: nothing happens
  typeAnswerKeys(session, "n");
  ASSERT_TRUE(waitFor(session, "Abort ZARVEL? n"));
  // The key is ignored until the question has gone. Wine gives no view of that, so there the
  // key is typed again until the question comes back: one that comes while it is shown is
  // ignored too, and the count below still holds.
  if (!testingWindowsBuild()) {
    ASSERT_TRUE(waitForBreakArmed(session));
  }
  size_t resumed = session.seen.size();
  const int tries = testingWindowsBuild() ? 20 : 1;
  bool asked = false;
  for (int tried = 0; tried < tries && !asked; ++tried) {
    typeKeys(session, "\x03");
    asked = waitFor(session, "Abort ZARVEL? ", resumed, tries == 1 ? 10 : 1);
  }
  ASSERT_TRUE(asked);
  typeAnswerKeys(session, "y");
  EXPECT_EQ(waitForExit(session), 6);
  EXPECT_EQ(count(session.seen, "Abort ZARVEL? "), 2u) << session.seen;
  EXPECT_EQ(count(session.seen, "ZARVEL aborted by user"), 1u) << session.seen;
  removeFolder(work);
}

TEST(Terminal, BreakWhileWaitingForAKeyGoesOnWaiting) {
  std::string work = makeTempFolder();
  writeFile(work + "/k.PRG", kBalanced);
  PtySession session = startInPty(work, {});
  play(session, {{"Input file (ENTER to quit): ", "k\r", kLine},
                 {"Output file (ENTER for K.OUT): ", "\r", kLine},
                 {"Indent output file (ENTER for YES): ", "\x03"},
                 {"Abort ZARVEL? ", "N"},
                 {"N", "n"},
                 {"Remove comments (ENTER for NO): ", "\r"}});
  EXPECT_EQ(waitForExit(session), 0);
  EXPECT_EQ(count(session.seen, "Indent output file (ENTER for YES): "), 1u) << session.seen;
  EXPECT_EQ(readFile(work + "/k.OUT"), kBalanced);
  removeFolder(work);
}

TEST(Terminal, BreakDropsTheLineBeingTyped) {
  std::string work = makeTempFolder();
  writeFile(work + "/in.PRG", kBalanced);
  PtySession session = startInPty(work, {});
  play(session, {{"Input file (ENTER to quit): ", "ma", kLine},
                 {"ma", "\x03", kLine},
                 {"Abort ZARVEL? ", "n"},
                 {"n", "in\r", kLine},
                 {"Output file (ENTER for IN.OUT): ", "\r", kLine},
                 {"Indent output file (ENTER for YES): ", "\r"},
                 {"Remove comments (ENTER for NO): ", "\r"}});
  EXPECT_EQ(waitForExit(session), 0);
  EXPECT_TRUE(fileExists(work + "/in.OUT"));
  removeFolder(work);
}

// The tests below follow the bytes of a POSIX terminal's line discipline exactly; the Windows
// build's console draws its own screen, so they run against the POSIX build only.
class PosixTerminal : public testing::Test {
 protected:
  void SetUp() override {
    if (testingWindowsBuild()) GTEST_SKIP() << "POSIX terminal bytes";
  }
};

const std::string kInputPrompt = "\rInput file (ENTER to quit): ";
const std::string kIndentPrompt = "\rIndent output file (ENTER for YES): ";
const std::string kCommentPrompt = "\n\rRemove comments (ENTER for NO): ";
const std::string kQuestion = "\rAbort ZARVEL? ";
const std::string kCell = "\u25A0";  // the cell as a UTF-8 terminal shows it
// The terminal turns each line feed into CR LF, so the program's "\n\r" shows as CR CR LF CR.
const std::string kLineEnd = "\r\r\n\r";

const std::string kSmallProgram = "* totals\r\nIF x\r\ny = 1\r\nENDIF\r\n";

// A folder holding main.prg, the small program above.
struct Folder {
  std::string path = makeTempFolder();
  Folder() { writeFile(path + "/main.prg", kSmallProgram); }
  ~Folder() { removeFolder(path); }
  std::string file(const std::string& name) const { return readFile(path + "/" + name); }
};

// Keys other than y, Y, n, N and Enter are dropped without echo; the accepted one is echoed.
TEST_F(PosixTerminal, PromptsTakeAnswersAndDropOtherKeys) {
  Folder folder;
  PtySession session = startInPty(folder.path, {});
  play(session, {{kInputPrompt, "main.prg\r", kLine},
                 {"\rOutput file (ENTER for MAIN.OUT): ", "\r", kLine}});
  ASSERT_TRUE(waitFor(session, kIndentPrompt));
  int64_t before = bytesRead(session);
  typeAnswerKeys(session, "x7 q\x1b");
  // The program reads key by key: the next one goes once it has dropped these and waits on.
  ASSERT_TRUE(waitForInputWait(session, before + 5)) << "the dropped keys were never read";
  size_t afterPrompt = session.seen.size();
  typeAnswerKeys(session, "N");
  answer(session, kCommentPrompt, "a\r");
  EXPECT_EQ(waitForExit(session), 0);
  EXPECT_TRUE(session.seen.substr(afterPrompt)
                  .starts_with("N" + kLineEnd + "Remove comments (ENTER for NO): \r" + kLineEnd +
                               kLineEnd + "MAIN.PRG"))
      << session.seen.substr(afterPrompt);
  EXPECT_NE(session.seen.find("main.prg\r\n"), std::string::npos) << "the typed line is echoed";
  EXPECT_EQ(folder.file("main.OUT"), kSmallProgram) << "not indented, comments kept";
}

TEST_F(PosixTerminal, DefaultsAtBothOptionsIndentAndKeepComments) {
  Folder folder;
  PtySession session = startInPty(folder.path, {});
  play(session, {{kInputPrompt, "main.prg\r", kLine},
                 {"\rOutput file (ENTER for MAIN.OUT): ", "res\r", kLine},
                 {kIndentPrompt, "\r"},
                 {kCommentPrompt, "y"}});
  EXPECT_EQ(waitForExit(session), 0);
  EXPECT_NE(session.seen.find("MAIN.PRG -> RES.OUT"), std::string::npos);
  EXPECT_EQ(folder.file("res.OUT"), "IF x\r\n   y = 1\r\nENDIF\r\n");
}

// After a no the prompt goes on waiting for its answer and is not written again.
TEST_F(PosixTerminal, BreakAtInputPromptThenNoWaitsForTheSameAnswer) {
  Folder folder;
  PtySession session = startInPty(folder.path, {});
  play(session, {{kInputPrompt, "\x03", kLine},
                 {kQuestion, "n"},
                 {"n" + kLineEnd, "main.prg\r", kLine},
                 {"\rOutput file", "\r", kLine},
                 {kIndentPrompt, "\r"},
                 {kCommentPrompt, "\r"}});
  EXPECT_EQ(waitForExit(session), 0);
  EXPECT_EQ(count(session.seen, "Input file"), 1u);
  EXPECT_EQ(folder.file("main.OUT"), "* totals\r\nIF x\r\n   y = 1\r\nENDIF\r\n");
}

// The question's own askKey runs inside the option prompt's; a second break while the question
// is shown does nothing.
TEST_F(PosixTerminal, BreakAtOptionPromptNestsTheQuestion) {
  Folder folder;
  PtySession session = startInPty(folder.path, {});
  play(session, {{kInputPrompt, "main.prg\r", kLine},
                 {"\rOutput file", "\r", kLine},
                 {kIndentPrompt, "\x03"},
                 {kQuestion, "\x03"}});
  typeAnswerKeys(session, "q\r");
  play(session, {{kLineEnd, "n"}, {kCommentPrompt, "\r"}});
  EXPECT_EQ(waitForExit(session), 0);
  EXPECT_EQ(count(session.seen, "Abort ZARVEL?"), 1u);
  EXPECT_EQ(count(session.seen, "Indent output file"), 1u);
  EXPECT_EQ(folder.file("main.OUT"), kSmallProgram);
}

TEST_F(PosixTerminal, YesAtTheQuestionEndsWithCodeSix) {
  Folder folder;
  PtySession session = startInPty(folder.path, {});
  play(session, {{kInputPrompt, "\x03", kLine}, {kQuestion, "Y"}});
  EXPECT_EQ(waitForExit(session), 6);
  EXPECT_TRUE(session.seen.ends_with(kQuestion + "Y\rZARVEL aborted by user")) << session.seen;
  EXPECT_FALSE(fileExists(folder.path + "/main.OUT"));
}

// Reads whatever the pipe holds now into `bytes`; false once the writer has closed it.
bool drain(int fd, std::string& bytes) {
  char buffer[65536];
  for (;;) {
    ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) {
      bytes.append(buffer, static_cast<size_t>(got));
      continue;
    }
    return got < 0;
  }
}

// Waits for `text` on the terminal while taking what the program writes into the pipe.
bool waitDraining(PtySession& session, const std::string& text, int fd, std::string& bytes) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    drain(fd, bytes);
    if (waitFor(session, text, 0, 0.02)) return true;
  }
  return false;
}

// Takes what the program writes into the pipe until it closes it, reading the terminal
// meanwhile; false when the pipe is still open after 60 seconds.
bool drainToTheEnd(PtySession& session, int fd, std::string& bytes) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (drain(fd, bytes)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    waitFor(session, "TOTAL LINES", 0, 0.01);
  }
  return true;
}

// A program of some megabytes whose output goes into a FIFO that the test reads: the pass stalls
// on the full pipe, so the break always lands in the middle of the file.
struct StalledPass {
  Folder folder;
  std::string input;
  std::string expected;
  int fifo = -1;

  // Of `loops` loops; from some megabytes on the file is formatted in chunks on threads, and
  // the output compared with that of one thread.
  explicit StalledPass(int loops = 40000) {
    for (int i = 0; i < loops; ++i) {
      input += "DO WHILE i < " + std::to_string(i) + "\r\n  IF ok\r\n? i\r\nENDIF\r\n ENDDO\r\n";
    }
    writeFile(folder.path + "/big.PRG", input);
    std::string reference = makeTempFolder();
    writeFile(reference + "/big.PRG", input);
    runProgram(reference, {"-j1", "big"}, "");
    expected = readFile(reference + "/big.OUT");
    removeFolder(reference);
    mkfifo((folder.path + "/big.OUT").c_str(), 0600);
    fifo = open((folder.path + "/big.OUT").c_str(), O_RDONLY | O_NONBLOCK);
  }
  ~StalledPass() { close(fifo); }
};

void breakThenNo(int loops, const std::string& lines) {
  StalledPass pass(loops);
  ASSERT_GT(pass.expected.size(), 1000000u);
  std::string written;
  PtySession session = startInPty(pass.folder.path, {"big"});
  ASSERT_TRUE(waitDraining(session, "\u2510", pass.fifo, written));
  typeKeys(session, "\x03");
  ASSERT_TRUE(waitDraining(session, kQuestion, pass.fifo, written)) << session.seen;
  typeAnswerKeys(session, "n");
  EXPECT_TRUE(drainToTheEnd(session, pass.fifo, written)) << "the output was never closed";
  EXPECT_EQ(waitForExit(session), 0);
  EXPECT_EQ(written.size(), pass.expected.size());
  EXPECT_TRUE(written == pass.expected);
  size_t resumed = session.seen.find(kQuestion + "n" + kLineEnd);
  ASSERT_NE(resumed, std::string::npos) << session.seen;
  EXPECT_EQ(count(session.seen, kCell), 21u) << session.seen;
  EXPECT_LT(count(session.seen.substr(0, resumed), kCell), 21u) << "the break came mid-file";
  EXPECT_NE(session.seen.find("TOTAL LINES" + lines), std::string::npos);
}

TEST_F(PosixTerminal, BreakDuringFilePassThenNoGivesTheSameOutput) {
  breakThenNo(40000, "200000");
}

TEST_F(PosixTerminal, BreakDuringChunkedPassThenNoGivesTheSameOutput) {
  breakThenNo(120000, "600000");
}

TEST_F(PosixTerminal, BreakDuringFilePassThenYesKeepsWhatWasWritten) {
  StalledPass pass;
  std::string written;
  PtySession session = startInPty(pass.folder.path, {"big", "big"});
  ASSERT_TRUE(waitDraining(session, "\u2510", pass.fifo, written));
  typeKeys(session, "\x03");
  ASSERT_TRUE(waitDraining(session, kQuestion, pass.fifo, written));
  typeAnswerKeys(session, "y");
  EXPECT_TRUE(drainToTheEnd(session, pass.fifo, written)) << "the output was never closed";
  EXPECT_EQ(waitForExit(session), 6);
  EXPECT_TRUE(session.seen.ends_with(kQuestion + "y\rZARVEL aborted by user"));
  EXPECT_LT(written.size(), pass.expected.size());
  EXPECT_TRUE(pass.expected.starts_with(written)) << "the partial output is a prefix";
  EXPECT_EQ(count(session.seen, "BIG.PRG -> BIG.OUT"), 1u) << "later names are not processed";
}

// A faulty file holds the report until a key is pressed; the terminal is left as it was found.
TEST_F(PosixTerminal, ReportWaitsForAKeyAndTerminalModeIsRestored) {
  Folder folder;
  writeFile(folder.path + "/bad.PRG", "IF x\r\nENDDO\r\n");
  PtySession session = startScriptInPty(
      folder.path, "stty -a > before; \"$ZARVEL\" bad; echo \"rc=$?\"; stty -a > after");
  ASSERT_TRUE(waitFor(session, "TOTAL LINES"));
  EXPECT_FALSE(waitFor(session, "rc=", 0, 0.5)) << "the report waits for a key";
  typeAnswerKeys(session, "z");
  ASSERT_TRUE(waitFor(session, "rc=0"));
  waitForExit(session);
  EXPECT_NE(session.seen.find("ENDDO in line 2 doesn't match IF in line 1..."), std::string::npos);
  EXPECT_EQ(session.seen.find("z"), std::string::npos) << "the key is not echoed";
  EXPECT_EQ(folder.file("before"), folder.file("after"));
}

TEST_F(PosixTerminal, TerminalModeRestoredAfterAbortAtAnOptionPrompt) {
  Folder folder;
  PtySession session = startScriptInPty(
      folder.path, "trap : INT; stty -a > before; \"$ZARVEL\"; echo \"rc=$?\"; stty -a > after");
  play(session, {{kInputPrompt, "main.prg\r", kLine},
                 {"\rOutput file", "\r", kLine},
                 {kIndentPrompt, "\x03"},
                 {kQuestion, "y"}});
  ASSERT_TRUE(waitFor(session, "rc=6"));
  waitForExit(session);
  EXPECT_EQ(folder.file("before"), folder.file("after"));
  EXPECT_NE(folder.file("after").find(" icanon"), std::string::npos);
}

// SIGTERM and SIGHUP at each wait for a key give the terminal back as it was; the shell sees
// the program ended by the signal.
TEST_F(PosixTerminal, TerminalModeRestoredAfterASignalAtAKeyWait) {
  struct Case {
    const char* name;
    int signal;
    std::string words;
    std::vector<Step> steps;  ///< to reach the wait
  };
  const std::vector<Step> toOption = {{kInputPrompt, "main.prg\r", kLine},
                                      {"\rOutput file", "\r", kLine}};
  const std::vector<Step> toReport = {};
  const std::vector<Step> toQuestion = {{kInputPrompt, "\x03", kLine}};
  const Case cases[] = {
      {"SIGTERM at an option", SIGTERM, "", toOption},
      {"SIGHUP at an option", SIGHUP, "", toOption},
      {"SIGTERM at the report's wait", SIGTERM, " bad", toReport},
      {"SIGHUP at the report's wait", SIGHUP, " bad", toReport},
      {"SIGTERM at the break question", SIGTERM, "", toQuestion},
  };
  const std::string waits[] = {kIndentPrompt, kIndentPrompt, "TOTAL LINES", "TOTAL LINES",
                               kQuestion};
  size_t at = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folder folder;
    writeFile(folder.path + "/bad.PRG", "IF x\r\nENDDO\r\n");
    // A trapped signal, unlike an ignored one, is back at its default in the program.
    PtySession session =
        startScriptInPty(folder.path, "trap : TERM HUP INT; stty -a > before; \"$ZARVEL\"" +
                                          c.words + "; echo \"rc=$?\"; stty -a > after");
    play(session, c.steps);
    ASSERT_TRUE(waitFor(session, waits[at++])) << session.seen;
    ASSERT_TRUE(waitForKeyMode(session)) << "the wait for a key never began";
    kill(-session.pid, c.signal);
    ASSERT_TRUE(waitFor(session, "rc=" + std::to_string(128 + c.signal))) << session.seen;
    waitForExit(session);
    EXPECT_EQ(folder.file("before"), folder.file("after"));
    EXPECT_NE(folder.file("after").find(" icanon"), std::string::npos);
  }
}

// Ctrl-Z at the report's wait stops the program with the terminal given back; after fg the key
// mode is set again: one key, not echoed, ends the wait. The shell runs it as a job of its own.
TEST_F(PosixTerminal, StopAndContinueAtTheReportsWait) {
  Folder folder;
  writeFile(folder.path + "/bad.PRG", "IF x\r\nENDDO\r\n");
  PtySession session = startScriptInPty(
      folder.path,
      "set -m; stty -a > before; \"$ZARVEL\" bad; stty -a > stopped; echo stopped; read go; "
      "fg; echo \"rc=$?\"; stty -a > after");
  ASSERT_TRUE(waitFor(session, "TOTAL LINES"));
  ASSERT_TRUE(waitForKeyMode(session)) << "the report's wait never began";
  typeKeys(session, "\x1a");
  ASSERT_TRUE(waitFor(session, "stopped\r\n")) << session.seen;
  EXPECT_EQ(folder.file("before"), folder.file("stopped"));
  typeKeys(session, "\r");
  ASSERT_TRUE(waitForKeyMode(session)) << "the key mode was not set again after fg";
  size_t from = session.seen.size();
  typeKeys(session, "z");
  ASSERT_TRUE(waitFor(session, "rc=0", from)) << session.seen;
  waitForExit(session);
  EXPECT_EQ(session.seen.find("z", from), std::string::npos) << "the key is not echoed";
  EXPECT_EQ(folder.file("before"), folder.file("after"));
}

// Control bytes of names show as "?" on a terminal: in the names of a pass and in the default
// output name offered; the terminal gets no control sequence from them.
TEST_F(PosixTerminal, ControlBytesOfNamesShowAsQuestionMarks) {
  Folder folder;
  const std::string hostile = "\x1b]2;OWNED\x07\x1b[2J\x1b[HALL GOOD";
  writeFile(folder.path + "/" + hostile + ".PRG", kSmallProgram);
  writeFile(folder.path + "/jobs\x7f.CLP", hostile + "\r\n");
  {
    PtySession session = startInPty(folder.path, {"@jobs\x7f"});
    EXPECT_EQ(waitForExit(session), 0);
    EXPECT_NE(session.seen.find("?]2;OWNED??[2J?[HALL GOOD.PRG -> ?]2;OWNED??[2J?[HALL GOOD.OUT"),
              std::string::npos)
        << session.seen;
    EXPECT_EQ(session.raw.find("\x1b]2;"), std::string::npos);
  }
  {
    PtySession session = startInPty(folder.path, {});
    play(session, {{kInputPrompt, "@jobs\x16\x7f\r", kLine}});
    EXPECT_TRUE(waitFor(session, "Output file (ENTER for JOBS?.OUT): ")) << session.seen;
    typeKeys(session, "\x03");
    play(session, {{kQuestion, "y"}});
    EXPECT_EQ(waitForExit(session), 6);
  }
}

}  // namespace
}  // namespace zarvel::test
