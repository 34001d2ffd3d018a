/*
 * Checks the text of the error lines made from findings and from the totals of a file. The first
 * two tests call the line builders with values filled in by hand and compare the whole text, line
 * end included. The last one drives finishFindings, which reads the flags of a FindingLines and
 * the statistics and shows its decision in the count.
 */
#include "app/findings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zarvel::app {
namespace {

using format::Finding;
using format::StructureKind;

TEST(Findings, LinesInGnuForm) {
  struct Case {
    Finding finding;
    std::string line;
  };
  // The fields run: kind, the closing word's structure and line, the opener's structure and line,
  // a count. NotClosed has no closing word, so its line number is the opener's (12), and
  // MoreNotClosed has no line at all, only the 36.
  const std::vector<Case> cases = {
      {{Finding::Kind::Mismatch, StructureKind::DoWhile, 19, StructureKind::If, 18, 0},
       "m.prg:19: error: ENDDO doesn't match IF in line 18\n"},
      {{Finding::Kind::Mismatch, StructureKind::If, 3, StructureKind::DoWhile, 2, 0},
       "m.prg:3: error: ENDIF, ELSE or ELSEIF doesn't match DO WHILE in line 2\n"},
      {{Finding::Kind::NothingOpen, StructureKind::If, 7, StructureKind::None, 0, 0},
       "m.prg:7: error: ENDIF, ELSE or ELSEIF without an open structure\n"},
      {{Finding::Kind::NothingOpen, StructureKind::DoCase, 1, StructureKind::None, 0, 0},
       "m.prg:1: error: CASE, OTHERWISE or ENDCASE without an open structure\n"},
      {{Finding::Kind::NotClosed, StructureKind::None, 0, StructureKind::For, 12, 0},
       "m.prg:12: error: FOR is not closed\n"},
      {{Finding::Kind::MoreNotClosed, StructureKind::None, 0, StructureKind::None, 0, 36},
       "m.prg: error: 36 more structures are not closed\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(findingLine("m.prg", c.finding), c.line);
}

TEST(Findings, UnbalancedLineNamesTheCountsThatDiffer) {
  format::FileStats stats;
  stats[format::kIfs] = 1;
  stats[format::kEndIfs] = 1;
  stats[format::kElses] = 2;
  // IF and ENDIF agree at 1, so that pair alone brings nothing; it is the 2 ELSEs against 1 IF
  // that put these two counts into the line.
  EXPECT_EQ(unbalancedLine("<stdin>", stats),
            "<stdin>: error: non-balanced control structures (ELSEs 2, IFs 1)\n");
  stats[format::kTexts] = 1;
  stats[format::kFors] = 2;
  stats[format::kNexts] = 3;
  EXPECT_EQ(unbalancedLine("a", stats),
            "a: error: non-balanced control structures (ELSEs 2, IFs 1, TEXTs 1, ENDTEXTs 0, "
            "FORs 2, NEXTs 3)\n");
}

// The verdict's line comes only when no line named a structure left open or closing nothing.
TEST(Findings, UnbalancedLineOnlyWhenNothingElseNamedIt) {
  format::FileStats stats;
  stats[format::kTexts] = 1;
  FindingLines lines;
  lines.quiet = true;
  finishFindings(lines, stats);
  EXPECT_EQ(lines.count, 1);
  FindingLines named;
  named.quiet = true;
  named.structureNamed = true;
  finishFindings(named, stats);
  EXPECT_EQ(named.count, 0);
  FindingLines balanced;
  balanced.quiet = true;
  finishFindings(balanced, format::FileStats{});
  EXPECT_EQ(balanced.count, 0);
}

}  // namespace
}  // namespace zarvel::app
