// Large inputs are formatted in chunks on several threads: the output file, every byte of the
// console and the exit code must be those of the same run on one thread. The inputs are made to
// put the awkward things where chunks meet: TEXT blocks and structures across them, lines too
// long for a chunk, a Ctrl-Z, carriage returns, floods of mismatches and of deep blank lines.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "e2e/process.h"
#include "e2e/shell.h"
#include "source_gen.h"

namespace zarvel::test {
namespace {

constexpr size_t kBytes = 5'000'000;  // beyond the size from which chunks are used

std::string lineEnd(std::mt19937_64& random, int ends) {
  if (ends == 2) return random() % 2 == 0 ? "\n" : "\r\n";
  return ends == 1 ? "\r\n" : "\n";
}

// Structures opened and closed at random, some closed by the wrong keyword, with TEXT blocks of
// up to thousands of lines, comments, blank lines and now and then a very long line. With
// `pragmas`, text pragmas open some of the blocks and #pragma __endtext ends some of those, is
// text in the others and stands alone now and then. With `regions`, regions left alone of
// hundreds of kilobytes open and close, across the chunks, their markers in TEXT blocks too.
std::string nestedSource(uint64_t seed, int ends, bool pragmas = false, bool regions = false) {
  std::mt19937_64 random(seed);
  struct Kind {
    const char* open;
    const char* close;
    const char* middle;
  };
  const Kind kinds[] = {{"IF c", "ENDIF", "ELSE"},
                        {"DO WHILE .T.", "ENDDO", nullptr},
                        {"DO CASE", "ENDCASE", "CASE a"},
                        {"FOR i = 1 TO 9", "NEXT", nullptr}};
  const char* wrong[] = {"ENDIF", "ENDDO", "ENDC", "NEXT", "ENDI"};
  std::vector<int> open;
  std::string text;
  size_t deepest = 4 + random() % 70;
  while (text.size() < kBytes) {
    uint64_t pick = random() % 1000;
    std::string line;
    if (pick < 2) {
      size_t lines = 1 + random() % 5000;
      bool byPragma = pragmas && random() % 3 != 0;
      text += (byPragma ? "#pragma __text|QOut(%s)" : "TEXT") + lineEnd(random, ends);
      for (size_t i = 0; i < lines; ++i) {
        bool pragmaText = pragmas && !byPragma && random() % 100 == 0;
        std::string inside = "  IF inside " + std::to_string(i);
        if (regions && random() % 500 == 0) inside = "* zarvel: on";
        text += (pragmaText ? "  #pragma __endtext" : inside) + lineEnd(random, ends);
      }
      line = random() % 2 == 0 ? "ENDTEXT" : "endt";
      if (byPragma && random() % 2 == 0) line = "# pragma __endtext";
    } else if (regions && random() % 3'000 == 0) {
      const char* markers[] = {"* zarvel: off", "// ZARVEL: ON", "&& zarvel:off", "NOTE zarvel: on",
                               "/* zarvel: off */"};
      line = markers[random() % 5];
    } else if (pragmas && pick < 4) {
      line = "#pragma __endtext";
    } else if (pick < 250 && open.size() < deepest) {
      open.push_back(static_cast<int>(random() % 4));
      line = kinds[open.back()].open;
    } else if (pick < 450 && !open.empty()) {
      line = random() % 20 == 0 ? wrong[random() % 5] : kinds[open.back()].close;
      open.pop_back();
    } else if (pick < 480 && !open.empty() && kinds[open.back()].middle != nullptr) {
      line = kinds[open.back()].middle;
    } else if (pick < 520) {
      line = "* note " + std::string(random() % 40, 'z');
    } else if (pick < 530) {
      line = "";
    } else if (pick < 531) {
      const size_t lengths[] = {20'000, 262'142, 262'143, 300'000};
      line = std::string(lengths[random() % 4], 'q');
    } else {
      line = "x = x + " + std::to_string(random() % 100000);
    }
    text += std::string(random() % 4, ' ') + line + lineEnd(random, ends);
  }
  return text;
}

// Lines longer than the line head, many of them, between a few short ones: some held whole in
// a chunk, some crossing chunks, some longer than any chunk; keywords, comments (some with "*/"
// past the head) and leading blanks beyond the head among them.
std::string longLines(uint64_t seed, int ends, size_t bytes) {
  std::mt19937_64 random(seed);
  const size_t lengths[] = {262'143, 262'144, 300'000, 520'000, 800'000, 2'000'000};
  const char* starts[] = {"IF x ", "ENDIF ", "* note ", "x = ", "FOR i ", "NEXT ", "ENDDO "};
  const char* shorts[] = {"IF a", "ENDIF", "FOR i",   "NEXT", "DO WHILE b", "ENDDO",
                          "ELSE", "TEXT",  "ENDTEXT", "* c",  "x = 1",      ""};
  std::string text;
  while (text.size() < bytes) {
    for (uint64_t n = random() % 30; n > 0; --n)
      text += std::string(random() % 3, ' ') + shorts[random() % 12] + lineEnd(random, ends);
    size_t length = lengths[random() % 6];
    std::string line = random() % 8 == 0 ? std::string(262'150, ' ') : std::string();
    line += starts[random() % 7];
    line += std::string(length, 'q');
    if (random() % 3 == 0) line.replace(line.size() / 2, 2, "*/");
    text += line + lineEnd(random, ends);
  }
  return text;
}

std::string repeated(const std::string& part, size_t bytes) {
  std::string text;
  while (text.size() < bytes)
    text += part;
  return text;
}

std::string generated(uint64_t seed, bool crlf) {
  std::string text;
  bench::SourceOptions options{seed, static_cast<int64_t>(kBytes), crlf, true};
  bench::generateSource(
      options,
      [](void* context, const char* bytes, size_t length) {
        static_cast<std::string*>(context)->append(bytes, length);
      },
      &text);
  return text;
}

struct ChunkCase {
  const char* name;
  std::string (*input)();
  std::vector<std::string> options;
};

const std::vector<ChunkCase> kCases = {
    {"nested, LF", [] { return nestedSource(1, 0); }, {}},
    {"nested, CR LF, comments removed", [] { return nestedSource(2, 1); }, {"--remove-comments"}},
    {"nested, mixed ends, LF written", [] { return nestedSource(3, 2); }, {"--line-ends=lf"}},
    {"nested, mixed ends, first line's end kept",
     [] { return nestedSource(4, 2); },
     {"--line-ends=keep"}},
    {"nested, not indented", [] { return nestedSource(5, 0); }, {"--no-indent"}},
    {"nested, eight spaces", [] { return nestedSource(6, 1); }, {"--indent=8"}},
    {"generated oddities", [] { return generated(11, false); }, {}},
    {"generated oddities, CR LF", [] { return generated(12, true); }, {}},
    {"a mismatch on every other line", [] { return repeated("FOR i\nENDIF\n", kBytes); }, {}},
    {"deep blank lines", [] { return repeated("IF a\n", 300) + repeated("\n", kBytes); }, {}},
    {"one TEXT block over everything",
     [] { return "TEXT\n" + repeated("IF x\r\n", kBytes) + "ENDTEXT\n"; },
     {}},
    {"nested, text pragmas", [] { return nestedSource(7, 0, true); }, {}},
    {"nested, text pragmas, CR LF, comments removed",
     [] { return nestedSource(8, 1, true); },
     {"--remove-comments"}},
    {"one text pragma's block over everything",
     [] { return "#pragma __stream|x\n" + repeated("IF x\r\n", kBytes) + "#pragma __endtext\n"; },
     {}},
    {"a text pragma's block over everything, ended by ENDTEXT",
     [] { return "#pragma __text|x\n" + repeated("TEXT\nIF x\n", kBytes) + "ENDTEXT\nIF\n"; },
     {}},
    {"a TEXT block over everything, #pragma __endtext its text",
     [] { return "TEXT\n" + repeated("#pragma __endtext\nIF x\n", kBytes) + "ENDTEXT\nIF\n"; },
     {}},
    {"a Ctrl-Z in the middle",
     [] {
       return repeated("IF a\nENDIF\n", 3'000'000) + "IF\n\x1A" + repeated("ENDIF\n", 3'000'000);
     },
     {}},
    {"lines of 1 KiB, CR LF, no last line end",
     [] { return "ab\r" + repeated(std::string(1022, 'x') + "\r\n", kBytes) + "IF"; },
     {}},
    {"runs of CRs before LF, LF written",
     [] { return repeated("IF a\r\r\n  x\r\r\r\nENDIF\r\n\r\r\n", kBytes); },
     {"--line-ends=lf"}},
    {"comments removed up to a mark behind a blank",
     [] {
       return repeated("* c\n", kBytes) + " \xEF\xBB\xBFIF a\nx\nENDIF\n" + repeated("y\n", kBytes);
     },
     {"--remove-comments"}},
    {"lines too long for a chunk",
     [] {
       return repeated(
           std::string(262'143, 'A') + "\nIF x\n" + std::string(70'000, ' ') + "ENDIF\n", kBytes);
     },
     {}},
    {"many lines longer than the line head", [] { return longLines(21, 0, 24'000'000); }, {}},
    {"many lines longer than the line head, CR LF, comments removed",
     [] { return longLines(22, 2, 24'000'000); },
     {"--remove-comments"}},
    {"many lines longer than the line head, LF written, not indented",
     [] { return longLines(23, 1, 24'000'000); },
     {"--line-ends=lf", "--no-indent"}},
    {"lines of 300 KB, one after the other",
     [] { return repeated("IF a\n" + std::string(300'000, 'x') + "\nENDIF\n", 20'000'000); },
     {}},
};

class Chunks : public ::testing::TestWithParam<size_t> {};

TEST_P(Chunks, GiveTheBytesOfOneThread) {
  const ChunkCase& c = kCases[GetParam()];
  SCOPED_TRACE(c.name);
  std::string serial = makeTempFolder();
  std::string chunked = makeTempFolder();
  std::string input = c.input();
  writeFile(serial + "/BIG.PRG", input);
  writeFile(chunked + "/BIG.PRG", input);
  std::vector<std::string> one = c.options;
  one.insert(one.end(), {"-j1", "BIG"});
  std::vector<std::string> many = c.options;
  many.insert(many.end(), {"-j4", "BIG"});
  RunResult expected = runProgram(serial, one, "");
  RunResult got = runProgram(chunked, many, "");
  EXPECT_EQ(got.exitCode, expected.exitCode);
  EXPECT_TRUE(got.output == expected.output) << "console differs";
  std::string expectedOutput = readFile(serial + "/BIG.OUT");
  EXPECT_GT(expectedOutput.size(), 1000u);
  EXPECT_TRUE(readFile(chunked + "/BIG.OUT") == expectedOutput) << "output file differs";
  removeFolder(serial);
  removeFolder(chunked);
}

INSTANTIATE_TEST_SUITE_P(Inputs, Chunks, ::testing::Range<size_t>(0, kCases.size()));

struct StdoutCase {
  const char* name;
  std::string (*input)();
  const char* options;
};

const std::vector<StdoutCase> kStdoutCases = {
    {"nested, LF", [] { return nestedSource(31, 0); }, ""},
    {"nested, mixed ends, comments removed", [] { return nestedSource(32, 2); },
     "--remove-comments"},
    {"nested, text pragmas", [] { return nestedSource(35, 2, true); }, ""},
    {"nested, regions left alone across the chunks, comments removed",
     [] { return nestedSource(37, 2, true, true); }, "--remove-comments"},
    {"nested, mixed ends, each line's end kept", [] { return nestedSource(36, 2); },
     "--line-ends=keep"},
    {"generated oddities, CR LF written", [] { return generated(33, false); }, "--line-ends=crlf"},
    {"many lines longer than the line head, LF written",
     [] { return longLines(34, 2, 12'000'000); }, "--line-ends=lf"},
    {"closers with nothing open and mismatches, here and there",
     [] {
       return "IF a\n" + repeated("x = 1\n", 3'000'000) +
              repeated("ENDIF\nFOR i\nENDDO\n", 60'000) + repeated("y\n", 2'000'000);
     },
     ""},
    {"a Ctrl-Z in the middle, the rest written back",
     [] {
       return "\xEF\xBB\xBF* mark\r\n" + repeated("IF a\r\nENDIF\r\n", 6'000'000) + "IF\r\n\x1A" +
              repeated("ENDIF\n", 700'000) + "tail";
     },
     ""},
};

// The text with the blanks and tabs that begin each line left out.
std::string withoutLeadingBlanks(std::string_view text) {
  std::string rest;
  rest.reserve(text.size());
  bool lineStart = true;
  for (char c : text) {
    if (lineStart && (c == ' ' || c == '\t')) continue;
    lineStart = c == '\n';
    rest += c;
  }
  return rest;
}

class StdoutChunks : public ::testing::TestWithParam<size_t> {};

// The result on standard output, the findings on standard error, their order when both go to
// one file, and the exit code are those of one thread.
TEST_P(StdoutChunks, GiveTheBytesOfOneThread) {
  const StdoutCase& c = kStdoutCases[GetParam()];
  SCOPED_TRACE(c.name);
  std::string folder = makeTempFolder();
  const std::string input = c.input();
  writeFile(folder + "/BIG.PRG", input);
  std::string command = zarvelCommand() + " --stdout --dialect=classic " + c.options + " ";
  ShellResult one = runShell(folder, command + "-j1 BIG.PRG");
  ShellResult many = runShell(folder, command + "-j4 BIG.PRG");
  EXPECT_EQ(many.exitCode, one.exitCode);
  EXPECT_GT(one.out.size(), 1000u);
  EXPECT_TRUE(many.out == one.out) << "standard output differs";
  if (std::string_view(c.options) == "--line-ends=keep") {
    // Only the leading blanks change: every line keeps its own line end.
    EXPECT_TRUE(withoutLeadingBlanks(many.out) == withoutLeadingBlanks(input))
        << "more than leading blanks changed";
  }
  EXPECT_TRUE(many.err == one.err) << "standard error differs";
  ShellResult oneJoined = runShell(folder, command + "-j1 BIG.PRG 2>&1");
  ShellResult manyJoined = runShell(folder, command + "-j4 BIG.PRG 2>&1");
  EXPECT_TRUE(manyJoined.out == oneJoined.out) << "the streams together differ";
  removeFolder(folder);
}

INSTANTIATE_TEST_SUITE_P(Inputs, StdoutChunks, ::testing::Range<size_t>(0, kStdoutCases.size()));

// What a run on a small disk that fills up in the middle of the output gave.
struct FullDiskRun {
  RunResult result;
  std::string output;  ///< BIG.OUT afterwards
  bool mounted = false;
};

FullDiskRun runOnFullDisk(const std::string& input, const std::string& jobs) {
  FullDiskRun run;
  std::string folder = makeTempFolder();
  std::string disk = folder + "/disk";
  run.mounted =
      mkdir(disk.c_str(), 0700) == 0 && mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=16m") == 0;
  if (run.mounted) {
    writeFile(disk + "/BIG.PRG", input);
    writeFile(disk + "/BIG.OUT", "old output\r\n");
    // About 3 MiB are left for the output.
    writeFile(disk + "/filler", std::string(13 * 1024 * 1024 - input.size(), 'f'));
    run.result = runProgram(disk, {jobs, "BIG"}, "");
    run.output = readFile(disk + "/BIG.OUT");
    umount(disk.c_str());
  }
  removeFolder(folder);
  return run;
}

// The console stops after the same line as on one thread, though the output is written on
// another: every other line shows a mismatch.
TEST(ChunksOnAFullDisk, StopWhereOneThreadStops) {
  if (testingWindowsBuild()) GTEST_SKIP() << "mounts a tmpfs";
  std::string input = repeated("FOR i\nENDIF\n", kBytes);
  FullDiskRun one = runOnFullDisk(input, "-j1");
  if (!one.mounted) GTEST_SKIP() << "no tmpfs can be mounted here";
  FullDiskRun many = runOnFullDisk(input, "-j4");
  EXPECT_EQ(one.result.exitCode, 3);
  EXPECT_EQ(many.result.exitCode, 3);
  EXPECT_GT(one.result.output.size(), 100000u);
  EXPECT_TRUE(many.result.output == one.result.output)
      << many.result.output.size() << " bytes of console instead of " << one.result.output.size();
  EXPECT_EQ(one.output, "old output\r\n");
  EXPECT_EQ(many.output, "old output\r\n");
}

// A stretch of the input that cannot be read, by file offsets; `to` 0: to the end.
struct BadStretch {
  const char* name;
  int64_t from;
  int64_t to;
};

// Runs the program on BIG in `folder` with the reads of the stretch failing; the number of
// reads that failed goes into `failedReads`.
ShellResult runWithBadStretch(const std::string& folder, const std::string& jobs,
                              const BadStretch& bad, std::string& failedReads) {
  std::string counted = folder + ".failed-reads";
  std::string setting = "ZARVEL_FAIL_READ_AFTER=" + std::to_string(bad.from);
  if (bad.to > 0) setting += " ZARVEL_FAIL_READ_UNTIL=" + std::to_string(bad.to);
  // Bounded: a pass that started over at every line would run for minutes.
  ShellResult run = runShell(folder,
                             "timeout 300 env ASAN_OPTIONS=verify_asan_link_order=0 "
                             "LD_PRELOAD=" ZARVEL_READ_FAULT
                             " ZARVEL_FAIL_READ_NAME=/BIG.PRG ZARVEL_FAIL_READ_COUNT=" +
                                 counted + " " + setting + " $ZARVEL " + jobs + " BIG");
  failedReads = readFile(counted);
  unlink(counted.c_str());
  return run;
}

// A read that fails in the middle of a large input ends the pass as on one thread, at once:
// the same console, exit code and files, the old output kept. Once a chunk failed to read the
// bad stretch, the line loop reads on alone: the stretch is read once by each chunk read ahead
// (18 with 8 workers) and a few times by the line loop, where starting the chunks again after
// every line read it again for every line.
TEST(ChunksOnABadStretch, EndAsOneThreadAtOnce) {
  if (testingWindowsBuild()) GTEST_SKIP() << "preloads a library into a POSIX program";
  const BadStretch stretches[] = {
      {"100 kB in the middle", 5'000'000, 5'100'000},
      {"one byte", 7'654'321, 7'654'322},
      {"from 6 MB to the end", 6'000'000, 0},
  };
  std::string input = nestedSource(8, 0) + nestedSource(9, 0);
  ASSERT_GT(input.size(), 10'000'000u);
  for (const BadStretch& bad : stretches) {
    SCOPED_TRACE(bad.name);
    std::string serial = makeTempFolder();
    std::string chunked = makeTempFolder();
    for (const std::string& folder : {serial, chunked}) {
      writeFile(folder + "/BIG.PRG", input);
      writeFile(folder + "/BIG.OUT", "old output\r\n");
    }
    std::string serialFailed;
    std::string chunkedFailed;
    ShellResult expected = runWithBadStretch(serial, "-j1", bad, serialFailed);
    ShellResult got = runWithBadStretch(chunked, "-j8", bad, chunkedFailed);
    EXPECT_EQ(expected.exitCode, 1);
    EXPECT_TRUE(expected.out.ends_with("\r\nError reading input file")) << expected.out;
    EXPECT_EQ(got.exitCode, expected.exitCode);
    EXPECT_TRUE(got.out == expected.out) << "console differs";
    EXPECT_EQ(got.err, expected.err);
    for (const std::string& folder : {serial, chunked}) {
      EXPECT_TRUE(readFile(folder + "/BIG.PRG") == input);
      EXPECT_EQ(readFile(folder + "/BIG.OUT"), "old output\r\n");
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                              std::filesystem::directory_iterator()),
                2);
    }
    EXPECT_EQ(serialFailed, "1\n");
    EXPECT_LT(std::stoi("0" + chunkedFailed), 40) << chunkedFailed << " failed reads";
    removeFolder(serial);
    removeFolder(chunked);
  }
}

// Where no thread may be started (a user at the limit of its processes), the chunks are
// worked on the main thread, to the same bytes.
TEST(ChunksWithoutThreads, GiveTheBytesOfOneThread) {
  if (testingWindowsBuild()) GTEST_SKIP() << "limits the processes of a POSIX user (prlimit)";
  ASSERT_TRUE(haveCommand("prlimit")) << "the tests need prlimit (util-linux)";
  // The limit binds no one with the rights of root.
  UnprivilegedProgram program = unprivilegedProgram();
  if (program.path.empty()) GTEST_SKIP() << program.reason;
  std::string folder = makeTempFolder();
  chmod(folder.c_str(), 0777);
  std::string input = nestedSource(7, 0);
  writeFile(folder + "/ONE.PRG", input);
  writeFile(folder + "/BIG.PRG", input);
  chmod((folder + "/BIG.PRG").c_str(), 0644);
  RunResult expected = runProgram(folder, {"-j1", "ONE"}, "");
  // The sanitizers' leak check at the end needs a thread of its own.
  ShellResult got = runShell(folder, "ASAN_OPTIONS=detect_leaks=0 " + program.as +
                                         "prlimit --nproc=1 " + program.path + " -j4 BIG");
  EXPECT_EQ(got.exitCode, expected.exitCode) << got.err;
  std::string console = expected.output;
  for (size_t at = console.find("ONE."); at != std::string::npos; at = console.find("ONE.", at))
    console.replace(at, 3, "BIG");
  EXPECT_TRUE(got.out == console) << "console differs";
  EXPECT_TRUE(readFile(folder + "/BIG.OUT") == readFile(folder + "/ONE.OUT"));
  removeFolder(folder);
  removeFolder(program.folder);
}

}  // namespace
}  // namespace zarvel::test
