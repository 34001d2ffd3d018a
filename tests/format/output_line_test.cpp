/*
 * Checks how a line is rebuilt with its indentation: leading blanks are dropped, three spaces per
 * level go in front, and the prefix shrinks when the line would grow too long. Whole lines go
 * through build, while prefixLength is also checked alone at its limits.
 */
#include "format/output_line.h"

#include <gtest/gtest.h>

#include <string>

namespace zarvel::format {
namespace {

// Both buffers with the padding that buildOutputLine may read and write past their ends.
std::string build(const std::string& line, int64_t level, bool inText = false,
                  bool indent = true) {
  fillIndentSpaces();
  // The filler is neither blank nor newline, so padding taken for line content would show up in
  // the result.
  std::string padded = line + std::string(console::kPadding, '\x7F');
  std::string out(kOutputCapacity + console::kPadding, '\0');
  out.resize(buildOutputLine({padded.data(), line.size()}, level, inText, indent, out.data()));
  return out;
}

TEST(OutputLine, PrefixByLevelAndBlanksRemoved) {
  struct Case {
    const char* line;
    int64_t level;
    bool inText;
    bool indent;
    const char* expected;
  };
  // Trailing blanks stay, a negative level adds nothing, and text-block lines pass through
  // unchanged whatever their level.
  const Case cases[] = {
      {"  IF x\n", 0, false, true, "IF x\n"},
      {"\t y = 1\n", 1, false, true, "   y = 1\n"},
      {"\n", 2, false, true, "      \n"},
      {"\n", 0, false, true, "\n"},
      {" \t \n", 0, false, true, "\n"},
      {" \t ", 0, false, true, ""},
      {"x\ty \n", 1, false, true, "   x\ty \n"},
      {"   x\n", -3, false, true, "x\n"},
      {"   x\n", 4, false, false, "x\n"},
      {"  raw\t\n", 3, true, true, "  raw\t\n"},
      {"last", 1, false, true, "   last"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(build(c.line, c.level, c.inText, c.indent), c.expected) << '"' << c.line << '"';
  }
}

TEST(OutputLine, PrefixCutKeepsLineWithin255) {
  struct Case {
    size_t content;  // characters after the leading blanks, newline included
    int64_t level;
    size_t prefix;
  };
  // A prefix that fits in 255 is kept whole: 252 + 3. Otherwise it is cut to reach 254, not 255,
  // so 253 characters get 1 space rather than 2.
  const Case cases[] = {
      {252, 1, 3}, {253, 1, 1}, {254, 1, 0}, {251, 2, 3}, {250, 2, 4}, {249, 2, 6}, {248, 2, 6},
      {1, 85, 253}, {1, 86, 253}, {10, INT64_MAX, 244}, {0, 1000000, 254},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(prefixLength(c.level, c.content), c.prefix) << c.content << " at " << c.level;
  }
  std::string line(252, 'a');
  line.back() = '\n';
  EXPECT_EQ(build(line, 1).size(), 255u);
  line.insert(0, "a");
  EXPECT_EQ(build(line, 1).size(), 254u);
  EXPECT_EQ(build(std::string(254, 'z'), 9).size(), 254u);
}

TEST(OutputLine, IndentSpacesAreSpacesEndedByNul) {
  fillIndentSpaces();
  // Building a string from the bare pointer stops at the first NUL, so equality proves both the
  // 257 spaces and their terminator.
  EXPECT_EQ(std::string(indentSpaces.data()), std::string(257, ' '));
}

}  // namespace
}  // namespace zarvel::format
