// Runs the built program on every fixture under cases/: each case folder holds the command
// words (`args`, one per line), optional standard input (`stdin`), the files to start from
// (`in/`), and what must come out: `expected/rc`, `expected/stdout`, the exact files in
// `expected/files/`, and the names that must not exist in `expected/absent`.
// ZARVEL_UPDATE_FIXTURES=1 rewrites the expectations from the program's output, for review.
// The cases under windows_cases/ are for the Windows build, which splits and expands its own
// command line: from `args` (wine joins them into a command line, quoting words with blanks)
// or from `command`, the command line as typed at the Windows prompt.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "e2e/process.h"

namespace zarvel::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream stream(text);
  std::string line;
  while (std::getline(stream, line))
    result.push_back(line);
  return result;
}

std::vector<std::string> fixtureNames(const char* folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool updating() {
  const char* update = std::getenv("ZARVEL_UPDATE_FIXTURES");
  return update != nullptr && std::string(update) == "1";
}

void copyInputs(const fs::path& caseDir, const std::string& work) {
  if (fs::exists(caseDir / "in")) fs::copy(caseDir / "in", work, fs::copy_options::recursive);
}

void updateExpectations(const fs::path& expected, const std::string& work, const RunResult& run) {
  fs::create_directories(expected);
  writeFile((expected / "rc").string(), std::to_string(run.exitCode) + "\n");
  writeFile((expected / "stdout").string(), run.output);
  if (!fs::exists(expected / "files")) return;
  for (const fs::directory_entry& file : fs::recursive_directory_iterator(expected / "files")) {
    if (file.is_directory()) continue;
    std::string name = fs::relative(file.path(), expected / "files").string();
    writeFile(file.path().string(), readFile(work + "/" + name));
  }
}

void checkExpectations(const fs::path& expected, const std::string& work, const RunResult& run) {
  EXPECT_EQ(std::to_string(run.exitCode) + "\n", readFile((expected / "rc").string()));
  EXPECT_EQ(readFile((expected / "stdout").string()), run.output);
  if (fs::exists(expected / "files")) {
    for (const fs::directory_entry& file : fs::recursive_directory_iterator(expected / "files")) {
      if (file.is_directory()) continue;
      std::string name = fs::relative(file.path(), expected / "files").string();
      ASSERT_TRUE(fileExists(work + "/" + name)) << name;
      EXPECT_EQ(readFile(file.path().string()), readFile(work + "/" + name)) << name;
    }
  }
  for (const std::string& name : lines(readFile((expected / "absent").string()))) {
    EXPECT_FALSE(fileExists(work + "/" + name)) << name;
  }
}

RunResult runCase(const fs::path& caseDir, const std::string& work) {
  std::string input = readFile((caseDir / "stdin").string());
  if (fs::exists(caseDir / "command")) {
    std::vector<std::string> command = lines(readFile((caseDir / "command").string()));
    return runCommandLine(work, command.empty() ? "" : command.front(), input);
  }
  return runProgram(work, lines(readFile((caseDir / "args").string())), input);
}

void checkCase(const fs::path& caseDir) {
  std::string work = makeTempFolder();
  copyInputs(caseDir, work);
  RunResult run = runCase(caseDir, work);
  if (updating()) {
    updateExpectations(caseDir / "expected", work, run);
  } else {
    checkExpectations(caseDir / "expected", work, run);
  }
  removeFolder(work);
}

std::string caseName(const testing::TestParamInfo<std::string>& param) {
  std::string name = param.param;
  for (char& c : name) {
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

class Fixture : public testing::TestWithParam<std::string> {};

TEST_P(Fixture, MatchesExpectedRun) {
  checkCase(fs::path(ZARVEL_FIXTURES) / GetParam());
}

INSTANTIATE_TEST_SUITE_P(Cases, Fixture, testing::ValuesIn(fixtureNames(ZARVEL_FIXTURES)),
                         caseName);

class WindowsFixture : public testing::TestWithParam<std::string> {};

TEST_P(WindowsFixture, MatchesExpectedRun) {
  if (!testingWindowsBuild()) GTEST_SKIP() << "only the Windows build splits its command line";
  checkCase(fs::path(ZARVEL_WINDOWS_FIXTURES) / GetParam());
}

// The output name derived from the input names a hard link of the input: the input is refused
// as output and stays as it was.
TEST(SameFile, HardLinkOfTheInputIsNoOutput) {
  std::string work = makeTempFolder();
  std::string source = "IF x\r\n? 1\r\nENDIF\r\n";
  writeFile(work + "/a.prg", source);
  fs::create_hard_link(work + "/a.prg", work + "/a.OUT");
  RunResult run = runProgram(work, {"a.prg"}, "");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(run.output.ends_with("\r\nCouldn't open output file")) << run.output;
  EXPECT_EQ(readFile(work + "/a.prg"), source);
  removeFolder(work);
}

INSTANTIATE_TEST_SUITE_P(Cases, WindowsFixture,
                         testing::ValuesIn(fixtureNames(ZARVEL_WINDOWS_FIXTURES)), caseName);

// Line numbers and counts past 16 bits are shown as they are.
TEST(LongFile, MismatchNearTheEndNamesItsTrueLine) {
  std::string work = makeTempFolder();
  std::string input = "DO WHILE x\r\n";
  std::string expected = input;
  for (int line = 2; line <= 39998; ++line) {
    input += "  ? i\r\n";
    expected += "   ? i\r\n";
  }
  input += "NEXT\r\nENDDO\r\n";
  expected += "NEXT\r\nENDDO\r\n";
  writeFile(work + "/long.PRG", input);
  RunResult run = runProgram(work, {"long"}, "");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_NE(run.output.find("\r\n\r   NEXT in line 39999 doesn't match DO WHILE in line 1..."),
            std::string::npos);
  EXPECT_NE(run.output.find("\r\n\r   Non-balanced control structures\r\n\r   Mismatched"),
            std::string::npos);
  EXPECT_NE(run.output.find("   MIN INDENT    -1   MAX INDENT     1\r\n\r   TOTAL LINES40000"),
            std::string::npos);
  EXPECT_TRUE(readFile(work + "/long.OUT") == expected);
  removeFolder(work);
}

}  // namespace
}  // namespace zarvel::test
