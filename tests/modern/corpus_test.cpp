// The corpus of modern programs (tests/modern/corpus) formatted in the modern dialect: exact
// expected outputs, a second pass that changes nothing, only leading blanks and tabs changed,
// findings in at most 1 % of the files, and far fewer lines changed than in the classic dialect.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "modern/drive.h"
#include "test_support.h"

namespace zarvel::test {
namespace {

namespace fs = std::filesystem;

// The build defines this folder; its programs lie in corpus and their expected outputs in
// expected.
const fs::path kModern = ZARVEL_MODERN_CORPUS;

// Directory iteration has no set order, so the sort keeps failures and printed findings in the
// same order from run to run.
std::vector<fs::path> corpusFiles() {
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(kModern / "corpus")) {
    if (entry.path().extension() == ".prg") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

format::Options options(format::Dialect dialect) {
  format::Options chosen;
  chosen.dialect = dialect;
  return chosen;
}

std::string withoutLeadingBlanks(std::string_view line) {
  // A line of blanks alone without a newline gives npos, which substr would reject by throwing;
  // the cap at the size makes it an empty string. With its newline, "  \n" comes out as "\n".
  size_t start = std::min(line.find_first_not_of(" \t"), line.size());
  return std::string(line.substr(start));
}

// The tests that only compare file by file would pass without checking anything on an empty
// corpus, so these floors guard them.
TEST(ModernCorpus, HoldsEnoughPrograms) {
  std::vector<fs::path> files = corpusFiles();
  size_t lines = 0;
  for (const fs::path& file : files)
    lines += textLines(readBytes(file.string())).size();
  EXPECT_GE(files.size(), 40u);
  EXPECT_GE(lines, 5000u);
}

TEST(ModernCorpus, EveryFileComesOutAsExpectedAndStaysSo) {
  for (const fs::path& file : corpusFiles()) {
    std::string input = readBytes(file.string());
    DrivenFile first = driveFile(input, options(format::Dialect::Modern));
    // filename() returns a new path, so only this copy changes its extension: corpus/a.prg is
    // compared with expected/a.out.
    fs::path expected = kModern / "expected" / file.filename().replace_extension(".out");
    EXPECT_EQ(first.output, readBytes(expected.string())) << file.filename();
    EXPECT_EQ(driveFile(first.output, options(format::Dialect::Modern)).output, first.output)
        << "second pass of " << file.filename();
  }
}

TEST(ModernCorpus, OnlyLeadingBlanksChange) {
  for (const fs::path& file : corpusFiles()) {
    std::vector<std::string> in = textLines(readBytes(file.string()));
    std::vector<std::string> out =
        textLines(driveFile(readBytes(file.string()), options(format::Dialect::Modern)).output);
    // The loop below indexes both lists by the input's count, so unequal counts must stop the test
    // here.
    ASSERT_EQ(in.size(), out.size()) << file.filename();
    for (size_t i = 0; i < in.size(); ++i) {
      ASSERT_EQ(withoutLeadingBlanks(in[i]), withoutLeadingBlanks(out[i]))
          << file.filename() << " line " << i + 1;
    }
  }
}

TEST(ModernCorpus, FewFindingsAndFarFewerChangesThanClassic) {
  size_t withFindings = 0;
  size_t files = 0;
  size_t modernChanged = 0;
  size_t classicChanged = 0;
  for (const fs::path& file : corpusFiles()) {
    std::string input = readBytes(file.string());
    DrivenFile modern = driveFile(input, options(format::Dialect::Modern));
    DrivenFile classic = driveFile(input, options(format::Dialect::Classic));
    ++files;
    if (!modern.findings.empty()) {
      ++withFindings;
      for (const std::string& finding : modern.findings) {
        std::cout << file.filename().string() << ": " << finding << "\n";
      }
    }
    modernChanged += modern.linesChanged;
    classicChanged += classic.linesChanged;
  }
  std::cout << files << " files, " << withFindings << " with findings; lines changed: modern "
            << modernChanged << ", classic " << classicChanged << "\n";
  // The share is compared in whole numbers: with 40 to 99 files no file may have a finding, with
  // 100 one may.
  EXPECT_LE(withFindings * 100, files);
  EXPECT_LT(modernChanged, classicChanged);
}

}  // namespace
}  // namespace zarvel::test
