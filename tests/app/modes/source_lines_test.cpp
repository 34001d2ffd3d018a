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
  std::string tail;
};

Read readAll(const std::string& bytes) {
  std::string path = test::scratchPath("source_lines.prg");
  test::writeBytes(path, bytes);
  SourceLines source;
  Read read;
  EXPECT_TRUE(system::openRawInput(source.input, path));
  beginSource(source);
  SourceLine line;
  while (nextLine(source, line)) {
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

}  // namespace
}  // namespace zarvel::app
