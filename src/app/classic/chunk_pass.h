// A large input formatted in chunks on several workers, to the same bytes as line by line.
#pragma once

#include <cstdint>

#include "app/classic/file_pass.h"
#include "app/status.h"
#include "format/file_state.h"

namespace zarvel::app {

/// Inputs with fewer bytes left than this are formatted line by line: workers would not pay.
constexpr int64_t kChunkedRest = 4 << 20;

/// True when the rest of the input, from its read position, is to be formatted in chunks: more
/// than one job, the classic dialect, line ends settled, something written to the output (so
/// that no byte order mark is still to be taken ahead of a line), and at least kChunkedRest
/// bytes left of a regular file of `bar.size` bytes.
bool chunksPay(const PassFiles& files, const ProgressBar& bar, const format::Options& options);

/// How formatInChunks left the input.
enum class ChunksEnd {
  Done,        ///< at the end of the input, or with the code that ends the run
  HandedBack,  ///< at a line the chunks cannot take, for the line loop
  ReadFailed,  ///< as HandedBack, or at the chunk whose read failed, after a read of a chunk
               ///< failed: the line loop reads on alone, line by line up to the failure
};

/*
** formatInChunks: formats the input from its read position, the start of a line, on, with
** `state` and `bar` as the lines before it left them. The lines are read in chunks of about
** 512 KiB by files.jobs workers; each chunk is scanned for what it does to the structures and
** how it places its lines, merged in order to give the state at its start and its mismatches,
** then its output lines are built on a worker; the main thread shows the console text in order
** and answers the break key between lines, while the workers' lane writes the output in order.
** Every byte of the output and of the console, in its order, and the state at the end are
** those of formatting the same lines one by one.
**
** Gives kExitOk at the end of the input, or the code that ends the run. Sets `end` to HandedBack
** instead when a line cannot be taken in a chunk (one longer than the line head, or one at a
** chunk whose read failed): the input's reads are then moved to that line, and `state` and
** `bar` are those before it, for the line loop to go on from there. ReadFailed instead when the
** read of any chunk failed, also of one read ahead: the line loop then reads on alone, so that
** the pass ends with the failure as on one thread, and no chunk reads the bad stretch again.
*/
ExitCode formatInChunks(PassFiles& files, ProgressBar& bar, format::FileState& state,
                        const format::Options& options, ChunksEnd& end);

}  // namespace zarvel::app
