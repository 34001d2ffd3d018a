// The built program on inputs and outputs that go wrong: full disks, outputs that are the
// input, folders, FIFOs, binary bytes, huge names, lists and files. Each case checks the exit
// code, every byte on the console and what is left on disk. Big inputs are made here, in a
// temporary folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>

#include "e2e/console_text.h"
#include "e2e/process.h"
#include "e2e/shell.h"

namespace zarvel::test {
namespace {

using namespace std::string_literals;
namespace fs = std::filesystem;

// The output line of one input line at a level: the leading blanks and tabs go, and from level
// 1 on three spaces a level come first, cut when the line would pass 255 characters.
std::string indented(const std::string& line, int64_t level) {
  std::string content = line.substr(std::min(line.find_first_not_of(" \t"), line.size()));
  if (level < 1) return content;
  int64_t prefix = 3 * level;
  int64_t length = static_cast<int64_t>(content.size());
  if (prefix + length > 255) prefix = 254 - length;
  return std::string(static_cast<size_t>(prefix), ' ') + content;
}

struct Folder {
  Folder() : path(makeTempFolder()) {}
  ~Folder() { removeFolder(path); }
  std::string operator/(const std::string& name) const { return path + "/" + name; }
  std::string path;
};

bool isSymlinkTo(const std::string& link, const std::string& target) {
  std::error_code error;
  return fs::is_symlink(fs::symlink_status(link, error)) && fs::read_symlink(link, error) == target;
}

const std::string kSource = "IF x\n  y\nENDIF\n";
const std::string kSourceOut = "IF x\r\n   y\r\nENDIF\r\n";
const Figures kSourceFigures = {{"IFs", 1}, {"ENDIFs", 1}, {"MAX INDENT", 1}, {"TOTAL LINES", 3}};

// --- Outputs that cannot be written ---

TEST(Faults, FullDiskFoundAtCloseEndsWithCode3) {
  Folder work;
  writeFile(work / "a.PRG", kSource);
  fs::create_symlink("/dev/full", work / "a.OUT");
  RunResult run = runProgram(work.path, {"a"}, "");
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_EQ(run.output, kBanner + plainFile("A.PRG", "A.OUT", kOutputWrite));
  EXPECT_TRUE(isSymlinkTo(work / "a.OUT", "/dev/full"));
  EXPECT_EQ(readFile(work / "a.PRG"), kSource);
}

TEST(Faults, FullDiskDuringThePassEndsAtOnce) {
  Folder work;
  std::string big;
  for (int i = 0; i < 300000; ++i)
    big += "x\n";
  writeFile(work / "big.PRG", big);
  fs::create_symlink("/dev/full", work / "big.OUT");
  writeFile(work / "next.PRG", kSource);
  RunResult run = runProgram(work.path, {"big", "next"}, "");
  EXPECT_EQ(run.exitCode, 3);
  // The buffered lines fail to go out somewhere during the pass: some cells, then the message
  // and nothing more (no report, no second file).
  std::string start = kBanner + namesLine("BIG.PRG", "BIG.OUT");
  ASSERT_TRUE(run.output.starts_with(start)) << run.output;
  ASSERT_TRUE(run.output.ends_with(kOutputWrite)) << run.output;
  size_t drawn = run.output.size() - start.size() - kOutputWrite.size();
  EXPECT_LT(drawn, 21u);
  EXPECT_EQ(run.output.substr(start.size(), drawn), cells(static_cast<int64_t>(drawn)));
  EXPECT_TRUE(isSymlinkTo(work / "big.OUT", "/dev/full"));
  EXPECT_TRUE(readFile(work / "big.PRG") == big);
  EXPECT_FALSE(fileExists(work / "next.OUT"));
}

// Outputs that are refused with code 2 before anything is written or emptied.
TEST(Faults, OutputsThatCannotBeOpened) {
  struct Case {
    const char* name;
    std::function<void(const Folder&)> setUp;
    std::vector<std::string> words;
    std::string input;  ///< standard input
    std::string console;
    std::function<void(const Folder&)> check;
  };
  const std::string interactive =
      kUsage +
      "\rInput file (ENTER to quit): \rOutput file (ENTER for M.OUT): "
      "\rIndent output file (ENTER for YES): \r\r\n\rRemove comments (ENTER for NO): "
      "\r\r\n\r";
  auto source = [](const std::string& name) {
    return [name](const Folder& work) { writeFile(work / name, kSource); };
  };
  auto unchanged = [](const std::string& name) {
    return [name](const Folder& work) { EXPECT_EQ(readFile(work / name), kSource) << name; };
  };
  const Case cases[] = {
      {"hard link to the input",
       [](const Folder& work) {
         writeFile(work / "a.PRG", kSource);
         fs::create_hard_link(work / "a.PRG", work / "a.OUT");
       },
       {"a"},
       "",
       kOutputOpen,
       unchanged("a.PRG")},
      {"symbolic link to the input",
       [](const Folder& work) {
         writeFile(work / "a.PRG", kSource);
         fs::create_symlink("a.PRG", work / "a.OUT");
       },
       {"a"},
       "",
       kOutputOpen,
       [](const Folder& work) {
         EXPECT_EQ(readFile(work / "a.PRG"), kSource);
         EXPECT_TRUE(isSymlinkTo(work / "a.OUT", "a.PRG"));
       }},
      {"chosen output of the same name",
       source("m.prg"),
       {},
       "m.prg\nm.prg\n",
       interactive + kOutputOpen,
       unchanged("m.prg")},
      {"chosen output naming the input another way",
       source("m.prg"),
       {},
       "m.prg\n./m.prg\n",
       interactive + kOutputOpen,
       unchanged("m.prg")},
      {"chosen output in a missing folder",
       source("m.prg"),
       {},
       "m.prg\nnodir/r.OUT\n",
       interactive + kOutputOpen,
       [](const Folder& work) {
         EXPECT_EQ(readFile(work / "m.prg"), kSource);
         EXPECT_FALSE(fileExists(work / "nodir"));
       }},
      {"output name that is a folder",
       [](const Folder& work) {
         writeFile(work / "a.PRG", kSource);
         fs::create_directory(work / "a.OUT");
       },
       {"a"},
       "",
       kOutputOpen,
       [](const Folder& work) {
         EXPECT_EQ(readFile(work / "a.PRG"), kSource);
         EXPECT_TRUE(fs::is_empty(work / "a.OUT"));
       }},
      {"FIFO that nobody reads",
       [](const Folder& work) {
         writeFile(work / "a.PRG", kSource);
         ASSERT_EQ(mkfifo((work / "a.OUT").c_str(), 0600), 0);
       },
       {"a"},
       "",
       kOutputOpen,
       [](const Folder& work) {
         EXPECT_EQ(readFile(work / "a.PRG"), kSource);
         struct stat info {};
         EXPECT_EQ(lstat((work / "a.OUT").c_str(), &info), 0);
         EXPECT_TRUE(S_ISFIFO(info.st_mode));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Wine maps a POSIX FIFO to no Windows file kind of its own.
    if (testingWindowsBuild() && std::string_view(c.name).starts_with("FIFO")) continue;
    Folder work;
    c.setUp(work);
    RunResult run = runProgram(work.path, c.words, c.input);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.output, kBanner + c.console);
    c.check(work);
  }
}

// --- Inputs ---

TEST(Faults, InputsThatCannotBeOpened) {
  {
    Folder work;
    fs::create_directory(work / "d.PRG");
    RunResult run = runProgram(work.path, {"d"}, "");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, kBanner + kInputOpen);
    EXPECT_FALSE(fileExists(work / "d.OUT"));
  }
  {
    Folder work;
    writeFile(work / "m.OUT", "kept\r\n");
    RunResult run = runProgram(work.path, {"m"}, "");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, kBanner + kInputOpen);
    EXPECT_EQ(readFile(work / "m.OUT"), "kept\r\n");
  }
}

// A folder given as a list file cannot be opened: code 9, and the names before it are not
// processed.
TEST(Faults, ListFileThatIsAFolder) {
  Folder work;
  writeFile(work / "a.PRG", kSource);
  fs::create_directory(work / "jobs.CLP");
  RunResult run = runProgram(work.path, {"a", "@jobs"}, "");
  EXPECT_EQ(run.exitCode, 9);
  EXPECT_EQ(run.output, kBanner + "\r\nCouldn't open .CLP file");
  EXPECT_FALSE(fileExists(work / "a.OUT"));
}

// A FIFO as the input waits for its writer, like any reader of a FIFO, and is then read like
// any file; its size is unknown, so all cells come at the end.
TEST(Faults, FifoInputIsReadToItsEnd) {
  if (testingWindowsBuild()) GTEST_SKIP() << "no FIFOs for the Windows build under wine";
  Folder work;
  std::string fifo = work / "f.PRG";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int fd = -1;
    while (fd < 0 && std::chrono::steady_clock::now() < deadline) {
      fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (fd < 0) return;
    fcntl(fd, F_SETFL, 0);
    [[maybe_unused]] ssize_t put = write(fd, kSource.data(), kSource.size());
    close(fd);
  });
  RunResult run = runProgram(work.path, {"f"}, "");
  writer.join();
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, kBanner + plainFile("F.PRG", "F.OUT", report(kSourceFigures)));
  EXPECT_EQ(readFile(work / "f.OUT"), kSourceOut);
}

// Every byte value but Ctrl-Z and the line feed, in one line of 254 characters (a tab, a lone
// CR and NULs among them), at level 1: the line fills its piece, so it gets no prefix, and its
// newline comes as a piece of its own, which does.
std::string everyByte() {
  std::string bytes;
  for (int b = 0; b < 256; ++b) {
    if (b != '\n' && b != 0x1A) bytes += static_cast<char>(b);
  }
  return bytes;
}

TEST(Faults, OddInputContents) {
  struct Case {
    const char* name;
    std::string input;
    std::string output;
    Figures figures;
  };
  const Case cases[] = {
      {"empty file", "", "", {}},
      {"only Ctrl-Z", "\x1A", "", {}},
      {"Ctrl-Z first", "\x1AIF x\nENDIF\n", "", {}},
      {"NUL bytes", "\0\0\n  \0IF\n\0"s, "\0\0\r\n\0IF\r\n\0"s, {{"TOTAL LINES", 3}}},
      {"every byte value",
       "IF x\n" + everyByte() + "\nENDIF\n\x1A" + "ENDIF\n",
       "IF x\r\n" + everyByte() + "\r\nENDIF\r\n",
       {{"IFs", 1}, {"ENDIFs", 1}, {"MAX INDENT", 1}, {"TOTAL LINES", 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folder work;
    writeFile(work / "b.PRG", c.input);
    RunResult run = runProgram(work.path, {"b"}, "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, kBanner + plainFile("B.PRG", "B.OUT", report(c.figures)));
    EXPECT_EQ(readFile(work / "b.OUT"), c.output);
    EXPECT_EQ(readFile(work / "b.PRG"), c.input);
  }
}

// Runs the program in `folder` with standard input, and with `closeStdout` standard output
// too, closed; returns the exit status, or -1 when it had not ended after 10 seconds.
int runWithClosedStreams(const std::string& folder, const std::string& word, bool closeStdout) {
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(127);
    close(STDIN_FILENO);
    if (closeStdout) {
      close(STDOUT_FILENO);
    } else {
      dup2(open("/dev/null", O_WRONLY), STDOUT_FILENO);
    }
    execl(ZARVEL_BINARY, ZARVEL_BINARY, word.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Closed standard streams are no input and no console: the wait for a key after a faulty file
// ends at once, and nothing the program opens takes their place.
TEST(Faults, ClosedStandardStreams) {
  for (bool closeStdout : {false, true}) {
    SCOPED_TRACE(closeStdout ? "stdin and stdout closed" : "stdin closed");
    Folder work;
    std::string faulty = "IF a\nNEXT\n";
    for (int i = 0; i < 3000; ++i)
      faulty += "NEXT\n";  // many messages for the console
    writeFile(work / "f.PRG", faulty);
    EXPECT_EQ(runWithClosedStreams(work.path, "f", closeStdout), 0);
    std::string expected = "IF a\r\nNEXT\r\n";
    for (int i = 0; i < 3000; ++i)
      expected += "NEXT\r\n";
    EXPECT_EQ(readFile(work / "f.OUT"), expected);
    EXPECT_EQ(readFile(work / "f.PRG"), faulty);
  }
}

// --- Names and list files ---

TEST(Faults, NameOf5000CharactersOnTheCommandLine) {
  Folder work;
  RunResult run = runProgram(work.path, {std::string(5000, 'n')}, "");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.output, kBanner + kInputOpen);
  EXPECT_TRUE(fs::is_empty(work.path));
}

// A list line of 5,000 characters is one name, which no file system takes: it is not cut into
// names of 127, so the file named by its first 127 characters is left alone and the run ends
// with code 1.
TEST(Faults, NameOf5000CharactersInAListFile) {
  Folder work;
  std::string line;
  for (size_t i = 0; i < 5000; ++i)
    line += static_cast<char>('a' + (i / 127) % 26);
  writeFile(work / "long.CLP", line + "\n");
  std::string first(127, 'a');
  writeFile(work / (first + ".PRG"), kSource);
  RunResult run = runProgram(work.path, {"@long"}, "");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.output, kBanner + kInputOpen);
  EXPECT_FALSE(fileExists(work / (first + ".OUT")));
}

// Every one of 300 names in a list file is processed, in order.
TEST(Faults, ListOf300Names) {
  Folder work;
  std::string list;
  for (int i = 1; i <= 300; ++i) {
    std::string name = "f" + std::to_string(i);
    list += name + "\n";
    writeFile(work / (name + ".PRG"), "x\n");
  }
  writeFile(work / "many.CLP", list);
  RunResult run = runProgram(work.path, {"@many"}, "");
  EXPECT_EQ(run.exitCode, 0);
  std::string expected = kBanner;
  for (int i = 1; i <= 300; ++i) {
    std::string name = "F" + std::to_string(i);
    expected += plainFile(name + ".PRG", name + ".OUT", report({{"TOTAL LINES", 1}}));
  }
  EXPECT_EQ(run.output, expected);
  for (int i = 1; i <= 300; ++i) {
    EXPECT_EQ(readFile(work / ("f" + std::to_string(i) + ".OUT")), "x\r\n") << i;
  }
}

// A NUL is a character of the name like any other: "a\0b" names no file (and not a.PRG).
TEST(Faults, ListFileWithNulInAName) {
  Folder work;
  // (Not named nul.CLP: on Windows NUL, whatever its extension, is the null device.)
  writeFile(work / "names.CLP", "a\0b\na\n"s);
  writeFile(work / "a.PRG", kSource);
  RunResult run = runProgram(work.path, {"@names"}, "");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.output, kBanner + kInputOpen);
  EXPECT_FALSE(fileExists(work / "a.OUT"));
}

// Answers that do not fit or end early: an answer takes at most 127 characters and loses its
// last one; a Ctrl-Z ends standard input for good, and at its end an option counts as Enter.
TEST(Faults, InteractiveAnswersAtTheLimits) {
  auto prompts = [](const std::string& shownDefault) {
    return kUsage + "\rInput file (ENTER to quit): \rOutput file (ENTER for " + shownDefault +
           "): \rIndent output file (ENTER for YES): \r\r\n\rRemove comments (ENTER for NO): "
           "\r\r\n\r";
  };
  {
    SCOPED_TRACE("an answer of 300 characters is one name");
    Folder work;
    RunResult run = runProgram(work.path, {}, std::string(300, 'a') + "\n");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.output, kBanner + prompts(std::string(300, 'A') + ".OUT") + kInputOpen);
    EXPECT_TRUE(fs::is_empty(work.path));
  }
  {
    SCOPED_TRACE("Ctrl-Z in the first answer");
    Folder work;
    writeFile(work / "m.pr", kSource);
    RunResult run = runProgram(work.path, {}, "m.prg\x1Aresult\nn\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output,
              kBanner + prompts("M.OUT") + plainFile("M.PR", "M.OUT", report(kSourceFigures)));
    EXPECT_EQ(readFile(work / "m.OUT"), kSourceOut);
  }
}

// --- Big files: counters, levels and line numbers far past 16 bits ---

// In CR LF lines, so that line ends fall across the blocks in which the file is read (the
// first block of 256 KiB ends between the CR and the LF of an ENDIF line).
TEST(Faults, MillionLines) {
  Folder work;
  std::string input;
  std::string output;
  for (int i = 0; i < 250000; ++i) {
    input += "IF a\r\nx = 1\r\nENDIF\r\n* c\r\n";
    output += "IF a\r\n   x = 1\r\nENDIF\r\n* c\r\n";
  }
  ASSERT_EQ(input.substr(262142, 3), "F\r\n");
  writeFile(work / "m.PRG", input);
  RunResult run = runProgram(work.path, {"m"}, "");
  EXPECT_EQ(run.exitCode, 0);
  Figures figures = {
      {"IFs", 250000}, {"ENDIFs", 250000}, {"MAX INDENT", 1}, {"TOTAL LINES", 1000000}};
  EXPECT_EQ(run.output, kBanner + plainFile("M.PRG", "M.OUT", report(figures)));
  EXPECT_TRUE(readFile(work / "m.OUT") == output);
}

// 40,000 plain lines, 50,000 nested IF lines, 49,936 ENDIF lines back to depth 64, a NEXT
// that meets the IF recorded there, and 63 ENDIF lines.
TEST(Faults, FiftyThousandNestedIfs) {
  Folder work;
  std::string input;
  std::string output;
  int64_t level = 0;
  int64_t lineNumber = 0;
  int64_t messageAt = 0;  // bytes of input up to and with the NEXT line
  auto add = [&](const std::string& line, int before, int after) {
    level += before;
    input += line;
    output += crlf(indented(line, level));
    level += after;
    ++lineNumber;
  };
  for (int i = 0; i < 40000; ++i)
    add("x\n", 0, 0);
  for (int i = 0; i < 50000; ++i)
    add("IF c\n", 0, 1);
  for (int i = 0; i < 49936; ++i)
    add("ENDIF\n", -1, 0);
  add("NEXT\n", -1, 0);
  int64_t nextLine = lineNumber;
  messageAt = static_cast<int64_t>(input.size());
  for (int i = 0; i < 63; ++i)
    add("ENDIF\n", -1, 0);
  ASSERT_EQ(nextLine, 139937);
  writeFile(work / "n.PRG", input);
  RunResult run = runProgram(work.path, {"n"}, "");
  EXPECT_EQ(run.exitCode, 0);
  int64_t size = static_cast<int64_t>(input.size());
  int64_t before = messageAt * 21 / size;
  Figures figures = {{"IFs", 50000},
                     {"ENDIFs", 49999},
                     {"NEXTs", 1},
                     {"MAX INDENT", 49999},
                     {"TOTAL LINES", 140000}};
  EXPECT_EQ(run.output, kBanner + namesLine("N.PRG", "N.OUT") + cells(before) +
                            "\r\n\r   NEXT in line 139937 doesn't match IF in line 40064..." +
                            cells(21 - before) + report(figures, true, true));
  EXPECT_TRUE(readFile(work / "n.OUT") == output);
}

// A line of 10 MB, far more than the reading block holds, is one line: its leading tabs go,
// and every byte after them comes out unchanged, string literals and tabs inside included.
TEST(Faults, TenMegabyteLine) {
  Folder work;
  std::string unit = "\t\t'" + std::string(251, 'a');
  std::string input = "IF x\n\t\t";
  std::string output = "IF x\r\n";
  for (int i = 0; i < 39370; ++i) {
    input += unit;
    output += unit;
  }
  output.erase(6, 2);
  input += "\t\t" + std::string(18, 'b') + "*\nENDIF\n";
  output += "\t\t" + std::string(18, 'b') + "*\r\nENDIF\r\n";
  writeFile(work / "t.PRG", input);
  RunResult run = runProgram(work.path, {"t"}, "");
  EXPECT_EQ(run.exitCode, 0);
  Figures figures = {{"IFs", 1}, {"ENDIFs", 1}, {"MAX INDENT", 1}, {"TOTAL LINES", 3}};
  EXPECT_EQ(run.output, kBanner + plainFile("T.PRG", "T.OUT", report(figures)));
  EXPECT_TRUE(readFile(work / "t.OUT") == output);
  EXPECT_TRUE(readFile(work / "t.PRG") == input);
}

// Lines whose leading blanks alone go on past the reading block are still one line: their
// blanks go, their first words are recognised, their prefix is that of their content.
TEST(Faults, LeadingBlanksLongerThanTheReadingBlock) {
  struct Case {
    const char* name;
    std::string input;
    std::vector<std::string> words;
    std::string output;
    Figures figures;
    bool unbalanced;
  };
  const std::string blanks(262142, ' ');
  const Case cases[] = {
      {"a short line behind them keeps its prefix",
       "IF\n" + blanks + "x\n",
       {"b"},
       "IF\r\n   x\r\n",
       {{"IFs", 1}, {"MAX INDENT", 1}, {"TOTAL LINES", 2}},
       true},
      {"every blank goes", blanks + "  x\n", {"b"}, "x\r\n", {{"TOTAL LINES", 1}}, false},
      {"the first word is recognised",
       blanks + "IF x\n  y\nENDIF\n",
       {"b"},
       "IF x\r\n   y\r\nENDIF\r\n",
       {{"IFs", 1}, {"ENDIFs", 1}, {"MAX INDENT", 1}, {"TOTAL LINES", 3}},
       false},
      {"and the second after DO",
       "DO" + blanks + "WHILE x\ny\nENDDO\n",
       {"b"},
       "DO" + blanks + "WHILE x\r\n   y\r\nENDDO\r\n",
       {{"DO WHILEs", 1}, {"ENDDOs", 1}, {"MAX INDENT", 1}, {"TOTAL LINES", 3}},
       false},
      {"a comment line behind them is removed",
       blanks + " * c\n",
       {"--remove-comments", "b"},
       "",
       {{"TOTAL LINES", 1}, {"* DELETED", 1}},
       false},
      {"unless it closes a block comment",
       blanks + " * c */\n",
       {"--remove-comments", "b"},
       "* c */\r\n",
       {{"TOTAL LINES", 1}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Folder work;
    writeFile(work / "b.PRG", c.input);
    RunResult run = runProgram(work.path, c.words, "");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.output, kBanner + plainFile("B.PRG", "B.OUT", report(c.figures, c.unbalanced)));
    EXPECT_TRUE(readFile(work / "b.OUT") == c.output);
  }
}

// --- Real code bases and today's habits ---

// Every word of a long command line is a name that is processed, in order.
TEST(RealCode, ThreeHundredCommandWords) {
  Folder work;
  std::vector<std::string> words;
  std::string expected = kBanner;
  for (int i = 1; i <= 300; ++i) {
    std::string name = "w" + std::to_string(i);
    writeFile(work / (name + ".PRG"), "x\n");
    words.push_back(name);
    std::string shown = "W" + std::to_string(i);
    expected += plainFile(shown + ".PRG", shown + ".OUT", report({{"TOTAL LINES", 1}}));
  }
  RunResult run = runProgram(work.path, words, "");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, expected);
  EXPECT_EQ(readFile(work / "w300.OUT"), "x\r\n");
}

// A name that climbs out of the folder keeps its output beside its input.
TEST(RealCode, OutputBesideAnInputInAnotherFolder) {
  Folder work;
  fs::create_directories(work / "one");
  fs::create_directories(work / "two");
  writeFile(work / "one/main.prg", kSource);
  RunResult run = runProgram(work / "two", {"../one/main.prg"}, "");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output,
            kBanner + plainFile("../ONE/MAIN.PRG", "../ONE/MAIN.OUT", report(kSourceFigures)));
  EXPECT_EQ(readFile(work / "one/main.OUT"), kSourceOut);
  EXPECT_TRUE(fs::is_empty(work / "two"));
}

// A shell loop that reads names from its standard input gets every name: the program takes no
// byte of it, and after a faulty file it does not wait for a key when nobody sits there.
TEST(RealCode, ShellLoopReadsEveryName) {
  if (testingWindowsBuild()) GTEST_SKIP() << "a POSIX shell loop";
  Folder work;
  writeFile(work / "a.PRG", "IF x\n");
  writeFile(work / "b.PRG", "ENDDO\n");
  writeFile(work / "c.PRG", kSource);
  writeFile(work / "names", "a\nb\nc\n");
  const std::string loop = "while read f; do $ZARVEL \"$f\" >/dev/null; done";
  for (const std::string& feed : {"printf 'a\\nb\\nc\\n' | " + loop, loop + " < names"}) {
    SCOPED_TRACE(feed);
    for (const char* out : {"a.OUT", "b.OUT", "c.OUT"})
      fs::remove(work / out);
    ASSERT_EQ(runShell(work.path, feed).exitCode, 0);
    EXPECT_EQ(readFile(work / "a.OUT"), "IF x\r\n");
    EXPECT_EQ(readFile(work / "b.OUT"), "ENDDO\r\n");
    EXPECT_EQ(readFile(work / "c.OUT"), kSourceOut);
  }
}

}  // namespace
}  // namespace zarvel::test
