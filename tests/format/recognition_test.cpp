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

int recognise(FileRun& run, const std::string& line, std::string_view& firstWord) {
  run.stats = FileStats{};
  std::memcpy(run.workCopy.data(), line.data(), line.size());
  run.workLength = line.size();
  classifyLine(run, firstWord);
  for (int test = 1; test <= 13; ++test) {
    if (run.stats[kCounterOfTest[test]] == 1) return test;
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
  FileRun& run = *new FileRun;
  for (const RecognitionCase& c : cases) {
    std::string_view firstWord;
    EXPECT_EQ(recognise(run, c.line, firstWord), c.test) << '"' << c.line << '"';
  }
  delete &run;
}

TEST(Recognition, LineClassOfEachKind) {
  FileRun& run = *new FileRun;
  std::string_view firstWord;
  auto classOf = [&](const std::string& line) {
    std::memcpy(run.workCopy.data(), line.data(), line.size());
    run.workLength = line.size();
    return classifyLine(run, firstWord);
  };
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
  EXPECT_EQ(firstWord, "ELSE");
  delete &run;
}

TEST(Recognition, InsideTextBlockOnlyEndTextCounts) {
  FileRun& run = *new FileRun;
  run.inTextBlock = true;
  std::string_view firstWord;
  for (const char* line : {"IF x", "CASE", "ENDCASE", "TEXT", "DO WHILE x"}) {
    EXPECT_EQ(recognise(run, line, firstWord), 0) << line;
    EXPECT_TRUE(run.inTextBlock);
  }
  EXPECT_EQ(recognise(run, "  endt", firstWord), 13);
  EXPECT_FALSE(run.inTextBlock);
  EXPECT_EQ(recognise(run, "ENDTEXT", firstWord), 13);  // also with no block open
  delete &run;
}

TEST(Recognition, CommentAndTextStartWords) {
  auto firstOf = [](std::string line) {
    static std::string keep;
    keep = line;
    return splitWords(keep.data(), keep.size()).firstWord;
  };
  for (const char* line : {"*", "**", "*IF x", "  * text", "note x", "NOTE", "\tNote"}) {
    EXPECT_TRUE(isCommentLine(firstOf(line))) << line;
  }
  for (const char* line : {"NOTES", "NOTE:", "&& x", "x = 1 && y", "", "   "}) {
    EXPECT_FALSE(isCommentLine(firstOf(line))) << line;
  }
  EXPECT_TRUE(isTextStart(firstOf("text")));
  EXPECT_TRUE(isTextStart(firstOf("  TEXT  ")));
  EXPECT_FALSE(isTextStart(firstOf("TEXTS")));
  EXPECT_FALSE(isTextStart(firstOf("TEXT:")));
}

TEST(Recognition, WordsSplitAtBlanksAndTabsOnly) {
  std::string line = " \tdo \t while,y  z";
  LineWords words = splitWords(line.data(), line.size());
  EXPECT_EQ(words.firstWord, "DO");
  EXPECT_EQ(words.secondWord, "WHILE,Y");
  std::string glued = "do;x while";
  EXPECT_EQ(splitWords(glued.data(), glued.size()).firstWord, "DO;X");
  std::string accents = "\xe9if x";
  EXPECT_EQ(splitWords(accents.data(), accents.size()).firstWord, "\xe9IF");
}

}  // namespace
}  // namespace zarvel::format
