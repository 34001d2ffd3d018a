// The per-line core of the file pass, recognition and output line, in lines per second and in
// time per line (`per_line`):
//   cmake -S . -B build-bench -G Ninja -DZARVEL_BENCH=ON && cmake --build build-bench
//   build-bench/bench/zarvel_line_core_bench
// The lines come from the generator (4 MB, seed 1) and are fed as the file pass feeds them,
// where they stand in a padded buffer; each output line is copied into one line buffer.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "format/line.h"
#include "format/output_line.h"
#include "format/recognition.h"
#include "source_gen.h"
#include "system/textfile.h"

namespace {

namespace format = zarvel::format;
namespace system = zarvel::system;

// Lines per second, and the time of one line.
void countLines(benchmark::State& state, size_t lines) {
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines));
  state.counters["per_line"] =
      benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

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
    made.text.append(system::kPadding, ' ');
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

void classifyOnly(benchmark::State& state) {
  const Lines& lines = sampleLines();
  format::FileState file;
  for (auto _ : state) {
    for (std::string_view piece : lines.pieces) {
      benchmark::DoNotOptimize(format::classifyLine(file, format::readWords(piece)));
    }
  }
  countLines(state, lines.pieces.size());
}

// The whole per-line function, and the output line copied where the file pass would put it.
void formatLines(benchmark::State& state) {
  const Lines& lines = sampleLines();
  format::Options options;
  std::string out(format::kOutputCapacity + 1 + system::kPadding, ' ');
  for (auto _ : state) {
    format::FileState file;
    for (std::string_view piece : lines.pieces) {
      format::LineResult placed = format::formatLine(file, options, piece);
      system::copyPadded(out.data() + placed.prefix, piece.data() + placed.contentStart,
                         piece.size() - placed.contentStart);
      benchmark::DoNotOptimize(out.data());
    }
  }
  countLines(state, lines.pieces.size());
}

}  // namespace

BENCHMARK(classifyOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(formatLines)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
