// The house style read from a file's lines: each setting by the majority of the lines that
// show it, ties and settings no line shows at the defaults.
#include "format/style_votes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zarvel::format {
namespace {

struct Inferred {
  Layout layout;
  uint8_t width = 0;
};

Inferred infer(const std::vector<std::string>& lines, uint8_t tabWidth = 8) {
  StyleVotes votes = startVotes(tabWidth);
  for (const std::string& line : lines)
    voteLine(votes, line + "\n");
  Inferred found;
  found.layout = inferredLayout(votes, found.width);
  return found;
}

TEST(StyleVotes, EachSettingByItsLines) {
  Inferred flat = infer({"x := 1"});
  EXPECT_EQ(flat.layout.caseLabels, CaseLabels::Aligned);
  EXPECT_EQ(flat.layout.routineBody, RoutineBody::Indented);
  EXPECT_EQ(flat.layout.routineReturn, RoutineReturn::Body);
  EXPECT_EQ(flat.layout.blankLines, BlankLines::Empty);
  EXPECT_EQ(flat.layout.indentStyle, IndentStyle::Space);
  EXPECT_EQ(flat.width, 3);

  Inferred indented =
      infer({"FUNCTION f", "  DO CASE", "    CASE a", "      x()", "    CASE b", "      y()",
             "  ENDCASE", "RETURN 1", "", "FUNCTION g", "  z()", "RETURN 2"});
  EXPECT_EQ(indented.layout.caseLabels, CaseLabels::Indented);
  EXPECT_EQ(indented.layout.routineBody, RoutineBody::Indented);
  EXPECT_EQ(indented.layout.routineReturn, RoutineReturn::Flush);
  EXPECT_EQ(indented.width, 2);

  Inferred flush = infer({"PROCEDURE p", "x()", "IF a", "    y()", "ENDIF", "RETURN"});
  EXPECT_EQ(flush.layout.routineBody, RoutineBody::Flush);
  EXPECT_EQ(flush.width, 4);

  Inferred tabs =
      infer({"FUNCTION f", "\tIF a", "\t\tx()", "    \t", "\tENDIF", "    ", "\tRETURN 1"});
  EXPECT_EQ(tabs.layout.indentStyle, IndentStyle::Tab);
  EXPECT_EQ(tabs.layout.blankLines, BlankLines::Keep);
  EXPECT_EQ(tabs.layout.routineReturn, RoutineReturn::Body);
  EXPECT_EQ(tabs.width, 3);
}

TEST(StyleVotes, TiesGoToTheDefaults) {
  // One indented label and one aligned; one body line flush and one in; one blank line of
  // each kind; widths 2 and 3 once each.
  Inferred tie = infer({"FUNCTION f", "DO CASE", "CASE a", "   x()", "ENDCASE", "  DO CASE",
                        "    CASE b", "  ENDCASE", "", "  "});
  EXPECT_EQ(tie.layout.caseLabels, CaseLabels::Aligned);
  EXPECT_EQ(tie.layout.routineBody, RoutineBody::Indented);
  EXPECT_EQ(tie.layout.blankLines, BlankLines::Empty);
  EXPECT_EQ(tie.width, 3);
}

TEST(StyleVotes, ContinuationsCommentsAndRegionsShowNothing) {
  Inferred found = infer({"FUNCTION f", "        x := 1 + ;", "  2", "* comment", "#if 1", "TEXT",
                          "      y", "ENDTEXT", "        RETURN x"});
  EXPECT_EQ(found.width, 8);
  EXPECT_EQ(found.layout.routineReturn, RoutineReturn::Body);
}

}  // namespace
}  // namespace zarvel::format
