// Answers typed ahead into a script: when standard input is a pipe or a file, the program takes
// its answers and not one byte more, so the next command of the script reads the rest. Each
// case runs `sh -c '$ZARVEL ...; cat'` with the answers and the rest on a pipe and in a file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/console_text.h"
#include "e2e/process.h"
#include "e2e/shell.h"

namespace zarvel::test {
namespace {

const std::string kSource = "IF x\n  y\n* note\nENDIF\n";
const std::string kQuestion = "\rAbort ZARVEL? ";

// The same script with the bytes of the file `answers` on its standard input: through a pipe,
// or the file itself.
struct Feed {
  const char* name;
  const char* script;  ///< runs the inner script, which is in the variable INNER
};

const Feed kFeeds[] = {
    {"a pipe", "cat answers | sh -c \"$INNER\""},
    {"a file", "sh -c \"$INNER\" < answers"},
};

ShellResult runFed(const std::string& folder, const Feed& feed, const std::string& inner) {
  return runShell(folder, "INNER=" + quoted(inner) + "; export INNER; " + feed.script);
}

struct KeyCase {
  const char* name;
  std::string answers;  ///< what the program takes
  std::string rest;     ///< what the next command must read
  std::string output;   ///< the output file written
};

// The interactive questions: two line answers, then the two keys.
const KeyCase kKeyCases[] = {
    {"defaults", "a.prg\n\n\rn", "REST\n", "a.OUT"},
    {"keys dropped before the accepted ones", "a.prg\nb\nxNqy", "REST\nMORE\n", "b.OUT"},
    {"a rest that starts with a key", "a.prg\n\nyN", "nY\n", "a.OUT"},
    {"a Ctrl-Z at the last key: it is taken as the end", "a.prg\n\n\r\x1A", "REST", "a.OUT"},
    {"a Ctrl-Z right after the answers stays", "a.prg\n\n\rn", "\x1AREST\n", "a.OUT"},
    {"the rest is long", "a.prg\n\nny", std::string(10000, 'r') + "\n", "a.OUT"},
};

TEST(Answers, KeyAnswersTakeNoBytePastThem) {
  if (testingWindowsBuild()) GTEST_SKIP() << "runs POSIX shell scripts";
  for (const KeyCase& c : kKeyCases) {
    // The console and the output as when the answers alone are given.
    std::string alone = makeTempFolder();
    writeFile(alone + "/a.prg", kSource);
    RunResult expected = runProgram(alone, {}, c.answers);
    ASSERT_EQ(expected.exitCode, 0) << c.name;
    for (const Feed& feed : kFeeds) {
      SCOPED_TRACE(std::string(c.name) + ", from " + feed.name);
      std::string folder = makeTempFolder();
      writeFile(folder + "/a.prg", kSource);
      writeFile(folder + "/answers", c.answers + c.rest);
      ShellResult got = runFed(folder, feed, "$ZARVEL; echo \"rc=$?\"; cat");
      EXPECT_TRUE(got.out == expected.output + "rc=0\n" + c.rest) << got.out;
      EXPECT_EQ(readFile(folder + "/" + c.output), readFile(alone + "/" + c.output));
      removeFolder(folder);
    }
    removeFolder(alone);
  }
}

struct BreakCase {
  const char* name;
  std::string answer;  ///< the key answering the break question, and any dropped before it
  int exitCode;
  std::string console;
};

// The break key while the input f.PRG, a FIFO, waits for its writer; once the question is on
// the console, the writer comes. The answer is read from the script's standard input.
TEST(Answers, BreakQuestionTakesNoBytePastItsKey) {
  if (testingWindowsBuild()) GTEST_SKIP() << "POSIX signals and FIFOs";
  const std::string opened = plainFile(
      "F.PRG", "F.OUT", report({{"IFs", 1}, {"ENDIFs", 1}, {"MAX INDENT", 1}, {"TOTAL LINES", 4}}));
  const BreakCase cases[] = {
      {"yes", "y", 6, kBanner + kQuestion + "y" + kAborted},
      {"no after a dropped key", "xn", 0, kBanner + kQuestion + "n\r\n\r" + opened},
      {"Enter", "\r", 0, kBanner + kQuestion + "\r\r\n\r" + opened},
  };
  // Standard input goes on descriptor 3 first: a command started in the background of a
  // script would read /dev/null.
  // After a no the writer comes once the question is on the console. Each wait gives up after
  // 30 seconds, saying what never came, and ends the program.
  const std::string start =
      "exec 3<&0; mkfifo f.PRG; $ZARVEL f <&3 >console & pid=$!; "
      "awaited() { n=0; until eval \"$1\"; do n=$((n + 1)); if [ $n -ge 3000 ]; then "
      "echo \"never: $2\"; kill -KILL $pid; exit 1; fi; sleep 0.01; done; }; "
      "awaited '[ \"$(cat /proc/$pid/wchan 2>/dev/null)\" = wait_for_partner ]' "
      "'the program waiting for the writer of f.PRG'; "
      "kill -INT $pid; ";
  const std::string feedInput =
      "awaited 'grep -q Abort console' 'the break question on the console'; "
      "cat source > f.PRG; ";
  const std::string end = "wait $pid; echo \"rc=$?\"; cat <&3";
  for (const BreakCase& c : cases) {
    std::string inner = start + (c.exitCode == 0 ? feedInput : "") + end;
    for (const Feed& feed : kFeeds) {
      SCOPED_TRACE(std::string(c.name) + ", from " + feed.name);
      std::string folder = makeTempFolder();
      writeFile(folder + "/source", kSource);
      writeFile(folder + "/answers", c.answer + "REST\n");
      ShellResult got = runFed(folder, feed, inner);
      EXPECT_EQ(got.out, "rc=" + std::to_string(c.exitCode) + "\nREST\n");
      EXPECT_TRUE(readFile(folder + "/console") == c.console) << readFile(folder + "/console");
      if (c.exitCode == 0) {
        EXPECT_EQ(readFile(folder + "/f.OUT"), crlf("IF x\n   y\n   * note\nENDIF\n"));
      }
      removeFolder(folder);
    }
  }
}

}  // namespace
}  // namespace zarvel::test
