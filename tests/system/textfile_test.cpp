#include "system/textfile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "test_support.h"

namespace zarvel::system {
namespace {

using namespace std::string_literals;

// Every line piece of the bytes read as a text file with the capacity; with `returnRun` every
// CR just before a LF belongs to the line end.
std::vector<std::string> piecesOf(const std::string& bytes, size_t capacity,
                                  bool returnRun = false) {
  std::string path = test::scratchPath("pieces");
  test::writeBytes(path, bytes);
  auto file = std::make_unique<TextFile>();
  EXPECT_TRUE(openForReading(*file, path));
  file->returnRunEnds = returnRun;
  std::vector<std::string> pieces;
  for (std::string_view piece = readLinePiece(*file, capacity); !piece.empty();
       piece = readLinePiece(*file, capacity)) {
    pieces.emplace_back(piece);
  }
  closeTextFile(*file);
  std::remove(path.c_str());
  return pieces;
}

using Pieces = std::vector<std::string>;

TEST(TextFile, LinePiecesOfDosText) {
  EXPECT_EQ(piecesOf("a\r\nb\nc", 10), (Pieces{"a\n", "b\n", "c"}));
  EXPECT_EQ(piecesOf("a\rb\r\r\n", 10), (Pieces{"a\rb\r\n"}));
  EXPECT_EQ(piecesOf("abc\x1a"
                     "def\n",
                     10),
            (Pieces{"abc"}));
  EXPECT_EQ(piecesOf("\x1a", 10), Pieces{});
  EXPECT_EQ(piecesOf("", 10), Pieces{});
  EXPECT_EQ(piecesOf("a\0b\n"s, 10), (Pieces{"a\0b\n"s}));
  EXPECT_EQ(piecesOf("abcdef\n", 3), (Pieces{"abc", "def", "\n"}));
  EXPECT_EQ(piecesOf("abcde\n", 3), (Pieces{"abc", "de\n"}));
  EXPECT_EQ(piecesOf("ab\r\n", 3), (Pieces{"ab\n"}));
  EXPECT_EQ(piecesOf("abc\r\n", 3), (Pieces{"abc", "\n"}));
  EXPECT_EQ(piecesOf("\n\n", 3), (Pieces{"\n", "\n"}));
}

// Where the run of CRs before a LF is the line end, it becomes the one newline; a piece cut
// short of its LF leaves a run of CRs at its end to the next piece, so that the run is seen
// whole, unless the piece holds nothing but CRs.
TEST(TextFile, RunsOfCarriageReturnsAsOneLineEnd) {
  EXPECT_EQ(piecesOf("a\r\r\nb\r\n\r\r\r\nc\r", 10, true), (Pieces{"a\n", "b\n", "\n", "c\r"}));
  EXPECT_EQ(piecesOf("a\rb\r\r\n", 10, true), (Pieces{"a\rb\n"}));
  EXPECT_EQ(piecesOf("ab\r\r\n", 3, true), (Pieces{"ab", "\n"}));
  EXPECT_EQ(piecesOf("abc\r\r\n", 3, true), (Pieces{"abc", "\n"}));
  EXPECT_EQ(piecesOf("ab\r\r\r\n", 3, true), (Pieces{"ab", "\n"}));
  EXPECT_EQ(piecesOf("a\r\rb\r\r\n", 3, true), (Pieces{"a", "\r\rb", "\n"}));
  EXPECT_EQ(piecesOf("\r\r\r\r\n", 3, true), (Pieces{"\r\r\r", "\n"}));
  EXPECT_EQ(piecesOf("ab\r\r", 3, true), (Pieces{"ab", "\r\r"}));
  // Without it, only the CR of a CR LF is line end, as DOS reads text.
  EXPECT_EQ(piecesOf("ab\r\r\r\n", 3), (Pieces{"ab\r", "\r\n"}));
  std::string raw = "x\r\r\ny";
  LinePiece piece = findLinePiece(raw.data(), raw.size(), true, 10, true);
  EXPECT_EQ(piece.rawLength, 4u);
  EXPECT_EQ(piece.length, 2u);
  EXPECT_EQ(piece.carriageReturns, 2u);
}

TEST(TextFile, PiecesAcrossBlockBoundaries) {
  // A CR LF split by the block boundary and lines longer than a block.
  std::string bytes(kFileBlockSize - 1, 'x');
  bytes += "\r\nshort\n";
  bytes += std::string(kFileBlockSize * 2 + 7, 'y');
  Pieces pieces = piecesOf(bytes, 254);
  std::string joined;
  for (const std::string& piece : pieces) {
    EXPECT_LE(piece.size(), 254u);
    joined += piece;
  }
  std::string expected(kFileBlockSize - 1, 'x');
  expected += "\nshort\n" + std::string(kFileBlockSize * 2 + 7, 'y');
  EXPECT_EQ(joined, expected);
}

TEST(TextFile, PositionCountsRawBytes) {
  std::string path = test::scratchPath("position");
  test::writeBytes(path, "ab\r\ncd\n");
  auto file = std::make_unique<TextFile>();
  ASSERT_TRUE(openForReading(*file, path));
  EXPECT_EQ(fileSize(*file), 7);
  readLinePiece(*file, 254);
  EXPECT_EQ(filePosition(*file), 4);
  readLinePiece(*file, 254);
  EXPECT_EQ(filePosition(*file), 7);
  closeTextFile(*file);
  std::remove(path.c_str());
}

TEST(TextFile, WritesDosLineEndsAndRefusesItsInput) {
  std::string path = test::scratchPath("written");
  auto output = std::make_unique<OutputFile>();
  ASSERT_TRUE(openOutput(*output, path, nullptr));
  for (std::string piece : {"a\n", "b\rc\n", "\n", "", "d"}) {
    EXPECT_TRUE(writeTextLine(output->file, piece.data(), piece.size())) << piece;
  }
  EXPECT_TRUE(commitOutput(*output));
  EXPECT_EQ(test::readBytes(path), "a\r\nb\rc\r\n\r\nd");

  auto input = std::make_unique<TextFile>();
  ASSERT_TRUE(openForReading(*input, path));
  EXPECT_FALSE(openOutput(*output, path, input.get()));
  closeTextFile(*input);
  EXPECT_EQ(test::readBytes(path), "a\r\nb\rc\r\n\r\nd");
  std::remove(path.c_str());
}

// Until the commit the old file stays whole; an abandoned output leaves it as it was, and
// neither leaves a temporary file behind.
TEST(TextFile, OutputReplacesTheOldFileOnlyAtTheCommit) {
  std::string path = test::scratchPath("replaced");
  test::writeBytes(path, "old\r\n");
  auto output = std::make_unique<OutputFile>();
  for (bool commit : {false, true}) {
    ASSERT_TRUE(openOutput(*output, path, nullptr));
    std::string temporary = output->temporary;
    EXPECT_NE(temporary.find(".zarvel-"), std::string::npos) << temporary;
    EXPECT_TRUE(writeTextLine(output->file, "new\n", 4));
    EXPECT_EQ(test::readBytes(path), "old\r\n");
    if (commit) {
      EXPECT_TRUE(commitOutput(*output));
    } else {
      abandonOutput(*output);
    }
    EXPECT_EQ(test::readBytes(path), commit ? "new\r\n" : "old\r\n");
    std::FILE* left = std::fopen(temporary.c_str(), "rb");
    EXPECT_EQ(left, nullptr) << temporary;
    if (left != nullptr) std::fclose(left);
  }
  std::remove(path.c_str());
}

// Lines built in place in the output block come out as writeTextLine writes them, also
// where the block fills up and the room runs out.
TEST(TextFile, LinesBuiltInPlaceMatchWrittenLines) {
  std::string path = test::scratchPath("in-place");
  auto output = std::make_unique<OutputFile>();
  ASSERT_TRUE(openOutput(*output, path, nullptr));
  TextFile* file = &output->file;
  std::string expected;
  size_t builtInPlace = 0;
  size_t writtenAside = 0;
  for (size_t i = 0; expected.size() < kFileBlockSize * 2 + 1000; ++i) {
    std::string piece =
        std::string(i % 300, static_cast<char>('a' + i % 26)) + (i % 7 == 0 ? "" : "\n");
    char* room = lineRoom(*file, 255);
    if (room != nullptr && piece.size() <= 255) {
      ++builtInPlace;
      std::memcpy(room, piece.data(), piece.size());
      EXPECT_TRUE(commitLine(*file, piece.size()));
    } else {
      ++writtenAside;
      EXPECT_TRUE(writeTextLine(*file, piece.data(), piece.size()));
    }
    if (piece.ends_with('\n')) piece.insert(piece.size() - 1, "\r");
    expected += piece;
  }
  EXPECT_TRUE(commitOutput(*output));
  EXPECT_GT(builtInPlace, 1000u);
  EXPECT_GT(writtenAside, 10u);
  EXPECT_EQ(test::readBytes(path), expected);
  std::remove(path.c_str());
}

TEST(TextFile, RefusesFoldersAndNamesWithNul) {
  auto file = std::make_unique<TextFile>();
  EXPECT_FALSE(openForReading(*file, "/"));
  EXPECT_FALSE(openForReading(*file, "/etc/hostname\0x"s));
  auto output = std::make_unique<OutputFile>();
  EXPECT_FALSE(openOutput(*output, "/", nullptr));
  EXPECT_FALSE(openOutput(*output, "/no/such/folder/x.OUT", nullptr));
  EXPECT_FALSE(openOutput(*output, "x\0y.OUT"s, nullptr));
}

}  // namespace
}  // namespace zarvel::system
