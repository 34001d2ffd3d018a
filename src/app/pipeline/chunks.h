// A large input formatted in chunks on several workers, to the same bytes as line by line.
#pragma once

#include <cstdint>
#include <memory>

#include "app/pipeline/progress.h"
#include "app/pipeline/status.h"
#include "format/file_state.h"
#include "format/line.h"
#include "format/options.h"

namespace zarvel::app {

/// Inputs with fewer bytes left than this are formatted line by line: workers would not pay.
constexpr int64_t kChunkedRest = 4 << 20;

/// What one line of a chunk shows, in the order of the lines: its cells of the bar and its
/// finding of the structures, if any.
struct ChunkEvent {
  int64_t cells = 0;
  bool found = false;
  format::Finding finding;
};

/// Where a chunked pass reads its input and puts its output and what its lines show.
struct ChunkIo {
  void* context = nullptr;
  /// Reads up to n raw bytes at `offset` of the input, on any worker, as readRawAt does.
  int64_t (*readAt)(void* context, char* buffer, size_t n, int64_t offset) = nullptr;
  /// Writes the next piece of the output, at output position `at`, on the workers' lane. Gives
  /// -1, or when a write failed the last output position whose line is still shown as written
  /// (`at` for a text file's block, whose failure is known by the line it ends); nothing more is
  /// shown then. The pieces are cut where the blocks of a text file written from `outputAt` end.
  int64_t (*write)(void* context, const char* data, size_t length, int64_t at) = nullptr;
  /// Shows what a line gives, on the main thread, once the output before the line is written.
  void (*show)(void* context, const ChunkEvent& event) = nullptr;
  int64_t size = 0;            ///< the input's size when opened
  int64_t outputAt = 0;        ///< the output position of the first byte written
  int64_t jobs = 1;            ///< workers
  bool lineHead = true;        ///< a line longer than the line head is taken as the line loop
                               ///< takes it, by its head and the facts of all of it; else whole
  bool lineFeedEnds = false;   ///< output lines end in LF alone instead of CR LF
  bool keepLineEnds = false;   ///< each output line ends as its input line did
  bool returnRunEnds = false;  ///< every carriage return in a row before a LF is line end
  bool nothingOpen = false;    ///< a closer that finds nothing open is a finding too
  bool bar = true;             ///< the lines move a progress bar of `size`
};

/// How formatChunks left the input.
enum class ChunksEnd {
  Done,        ///< at the end of the input, or with the code that ends the run
  HandedBack,  ///< at a line the chunks cannot take, for the line loop
  ReadFailed,  ///< as HandedBack, or at the chunk whose read failed, after a read of a chunk
               ///< failed: the line loop reads on alone, line by line up to the failure
};

struct ChunkPipeline;

/// The chunked pass of one input between its calls: its workers, and the chunks read ahead of
/// a line handed back, which it takes up again after that line. Ends the workers when it goes.
struct ChunkedRun {
  ChunkedRun();
  ~ChunkedRun();
  ChunkedRun(const ChunkedRun&) = delete;
  ChunkedRun& operator=(const ChunkedRun&) = delete;
  std::unique_ptr<ChunkPipeline> pipeline;
};

/*
** formatChunks: the chunked pass over any input that `io` reads, from file offset `position`, the
** start of a line, on, with `state` and `bar` as the lines before it left them (`bar` unused
** without one). The lines are read in chunks of about 512 KiB by io.jobs workers; each chunk is
** scanned for what it does to the structures and how it places its lines, merged in order to
** give the state at its start and its mismatches, then its output lines are built on a worker;
** the calling thread shows what the lines give in order and answers the break key between
** lines, while the workers' lane writes the output in order. Every byte of the output and of
** what is shown, in its order, and the state at the end are those of formatting the same lines
** one by one. The lines end at the end of the input or at a Ctrl-Z.
**
** Gives kExitOk with `position`, `state` and `bar` after the last line it formatted, else the
** code that ends the run. Sets `end` to HandedBack when a line cannot be taken in a chunk (one
** longer than a chunk holds, or one at a chunk whose read failed): `position`, `state` and
** `bar` are then those before it, for a line loop to go on from there; after a line longer than
** a chunk holds, the next call with the same `run` goes on with the chunks already read past it.
** ReadFailed instead when the read of any chunk failed, also of one read ahead: the line loop
** then reads on alone, so that the pass ends with the failure as on one thread, and no chunk
** reads the bad stretch again.
*/
ExitCode formatChunks(ChunkedRun& run, const ChunkIo& io, const format::Options& options,
                      int64_t& position, format::FileState& state, ProgressBar& bar,
                      ChunksEnd& end);

}  // namespace zarvel::app
