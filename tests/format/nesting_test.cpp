/*
 * Runs short sequences of opened and closed structures through a NestingStack and checks the
 * mismatch texts, the final depth and whether a mismatch turned up. Most tests go through
 * runSteps, which gives each Step its own line number, closes before it opens, and gathers the
 * results in an Outcome. One test pushes and pops on the stack directly, to go past the number of
 * entries it records.
 */
#include "format/nesting.h"

#include <gtest/gtest.h>

#include <string>

#include "format/findings.h"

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
  // Signed, since more closings than openings take it below zero.
  int64_t depth;
  bool mismatchSeen;
};

// The mismatch as the console shows it.
std::string message(const Mismatch& found) {
  // A closing that matches adds no text, so a whole sequence without a mismatch compares equal to
  // "".
  if (found.closer == K::None) return "";
  return "\r\n\r   " + std::string(closerText(found.closer)) + " in line " +
         std::to_string(found.line) + " doesn't match " + std::string(openerText(found.opener)) +
         " in line " + std::to_string(found.openedAt) + "...";
}

Outcome runSteps(std::initializer_list<Step> steps, int64_t firstLine = 1) {
  NestingStack stack;
  Outcome out{"", 0, false};
  int64_t line = firstLine;
  for (const Step& step : steps) {
    // The closing must come first: an ELSE takes off the IF above it, then pushes a new one under
    // its own line. The other order would make it close the entry it had just opened.
    if (step.closes != K::None) {
      Mismatch found = popStructure(stack, step.closes, line);
      out.messages += message(found);
      if (found.closer != K::None) out.mismatchSeen = true;
    }
    if (step.opens != K::None) pushStructure(stack, step.opens, line);
    ++line;
  }
  out.depth = stack.depth;
  return out;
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
  Outcome out =
      runSteps({kOpenIf, kNothing, kNothing, kNothing, kElse, kNothing, kNothing, kNothing, kNext});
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
  // The depth goes to -1, back to 0 and to -1 again. The DO WHILE pushed from below zero is not
  // compared with the second ENDIF.
  Outcome under = runSteps({kEndIf, kOpenWhile, kEndIf});
  EXPECT_EQ(under.messages, "");
  EXPECT_EQ(under.depth, -1);
}

TEST(Nesting, OnlySixtyFourEntriesAreRecorded) {
  NestingStack stack;
  for (int64_t line = 1; line <= 65; ++line)
    pushStructure(stack, K::For, line);
  std::string messages = message(popStructure(stack, K::If, 66));  // the 65th FOR: not compared
  messages += message(popStructure(stack, K::If, 67));             // the 64th FOR
  EXPECT_EQ(messages, "\r\n\r   ENDIF, ELSE or ELSEIF in line 67 doesn't match FOR in line 64...");
  // 65 pushes less two pops: the entry that was not recorded still counts in the depth.
  EXPECT_EQ(stack.depth, 63);
}

TEST(Nesting, LineNumbersPastSixteenBits) {
  // Kept in 16 bits, 70000 would show as 4464.
  Outcome out = runSteps({kOpenFor, kEndDo}, 70000);
  EXPECT_EQ(out.messages, "\r\n\r   ENDDO in line 70001 doesn't match FOR in line 70000...");
}

}  // namespace
}  // namespace zarvel::format
