#include "format/recognition.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace zarvel::format {
namespace {

struct RecognitionCase {
  const char* line;
  int test;  ///< the recognition test that must succeed, 0 for none
};

// Which counter each test raises, by test number.
constexpr Stat kCounterOfTest[] = {kStatCount,  kIfs,      kElses,    kElseIfs, kEndIfs,
                                   kCases,      kEndDos,   kEndCases, kFors,    kNexts,
                                   kOtherwises, kDoWhiles, kDoCases,  kEndTexts};

int recognise(FileState& state, const std::string& line) {
  state.stats = FileStats{};
  classifyLine(state, readWords(line));
  for (int test = 1; test <= 13; ++test) {
    if (state.stats[kCounterOfTest[test]] == 1) return test;
  }
  return 0;
}

TEST(Recognition, TestsOfTheTableInOrder) {
  const RecognitionCase cases[] = {
      {"", 0},          {" \t ", 0},        {"IF x", 1},         {"if\tx > 1", 1},
      {"If x", 1},      {"IF(x > 1)", 0},   {"IFX", 0},          {"ELSE", 2},
      {"ELSE IF x", 2}, {"ElseIf x", 3},    {"ELSEIF(x)", 0},    {"ELSEI", 0},
      {"endif", 4},     {"EndIf", 4},       {"ENDI", 4},         {"END", 0},
      {"ENDIFS", 0},    {"CASE a", 5},      {"CASES", 0},        {"CAS", 0},
      {"ENDD", 6},      {"enddo", 6},       {"ENDDOX", 0},       {"ENDC", 7},
      {"ENDCASE", 7},   {"FOR i = 1", 8},   {"FORX", 0},         {"NEXT", 9},
      {"NEXT i", 9},    {"NEX", 0},         {"OTHE", 10},        {"otherwise", 10},
      {"OTH", 0},       {"DO WHILE x", 11}, {"DO  WHILE x", 11}, {"do\twhil .t.", 11},
      {"DO WHI x", 0},  {"DO WHILE(x)", 0}, {"DO WHILE.T.", 0},  {"DO CASE", 12},
      {"do case", 12},  {"DO CASES", 0},    {"DO CAS", 0},       {"DO myproc", 0},
      {"DO", 0},        {"ENDT", 13},       {"endtext", 13},     {"END TEXT", 0},
      {"\t  IF x", 1},  {" \t\tENDDO", 6},  {"*IF x", 0},        {"ENDI\x1a", 0},
  };
  FileState state;
  for (const RecognitionCase& c : cases) {
    EXPECT_EQ(recognise(state, c.line), c.test) << '"' << c.line << '"';
  }
}

TEST(Recognition, LineClassOfEachKind) {
  FileState state;
  auto classOf = [&](const std::string& line) { return classifyLine(state, readWords(line)); };
  LineClass endCase = classOf("ENDCASE");
  EXPECT_EQ(endCase.before, -2);
  EXPECT_EQ(endCase.closes, StructureKind::DoCase);
  LineClass doCase = classOf("DO CASE");
  EXPECT_EQ(doCase.after, 2);
  EXPECT_EQ(doCase.opens, StructureKind::DoCase);
  LineClass orElse = classOf("else");
  EXPECT_EQ(orElse.before, -1);
  EXPECT_EQ(orElse.after, 1);
  EXPECT_EQ(orElse.closes, StructureKind::If);
  EXPECT_EQ(orElse.opens, StructureKind::If);
  EXPECT_EQ(readWords("else\n").first.view(), "ELSE");
}

TEST(Recognition, InsideTextBlockOnlyEndTextCounts) {
  FileState state;
  state.inTextBlock = true;
  for (const char* line : {"IF x", "CASE", "ENDCASE", "TEXT", "DO WHILE x"}) {
    EXPECT_EQ(recognise(state, line), 0) << line;
    EXPECT_TRUE(state.inTextBlock);
  }
  EXPECT_EQ(recognise(state, "  endt"), 13);
  EXPECT_FALSE(state.inTextBlock);
  EXPECT_EQ(recognise(state, "ENDTEXT"), 13);  // also with no block open
}

TEST(Recognition, CommentAndTextStartWords) {
  auto firstOf = [](const std::string& line) { return readWords(line).first; };
  for (const char* line : {"*", "**", "*IF x", "  * text", "note x", "NOTE", "\tNote"}) {
    EXPECT_TRUE(isCommentLine(firstOf(line).view())) << line;
  }
  for (const char* line : {"NOTES", "NOTE:", "&& x", "x = 1 && y", "", "   "}) {
    EXPECT_FALSE(isCommentLine(firstOf(line).view())) << line;
  }
  EXPECT_TRUE(isTextStart(firstOf("text").view()));
  EXPECT_TRUE(isTextStart(firstOf("  TEXT  ").view()));
  EXPECT_FALSE(isTextStart(firstOf("TEXTS").view()));
  EXPECT_FALSE(isTextStart(firstOf("TEXT:").view()));
}

TEST(Recognition, WordsSplitAtBlanksAndTabsOnly) {
  LineWords words = readWords(" \tdo \t while,y  z");
  EXPECT_EQ(words.first.view(), "DO");
  EXPECT_EQ(words.second.view(), "WHILE,Y");
  EXPECT_EQ(readWords("do;x while").first.view(), "DO;X");
  EXPECT_EQ(readWords("\xe9if x").first.view(), "\xe9IF");
  EXPECT_EQ(readWords("ENDIF\n").first.view(), "ENDIF");  // the newline is no part of a word
  EXPECT_EQ(readWords("IF x\n").second.view(), "");       // taken only after DO
  EXPECT_EQ(readWords("otherwisefoo").first.length, kWordRoom);
}

}  // namespace
}  // namespace zarvel::format
