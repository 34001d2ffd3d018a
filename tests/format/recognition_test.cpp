#include "format/recognition.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "format/line_facts.h"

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

// The first word as plainly defined: after the leading blanks and tabs, up to the next one or
// the end (a final newline excluded), cut at kWordRoom characters.
WordPlace plainFirstWord(std::string_view line) {
  if (line.ends_with('\n')) line.remove_suffix(1);
  size_t start = 0;
  while (start < line.size() && (line[start] == ' ' || line[start] == '\t'))
    ++start;
  size_t length = 0;
  while (start + length < line.size() && length < kWordRoom && line[start + length] != ' ' &&
         line[start + length] != '\t') {
    ++length;
  }
  return {start, length};
}

// Lines of every length up to 80 from characters that make words, keywords, blanks, tabs,
// comments and line ends, each in a buffer of its exact size so that a read past it is caught.
std::vector<std::string> mixedLines() {
  const std::string_view pieces[] = {" ",    "\t",        "   ",   "                ",
                                     "IF",   "if",        "ELSE",  "e",
                                     "ENDT", "endtext",   "NOTE",  "text",
                                     "*",    "DO",        "while", "x",
                                     "CASE", "otherwise", "\r",    "\x1a",
                                     "\xe9", "\n",        "FOR"};
  std::vector<std::string> lines;
  uint32_t seed = 12345;
  for (int i = 0; i < 20000; ++i) {
    std::string line;
    size_t wanted = static_cast<size_t>(i % 81);
    while (line.size() < wanted) {
      seed = seed * 1103515245u + 12345u;
      line += pieces[(seed >> 16) % std::size(pieces)];
    }
    line.resize(wanted);
    lines.push_back(line);
  }
  return lines;
}

// The first word found at once, sixteen or thirty-two characters at a time, is the one a
// character at a time finds, for every length of line and of leading blanks.
TEST(Recognition, FirstWordFoundAtOnceAsPlainly) {
  for (const std::string& line : mixedLines()) {
    auto exact = std::make_unique<char[]>(line.size() + 1);
    std::memcpy(exact.get(), line.data(), line.size());
    std::string_view view(exact.get(), line.size());
    WordPlace found = findFirstWord(view);
    WordPlace plain = plainFirstWord(view);
    EXPECT_EQ(found.start, plain.start) << '"' << line << '"';
    EXPECT_EQ(found.length, plain.length) << '"' << line << '"';
    EXPECT_EQ(skipBlanks(view, 0), plain.start) << '"' << line << '"';
  }
}

// A first word that cannot be recognised by its first character and length is recognised as
// nothing: no counter, no class, no comment, no TEXT, in a TEXT block or not.
TEST(Recognition, WordsThatCannotMatchAreRecognisedAsNothing) {
  size_t skipped = 0;
  for (const std::string& line : mixedLines()) {
    WordPlace place = findFirstWord(line);
    if (place.length > 0 && mayBeRecognised(line[place.start], place.length)) continue;
    ++skipped;
    for (bool inText : {false, true}) {
      FileState state;
      state.inTextBlock = inText;
      LineWords words = readWords(line);
      LineClass found = classifyLine(state, words);
      EXPECT_EQ(found.before + found.after, 0) << line;
      EXPECT_EQ(found.closes, StructureKind::None) << line;
      EXPECT_EQ(found.opens, StructureKind::None) << line;
      EXPECT_EQ(state.stats.value, FileStats{}.value) << line;
      EXPECT_EQ(state.inTextBlock, inText) << line;
      EXPECT_FALSE(isCommentLine(words.first.view())) << line;
      EXPECT_FALSE(isTextStart(words.first.view())) << line;
    }
  }
  EXPECT_GT(skipped, 1000u);
}

// A text pragma is "#", blanks, PRAGMA and blanks before its name, in any case, the name ended
// by anything but a letter, a digit or "_". The facts of a line read in pieces, as those of a
// line too long to hold are, find the same pragma as its text does.
TEST(Recognition, TextPragmasByTheirNames) {
  using enum TextPragma;
  struct Case {
    const char* line;
    TextPragma pragma;
  };
  const Case cases[] = {
      {"#pragma __text", Opens},
      {"#pragma __text|QOut( %s )\n", Opens},
      {"#pragma __stream|c += %s\n", Opens},
      {"#pragma __cstream|c := %s\n", Opens},
      {"#PRAGMA __CStream\r\n", Opens},
      {"  \t#pragma __text\n", Opens},
      {"# \t pragma\t__text\n", Opens},
      {"#pragma\r__text\n", Opens},
      {"#pragma __endtext\n", Ends},
      {"#Pragma __EndText // done\n", Ends},
      {"#pragma __endtext;\n", Ends},
      {"#pragma __textx\n", None},
      {"#pragma __text2\n", None},
      {"#pragma __tex\n", None},
      {"#pragma __endtexts\n", None},
      {"#pragma text\n", None},
      {"#pragma BEGINDUMP\n", None},
      {"#pragma\n", None},
      {"#pragma", None},
      {"#pragma__text\n", None},
      {"#pragmas __text\n", None},
      {"#prag __text\n", None},
      {"#pragma |__text\n", None},
      {"#pragma 9__text\n", None},
      {"##pragma __text\n", None},
      {"#define __text\n", None},
      {"pragma __text\n", None},
      {"* #pragma __text\n", None},
      {"", None},
  };
  for (const Case& c : cases) {
    std::string_view line = c.line;
    size_t start = findFirstWord(line).start;
    EXPECT_EQ(textPragmaAt(line, start), c.pragma) << '"' << c.line << '"';
    for (size_t cut = 0; cut <= line.size(); ++cut) {
      LineFacts facts;
      scanLine(facts, line.substr(0, cut));
      scanLine(facts, line.substr(cut));
      endLineScan(facts);
      EXPECT_EQ(pragmaOf(facts.pragma), c.pragma) << '"' << c.line << "\" cut at " << cut;
    }
  }
}

}  // namespace
}  // namespace zarvel::format
