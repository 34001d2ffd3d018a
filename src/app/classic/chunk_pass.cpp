#include "app/classic/chunk_pass.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "format/line.h"
#include "format/nesting.h"
#include "format/output_line.h"
#include "system/console.h"
#include "system/textfile.h"
#include "system/workers.h"

namespace zarvel::app {
namespace {

// Nominal bytes of one chunk; its lines are those that begin in its range.
constexpr int64_t kChunkBytes = 512 * 1024;
// Bytes read at first past a chunk's range, for the end of the line that crosses it.
constexpr size_t kFirstOverhang = 16 * 1024;
// The most read past the range: a line still crossing it is longer than the line head.
constexpr size_t kMostOverhang = system::kLineHeadCapacity + 2;
// Room of a chunk's raw bytes: a byte before the range, the range and the overhang.
constexpr size_t kDataRoom = 1 + kChunkBytes + kMostOverhang;
// Output room of one run of formatting; a run stops before a line that might not fit.
constexpr size_t kOutputRoom = 2 * kChunkBytes + system::kLineHeadCapacity + 512;
// The most output one line can take beyond its own length: its prefix and a carriage return.
constexpr size_t kLineGrowth = 260;
// Console events of one run; a line gives at most one.
constexpr size_t kEventRoom = 4096;

constexpr int64_t kNoSample = std::numeric_limits<int64_t>::min();

// A structure a chunk's line closes or opens, by the line's number within the chunk.
struct StructureStep {
  int64_t line = 0;
  format::StructureKind closes = format::StructureKind::None;
  format::StructureKind opens = format::StructureKind::None;
};

// What the console shows for one line of a run, behind the run's first `outputAt` bytes.
struct ConsoleEvent {
  size_t outputAt = 0;
  int64_t cells = 0;
  bool mismatch = false;
  format::Finding finding;
};

enum Stage : int { kIdle, kScanned, kFormatted };

// How a scan placed one line, by its level from the chunk's start.
struct PlacedLine {
  int32_t level = 0;
  uint32_t contentStart = 0;
  bool written = true;
  bool verbatim = false;
};

// Lines whose placing one scan keeps; the lines of a chunk with more are placed again by the
// core when it is formatted.
constexpr size_t kPlacedRoom = 64 * 1024;

// What a chunk's lines do to the state they start from, and how they are placed.
struct ChunkEffect {
  format::FileState state;
  std::vector<StructureStep> steps;
  std::vector<PlacedLine> placed;
  bool placedAll = true;  // placed holds every line
  bool endsText = false;  // a line ends a TEXT block begun before the chunk
};

// A mismatch that the merge found, by the index of its line in the chunk.
struct ChunkMismatch {
  size_t line = 0;
  format::Finding finding;
};

// One chunk on its way: read and scanned, merged, formatted, written.
struct Chunk {
  // Set before the scan.
  int64_t nominalStart = 0;
  int64_t nominalEnd = 0;
  bool first = false;
  bool returnRunEnds = false;  // the input's line ends take every carriage return before a LF
  // The scan: raw bytes data[0, held) from file offset dataOffset; the chunk's lines lie in
  // [begin, scannedTo), and from scannedTo on the lines are the line loop's (at `end`, the
  // next chunk's) when `handBack` is set.
  std::unique_ptr<char[]> data;  // kDataRoom bytes and the padding
  size_t held = 0;
  int64_t dataOffset = 0;
  size_t begin = 0;
  size_t end = 0;
  size_t scannedTo = 0;
  bool readFailed = false;
  bool endsInput = false;
  bool handBack = false;
  // What the lines do from an empty state with no levels sampled, by whether the chunk starts
  // in a TEXT block; scanned says which are known.
  std::array<ChunkEffect, 2> effects;
  std::array<bool, 2> scanned{};
  // The run of formatting: from runFrom, line runLine of the chunk, with `state` and `bar` (left
  // at the run's end) to runTo. With `asScanned` the lines go as the scan placed them, at levels
  // from the state's, with the mismatches the merge found; else the core places them again.
  format::FileState state;
  format::FileState endState;  // at the chunk's end, as the merge found it
  ProgressBar bar;
  size_t runFrom = 0;
  size_t runTo = 0;
  size_t runLine = 0;
  bool asScanned = false;
  const ChunkEffect* effect = nullptr;  // the scan the merge took
  std::vector<ChunkMismatch> mismatches;
  size_t nextMismatch = 0;
  std::unique_ptr<char[]> output;  // kOutputRoom bytes and the padding
  size_t outputUsed = 0;
  std::vector<ConsoleEvent> events;
  int64_t writesQueued = 0;  // output pieces queued up to this chunk's last run, by count
  std::atomic<int> stage{kIdle};
};

struct ChunkPass {
  PassFiles& files;
  const format::Options& options;
  int64_t size = 0;
  std::vector<std::unique_ptr<Chunk>> chunks;
};

struct ChunkJob {
  ChunkPass* pass = nullptr;
  Chunk* chunk = nullptr;
};

// One line piece of a chunk's raw bytes, as the line reads take it.
struct RawLine {
  system::LinePiece piece;
  bool whole = false;
};

RawLine rawLineAt(const Chunk& chunk, size_t at, size_t end) {
  RawLine line;
  line.piece = system::findLinePiece(chunk.data.get() + at, end - at, true,
                                     system::kLineHeadCapacity, chunk.returnRunEnds);
  line.whole = line.piece.newline || (chunk.endsInput && at + line.piece.rawLength == end);
  return line;
}

// While it lives, the first carriage return of the line's line end reads as the line feed, as
// the line reads give it.
class LineFeedView {
 public:
  LineFeedView(char* text, const system::LinePiece& piece)
      : last(piece.carriageReturns > 0 ? text + piece.length - 1 : nullptr) {
    if (last != nullptr) *last = '\n';
  }
  ~LineFeedView() {
    if (last != nullptr) *last = '\r';
  }
  LineFeedView(const LineFeedView&) = delete;
  LineFeedView& operator=(const LineFeedView&) = delete;

 private:
  char* last;
};

// Reads raw bytes from `offset` into chunk.data from `into` on, up to `want` bytes in all;
// gives the count held, or -1 when a read failed.
int64_t readInto(const system::TextFile& input, Chunk& chunk, size_t into, size_t want,
                 int64_t offset) {
  size_t at = into;
  while (at < want) {
    int64_t got = system::readRawAt(input, chunk.data.get() + at, want - at,
                                    offset + static_cast<int64_t>(at));
    if (got < 0) return -1;
    if (got == 0) break;
    at += static_cast<size_t>(got);
  }
  return static_cast<int64_t>(at);
}

// Finds the chunk's lines: the first begins after the first line feed at or after the byte
// before its range (at its range for the first chunk), the last ends with the first line feed
// at or after the range's last byte, or at the end of the input (a Ctrl-Z ends it too).
void readChunk(const system::TextFile& input, Chunk& chunk) {
  chunk.dataOffset = chunk.first ? chunk.nominalStart : chunk.nominalStart - 1;
  size_t lastByte = static_cast<size_t>(chunk.nominalEnd - 1 - chunk.dataOffset);
  size_t want = lastByte + 1 + kFirstOverhang;
  chunk.held = 0;
  for (;;) {
    int64_t got = readInto(input, chunk, chunk.held, want, chunk.dataOffset);
    if (got < 0) {
      chunk.readFailed = true;
      return;
    }
    size_t before = chunk.held;
    chunk.held = static_cast<size_t>(got);
    std::memset(chunk.data.get() + chunk.held, 0, system::kPadding);
    const char* data = chunk.data.get();
    const void* stop = std::memchr(data + before, 0x1A, chunk.held - before);
    bool atInputEnd = stop != nullptr || chunk.held < want;
    if (stop != nullptr) chunk.held = static_cast<size_t>(static_cast<const char*>(stop) - data);
    size_t from = std::min(lastByte, chunk.held);
    const void* feed = std::memchr(data + from, '\n', chunk.held - from);
    if (feed != nullptr || atInputEnd) {
      chunk.end = feed != nullptr ? static_cast<size_t>(static_cast<const char*>(feed) - data) + 1
                                  : chunk.held;
      chunk.endsInput = atInputEnd && chunk.end == chunk.held;
      break;
    }
    if (want >= lastByte + 1 + kMostOverhang) {
      // The line crossing the range's end is too long for a chunk: the line loop takes it.
      chunk.end = lastByte;
      while (chunk.end > 0 && data[chunk.end - 1] != '\n')
        --chunk.end;
      chunk.handBack = true;
      break;
    }
    want = std::min(want * 2, lastByte + 1 + kMostOverhang);
  }
  chunk.begin = 0;
  if (!chunk.first) {
    const void* feed = std::memchr(chunk.data.get(), '\n', chunk.held);
    chunk.begin = feed != nullptr
                      ? static_cast<size_t>(static_cast<const char*>(feed) - chunk.data.get()) + 1
                      : chunk.held;
  }
  chunk.end = std::max(chunk.end, chunk.begin);
}

void noteStructures(void* context, int64_t line, format::StructureKind closes,
                    format::StructureKind opens) {
  static_cast<std::vector<StructureStep>*>(context)->push_back({line, closes, opens});
}

// Scans the chunk's lines from an empty state, inside a TEXT block or not, for what they do:
// the levels they sample, the figures they count, the structures they close and open.
void scanChunk(const format::Options& options, Chunk& chunk, bool inTextBlock) {
  ChunkEffect& effect = chunk.effects[inTextBlock];
  effect.state = format::FileState{};
  effect.state.inTextBlock = inTextBlock;
  effect.state.stats[format::kMinIndent] = std::numeric_limits<int64_t>::max();
  effect.state.stats[format::kMaxIndent] = kNoSample;
  effect.steps.clear();
  effect.placed.clear();
  effect.placedAll = true;
  effect.endsText = false;
  format::FindingSink sink{nullptr, &effect.steps, noteStructures};
  // Where the lines go does not change what they do: no prefix is worked out.
  format::Options plain = options;
  plain.indentOutput = false;
  size_t at = chunk.begin;
  while (at < chunk.end) {
    RawLine line = rawLineAt(chunk, at, chunk.end);
    if (!line.whole) {
      chunk.handBack = true;
      break;
    }
    char* text = chunk.data.get() + at;
    LineFeedView view(text, line.piece);
    bool inText = effect.state.inTextBlock;
    int64_t textEnds = effect.state.stats[format::kEndTexts];
    format::LineResult placed =
        format::formatLine(effect.state, plain, std::string_view(text, line.piece.length), sink);
    if (effect.placed.size() < kPlacedRoom) {
      effect.placed.push_back({static_cast<int32_t>(placed.level),
                               static_cast<uint32_t>(placed.contentStart), placed.written,
                               placed.verbatim});
    } else {
      effect.placedAll = false;
    }
    if (!inText && effect.state.stats[format::kEndTexts] > textEnds) effect.endsText = true;
    at += line.piece.rawLength;
  }
  chunk.scannedTo = at;
  chunk.scanned[inTextBlock] = true;
}

void scanJob(void* context) {
  auto* job = static_cast<ChunkJob*>(context);
  Chunk& chunk = *job->chunk;
  chunk.scanned = {};
  readChunk(job->pass->files.input, chunk);
  if (chunk.readFailed) {
    chunk.stage.store(kScanned, std::memory_order_release);
    return;
  }
  // A line that ends a TEXT block nobody opened here tells that the chunk likely starts in one.
  scanChunk(job->pass->options, chunk, false);
  if (chunk.effects[0].endsText) scanChunk(job->pass->options, chunk, true);
  chunk.stage.store(kScanned, std::memory_order_release);
}

// Appends the output line the core placed: its prefix, then its content, the line feed as CR LF
// unless the output keeps line feeds alone.
void appendLine(Chunk& chunk, std::string_view line, const format::LineResult& placed,
                bool lineFeedEnds) {
  // The usual short prefix in one fixed step, then the content over the spaces past it in
  // whole steps: the room and the chunk's bytes both have padding behind them.
  char* out = chunk.output.get() + chunk.outputUsed;
  std::memcpy(out, format::indentSpaces().data(), std::max(placed.prefix, system::kPadding));
  std::string_view content = line.substr(placed.contentStart);
  system::copyPadded(out + placed.prefix, content.data(), content.size());
  size_t length = placed.prefix + content.size();
  if (!lineFeedEnds && content.ends_with('\n')) {
    out[length - 1] = '\r';
    out[length++] = '\n';
  }
  chunk.outputUsed += length;
}

void noteMismatch(void* context, const format::Finding& found) {
  if (found.kind != format::Finding::Kind::Mismatch) return;
  auto* event = static_cast<ConsoleEvent*>(context);
  event->mismatch = true;
  event->finding = found;
}

// Places the run's next line: as the scan placed it, or by the core from the chunk's state; a
// mismatch of the line goes into `event`.
format::LineResult placeNext(const ChunkPass& pass, Chunk& chunk, std::string_view text,
                             ConsoleEvent& event) {
  if (!chunk.asScanned) {
    return format::formatLine(chunk.state, pass.options, text, {noteMismatch, &event});
  }
  if (chunk.nextMismatch < chunk.mismatches.size() &&
      chunk.mismatches[chunk.nextMismatch].line == chunk.runLine) {
    event.mismatch = true;
    event.finding = chunk.mismatches[chunk.nextMismatch++].finding;
  }
  const PlacedLine& line = chunk.effect->placed[chunk.runLine];
  format::LineResult placed;
  placed.written = line.written;
  placed.verbatim = line.verbatim;
  placed.contentStart = line.contentStart;
  if (!line.verbatim && pass.options.indentOutput) {
    placed.prefix = format::prefixLength(chunk.state.indentLevel + line.level,
                                         text.size() - line.contentStart, pass.options.indentWidth);
  }
  return placed;
}

// Formats the chunk's lines from runFrom on with its state and bar, into its output and console
// events, up to scannedTo or to the line that might overflow either.
void formatRun(const ChunkPass& pass, Chunk& chunk) {
  chunk.outputUsed = 0;
  chunk.events.clear();
  size_t at = chunk.runFrom;
  while (at < chunk.scannedTo) {
    RawLine line = rawLineAt(chunk, at, chunk.scannedTo);
    size_t length = line.piece.length;
    if (at > chunk.runFrom && (chunk.outputUsed + length + kLineGrowth > kOutputRoom ||
                               chunk.events.size() == kEventRoom)) {
      break;
    }
    char* text = chunk.data.get() + at;
    LineFeedView view(text, line.piece);
    std::string_view lineText(text, length);
    ConsoleEvent event;
    event.outputAt = chunk.outputUsed;
    int64_t position = chunk.dataOffset + static_cast<int64_t>(at + line.piece.rawLength);
    event.cells = takeDueCells(chunk.bar, position);
    format::LineResult placed = placeNext(pass, chunk, lineText, event);
    if (event.cells > 0 || event.mismatch) chunk.events.push_back(event);
    if (placed.written) appendLine(chunk, lineText, placed, pass.files.lineFeedEnds);
    at += line.piece.rawLength;
    ++chunk.runLine;
  }
  chunk.runTo = at;
}

void formatJob(void* context) {
  auto* job = static_cast<ChunkJob*>(context);
  formatRun(*job->pass, *job->chunk);
  job->chunk->stage.store(kFormatted, std::memory_order_release);
}

// The state at the chunk's end from the state at its start and what the chunk does; the
// mismatches go into `mismatches`, up to a run's console events.
void mergeChunk(format::FileState& state, const ChunkEffect& done,
                std::vector<ChunkMismatch>& mismatches) {
  const format::FileState& effect = done.state;
  int64_t firstLine = state.lineNumber;
  if (effect.stats[format::kMaxIndent] != kNoSample) {
    state.stats[format::kMaxIndent] = std::max(
        state.stats[format::kMaxIndent], state.indentLevel + effect.stats[format::kMaxIndent]);
    state.stats[format::kMinIndent] = std::min(
        state.stats[format::kMinIndent], state.indentLevel + effect.stats[format::kMinIndent]);
  }
  for (size_t stat = 0; stat < format::kStatCount; ++stat) {
    if (stat != format::kMinIndent && stat != format::kMaxIndent) {
      state.stats.value[stat] += effect.stats.value[stat];
    }
  }
  for (const StructureStep& step : done.steps) {
    int64_t line = firstLine + step.line;
    format::Mismatch found;
    if (step.closes != format::StructureKind::None) {
      found = format::popStructure(state.nesting, step.closes, line);
    }
    if (found.closer != format::StructureKind::None) {
      state.mismatchSeen = true;
      if (mismatches.size() <= kEventRoom) {
        mismatches.push_back({static_cast<size_t>(step.line - 1),
                              {format::Finding::Kind::Mismatch,
                               found.closer,
                               found.line,
                               found.opener,
                               found.openedAt,
                               0,
                               {},
                               {},
                               {}}});
      }
    }
    if (step.opens != format::StructureKind::None) {
      format::pushStructure(state.nesting, step.opens, line);
    }
  }
  state.lineNumber += effect.lineNumber;
  state.indentLevel += effect.indentLevel;
  state.inTextBlock = effect.inTextBlock;
}

struct Pipeline;

// A piece of a run's output on its way to the file.
struct WritePiece {
  Pipeline* line = nullptr;
  const char* data = nullptr;
  size_t length = 0;
  int64_t at = 0;  // its output position
};

// Output pieces queued and not yet written, at most.
constexpr size_t kPieceRoom = 256;

// The pipeline over the chunks: scans handed out ahead, merges and formatting in order, writing
// in order. Slot i % chunks.size() holds chunk i.
struct Pipeline {
  ChunkPass& pass;
  system::Workers& workers;
  std::vector<ChunkJob> jobs;
  int64_t base = 0;         // where the first chunk's range begins
  int64_t handed = 0;       // chunks handed out to be scanned
  int64_t merged = 0;       // chunks merged and handed out to be formatted
  int64_t written = 0;      // chunks whose every run is written
  bool lastHanded = false;  // no chunk past the last one handed out holds lines
  bool lastMerged = false;  // nothing past the last merged chunk is formatted here
  int64_t mergedEnd = 0;    // file offset where the lines after the last merged chunk begin
  format::FileState mergedState{};
  int64_t writtenEnd = 0;  // file offset after the last line written
  format::FileState writtenState{};
  ProgressBar writtenBar{};
  bool handBack = false;
  // The output, written on the workers' lane in pieces that no block boundary of the output
  // file cuts: a failed write is then known by the block it was to end, as line by line.
  std::vector<WritePiece> pieces = std::vector<WritePiece>(kPieceRoom);
  int64_t piecesQueued = 0;
  int64_t outputAt = 0;  // output position of the next byte queued
  std::atomic<int64_t> piecesWritten{0};
  std::atomic<int64_t> failedAt{-1};  // output position of the piece whose write failed

  Chunk& slot(int64_t index) {
    return *pass.chunks[static_cast<size_t>(index) % pass.chunks.size()];
  }
  void hand(int64_t index, void (*run)(void*)) {
    ChunkJob& job = jobs[static_cast<size_t>(index) % jobs.size()];
    job = {&pass, &slot(index)};
    system::handOver(workers, {run, &job});
  }
};

// Waits for the workers until `ready` holds.
template <typename Ready>
void waitUntil(Pipeline& line, Ready ready) {
  for (;;) {
    uint64_t finished = system::jobsFinished(line.workers);
    if (ready()) return;
    system::waitForJobs(line.workers, finished);
  }
}

void writePiece(void* context) {
  auto* piece = static_cast<WritePiece*>(context);
  Pipeline& line = *piece->line;
  if (line.failedAt.load(std::memory_order_relaxed) < 0 &&
      !system::writeBytes(line.pass.files.output.file, piece->data, piece->length)) {
    line.failedAt.store(piece->at, std::memory_order_relaxed);
  }
  line.piecesWritten.fetch_add(1, std::memory_order_release);
}

// Queues bytes of a run's output, cut where the output file's blocks end.
void queueOutput(Pipeline& line, const char* data, size_t length) {
  constexpr auto kBlock = static_cast<int64_t>(system::kFileBlockSize);
  while (length > 0) {
    size_t take = std::min(length, static_cast<size_t>(kBlock - line.outputAt % kBlock));
    waitUntil(line, [&] {
      return line.piecesQueued - line.piecesWritten.load(std::memory_order_acquire) <
             static_cast<int64_t>(kPieceRoom);
    });
    WritePiece& piece = line.pieces[static_cast<size_t>(line.piecesQueued) % kPieceRoom];
    piece = {&line, data, take, line.outputAt};
    system::handOverInOrder(line.workers, {writePiece, &piece});
    ++line.piecesQueued;
    line.outputAt += static_cast<int64_t>(take);
    data += take;
    length -= take;
  }
}

// Waits until every queued piece is written; true when none failed before output position
// `at`: a line starting there is still shown as line by line (the failed write is that of the
// block ended by a later byte, or by this line's first byte).
bool writtenBefore(Pipeline& line, int64_t at) {
  waitUntil(line, [&] {
    return line.piecesWritten.load(std::memory_order_acquire) == line.piecesQueued;
  });
  int64_t failed = line.failedAt.load(std::memory_order_relaxed);
  return failed < 0 || at <= failed;
}

// Queues a run's output and shows its console text in the order of its lines, answering the
// break key between them; gives kExitOk or the code that ends the run.
ExitCode writeRun(Pipeline& line, Chunk& chunk) {
  // A write known to have failed in a block that ends before this run: no line of it is shown.
  int64_t failed = line.failedAt.load(std::memory_order_relaxed);
  if (failed >= 0 && failed < line.outputAt) return kExitOutputWrite;
  size_t written = 0;
  for (const ConsoleEvent& event : chunk.events) {
    queueOutput(line, chunk.output.get() + written, event.outputAt - written);
    written = event.outputAt;
    if (!writtenBefore(line, line.outputAt)) return kExitOutputWrite;
    system::pollBreak();
    if (system::consoleMuted()) return kExitAborted;
    drawCells(event.cells);
    if (event.mismatch) showMismatch(event.finding);
    if (system::consoleMuted()) return kExitAborted;
  }
  queueOutput(line, chunk.output.get() + written, chunk.outputUsed - written);
  chunk.writesQueued = line.piecesQueued;
  system::pollBreak();
  return system::consoleMuted() ? kExitAborted : kExitOk;
}

// True once the pieces of the chunk's last run are written, so that its room can be reused.
bool roomFree(Pipeline& line, const Chunk& chunk) {
  return line.piecesWritten.load(std::memory_order_acquire) >= chunk.writesQueued;
}

void handOutScans(Pipeline& line) {
  int64_t room = static_cast<int64_t>(line.pass.chunks.size());
  while (!line.lastHanded && line.handed < line.written + room) {
    Chunk& chunk = line.slot(line.handed);
    chunk.nominalStart = line.base + line.handed * kChunkBytes;
    chunk.nominalEnd = chunk.nominalStart + kChunkBytes;
    chunk.first = line.handed == 0;
    chunk.readFailed = false;
    chunk.endsInput = false;
    chunk.handBack = false;
    chunk.stage.store(kIdle, std::memory_order_relaxed);
    if (chunk.nominalStart >= line.pass.size) line.lastHanded = true;
    line.hand(line.handed++, scanJob);
  }
}

// Merges the next scanned chunk and hands it out to be formatted; false when there is none.
bool mergeNext(Pipeline& line) {
  if (line.lastMerged || line.merged == line.handed) return false;
  Chunk& chunk = line.slot(line.merged);
  if (chunk.stage.load(std::memory_order_acquire) != kScanned || !roomFree(line, chunk)) {
    return false;
  }
  bool fits =
      !chunk.readFailed && chunk.dataOffset + static_cast<int64_t>(chunk.begin) == line.mergedEnd;
  if (!fits) {
    line.lastMerged = true;
    line.handBack = true;
    return true;
  }
  bool inText = line.mergedState.inTextBlock;
  if (!chunk.scanned[inText]) scanChunk(line.pass.options, chunk, inText);
  chunk.state = line.mergedState;
  chunk.bar = progressAt(line.pass.size, line.mergedEnd);
  chunk.runFrom = chunk.begin;
  chunk.runLine = 0;
  chunk.effect = &chunk.effects[inText];
  chunk.mismatches.clear();
  chunk.nextMismatch = 0;
  mergeChunk(line.mergedState, *chunk.effect, chunk.mismatches);
  chunk.endState = line.mergedState;
  // Placed again by the core where the scan kept too few lines or the merge too few mismatches.
  chunk.asScanned = chunk.effect->placedAll && chunk.mismatches.size() <= kEventRoom;
  line.mergedEnd = chunk.dataOffset + static_cast<int64_t>(chunk.scannedTo);
  if (chunk.handBack || chunk.endsInput) {
    line.lastMerged = true;
    line.handBack = chunk.handBack;
  } else if (line.lastHanded && line.merged + 1 == line.handed) {
    // The input grew past the size it had when opened: the line loop takes the rest.
    line.lastMerged = true;
    line.handBack = true;
  }
  line.hand(line.merged++, formatJob);
  return true;
}

// Writes the oldest formatted run; a chunk whose lines are not all formatted yet goes on with a
// further run. Gives kExitOk, with `progress` set when a run was written.
ExitCode writeNext(Pipeline& line, bool& progress) {
  if (line.written == line.merged) return kExitOk;
  Chunk& chunk = line.slot(line.written);
  if (chunk.stage.load(std::memory_order_acquire) != kFormatted) return kExitOk;
  progress = true;
  ExitCode code = writeRun(line, chunk);
  if (code != kExitOk) return code;
  line.writtenEnd = chunk.dataOffset + static_cast<int64_t>(chunk.runTo);
  line.writtenState = chunk.endState;
  line.writtenBar = chunk.bar;
  if (chunk.runTo < chunk.scannedTo) {
    waitUntil(line, [&] { return roomFree(line, chunk); });
    chunk.runFrom = chunk.runTo;
    chunk.stage.store(kScanned, std::memory_order_relaxed);
    line.hand(line.written, formatJob);
    return kExitOk;
  }
  ++line.written;
  return kExitOk;
}

ExitCode runPipeline(Pipeline& line) {
  for (;;) {
    uint64_t finished = system::jobsFinished(line.workers);
    handOutScans(line);
    bool progress = false;
    while (mergeNext(line))
      progress = true;
    ExitCode code = writeNext(line, progress);
    if (code != kExitOk) return code;
    if (line.lastMerged && line.written == line.merged) {
      return writtenBefore(line, line.outputAt + 1) ? kExitOk : kExitOutputWrite;
    }
    if (!progress) system::waitForJobs(line.workers, finished);
  }
}

// True when the read of a chunk failed, the one handed back at or one read ahead of it; the
// workers are stopped.
bool anyReadFailed(const ChunkPass& pass) {
  return std::any_of(pass.chunks.begin(), pass.chunks.end(),
                     [](const std::unique_ptr<Chunk>& chunk) { return chunk->readFailed; });
}

int64_t workerCount(const PassFiles& files) {
  return std::max<int64_t>(1, std::min<int64_t>(files.jobs, 64));
}

}  // namespace

bool chunksPay(const PassFiles& files, const ProgressBar& bar, const format::Options& options) {
  return files.jobs > 1 && options.dialect == format::Dialect::Classic && !files.lineEndToSettle &&
         system::writePosition(files.output.file) > 0 &&
         bar.size - system::filePosition(files.input) >= kChunkedRest;
}

ExitCode formatInChunks(PassFiles& files, ProgressBar& bar, format::FileState& state,
                        const format::Options& options, ChunksEnd& end) {
  int64_t workers = workerCount(files);
  ChunkPass pass{files, options, bar.size, {}};
  for (int64_t i = 0; i < 2 * workers + 2; ++i) {
    auto chunk = std::make_unique<Chunk>();
    // Left as they come: only what is read or built in them is ever looked at.
    chunk->data.reset(new char[kDataRoom + system::kPadding]);
    chunk->output.reset(new char[kOutputRoom + system::kPadding]);
    for (ChunkEffect& effect : chunk->effects)
      effect.steps.reserve(4096);
    chunk->events.reserve(kEventRoom);
    chunk->returnRunEnds = files.input.returnRunEnds;
    pass.chunks.push_back(std::move(chunk));
  }
  system::Workers* team = system::startWorkers(workers);
  Pipeline line{pass, *team, std::vector<ChunkJob>(pass.chunks.size())};
  line.base = system::filePosition(files.input);
  line.mergedEnd = line.base;
  line.mergedState = state;
  line.writtenEnd = line.base;
  line.writtenState = state;
  line.writtenBar = bar;
  line.outputAt = system::writePosition(files.output.file);
  ExitCode code = runPipeline(line);
  system::stopWorkers(team);
  if (code != kExitOk) return code;
  state = line.writtenState;
  bar = line.writtenBar;
  end = !line.handBack        ? ChunksEnd::Done
        : anyReadFailed(pass) ? ChunksEnd::ReadFailed
                              : ChunksEnd::HandedBack;
  if (line.handBack && !system::seekLines(files.input, line.writtenEnd)) return kExitInputRead;
  return kExitOk;
}

}  // namespace zarvel::app
