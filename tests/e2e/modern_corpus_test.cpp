// The corpus of modern programs (tests/modern/corpus) through the built program in the modern
// dialect, as a project formats its files with -i: exact expected outputs, a second run that
// finds nothing to change, only leading blanks and tabs changed, findings in at most 1 % of the
// files, and far fewer lines changed than in the classic dialect.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "e2e/process.h"
#include "e2e/shell.h"

namespace zarvel::test {
namespace {

namespace fs = std::filesystem;

const fs::path kModern = fs::path(ZARVEL_SOURCE_DIR) / "tests" / "modern";

// The names of the corpus's programs, sorted.
std::vector<std::string> corpusNames() {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(kModern / "corpus")) {
    if (entry.path().extension() == ".prg") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The lines of a text file, each without its line end (LF or CR LF).
std::vector<std::string> linesOf(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = std::min(bytes.find('\n', start), bytes.size());
    std::string line = bytes.substr(start, end - start);
    if (line.ends_with('\r')) line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

std::string withoutLeadingBlanks(const std::string& line) {
  return line.substr(std::min(line.find_first_not_of(" \t"), line.size()));
}

// A scratch folder holding a copy of the corpus's programs.
struct CorpusCopy {
  std::string folder = makeTempFolder();
  CorpusCopy() {
    for (const std::string& name : corpusNames())
      fs::copy_file(kModern / "corpus" / name, fs::path(folder) / name);
  }
  ~CorpusCopy() { removeFolder(folder); }
  std::string file(const std::string& name) const { return readFile(folder + "/" + name); }
};

// Formats every program of the copy in place with CR LF line ends, with the words (a dialect),
// and returns the exit code.
int formatInPlace(const CorpusCopy& copy, const std::string& words) {
  ShellResult run = runShell(copy.folder, "$ZARVEL -i --line-ends=crlf " + words + " *.prg");
  EXPECT_EQ(run.out, "");
  return run.exitCode;
}

// The lines of the input that the output changed, line ends aside.
size_t changedLines(const std::string& input, const std::string& output) {
  std::vector<std::string> in = linesOf(input);
  std::vector<std::string> out = linesOf(output);
  size_t changed = 0;
  for (size_t i = 0; i < std::min(in.size(), out.size()); ++i)
    changed += in[i] != out[i] ? 1u : 0u;
  return changed + std::max(in.size(), out.size()) - std::min(in.size(), out.size());
}

TEST(ModernCorpus, HoldsEnoughPrograms) {
  std::vector<std::string> names = corpusNames();
  size_t lines = 0;
  for (const std::string& name : names)
    lines += linesOf(readFile((kModern / "corpus" / name).string())).size();
  EXPECT_GE(names.size(), 40u);
  EXPECT_GE(lines, 5000u);
}

TEST(ModernCorpus, EveryFileComesOutAsExpectedAndStaysSo) {
  CorpusCopy copy;
  EXPECT_EQ(formatInPlace(copy, "--dialect=modern"), 0);
  for (const std::string& name : corpusNames()) {
    fs::path expected = kModern / "expected" / fs::path(name).replace_extension(".out");
    EXPECT_TRUE(copy.file(name) == readFile(expected.string())) << name;
  }
  ShellResult again =
      runShell(copy.folder, "$ZARVEL --check --dialect=modern --line-ends=crlf *.prg");
  EXPECT_EQ(again.exitCode, 0) << again.out;
  EXPECT_EQ(again.out, "") << "a second run changes nothing and finds nothing";
  EXPECT_EQ(again.err, "");
}

TEST(ModernCorpus, OnlyLeadingBlanksChange) {
  CorpusCopy copy;
  EXPECT_EQ(formatInPlace(copy, "--dialect=modern"), 0);
  for (const std::string& name : corpusNames()) {
    std::vector<std::string> in = linesOf(readFile((kModern / "corpus" / name).string()));
    std::vector<std::string> out = linesOf(copy.file(name));
    ASSERT_EQ(in.size(), out.size()) << name;
    for (size_t i = 0; i < in.size(); ++i) {
      ASSERT_EQ(withoutLeadingBlanks(in[i]), withoutLeadingBlanks(out[i]))
          << name << " line " << i + 1;
    }
  }
}

TEST(ModernCorpus, FewFindingsAndFarFewerChangesThanClassic) {
  CorpusCopy modern;
  ShellResult check = runShell(modern.folder, "$ZARVEL --check --dialect=modern *.prg");
  // The finding lines, "NAME:LINE: error: ..." or "NAME: error: ...", among the files that
  // would be re-indented.
  std::vector<std::string> withFindingsNames;
  for (const std::string& line : linesOf(check.out)) {
    if (line.find(": error: ") == std::string::npos) continue;
    std::cout << line << "\n";
    withFindingsNames.push_back(line.substr(0, line.find(':')));
  }
  std::sort(withFindingsNames.begin(), withFindingsNames.end());
  size_t withFindings = static_cast<size_t>(
      std::unique(withFindingsNames.begin(), withFindingsNames.end()) - withFindingsNames.begin());
  CorpusCopy classic;
  // Files with findings are formatted too: the classic dialect finds many in modern code.
  EXPECT_EQ(formatInPlace(modern, "--dialect=modern --force"), 0);
  EXPECT_EQ(formatInPlace(classic, "--dialect=classic --force"), 4);
  size_t modernChanged = 0;
  size_t classicChanged = 0;
  for (const std::string& name : corpusNames()) {
    std::string input = readFile((kModern / "corpus" / name).string());
    modernChanged += changedLines(input, modern.file(name));
    classicChanged += changedLines(input, classic.file(name));
  }
  size_t files = corpusNames().size();
  std::cout << files << " files, " << withFindings << " with findings; lines changed: modern "
            << modernChanged << ", classic " << classicChanged << "\n";
  EXPECT_LE(withFindings * 100, files);
  EXPECT_LT(modernChanged, classicChanged);
}

}  // namespace
}  // namespace zarvel::test
