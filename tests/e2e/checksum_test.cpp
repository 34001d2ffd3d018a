// Pins the exact bytes of large runs: the program formats generated programs of a few
// megabytes, and a hash of the output file and one of the console text must equal the
// values recorded from a known good build. Any change to the line loop, the buffering or the
// recognition that moves a single byte shows up here.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>

#include "e2e/process.h"
#include "source_gen.h"

namespace zarvel::test {
namespace {

struct ChecksumCase {
  const char* name;
  bench::SourceOptions source;
  std::vector<std::string> words;  ///< empty: answer the interactive prompts with `input`
  const char* input;
  const char* outputFile;
  const char* outputHash;
  const char* consoleHash;
};

void appendBlock(void* context, const char* bytes, size_t length) {
  static_cast<std::string*>(context)->append(bytes, length);
}

// FNV-1a, 64 bits, as 16 hexadecimal digits.
std::string hashOf(const std::string& bytes) {
  uint64_t hash = 0xCBF29CE484222325ULL;
  for (char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001B3ULL;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016" PRIx64, hash);
  return text;
}

constexpr int64_t kBytes = 3'000'000;

const ChecksumCase kCases[] = {
    {"plain source, LF, command word",
     {7, kBytes, false, false},
     {"BIG"},
     "",
     "BIG.OUT",
     "e94f4f4a1d3311dd",
     "5f460c39e87843a1"},
    {"oddities, CR LF, command word",
     {11, kBytes, true, true},
     {"BIG"},
     "",
     "BIG.OUT",
     "f9fd8abfd0411e71",
     "29f2207ff152f90b"},
    {"oddities, LF, no indentation, comments removed",
     {13, kBytes, false, true},
     {},
     "BIG\n\nny",
     "BIG.OUT",
     "651f6ffa777be806",
     "27561311bca5795a"},
    {"plain source, CR LF, indented, comments removed",
     {17, kBytes, true, false},
     {},
     "BIG.PRG\nSMALL.TXT\nyy",
     "SMALL.TXT",
     "f9ba97d91840ead7",
     "9df878f1cf5523bb"},
};

TEST(Checksum, LargeRunsKeepEveryByte) {
  for (const ChecksumCase& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string source;
    bench::generateSource(c.source, appendBlock, &source);
    std::string work = makeTempFolder();
    writeFile(work + "/BIG.PRG", source);
    RunResult run = runProgram(work, c.words, c.input);
    EXPECT_EQ(run.exitCode, 0);
    std::string output = readFile(work + "/" + c.outputFile);
    EXPECT_GT(output.size(), 1'000'000u);
    EXPECT_EQ(hashOf(output), c.outputHash);
    EXPECT_EQ(hashOf(run.output), c.consoleHash);
    removeFolder(work);
  }
}

}  // namespace
}  // namespace zarvel::test
