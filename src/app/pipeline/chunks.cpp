#include "app/pipeline/chunks.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "format/chunk_scan.h"
#include "format/line.h"
#include "format/line_facts.h"
#include "format/output_line.h"
#include "system/console.h"
#include "system/text_lines.h"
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
constexpr size_t kOutputRoom = kChunkBytes + kChunkBytes / 2 + system::kLineHeadCapacity + 512;
// The most output one line can take beyond its own length: its prefix and a carriage return.
constexpr size_t kLineGrowth = 260;
// Console events of one run; a line gives at most one.
constexpr size_t kEventRoom = 4096;

// What one line of a run shows, behind the run's first `outputAt` bytes.
struct ConsoleEvent {
  size_t outputAt = 0;
  ChunkEvent shown;
};

enum Stage : int { kIdle, kScanned, kFormatted };

// The bar of lines that move none.
constexpr ProgressBar kNoBar{0, kBarCells, std::numeric_limits<int64_t>::max()};

// Lines whose placing one scan keeps; the lines of a chunk with more are placed again by the
// core when it is formatted.
constexpr size_t kPlacedRoom = 32 * 1024;

// A line of a chunk as its first scan found it, for the scans and runs after it: its raw
// length, and the carriage returns of its line end or, in the top bit, that it is longer than
// the line head.
struct KnownLine {
  uint32_t rawLength = 0;
  uint32_t returns = 0;
};

constexpr uint32_t kBeyondHead = 0x80000000U;

// One chunk on its way: read and scanned, merged, formatted, written.
struct Chunk {
  // Set before the scan.
  int64_t nominalStart = 0;
  int64_t nominalEnd = 0;
  bool first = false;  // the range begins at the start of a line
  bool held = false;   // data holds the chunk's bytes already: only its lines are scanned again
  // The scan: raw bytes data[0, held) from file offset dataOffset; the chunk's lines lie in
  // [begin, scannedTo), and from scannedTo on the lines are the line loop's (at `end`, the
  // next chunk's) when `handBack` is set.
  std::unique_ptr<char[]> data;  // kDataRoom bytes and the padding
  size_t heldBytes = 0;
  int64_t dataOffset = 0;
  size_t begin = 0;
  size_t end = 0;
  size_t scannedTo = 0;
  bool readFailed = false;
  bool endsInput = false;
  bool handBack = false;
  bool crossesTooLong = false;  // the line that crosses the range's end is too long for it
  // The first lines from `begin` on as the first scan found them, up to kPlacedRoom of them;
  // those past are found again where they are needed.
  std::vector<KnownLine> lines;
  bool linesKnown = false;
  // What the lines do from an empty state with no levels sampled, by where the chunk begins
  // (format::RunEntry); scanned says which are known.
  std::array<format::RunEffect, format::kRunEntries> effects;
  std::array<bool, format::kRunEntries> scanned{};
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
  const format::RunEffect* effect = nullptr;  // the scan the merge took
  std::vector<format::RunFinding> mismatches;
  size_t nextMismatch = 0;
  std::unique_ptr<char[]> output;  // kOutputRoom bytes and the padding
  size_t outputUsed = 0;
  std::vector<ConsoleEvent> events;
  int64_t writesQueued = 0;  // output pieces queued up to this chunk's last run, by count
  std::atomic<int> stage{kIdle};
};

struct ChunkPass {
  ChunkIo io;
  const format::Options& options;
  std::vector<std::unique_ptr<Chunk>> chunks;
};

struct ChunkJob {
  ChunkPass* pass = nullptr;
  Chunk* chunk = nullptr;
};

// One line of a chunk's raw bytes: `length` characters (CR LF counted as one) out of
// `rawLength` bytes. A line longer than the line head is taken whole when the chunk holds it
// all (`beyondHead`); else it is not `whole`, and the line loop takes it.
struct RawLine {
  size_t rawLength = 0;
  size_t length = 0;
  size_t carriageReturns = 0;  // those of its line end
  bool whole = false;
  bool beyondHead = false;
};

// The line at `at` of the chunk's lines up to `end`; `endsLines` says that the last of them may
// end without a line feed.
RawLine rawLineAt(const ChunkPass& pass, const Chunk& chunk, size_t at, size_t end,
                  bool endsLines) {
  const char* text = chunk.data.get() + at;
  // Without a line head every line the chunk holds is one piece.
  size_t capacity = pass.io.lineHead ? system::kLineHeadCapacity : kDataRoom;
  system::LinePiece piece =
      system::findLinePiece(text, end - at, true, capacity, pass.io.returnRunEnds);
  RawLine line{piece.rawLength, piece.length, piece.carriageReturns, piece.newline, false};
  if (piece.newline || at + piece.rawLength == end) {
    line.whole = piece.newline || endsLines;
    return line;
  }
  // The head is full: the line goes on to its line feed, or to the end of the input.
  size_t from = piece.rawLength;
  const void* feed = std::memchr(text + from, '\n', end - at - from);
  line.beyondHead = true;
  if (feed != nullptr) {
    line.rawLength = static_cast<size_t>(static_cast<const char*>(feed) - text) + 1;
    line.length = line.rawLength;
    // Its line end after a carriage return is taken as the line loop's pieces take it.
    line.whole = text[line.rawLength - 2] != '\r';
  } else {
    line.rawLength = line.length = end - at;
    line.whole = endsLines;
  }
  return line;
}

// Line `index` of the chunk, at `at`, as rawLineAt gives it, from the lines the first scan
// found where it holds the line.
RawLine chunkLineAt(const ChunkPass& pass, const Chunk& chunk, size_t index, size_t at, size_t end,
                    bool endsLines) {
  if (!chunk.linesKnown || index >= chunk.lines.size()) {
    return rawLineAt(pass, chunk, at, end, endsLines);
  }
  KnownLine known = chunk.lines[index];
  size_t returns = known.returns & ~kBeyondHead;
  return {known.rawLength, known.rawLength - returns, returns, true,
          (known.returns & kBeyondHead) != 0};
}

// While it lives, the line's carriage return before its line feed reads as the line feed, as
// the line reads give it.
class LineFeedView {
 public:
  LineFeedView(char* text, const RawLine& line)
      : last(line.carriageReturns > 0 ? text + line.length - 1 : nullptr) {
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

// A line as the core takes it: whole, or for a line longer than the line head, its head and
// the facts of all of it, gathered from its raw bytes as the line loop gathers them.
format::LineText lineTextOf(const char* text, const RawLine& line, format::LineFacts& facts) {
  if (!line.beyondHead) return format::LineText(std::string_view(text, line.length));
  std::string_view head(text, system::kLineHeadCapacity);
  facts = format::LineFacts{};
  format::scanLine(facts, head);
  format::scanLine(facts, std::string_view(text + head.size(), line.rawLength - head.size()));
  format::endLineScan(facts);
  format::LineText whole(head, false, true);
  whole.facts = &facts;
  return whole;
}

// Reads raw bytes from `offset` into chunk.data from `into` on, up to `want` bytes in all;
// gives the count held, or -1 when a read failed.
int64_t readInto(const ChunkIo& input, Chunk& chunk, size_t into, size_t want, int64_t offset) {
  size_t at = into;
  while (at < want) {
    int64_t got = input.readAt(input.context, chunk.data.get() + at, want - at,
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
void readChunk(const ChunkIo& input, Chunk& chunk) {
  chunk.dataOffset = chunk.first ? chunk.nominalStart : chunk.nominalStart - 1;
  size_t lastByte = static_cast<size_t>(chunk.nominalEnd - 1 - chunk.dataOffset);
  size_t want = lastByte + 1 + kFirstOverhang;
  chunk.heldBytes = 0;
  for (;;) {
    int64_t got = readInto(input, chunk, chunk.heldBytes, want, chunk.dataOffset);
    if (got < 0) {
      chunk.readFailed = true;
      return;
    }
    size_t before = chunk.heldBytes;
    chunk.heldBytes = static_cast<size_t>(got);
    std::memset(chunk.data.get() + chunk.heldBytes, 0, system::kPadding);
    const char* data = chunk.data.get();
    const void* stop = std::memchr(data + before, system::kCtrlZ, chunk.heldBytes - before);
    bool atInputEnd = stop != nullptr || chunk.heldBytes < want;
    if (stop != nullptr)
      chunk.heldBytes = static_cast<size_t>(static_cast<const char*>(stop) - data);
    size_t from = std::min(lastByte, chunk.heldBytes);
    const void* feed = std::memchr(data + from, '\n', chunk.heldBytes - from);
    if (feed != nullptr || atInputEnd) {
      chunk.end = feed != nullptr ? static_cast<size_t>(static_cast<const char*>(feed) - data) + 1
                                  : chunk.heldBytes;
      chunk.endsInput = atInputEnd && chunk.end == chunk.heldBytes;
      break;
    }
    if (want >= lastByte + 1 + kMostOverhang) {
      // The line crossing the range's end is too long for a chunk: the line loop takes it.
      chunk.end = lastByte;
      while (chunk.end > 0 && data[chunk.end - 1] != '\n')
        --chunk.end;
      chunk.crossesTooLong = true;
      break;
    }
    want = std::min(want * 2, lastByte + 1 + kMostOverhang);
  }
  chunk.begin = 0;
  if (!chunk.first) {
    const void* feed = std::memchr(chunk.data.get(), '\n', chunk.heldBytes);
    chunk.begin = feed != nullptr
                      ? static_cast<size_t>(static_cast<const char*>(feed) - chunk.data.get()) + 1
                      : chunk.heldBytes;
  }
  chunk.end = std::max(chunk.end, chunk.begin);
}

// Scans the chunk's lines from an empty state, beginning at `entry`, for what they do.
void scanChunk(const ChunkPass& pass, Chunk& chunk, format::RunEntry entry) {
  format::RunEffect& effect = chunk.effects[static_cast<size_t>(entry)];
  format::beginRun(effect, entry, kPlacedRoom);
  chunk.handBack = chunk.crossesTooLong;
  bool record = !chunk.linesKnown;
  if (record) chunk.lines.clear();
  size_t at = chunk.begin;
  for (size_t index = 0; at < chunk.end; ++index) {
    RawLine line = chunkLineAt(pass, chunk, index, at, chunk.end, chunk.endsInput);
    if (!line.whole) {
      chunk.handBack = true;
      break;
    }
    if (record && chunk.lines.size() < kPlacedRoom) {
      chunk.lines.push_back(
          {static_cast<uint32_t>(line.rawLength),
           static_cast<uint32_t>(line.carriageReturns) | (line.beyondHead ? kBeyondHead : 0U)});
    }
    char* text = chunk.data.get() + at;
    format::LineFacts facts;
    format::LineText lineText = lineTextOf(text, line, facts);
    LineFeedView view(text, line);
    format::scanRunLine(effect, pass.options, lineText);
    at += line.rawLength;
  }
  chunk.scannedTo = at;
  chunk.scanned[static_cast<size_t>(entry)] = true;
  chunk.linesKnown = true;
}

void scanJob(void* context) {
  auto* job = static_cast<ChunkJob*>(context);
  Chunk& chunk = *job->chunk;
  chunk.scanned = {};
  chunk.linesKnown = false;
  if (!chunk.held) readChunk(job->pass->io, chunk);
  if (chunk.readFailed) {
    chunk.stage.store(kScanned, std::memory_order_release);
    return;
  }
  // A line that ends a TEXT block or a region left alone nobody opened here tells that the chunk
  // likely starts in one; the merge scans a chunk again that begins otherwise.
  scanChunk(*job->pass, chunk, format::RunEntry::Code);
  format::RunEntry likely = format::likelyEntry(chunk.effects[0]);
  if (likely != format::RunEntry::Code) scanChunk(*job->pass, chunk, likely);
  chunk.stage.store(kScanned, std::memory_order_release);
}

// Appends the output line the core placed: its prefix, then its content, the line feed as CR LF
// unless the output keeps line feeds alone, or with kept line ends after the line's own
// `returns` carriage returns.
void appendLine(Chunk& chunk, std::string_view line, const format::LineResult& placed,
                const ChunkIo& io, size_t returns) {
  // The usual short prefix in one fixed step, then the content over the spaces past it in
  // whole steps: the room and the chunk's bytes both have padding behind them.
  char* out = chunk.output.get() + chunk.outputUsed;
  std::memcpy(out, format::indentSpaces().data(), std::max(placed.prefix, system::kPadding));
  std::string_view content = line.substr(placed.contentStart);
  system::copyPadded(out + placed.prefix, content.data(), content.size());
  size_t length = placed.prefix + content.size();
  if (content.ends_with('\n')) {
    size_t cr = io.keepLineEnds ? returns : io.lineFeedEnds ? 0 : 1;
    std::memset(out + length - 1, '\r', cr);
    length += cr;
    out[length - 1] = '\n';
  }
  chunk.outputUsed += length;
}

// Where the core tells of a line's findings when it places the line again.
struct EventSink {
  ConsoleEvent* event = nullptr;
  bool nothingOpen = false;
};

void noteFinding(void* context, const format::Finding& found) {
  auto* sink = static_cast<EventSink*>(context);
  bool shown = found.kind == format::Finding::Kind::Mismatch ||
               (sink->nothingOpen && found.kind == format::Finding::Kind::NothingOpen);
  if (!shown) return;
  sink->event->shown.found = true;
  sink->event->shown.finding = found;
}

// Places the run's next line: as the scan placed it, or by the core from the chunk's state; a
// mismatch of the line goes into `event`.
format::LineResult placeNext(const ChunkPass& pass, Chunk& chunk, const format::LineText& text,
                             size_t length, ConsoleEvent& event) {
  if (!chunk.asScanned) {
    EventSink sink{&event, pass.io.nothingOpen};
    return format::formatLine(chunk.state, pass.options, text, {noteFinding, &sink});
  }
  if (chunk.nextMismatch < chunk.mismatches.size() &&
      chunk.mismatches[chunk.nextMismatch].line == chunk.runLine) {
    event.shown.found = true;
    event.shown.finding = chunk.mismatches[chunk.nextMismatch++].finding;
  }
  return format::placeScanned(chunk.state.indentLevel, chunk.effect->placed[chunk.runLine], length,
                              pass.options);
}

// Formats the chunk's lines from runFrom on with its state and bar, into its output and console
// events, up to scannedTo or to the line that might overflow either.
void formatRun(const ChunkPass& pass, Chunk& chunk) {
  chunk.outputUsed = 0;
  chunk.events.clear();
  size_t at = chunk.runFrom;
  while (at < chunk.scannedTo) {
    RawLine line = chunkLineAt(pass, chunk, chunk.runLine, at, chunk.scannedTo, true);
    size_t length = line.length;
    // A kept line end may be a run of carriage returns: the line takes its raw length then.
    size_t room = pass.io.keepLineEnds ? line.rawLength : length;
    if (at > chunk.runFrom && (chunk.outputUsed + room + kLineGrowth > kOutputRoom ||
                               chunk.events.size() == kEventRoom)) {
      break;
    }
    char* text = chunk.data.get() + at;
    // The facts of a long line are gathered only where the core places it again.
    format::LineFacts facts;
    format::LineText lineText = chunk.asScanned ? format::LineText(std::string_view(text, length))
                                                : lineTextOf(text, line, facts);
    LineFeedView view(text, line);
    ConsoleEvent event;
    event.outputAt = chunk.outputUsed;
    int64_t position = chunk.dataOffset + static_cast<int64_t>(at + line.rawLength);
    event.shown.cells = markDueCells(chunk.bar, position);
    format::LineResult placed = placeNext(pass, chunk, lineText, length, event);
    if (event.shown.cells > 0 || event.shown.found) chunk.events.push_back(event);
    if (placed.written) {
      appendLine(chunk, std::string_view(text, length), placed, pass.io, line.carriageReturns);
    }
    at += line.rawLength;
    ++chunk.runLine;
  }
  chunk.runTo = at;
}

void formatJob(void* context) {
  auto* job = static_cast<ChunkJob*>(context);
  formatRun(*job->pass, *job->chunk);
  job->chunk->stage.store(kFormatted, std::memory_order_release);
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
  int64_t nextStart = 0;    // where the range of the next chunk handed out begins
  bool nextFirst = true;    // it begins at the start of a line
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
  bool resumable = false;  // handed back at a line too long for a chunk: can be taken up after it
  bool writeHere = false;  // the run being written is the last: its pieces may be written here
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
  if (line.failedAt.load(std::memory_order_relaxed) < 0) {
    int64_t failed =
        line.pass.io.write(line.pass.io.context, piece->data, piece->length, piece->at);
    if (failed >= 0) line.failedAt.store(failed, std::memory_order_relaxed);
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
    // The last run before the pass ends or hands back is written here once the lane is idle:
    // no one waits for a worker to wake.
    bool here =
        line.writeHere && line.piecesWritten.load(std::memory_order_acquire) == line.piecesQueued;
    ++line.piecesQueued;
    if (here) {
      writePiece(&piece);
    } else {
      system::handOverInOrder(line.workers, {writePiece, &piece});
    }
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
    if (system::abortRequested()) return kExitAborted;
    line.pass.io.show(line.pass.io.context, event.shown);
    if (system::abortRequested()) return kExitAborted;
  }
  queueOutput(line, chunk.output.get() + written, chunk.outputUsed - written);
  chunk.writesQueued = line.piecesQueued;
  system::pollBreak();
  return system::abortRequested() ? kExitAborted : kExitOk;
}

// True once the pieces of the chunk's last run are written, so that its room can be reused.
bool roomFree(Pipeline& line, const Chunk& chunk) {
  return line.piecesWritten.load(std::memory_order_acquire) >= chunk.writesQueued;
}

void handOutScans(Pipeline& line) {
  int64_t room = static_cast<int64_t>(line.pass.chunks.size());
  // Past a chunk that hands back nothing is scanned: what lies ahead waits for the line loop.
  while (!line.lastHanded && !line.lastMerged && line.handed < line.written + room) {
    Chunk& chunk = line.slot(line.handed);
    chunk.nominalStart = line.nextStart;
    chunk.nominalEnd = chunk.nominalStart + kChunkBytes;
    chunk.first = line.nextFirst;
    line.nextStart = chunk.nominalEnd;
    line.nextFirst = false;
    chunk.held = false;
    chunk.readFailed = false;
    chunk.endsInput = false;
    chunk.handBack = false;
    chunk.crossesTooLong = false;
    chunk.stage.store(kIdle, std::memory_order_relaxed);
    if (chunk.nominalStart >= line.pass.io.size) line.lastHanded = true;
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
  format::RunEntry entry = format::entryOf(line.mergedState);
  auto index = static_cast<size_t>(entry);
  if (!chunk.scanned[index]) scanChunk(line.pass, chunk, entry);
  chunk.state = line.mergedState;
  chunk.bar = line.pass.io.bar ? progressAt(line.pass.io.size, line.mergedEnd) : kNoBar;
  chunk.runFrom = chunk.begin;
  chunk.runLine = 0;
  chunk.effect = &chunk.effects[index];
  chunk.mismatches.clear();
  chunk.nextMismatch = 0;
  bool allHeld = format::mergeRun(line.mergedState, *chunk.effect,
                                  {&chunk.mismatches, line.pass.io.nothingOpen, kEventRoom});
  chunk.endState = line.mergedState;
  // Placed again by the core where the scan kept too few lines or the merge too few mismatches.
  chunk.asScanned = chunk.effect->placedAll && allHeld;
  line.mergedEnd = chunk.dataOffset + static_cast<int64_t>(chunk.scannedTo);
  if (chunk.handBack || chunk.endsInput) {
    line.lastMerged = true;
    line.handBack = chunk.handBack;
    line.resumable = chunk.handBack;
  } else if (line.lastHanded && line.merged + 1 == line.handed) {
    // The input grew past the size it had when opened: the line loop takes the rest.
    line.lastMerged = true;
    line.handBack = true;
  }
  // The last chunk is formatted here: nothing is left to do beside it.
  if (line.lastMerged) {
    ChunkJob& job = line.jobs[static_cast<size_t>(line.merged++) % line.jobs.size()];
    job = {&line.pass, &chunk};
    formatJob(&job);
  } else {
    line.hand(line.merged++, formatJob);
  }
  return true;
}

// Writes the oldest formatted run; a chunk whose lines are not all formatted yet goes on with a
// further run. Gives kExitOk, with `progress` set when a run was written.
ExitCode writeNext(Pipeline& line, bool& progress) {
  if (line.written == line.merged) return kExitOk;
  Chunk& chunk = line.slot(line.written);
  if (chunk.stage.load(std::memory_order_acquire) != kFormatted) return kExitOk;
  progress = true;
  line.writeHere = line.lastMerged && line.written + 1 == line.merged;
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

// True when the read of a chunk failed, the one handed back at or one read ahead of it, once
// the workers are stopped.
bool anyReadFailed(const ChunkPass& pass) {
  return std::any_of(pass.chunks.begin(), pass.chunks.end(),
                     [](const std::unique_ptr<Chunk>& chunk) { return chunk->readFailed; });
}

int64_t workerCount(const ChunkIo& io) {
  return std::max<int64_t>(1, std::min<int64_t>(io.jobs, 64));
}

// The most memory a chunk can come to hold on any input: its raw bytes, its output room, the
// lines its scan found, the placing of up to three scans (from the start of code, the likely
// entry and the merge's) and its console events with the merge's findings.
constexpr size_t kChunkFootprint =
    kDataRoom + kOutputRoom + kPlacedRoom * (sizeof(KnownLine) + 3 * sizeof(format::ScannedLine)) +
    kEventRoom * (sizeof(ConsoleEvent) + sizeof(format::RunFinding));

// What all chunks together may hold, so that a run stays well under 48 MiB on any input.
constexpr size_t kChunksMemory = 40 << 20;

// Chunks of a pass: two for each worker and two more, as many as the memory allows, never
// fewer than four.
int64_t chunkCount(int64_t workers) {
  constexpr auto kMost = static_cast<int64_t>(kChunksMemory / kChunkFootprint);
  return std::max<int64_t>(4, std::min(2 * workers + 2, kMost));
}

/*
** resumeAt: readies the pipeline to go on at file offset `at`, the start of a line. After the
** line too long for a chunk that the line loop took, the chunks scanned ahead are kept: the one
** that handed back is scanned again from `at` when lines of it are left, else those whose range
** lies inside the long line are passed over, and the next one begins at `at`.
*/
void resumeAt(Pipeline& line, int64_t at) {
  line.lastMerged = false;
  line.handBack = false;
  line.resumable = false;
  if (line.merged == 0) {
    line.nextStart = at;
    line.nextFirst = true;
    return;
  }
  Chunk& last = line.slot(line.merged - 1);
  if (at < last.dataOffset + static_cast<int64_t>(last.end)) {
    last.begin = static_cast<size_t>(at - last.dataOffset);
    last.held = true;
    last.stage.store(kIdle, std::memory_order_relaxed);
    --line.merged;
    --line.written;
    line.hand(line.merged, scanJob);
    return;
  }
  while (line.merged < line.handed) {
    Chunk& next = line.slot(line.merged);
    waitUntil(line, [&] { return next.stage.load(std::memory_order_acquire) != kIdle; });
    if (next.nominalEnd > at) return;
    ++line.merged;
    ++line.written;
  }
  line.nextStart = at;
  line.nextFirst = true;
}

}  // namespace

// The pipeline of one input between the calls of the chunked pass, and the workers it owns.
struct ChunkPipeline {
  ChunkPipeline(const ChunkIo& io, const format::Options& options)
      : pass{io, options, {}},
        team(startTeam(pass, workerCount(io))),
        line{pass, *team, std::vector<ChunkJob>(pass.chunks.size())} {}
  ~ChunkPipeline() { stop(); }
  // Waits for the jobs handed out and ends the workers.
  void stop() {
    system::stopWorkers(team);
    team = nullptr;
  }
  ChunkPipeline(const ChunkPipeline&) = delete;
  ChunkPipeline& operator=(const ChunkPipeline&) = delete;

  // Makes the chunks, then starts the workers.
  static system::Workers* startTeam(ChunkPass& pass, int64_t workers) {
    for (int64_t i = 0; i < chunkCount(workers); ++i) {
      auto chunk = std::make_unique<Chunk>();
      // Left as they come: only what is read or built in them is ever looked at.
      chunk->data.reset(new char[kDataRoom + system::kPadding]);
      chunk->output.reset(new char[kOutputRoom + system::kPadding]);
      // Those inside a region left alone, met only where its markers are read, grow as needed.
      for (size_t entry = 0; entry < format::kOutsideEntries; ++entry)
        chunk->effects[entry].steps.reserve(4096);
      chunk->events.reserve(kEventRoom);
      pass.chunks.push_back(std::move(chunk));
    }
    return system::startWorkers(workers);
  }

  ChunkPass pass;
  system::Workers* team;
  Pipeline line;
};

ChunkedRun::ChunkedRun() = default;
ChunkedRun::~ChunkedRun() = default;

ExitCode formatChunks(ChunkedRun& run, const ChunkIo& io, const format::Options& options,
                      int64_t& position, format::FileState& state, ProgressBar& bar,
                      ChunksEnd& end) {
  if (run.pipeline == nullptr) run.pipeline = std::make_unique<ChunkPipeline>(io, options);
  Pipeline& line = run.pipeline->line;
  line.pass.io.outputAt = io.outputAt;
  resumeAt(line, position);
  line.mergedEnd = position;
  line.mergedState = state;
  line.writtenEnd = position;
  line.writtenState = state;
  line.writtenBar = bar;
  line.outputAt = io.outputAt;
  ExitCode code = runPipeline(line);
  if (code != kExitOk) return code;
  state = line.writtenState;
  bar = line.writtenBar;
  position = line.writtenEnd;
  end = line.handBack ? ChunksEnd::HandedBack : ChunksEnd::Done;
  // Handed back for any other cause, the line loop takes the rest; chunks start anew after it.
  if (line.handBack && !line.resumable) {
    std::unique_ptr<ChunkPipeline> over = std::move(run.pipeline);
    over->stop();
    if (anyReadFailed(over->pass)) end = ChunksEnd::ReadFailed;
  }
  return kExitOk;
}

}  // namespace zarvel::app
