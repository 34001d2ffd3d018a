/*
 * Runs single lines and small files through the line formatter and checks the rebuilt lines, the
 * counters and the findings. formatLine says how many blanks go before a line and where its
 * content starts, and outputLineOf puts the line together from that. One FileState passes through
 * the lines of a file in order and carries the level, the open structures and the counts from line
 * to line. finishFile has to come after the last line, since it reports what is still open.
 * Findings arrive through a sink, a function with a context pointer, and are kept here as short
 * notes.
 */
#include "format/line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/findings.h"
#include "format/line_facts.h"
#include "format/output_line.h"

namespace zarvel::format {
namespace {

// The output line of one line formatted at the level, in or out of a TEXT block.
std::string build(const std::string& line, int64_t level, bool inText = false, bool indent = true) {
  FileState state;
  state.indentLevel = level;
  state.inTextBlock = inText;
  // The two values in braces fill the first members of Options in order: whether to indent, then
  // whether to remove comments.
  LineResult placed = formatLine(state, {indent, false}, std::string_view(line));
  return outputLineOf(line, placed.prefix, placed.contentStart);
}

// What a file of these lines comes to: each written output line, and each mismatch as
// "closing line:opening line".
struct Formatted {
  std::vector<std::string> lines;
  // Holds the notes of each kind of finding, not of mismatches alone, so an empty list means that
  // nothing at all was reported.
  std::vector<std::string> mismatches;
  FileState state;
};

// Each finding as one short text: "M closing:opening", "N closing", "U opening", "+ count",
// "R line".
void noteFinding(void* context, const Finding& f) {
  // The context is the address of the vector that formatAll puts in its sink. The cast has to name
  // that same type, as nothing checks it.
  auto& notes = *static_cast<std::vector<std::string>*>(context);
  // There is no default branch, so a compiler that warns about unhandled enumerators will point
  // here when a kind is added.
  switch (f.kind) {
    case Finding::Kind::Mismatch:
      notes.push_back("M " + std::to_string(f.line) + ":" + std::to_string(f.openedAt));
      break;
    case Finding::Kind::NothingOpen:
      notes.push_back("N " + std::to_string(f.line));
      break;
    case Finding::Kind::NotClosed:
      notes.push_back("U " + std::to_string(f.openedAt));
      break;
    case Finding::Kind::MoreNotClosed:
      notes.push_back("+ " + std::to_string(f.count));
      break;
    case Finding::Kind::TooManyRules:
      notes.push_back("R " + std::to_string(f.line));
      break;
  }
}

Formatted formatAll(const std::vector<std::string>& lines, Options options = {}) {
  Formatted out;
  // The sink keeps a pointer into out, so out must stay in place until finishFile has returned.
  FindingSink sink{noteFinding, &out.mismatches};
  for (const std::string& line : lines) {
    LineResult placed = formatLine(out.state, options, std::string_view(line), sink);
    // A removed comment line comes back with written false and adds no output line, so lines can
    // be shorter than the input.
    if (placed.written) out.lines.push_back(outputLineOf(line, placed.prefix, placed.contentStart));
  }
  finishFile(out.state, sink);
  return out;
}

TEST(Line, PrefixByLevelAndBlanksRemoved) {
  struct Case {
    const char* line;
    int64_t level;
    bool inText;
    bool indent;
    const char* expected;
  };
  // A level is three blanks, and a level below zero gives none. An empty line at level 2 comes out
  // as six blanks and its newline, since the classic dialect puts the prefix before blank lines
  // too. With indenting off the leading blanks go and nothing replaces them; in a TEXT block the
  // line keeps them. Blanks at the end of a line with content are left as they are.
  const Case cases[] = {
      {"  IF x\n", 0, false, true, "IF x\n"},    {"\t y = 1\n", 1, false, true, "   y = 1\n"},
      {"\n", 2, false, true, "      \n"},        {"\n", 0, false, true, "\n"},
      {" \t \n", 0, false, true, "\n"},          {" \t ", 0, false, true, ""},
      {"x\ty \n", 1, false, true, "   x\ty \n"}, {"   x\n", -3, false, true, "x\n"},
      {"   x\n", 4, false, false, "x\n"},        {"  raw\t\n", 3, true, true, "  raw\t\n"},
      {"last", 1, false, true, "   last"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(build(c.line, c.level, c.inText, c.indent), c.expected) << '"' << c.line << '"';
  }
}

TEST(Line, PrefixCutKeepsLineWithin255) {
  struct Case {
    size_t content;  // characters after the leading blanks, newline included
    int64_t level;
    size_t prefix;
  };
  // The wanted prefix is three times the level. If prefix and content together come to more than
  // 255, the prefix is cut to 254 less the content: 252 + 3 is 255 and fits, while 253 + 3 is 256,
  // so the prefix becomes 254 - 253 = 1. Content of 254 leaves no room at all. The largest level
  // checks that the multiplication can't overflow: 254 - 10 = 244.
  const Case cases[] = {
      {252, 1, 3}, {253, 1, 1},  {254, 1, 0},  {251, 2, 3},          {250, 2, 4},       {249, 2, 6},
      {248, 2, 6}, {1, 85, 253}, {1, 86, 253}, {10, INT64_MAX, 244}, {0, 1000000, 254},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(prefixLength(c.level, c.content), c.prefix) << c.content << " at " << c.level;
  }
  // The newline counts as content. At 252 characters the full prefix fits and the line has 255;
  // one more character cuts the prefix to 1, so the longer line comes out as 254.
  std::string line(252, 'a');
  line.back() = '\n';
  EXPECT_EQ(build(line, 1).size(), 255u);
  line.insert(0, "a");
  EXPECT_EQ(build(line, 1).size(), 254u);
  EXPECT_EQ(build(std::string(254, 'z'), 9).size(), 254u);
}

TEST(Line, StructuresMoveTheLevel) {
  // DO CASE takes its statements two levels in, with CASE and OTHERWISE standing one level in.
  // That is where the largest indent of 2 comes from, although just one structure is open.
  Formatted f = formatAll({"  IF x\n", "  y = 1\n", "ENDIF\n", "DO CASE\n", "CASE a\n", "b\n",
                           "OTHERWISE\n", "c\n", "ENDCASE\n"});
  std::vector<std::string> expected = {"IF x\n",         "   y = 1\n",  "ENDIF\n",
                                       "DO CASE\n",      "   CASE a\n", "      b\n",
                                       "   OTHERWISE\n", "      c\n",   "ENDCASE\n"};
  EXPECT_EQ(f.lines, expected);
  EXPECT_EQ(f.state.stats[kMaxIndent], 2);
  EXPECT_EQ(f.state.stats[kMinIndent], 0);
  EXPECT_EQ(f.state.stats[kTotalLines], 9);
  EXPECT_TRUE(f.mismatches.empty());
  EXPECT_FALSE(judgeUnbalanced(f.state.stats));
}

TEST(Line, MismatchesNameBothLines) {
  Formatted f = formatAll({"IF a\n", "DO WHILE b\n", "ENDIF\n", "ENDDO\n"});
  EXPECT_EQ(f.mismatches, (std::vector<std::string>{"M 3:2", "M 4:1"}));
  EXPECT_TRUE(f.state.mismatchSeen);
  EXPECT_FALSE(judgeUnbalanced(f.state.stats));
}

TEST(Line, TextBlocksAndComments) {
  // Inside the block "* keep" is text and survives the removal of comments, and IF x is neither
  // placed nor counted, so the count of IFs stays at 1.
  Formatted f = formatAll({"IF a\n", "TEXT\n", "  * keep\n", " IF x\n", "ENDTEXT\n", "* gone\n",
                           "note gone\n", "ENDIF\n"},
                          {true, true});
  std::vector<std::string> expected = {"IF a\n",  "   TEXT\n",    "  * keep\n",
                                       " IF x\n", "   ENDTEXT\n", "ENDIF\n"};
  EXPECT_EQ(f.lines, expected);
  EXPECT_EQ(f.state.stats[kDeleted], 2);
  EXPECT_EQ(f.state.stats[kTexts], 1);
  EXPECT_EQ(f.state.stats[kEndTexts], 1);
  EXPECT_EQ(f.state.stats[kIfs], 1);
}

// A text pragma opens a TEXT block as TEXT does: its own line is indented, the lines after it
// are copied as read, comments too, up to #pragma __endtext or ENDTEXT, which is indented
// again; both count as TEXTs and ENDTEXTs. A block opened by TEXT ends at ENDTEXT alone, and
// #pragma __endtext with no block open is a plain line.
TEST(Line, TextPragmasOpenTextBlocks) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> expected;
    int64_t texts;
    int64_t endTexts;
    bool unbalanced;
  };
  const Case cases[] = {
      {"keywords and comments in the block",
       {"IF a\n", "#pragma __text|QOut( %s )\n", "  IF x\n", "* kept\n", "\tENDIF\n",
        "  #pragma __endtext\n", "* gone\n", "ENDIF\n"},
       {"IF a\n", "   #pragma __text|QOut( %s )\n", "  IF x\n", "* kept\n", "\tENDIF\n",
        "   #pragma __endtext\n", "ENDIF\n"},
       1,
       1,
       false},
      {"ended by ENDTEXT",
       {"IF a\n", "# pragma __STREAM|c += %s\n", "  DO CASE\n", " endt\n", "x\n", "ENDIF\n"},
       {"IF a\n", "   # pragma __STREAM|c += %s\n", "  DO CASE\n", "   endt\n", "   x\n",
        "ENDIF\n"},
       1,
       1,
       false},
      {"a pragma in a block is its text",
       {"#pragma __cstream|c := %s\n", " #pragma __text\n", " TEXT\n", "#pragma __endtext\n",
        " y\n"},
       {"#pragma __cstream|c := %s\n", " #pragma __text\n", " TEXT\n", "#pragma __endtext\n",
        "y\n"},
       1,
       1,
       false},
      {"a TEXT block goes on to its ENDTEXT",
       {"TEXT\n", "  #pragma __endtext\n", "  IF x\n", "ENDTEXT\n", " z\n"},
       {"TEXT\n", "  #pragma __endtext\n", "  IF x\n", "ENDTEXT\n", "z\n"},
       1,
       1,
       false},
      {"nothing open to end",
       {"IF a\n", "  #pragma __endtext\n", "ENDIF\n"},
       {"IF a\n", "   #pragma __endtext\n", "ENDIF\n"},
       0,
       0,
       false},
      {"other pragmas and directives",
       {"IF a\n", "#pragma __textx\n", "  #pragma BEGINDUMP\n", "#define __text\n", "ENDIF\n"},
       {"IF a\n", "   #pragma __textx\n", "   #pragma BEGINDUMP\n", "   #define __text\n",
        "ENDIF\n"},
       0,
       0,
       false},
      {"left open at the end",
       {"#pragma __text\n", "  IF x\n"},
       {"#pragma __text\n", "  IF x\n"},
       1,
       0,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Formatted f = formatAll(c.lines, {true, true});
    EXPECT_EQ(f.lines, c.expected);
    EXPECT_EQ(f.state.stats[kTexts], c.texts);
    EXPECT_EQ(f.state.stats[kEndTexts], c.endTexts);
    // An IF x taken from the text by mistake would have no ENDIF in several of the cases and make
    // these two counts differ.
    EXPECT_EQ(f.state.stats[kIfs], f.state.stats[kEndIfs]);
    EXPECT_EQ(judgeUnbalanced(f.state.stats), c.unbalanced);
    EXPECT_TRUE(f.mismatches.empty());
  }
}

// A line held only by its head is known as a text pragma by the facts of all of it, its
// leading blanks running past the head.
TEST(Line, TextPragmaOfALineHeldInPart) {
  std::string line = std::string(300, ' ') + "#pragma __text|" + std::string(1000, 'x') + "\n";
  std::string_view head = std::string_view(line).substr(0, 100);
  // The facts are gathered piece by piece in the order of the line, and endLineScan has to follow
  // the last piece before they are used. text holds their address, so they must outlive the call
  // of formatLine.
  LineFacts facts;
  scanLine(facts, head);
  scanLine(facts, std::string_view(line).substr(head.size()));
  endLineScan(facts);
  LineText text(head, false, true);
  text.facts = &facts;
  FileState state;
  state.indentLevel = 1;
  LineResult placed = formatLine(state, {}, text);
  EXPECT_FALSE(placed.verbatim);
  EXPECT_EQ(placed.contentStart, 300u);
  EXPECT_EQ(placed.prefix, 0u);  // longer than any output line
  EXPECT_TRUE(state.inTextBlock);
  EXPECT_EQ(state.stats[kTexts], 1);
  // A second line proves that the block is open: it is copied whole, and its IF is not counted.
  EXPECT_TRUE(formatLine(state, {}, std::string_view("  IF x\n")).verbatim);
  EXPECT_EQ(state.stats[kIfs], 0);
}

TEST(Line, FindingsOfClosersWithNothingOpenAndOfStructuresLeftOpen) {
  EXPECT_EQ(formatAll({"CASE\n"}).mismatches, (std::vector<std::string>{"N 1"}));
  EXPECT_EQ(formatAll({"IF a\n", "FOR i\n", "DO WHILE x\n", "ENDDO\n"}).mismatches,
            (std::vector<std::string>{"U 2", "U 1"}));
  // The openers of 64 structures are recorded. Of 70 IFs the last 6 have no line to name and share
  // one note with their count, and with the 64 single notes that makes 65.
  std::vector<std::string> deep(70, "IF x\n");
  std::vector<std::string> notes = formatAll(deep).mismatches;
  ASSERT_EQ(notes.size(), 65u);
  EXPECT_EQ(notes.front(), "+ 6");  // the innermost, beyond the recorded ones, first
  EXPECT_EQ(notes[1], "U 64");
  EXPECT_EQ(notes.back(), "U 1");
}

TEST(Line, LoneClosersTakeTheLevelBelowZero) {
  // ENDCASE takes away the two levels of a DO CASE that never was, so the level goes from 0 to -2.
  // IF x raises it to -1, which still gives no prefix, and so y() isn't indented under its IF.
  Formatted f = formatAll({"ENDCASE\n", "  IF x\n", "  y\n"});
  EXPECT_EQ(f.lines, (std::vector<std::string>{"ENDCASE\n", "IF x\n", "y\n"}));
  EXPECT_EQ(f.state.stats[kMinIndent], -2);
  EXPECT_EQ(f.state.stats[kMaxIndent], 0);
  EXPECT_TRUE(judgeUnbalanced(f.state.stats));
}

TEST(Line, VerdictRules) {
  struct Case {
    std::vector<std::string> lines;
    bool unbalanced;
  };
  // The verdict compares counts, not order. Two ELSEs for one IF are too many, but ELSEIFs may
  // repeat as long as there is an IF, and CASE lines alone are not held against a missing DO CASE.
  // FOR with ENDDO fails because both pairs have one half too few.
  const Case cases[] = {
      {{"IF a", "ELSE", "ENDIF"}, false},
      {{"IF a", "ELSE", "ELSE", "ENDIF"}, true},
      {{"IF a", "ELSEIF b", "ELSEIF c", "ENDIF"}, false},
      {{"ELSEIF b"}, true},
      {{"DO CASE", "OTHERWISE", "OTHERWISE", "ENDCASE"}, true},
      {{"CASE", "CASE"}, false},
      {{"ENDTEXT"}, true},
      {{"FOR i", "ENDDO"}, true},
  };
  for (const Case& c : cases) {
    // Names a case by its second line, or by its only line: 1 % 1 is 0, while for a longer case 1
    // % size is 1.
    EXPECT_EQ(judgeUnbalanced(formatAll(c.lines).state.stats), c.unbalanced)
        << c.lines[1 % c.lines.size()];
  }
}

}  // namespace
}  // namespace zarvel::format
