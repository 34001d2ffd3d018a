// The words of the findings as every printer takes them, and the verdict's own finding.
#include "format/findings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace zarvel::format {
namespace {

using K = StructureKind;

TEST(FindingTexts, EachKindHasItsLineRuleMessageAndOpener) {
  // A case that stops after the message leaves openedAt and openedHere at their defaults, so the
  // loop also checks that findings without an opener point to none.
  struct Case {
    Finding finding;
    FindingText text;
  };
  const std::vector<Case> cases = {
      {Finding::mismatch(K::DoWhile, 19, K::If, 18),
       {19, kRuleMismatch, "ENDDO doesn't match IF in line 18", 18, "IF opened here"}},
      // A project's block commands are named as their setting writes them.
      {Finding::mismatch(K::If, 2, K::User, 1, {}, "BeginForm"),
       {2, kRuleMismatch, "ENDIF, ELSE or ELSEIF doesn't match BeginForm in line 1", 1,
        "BeginForm opened here"}},
      {Finding::mismatch(K::User, 4, K::For, 3, "EndForm"),
       {4, kRuleMismatch, "EndForm doesn't match FOR in line 3", 3, "FOR opened here"}},
      // The closing keyword as spelt in full, else the kind's closers.
      {Finding::nothingOpen(K::DoCase, 5, "ENDCASE"),
       {5, kRuleNothingOpen, "ENDCASE without an open structure"}},
      {Finding::nothingOpen(K::For, 6, {}),
       {6, kRuleNothingOpen, "NEXT without an open structure"}},
      // A structure left open is found at its opener, also when a routine's start ends it.
      {Finding::notClosed(K::For, 3, 10), {3, kRuleNotClosed, "FOR is not closed"}},
      {Finding::notClosed(K::User, 2, 0, "BeginForm"),
       {2, kRuleNotClosed, "BeginForm is not closed"}},
      {Finding::moreNotClosed(36, 10),
       {0, kRuleMoreNotClosed, "36 more structures are not closed"}},
      {Finding::tooManyRules(7),
       {7, kRuleTooManyRules,
        "too many preprocessor rules: those from here on are not learned (at most 4096 rules, "
        "1024 KiB of words, from 1024 headers)"}},
  };
  for (const Case& c : cases) {
    FindingText text = findingText(c.finding);
    EXPECT_EQ(text.line, c.text.line) << c.text.message;
    EXPECT_EQ(text.rule, c.text.rule) << c.text.message;
    EXPECT_EQ(text.message, c.text.message);
    EXPECT_EQ(text.openedAt, c.text.openedAt) << c.text.message;
    EXPECT_EQ(text.openedHere, c.text.openedHere) << c.text.message;
  }
}

// The verdict's finding names only the counts no other finding explained, and is left out
// when there is nothing to add to what was said.
TEST(FindingTexts, UnbalancedTextNamesWhatNoFindingNamed) {
  // The IFs and ENDIFs pair up here, so the one thing out of balance is two ELSEs for a single IF,
  // which the message gives as "ELSEs 2, IFs 1".
  FileStats twoElses;
  twoElses[kIfs] = 1;
  twoElses[kEndIfs] = 1;
  twoElses[kElses] = 2;
  FileStats forAndText;
  forAndText[kFors] = 1;
  forAndText[kTexts] = 1;
  // kindsNamed gives the kinds a finding accounts for as a set in one integer, 0 being the empty
  // set. A stray ELSE accounts for the IF counts, while moreNotClosed carries no kind and so has
  // to account for the whole table.
  uint32_t namedIf = kindsNamed(Finding::nothingOpen(K::If, 1, "ELSE"));
  uint32_t namedAll = kindsNamed(Finding::moreNotClosed(2));
  // namedKinds and anySaid are separate inputs. With the IF kind named, twoElses gives no finding
  // if something was said before, but the bare sentence without counts if nothing was, so that an
  // unbalanced file doesn't pass in silence.
  struct Case {
    const char* what;
    FileStats stats;
    Dialect dialect;
    // The modern dialect takes its verdict from this flag and not from the counts: twoElses with
    // the flag false gives no finding there.
    bool modernUnbalanced;
    uint32_t namedKinds;
    bool anySaid;
    std::optional<std::string> message;
  };
  const std::vector<Case> cases = {
      {"balanced", {}, Dialect::Classic, false, 0, false, std::nullopt},
      {"unexplained counts", twoElses, Dialect::Classic, false, 0, false,
       "non-balanced control structures (ELSEs 2, IFs 1)"},
      {"counts a finding explained", twoElses, Dialect::Classic, false, namedIf, true,
       std::nullopt},
      {"nothing said, nothing left to name", twoElses, Dialect::Classic, false, namedIf, false,
       "non-balanced control structures"},
      {"more not closed names every kind", forAndText, Dialect::Classic, false, namedAll, true,
       std::nullopt},
      {"a closer with nothing open leaves the TEXT counts unexplained", forAndText, Dialect::Modern,
       true, namedIf, true, "non-balanced control structures (TEXTs 1, ENDTEXTs 0)"},
      {"the modern dialect names the TEXT counts only", forAndText, Dialect::Modern, true, 0, true,
       "non-balanced control structures (TEXTs 1, ENDTEXTs 0)"},
      {"a modern file balanced by its own verdict", twoElses, Dialect::Modern, false, 0, false,
       std::nullopt},
  };
  for (const Case& c : cases) {
    FileState state;
    state.stats = c.stats;
    state.modern.unbalanced = c.modernUnbalanced;
    std::optional<FindingText> text = unbalancedText(state, c.dialect, c.namedKinds, c.anySaid);
    // This has to be an ASSERT, as the lines below read both optionals. Once the two agree, an
    // empty text means that an empty message was expected and the case is done.
    ASSERT_EQ(text.has_value(), c.message.has_value()) << c.what;
    if (!text) continue;
    EXPECT_EQ(text->message, *c.message) << c.what;
    EXPECT_EQ(text->line, 0) << c.what;
    EXPECT_EQ(text->rule, kRuleUnbalanced) << c.what;
  }
}

// Unlike findingText, which leaves the closing line to the line field, this sentence holds both
// line numbers. The closing kind For is written as its closer, NEXT.
TEST(FindingTexts, ConsoleMismatchNamesBothLines) {
  EXPECT_EQ(consoleMismatchText(Finding::mismatch(K::For, 9, K::DoCase, 4)),
            "NEXT in line 9 doesn't match DO CASE in line 4...");
}

}  // namespace
}  // namespace zarvel::format
