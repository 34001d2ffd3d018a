#include "format/nesting.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "test_support.h"

namespace zarvel::format {
namespace {

using K = StructureKind;

// One line of a sequence: what it closes and what it opens, numbered from 1.
struct Step {
  K closes;
  K opens;
};

struct Outcome {
  std::string messages;
  int64_t depth;
  bool mismatchSeen;
};

Outcome runSteps(std::initializer_list<Step> steps, int64_t firstLine = 1) {
  auto run = std::make_unique<FileRun>();
  resetFileRun(*run);
  std::string messages = test::captureStdout([&] {
    int64_t line = firstLine;
    for (const Step& step : steps) {
      if (step.closes != K::None) popStructure(*run, step.closes, line);
      if (step.opens != K::None) pushStructure(*run, step.opens, line);
      ++line;
    }
  });
  return {messages, run->nesting.depth, run->mismatchSeen};
}

constexpr Step kOpenIf{K::None, K::If};
constexpr Step kOpenFor{K::None, K::For};
constexpr Step kOpenWhile{K::None, K::DoWhile};
constexpr Step kOpenCase{K::None, K::DoCase};
constexpr Step kElse{K::If, K::If};
constexpr Step kCase{K::DoCase, K::DoCase};
constexpr Step kEndIf{K::If, K::None};
constexpr Step kEndDo{K::DoWhile, K::None};
constexpr Step kEndCase{K::DoCase, K::None};
constexpr Step kNext{K::For, K::None};
constexpr Step kNothing{K::None, K::None};

TEST(Nesting, CrossedClosingsGiveTwoMessages) {
  Outcome out = runSteps({kOpenIf, kOpenWhile, kEndIf, kEndDo});
  EXPECT_EQ(out.messages,
            "\r\n\r   ENDIF, ELSE or ELSEIF in line 3 doesn't match DO WHILE in line 2..."
            "\r\n\r   ENDDO in line 4 doesn't match IF in line 1...");
  EXPECT_EQ(out.depth, 0);
  EXPECT_TRUE(out.mismatchSeen);
}

TEST(Nesting, BranchLinesReopenUnderTheirOwnLine) {
  Outcome out = runSteps({kOpenIf, kNothing, kNothing, kNothing, kElse, kNothing, kNothing,
                          kNothing, kNext});
  EXPECT_EQ(out.messages, "\r\n\r   NEXT in line 9 doesn't match IF in line 5...");
  Outcome crossed = runSteps({kOpenIf, kCase, kEndIf});
  EXPECT_EQ(crossed.messages,
            "\r\n\r   CASE, OTHERWISE or ENDCASE in line 2 doesn't match IF in line 1..."
            "\r\n\r   ENDIF, ELSE or ELSEIF in line 3 doesn't match DO CASE in line 2...");
}

TEST(Nesting, MatchedAndUnderflowingSequencesStaySilent) {
  Outcome matched = runSteps({kOpenCase, kCase, kCase, kCase, kEndCase});
  EXPECT_EQ(matched.messages, "");
  EXPECT_EQ(matched.depth, 0);
  EXPECT_FALSE(matched.mismatchSeen);
  EXPECT_EQ(runSteps({kElse}).depth, 0);
  Outcome under = runSteps({kEndIf, kOpenWhile, kEndIf});
  EXPECT_EQ(under.messages, "");
  EXPECT_EQ(under.depth, -1);
}

TEST(Nesting, OnlySixtyFourEntriesAreRecorded) {
  auto run = std::make_unique<FileRun>();
  resetFileRun(*run);
  std::string messages = test::captureStdout([&] {
    for (int64_t line = 1; line <= 65; ++line) pushStructure(*run, K::For, line);
    popStructure(*run, K::If, 66);  // the 65th FOR: not recorded, not compared
    popStructure(*run, K::If, 67);  // the 64th FOR
  });
  EXPECT_EQ(messages, "\r\n\r   ENDIF, ELSE or ELSEIF in line 67 doesn't match FOR in line 64...");
  EXPECT_EQ(run->nesting.depth, 63);
}

TEST(Nesting, LineNumbersPastSixteenBits) {
  Outcome out = runSteps({kOpenFor, kEndDo}, 70000);
  EXPECT_EQ(out.messages, "\r\n\r   ENDDO in line 70001 doesn't match FOR in line 70000...");
}

}  // namespace
}  // namespace zarvel::format
