/*
 * Checks the balance verdict and the printed table of a file's structure counts. The verdict cases
 * build their counts with a small helper and hand them straight to the judge. The table test fills
 * a reset run, captures what is printed and compares it byte for byte.
 */
#include "format/report.h"

#include <gtest/gtest.h>

#include <memory>

#include "test_support.h"

namespace zarvel::format {
namespace {

FileStats statsOf(std::initializer_list<std::pair<Stat, int64_t>> counts) {
  FileStats stats;
  for (const auto& [stat, value] : counts) stats[stat] = value;
  return stats;
}

TEST(Report, VerdictRules) {
  struct Case {
    FileStats stats;
    bool unbalanced;
  };
  // An IF takes one ELSE at most but several ELSEIFs, and an ELSEIF needs an IF. CASEs are not
  // held against DO CASEs, so three alone still balance. Indents, total lines and deleted lines
  // have no say.
  const Case cases[] = {
      {statsOf({}), false},
      {statsOf({{kIfs, 1}, {kElses, 1}, {kEndIfs, 1}}), false},
      {statsOf({{kIfs, 1}, {kElses, 2}, {kEndIfs, 1}}), true},
      {statsOf({{kIfs, 1}, {kElseIfs, 2}, {kEndIfs, 1}}), false},
      {statsOf({{kElseIfs, 1}}), true},
      {statsOf({{kIfs, 2}, {kEndIfs, 1}}), true},
      {statsOf({{kDoWhiles, 1}}), true},
      {statsOf({{kEndTexts, 1}}), true},
      {statsOf({{kDoCases, 1}, {kOtherwises, 2}, {kEndCases, 1}}), true},
      {statsOf({{kDoCases, 1}, {kCases, 9}, {kOtherwises, 1}, {kEndCases, 1}}), false},
      {statsOf({{kCases, 3}}), false},
      {statsOf({{kFors, 1}, {kNexts, 2}}), true},
      {statsOf({{kMinIndent, -3}, {kMaxIndent, 4}, {kTotalLines, 9}, {kDeleted, 2}}), false},
  };
  int index = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(judgeUnbalanced(c.stats), c.unbalanced) << "case " << index;
    ++index;
  }
}

TEST(Report, TableOfSevenRows) {
  auto run = std::make_unique<FileRun>();
  resetFileRun(*run);
  run->stats[kIfs] = 1;
  run->stats[kEndIfs] = 1;
  run->stats[kMinIndent] = -2;
  run->stats[kTotalLines] = 123456;
  std::string shown = test::captureStdout([&] { printReport(*run); });
  // A label fills 11 columns and a number at least 5, so 123456 runs straight on from TOTAL LINES
  // and shifts the rest of its row by one.
  EXPECT_EQ(shown,
            "\r\n\r"
            "   IFs            1   ELSEs          0   ELSEIFs        0   ENDIFs         1\r\n\r"
            "   DO WHILEs      0   ENDDOs         0\r\n\r"
            "   DO CASEs       0   CASEs          0   OTHERWISEs     0   ENDCASEs       0\r\n\r"
            "   FORs           0   NEXTs          0\r\n\r"
            "   TEXTs          0   ENDTEXTs       0\r\n\r"
            "   MIN INDENT    -2   MAX INDENT     0\r\n\r"
            "   TOTAL LINES123456   * DELETED      0\r\n");
  EXPECT_FALSE(run->unbalanced);
}

}  // namespace
}  // namespace zarvel::format
