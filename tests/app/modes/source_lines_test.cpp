#include "app/modes/source_lines.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "test_support.h"

namespace zarvel::app {
namespace {

struct Read {
  std::vector<std::string> lines;  ///< each line's text, "\r\n" where the file had CR LF
  std::vector<std::string> texts;  ///< each line as the core gets it
  std::string tail;
};

Read readAll(const std::string& bytes, bool returnRun = false) {
  std::string path = test::scratchPath("source_lines.prg");
  test::writeBytes(path, bytes);
  SourceLines source;
  Read read;
  EXPECT_TRUE(system::openRawInput(source.input, path));
  beginSource(source);
  source.returnRunEnds = returnRun;
  SourceLine line;
  while (nextLine(source, line)) {
    read.texts.emplace_back(line.text);
    std::string text(line.text);
    text.insert(text.size() - 1, line.returns, '\r');
    read.lines.push_back(text);
  }
  for (std::string_view piece = nextTailPiece(source); !piece.empty();
       piece = nextTailPiece(source)) {
    read.tail += piece;
  }
  system::closeRawInput(source.input);
  std::remove(path.c_str());
  return read;
}

std::string joined(const Read& read) {
  std::string all;
  for (const std::string& line : read.lines)
    all += line;
  return all + read.tail;
}

// Whatever the bytes, the lines and the tail give them back, and no line holds a Ctrl-Z.
TEST(SourceLines, GiveBackEveryByte) {
  const size_t block = 256 * 1024;
  const std::vector<std::string> inputs = {
      "",
      "a",
      "a\nb",
      "a\r\nb\r\n",
      "a\rb\n\r\n\r",
      "IF a\r\n\x1a\x1a rest\nmore",
      "\x1a",
      "x\x1ay\n",
      std::string(block - 1, 'x') + "\r\n" + "next\n",
      std::string(block, 'x') + "\r\nnext",
      std::string(3 * block + 7, 'y') + "\n" + std::string(block, 'z'),
      std::string(block + 3, 'w') + "\x1a" + std::string(block, 't'),
  };
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input.size());
    Read read = readAll(input);
    EXPECT_EQ(joined(read), input);
    for (const std::string& line : read.lines) {
      EXPECT_EQ(line.find('\x1a'), std::string::npos);
      EXPECT_FALSE(line.empty());
    }
    size_t stop = input.find('\x1a');
    EXPECT_EQ(read.tail, stop == std::string::npos ? "" : input.substr(stop));
  }
}

TEST(SourceLines, CarriageReturnLineFeedIsOneLineEnd) {
  Read read = readAll("a\r\nb\n\rc\r\n");
  EXPECT_EQ(read.lines, (std::vector<std::string>{"a\r\n", "b\n", "\rc\r\n"}));
}

// Where LF alone is written, the whole run of CRs before a LF is the line end; every byte is
// still given back.
TEST(SourceLines, RunOfCarriageReturnsIsOneLineEnd) {
  const std::string bytes = "a\r\r\nb\n\r\rc\r\r\r\n\r\r\nd\r";
  Read run = readAll(bytes, true);
  EXPECT_EQ(run.texts, (std::vector<std::string>{"a\n", "b\n", "\r\rc\n", "\n", "d\r"}));
  EXPECT_EQ(joined(run), bytes);
  Read dos = readAll(bytes);
  EXPECT_EQ(dos.texts, (std::vector<std::string>{"a\r\n", "b\n", "\r\rc\r\r\n", "\r\n", "d\r"}));
  EXPECT_EQ(joined(dos), bytes);
}

}  // namespace
}  // namespace zarvel::app
