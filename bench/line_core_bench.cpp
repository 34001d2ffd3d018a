// The per-line core of the file pass, recognition and output line, in lines per second:
//   cmake -S . -B build-bench -G Ninja -DZARVEL_BENCH=ON && cmake --build build-bench
//   build-bench/bench/zarvel_line_core_bench
// The lines come from the generator (4 MB, seed 1) and are fed as the file pass feeds them,
// each in a padded buffer; the output lines go to /dev/null through the usual output block.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "console/textfile.h"
#include "format/file_run.h"
#include "format/output_line.h"
#include "format/recognition.h"
#include "source_gen.h"

namespace {

namespace format = zarvel::format;
namespace console = zarvel::console;

struct Lines {
  std::string text;  ///< every line, then the padding
  std::vector<std::string_view> pieces;
};

void appendBlock(void* context, const char* bytes, size_t length) {
  static_cast<std::string*>(context)->append(bytes, length);
}

const Lines& sampleLines() {
  static Lines lines = [] {
    Lines made;
    zarvel::bench::SourceOptions options;
    options.bytes = 4'000'000;
    zarvel::bench::generateSource(options, appendBlock, &made.text);
    size_t length = made.text.size();
    made.text.append(console::kPadding, ' ');
    for (size_t at = 0; at < length;) {
      size_t end = made.text.find('\n', at);
      end = end == std::string::npos || end >= length ? length : end + 1;
      made.pieces.emplace_back(made.text.data() + at, end - at);
      at = end;
    }
    return made;
  }();
  return lines;
}

void startFile(format::FileRun& run) {
  format::resetFileRun(run);
  format::fillIndentSpaces();
  if (run.outputFile.handle < 0) console::openForWriting(run.outputFile, "/dev/null", nullptr);
}

// Makes the working copy of the line, as the file pass does before recognising it.
void takeLine(format::FileRun& run, std::string_view piece) {
  run.inputLine = piece;
  ++run.lineNumber;
  run.workLength = piece.size() - (piece.ends_with('\n') ? 1 : 0);
  console::copyPadded(run.workCopy.data(), piece.data(), run.workLength);
}

void classifyOnly(benchmark::State& state) {
  const Lines& lines = sampleLines();
  format::FileRun& run = format::fileRun;
  startFile(run);
  for (auto _ : state) {
    for (std::string_view piece : lines.pieces) {
      takeLine(run, piece);
      std::string_view firstWord;
      benchmark::DoNotOptimize(format::classifyLine(run, firstWord));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.pieces.size()));
}

void classifyAndEmit(benchmark::State& state) {
  const Lines& lines = sampleLines();
  format::FileRun& run = format::fileRun;
  startFile(run);
  for (auto _ : state) {
    for (std::string_view piece : lines.pieces) {
      takeLine(run, piece);
      std::string_view firstWord;
      format::LineClass lineClass = format::classifyLine(run, firstWord);
      format::emitLine(run, lineClass, firstWord);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines.pieces.size()));
}

}  // namespace

BENCHMARK(classifyOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(classifyAndEmit)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
