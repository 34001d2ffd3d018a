// The lines of a text held in memory: which carriage returns belong to a line end, the Ctrl-Z
// that ends a text, and where each line starts.
#include "system/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zarvel::system {
namespace {

// The lines of the text as "text|returns", a LF shown as "$".
std::vector<std::string> linesOf(std::string_view bytes, ReturnsRead read) {
  SplitText split{bytes, read};
  SplitLine line;
  std::vector<std::string> lines;
  size_t expectedStart = 0;
  while (nextSplitLine(split, line)) {
    EXPECT_EQ(line.start, expectedStart) << bytes;
    std::string text(line.text);
    expectedStart += text.size() + line.returns;
    if (text.ends_with('\n')) text.back() = '$';
    lines.push_back(text + "|" + std::to_string(line.returns));
  }
  EXPECT_EQ(expectedStart, bytes.size()) << bytes;
  return lines;
}

TEST(TextLines, TheCarriageReturnsOfALineEndAreDroppedAsTheReadingSays) {
  struct Case {
    std::string_view bytes;
    ReturnsRead read;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", ReturnsRead::Last, {}},
      {"a", ReturnsRead::Last, {"a|0"}},
      {"a\nb", ReturnsRead::Last, {"a$|0", "b|0"}},
      {"\n\n", ReturnsRead::Last, {"$|0", "$|0"}},
      {"a\r\r\nb\r", ReturnsRead::Last, {"a\r$|1", "b\r|0"}},
      {"\r\n", ReturnsRead::Last, {"$|1"}},
      {"a\r\r\nb\r\n", ReturnsRead::Run, {"a$|2", "b$|1"}},
      {"\r\r\r\n", ReturnsRead::Run, {"$|3"}},
      // The first line ends in CR LF: one CR a line end after it too.
      {"a\r\r\nb\r\r\n", ReturnsRead::AsFirstLine, {"a\r$|1", "b\r$|1"}},
      // The first line ends in LF alone: every CR of a run before a LF after it.
      {"a\nb\r\r\nc\r\n", ReturnsRead::AsFirstLine, {"a$|0", "b$|2", "c$|1"}},
      // The first line never has a run taken, even where it ends in one.
      {"\r\r\nb\r\r\n", ReturnsRead::AsFirstLine, {"\r$|1", "b\r$|1"}},
      // A first line without a line end counts as CR LF.
      {"a", ReturnsRead::AsFirstLine, {"a|0"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(linesOf(c.bytes, c.read), c.lines) << c.bytes;
  }
}

TEST(TextLines, TheTextEndsAtItsFirstCtrlZ) {
  EXPECT_EQ(beforeCtrlZ("ab\x1a"
                        "cd\x1a"),
            "ab");
  EXPECT_EQ(beforeCtrlZ("\x1a"), "");
  EXPECT_EQ(beforeCtrlZ("ab\n"), "ab\n");
  EXPECT_EQ(beforeCtrlZ(""), "");
}

TEST(TextLines, TheFirstLineTellsTheLineEndWritten) {
  EXPECT_TRUE(firstLineEndsInCrLf("a\n", 1));
  EXPECT_FALSE(firstLineEndsInCrLf("a\n", 0));
  EXPECT_TRUE(firstLineEndsInCrLf("a", 0));
  EXPECT_TRUE(firstLineEndsInCrLf("", 0));
}

TEST(TextLines, AByteOrderMarkCountsOnlyRightBehindTheLeadingBlanks) {
  EXPECT_EQ(markAfterBlanks("\xEF\xBB\xBFx\n"), 3U);
  EXPECT_EQ(markAfterBlanks(" \t\xEF\xBB\xBFx\n"), 5U);
  EXPECT_EQ(markAfterBlanks("x\xEF\xBB\xBF\n"), 0U);
  EXPECT_EQ(markAfterBlanks("\xEF\xBB"), 0U);
}

}  // namespace
}  // namespace zarvel::system
