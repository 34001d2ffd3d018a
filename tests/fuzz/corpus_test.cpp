// Replays the fuzz targets' checks on their seed corpus and on the cases that mark the edges
// of what they promise, so that every build runs them, not only a fuzzing run.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "checks.h"
#include "source_gen.h"
#include "test_support.h"

#ifndef ZARVEL_FUZZ_CORPUS
#error "ZARVEL_FUZZ_CORPUS must name the seed corpus folder"
#endif

namespace zarvel::fuzz {
namespace {

using namespace std::string_literals;

// The checks run the whole file pass: its text is captured and a wait for a key ends at once.
class FuzzChecks : public testing::Test {
 protected:
  void SetUp() override {
    savedStdin = dup(STDIN_FILENO);
    int null = open("/dev/null", O_RDONLY);
    if (null != STDIN_FILENO) {
      dup2(null, STDIN_FILENO);
      close(null);
    }
    startChecks();
  }
  void TearDown() override {
    stopChecks();
    if (savedStdin >= 0) {
      dup2(savedStdin, STDIN_FILENO);
      close(savedStdin);
    }
  }
  int savedStdin = -1;
};

std::vector<std::string> corpus(const std::string& target) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(ZARVEL_FUZZ_CORPUS "/" + target)) {
    files.push_back(entry.path().string());
  }
  return files;
}

std::string quietly(const std::function<std::string()>& check) {
  std::string fault;
  test::captureStdout([&] { fault = check(); });
  return fault;
}

TEST_F(FuzzChecks, SeedCorpusOfTheFilePass) {
  std::vector<std::string> files = corpus("file_pass");
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    std::string bytes = test::readBytes(file);
    EXPECT_EQ(quietly([&] { return checkFilePass(bytes); }), "") << file;
  }
}

TEST_F(FuzzChecks, SeedCorpusOfListFiles) {
  std::vector<std::string> files = corpus("list_file");
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    std::string bytes = test::readBytes(file);
    EXPECT_EQ(quietly([&] { return checkListFile(bytes); }), "") << file;
  }
}

TEST_F(FuzzChecks, SeedCorpusOfTheServer) {
  std::vector<std::string> files = corpus("lsp_server");
  ASSERT_FALSE(files.empty());
  for (const std::string& file : files) {
    std::string bytes = test::readBytes(file);
    EXPECT_EQ(checkLspServer(bytes), "") << file;
  }
}

// Every fuzz target's seed corpus is replayed above: a corpus of a new target fails here until
// it is.
TEST(FuzzCorpora, EachIsReplayed) {
  std::vector<std::string> targets;
  for (const auto& entry : std::filesystem::directory_iterator(ZARVEL_FUZZ_CORPUS))
    targets.push_back(entry.path().filename().string());
  std::sort(targets.begin(), targets.end());
  EXPECT_EQ(targets, (std::vector<std::string>{"file_pass", "list_file", "lsp_server"}));
}

// The server's answers to the edges of what its client may send: frames cut anywhere, bodies
// that are no JSON, a body far longer than its header says, and an exit in the middle.
TEST(FuzzChecksOfTheServer, EdgesOfWhatAClientSends) {
  const std::string initialize =
      R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{}}})";
  auto frame = [](const std::string& body) {
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
  };
  const std::string cases[] = {
      "",
      "\x01",
      frame(initialize),
      frame(initialize).substr(0, 30),
      frame("{not json"),
      "Content-Length: 3\r\n\r\n{\"jsonrpc\":\"2.0\"}",
      "Content-Length: 99999999999999999999\r\n\r\n{}",
      frame(initialize) + frame(R"({"jsonrpc":"2.0","method":"exit"})") + frame(initialize),
      "\x01" + frame(R"({"jsonrpc":"2.0","id":2,"method":"textDocument/formatting",)"
                     R"("params":{"textDocument":{"uri":"untitled:f"}}})"),
  };
  for (const std::string& bytes : cases)
    EXPECT_EQ(checkLspServer(bytes), "") << bytes;
}

// The model of line pieces is what the checks judge the program by.
TEST_F(FuzzChecks, LinePiecesModel) {
  using Pieces = std::vector<std::string>;
  EXPECT_EQ(linePieces("", 4), Pieces{});
  EXPECT_EQ(linePieces("a\r\nb\rc\n\nd", 9), (Pieces{"a\n", "b\rc\n", "\n", "d"}));
  EXPECT_EQ(linePieces("abc\r\nd", 4), (Pieces{"abc\n", "d"}));
  EXPECT_EQ(linePieces("abcd\r\n", 4), (Pieces{"abcd", "\n"}));
  EXPECT_EQ(linePieces("abcd\n", 4), (Pieces{"abcd", "\n"}));
  EXPECT_EQ(linePieces("ab\r\r\n\x1a"
                       "cd\n",
                       9),
            (Pieces{"ab\r\n"}));
  EXPECT_EQ(linePieces("a\0b\n"s, 9), (Pieces{"a\0b\n"s}));
}

// Formatting twice changes nothing, also for the lines that an output line of 255 characters
// or a cut would once have moved.
TEST_F(FuzzChecks, FormattingTwiceChangesNothing) {
  format::Options options;
  auto twice = [&](const std::string& bytes) {
    return quietly([&] {
      std::string once = formatBytes(bytes, options);
      return formatBytes(once, options) == once ? "same"s : "changed"s;
    });
  };
  std::string fits = "IF a\n" + std::string(250, 'c') + "\nENDIF\n";       // 3 + 251 = 254
  std::string over = "IF a\n" + std::string(251, 'c') + "\nENDIF\n";       // 3 + 252 = 255
  std::string full = std::string(254, 'f') + std::string(20, 'g') + "\n";  // longer than 254
  std::string blanks = "IF a\nIF b\n" + std::string(254, ' ') + "x\nENDIF\nENDIF\n";
  std::string marked = "\xEF\xBB\xBFIF a\n  x\nENDIF\n";
  for (const std::string& bytes : {fits, over, full, blanks, marked}) {
    EXPECT_EQ(twice(bytes), "same");
    EXPECT_EQ(quietly([&] { return checkFilePass(bytes); }), "");
  }
}

void appendText(void* context, const char* bytes, size_t length) {
  static_cast<std::string*>(context)->append(bytes, length);
}

// Generated programs that mix long lines, TEXT blocks, comments, abbreviations and wrong
// closing keywords keep every byte after the leading blanks of every line, and a second pass
// over their output changes nothing, under every option.
TEST_F(FuzzChecks, GeneratedProgramsKeepEveryLine) {
  for (uint64_t seed : {uint64_t{3}, uint64_t{5}}) {
    std::string source;
    bench::generateSource({seed, 200'000, seed == 5, true}, appendText, &source);
    EXPECT_EQ(quietly([&] { return checkFilePass(source); }), "") << seed;
  }
}

// The modern dialect's property on inputs made to trip it: continuations against tabs and
// column 0, an unclosed comment, strings with semicolons, branches, long lines.
TEST_F(FuzzChecks, ModernPassChangesOnlyLeadingBlanksAndOnce) {
  const std::string cases[] = {
      "FUNCTION f\n\t\tx := a + ;\n b + ;\n\t\t\t\t\tc\n",
      "  IF a ; b ; ENDIF ;\n   ENDIF\n/* open\n  x\n",
      "x := \"a;\" + [b;] + e\"\\\";\" ;\n      y\n#if 1\nIF a\n#else\nWHILE b\n#endif\n",
      "x := ;\n" + std::string(300, 'q') + "\n   y := ;\n\t" + std::string(253, ' ') + "z",
      "#pragma BEGINDUMP\n  int x;\n   #pragma ENDDUMP\n  TEXT INTO c\n  a ;\n ENDTEXT\n",
      "\r\n \r\n;\n;\n   ;\n\n",
      "FUNCTION f\nIF a\nRETURN 1\nENDIF\nRETURN 2 ;\n  + 1\n* c\n\n  // d\nFUNCTION g\n"
      "  RETURN\n\t* e\n#define X ;\n   1\n/* f\n*/\n",
      "PROCEDURE p\n\tDO CASE\n\tCASE a\n\t\tx := ;\n\t\t" + std::string(240, ' ') +
          "y\n   \t\n\tENDCASE\n\tRETURN\n",
      "CLASS T\n  * m\nDATA x\nENDCLASS\n* i\nMETHOD m() CLASS T\n  SWITCH a\n  CASE 1\n"
      "\t#ifdef X\n  EXIT\n  #endif\n  ENDSWITCH\nRETURN Self\n* end",
  };
  for (const std::string& bytes : cases)
    EXPECT_EQ(checkModern(bytes), "") << bytes;
}

// Regions left alone against the model and through the modes: opened and closed around TEXT
// blocks, markers inside them, block comments, #if 0 and continuations, a region left open.
TEST_F(FuzzChecks, RegionsLeftAloneKeepTheirLines) {
  const std::string cases[] = {
      "IF a\n* zarvel: off\n  IF b\n\t x\n// ZARVEL: ON\ny\nENDIF\nENDIF\n",
      "IF a\nTEXT\n// zarvel: off\nENDTEXT\n&& zarvel:off\n TEXT\nNOTE zarvel: on\n endt\n"
      "  x\n/* zarvel: on */\n  y\nENDIF\n",
      "FUNCTION f\n/*\n// zarvel: off\n*/\n#if 0\n* zarvel: off\n#endif\nx := 1 + ;\n"
      "// zarvel: off\n  y()\n   * c\n// zarvel: off\nFUNCTION g\n   RETURN ;\n  1\n",
      "* zarvel: off\r\n  IF a\r\n\tx\r\n   \r\n",
      "// zarvel: on\n  x\n// zarvel: off\n// zarvel: off\n  y\n",
  };
  for (const std::string& bytes : cases) {
    EXPECT_EQ(checkRegions(bytes), "") << bytes;
    EXPECT_EQ(quietly([&] { return checkFilePass(bytes); }), "") << bytes;
  }
}

// Every program of the modern corpus and of the house styles, under every layout.
TEST_F(FuzzChecks, ModernCorpusUnderEveryLayout) {
  for (const char* folder : {"/corpus", "/styles"}) {
    for (const auto& entry :
         std::filesystem::directory_iterator(ZARVEL_MODERN_CORPUS + std::string(folder))) {
      if (entry.path().extension() != ".prg") continue;
      EXPECT_EQ(checkModern(test::readBytes(entry.path().string())), "") << entry.path();
    }
  }
}

}  // namespace
}  // namespace zarvel::fuzz
