#include "app/modes/source_lines.h"

#include <algorithm>
#include <cstring>

#include "system/text_lines.h"
#include "system/textfile.h"

namespace zarvel::app {
namespace {

constexpr size_t kBlock = 256 * 1024;

// Moves the unread bytes to the front and reads one more block behind them, growing the buffer
// when a line fills it. A Ctrl-Z stops the lines there; the tail stays in the buffer.
void refill(SourceLines& source) {
  size_t held = source.end - source.start;
  std::memmove(source.buffer.data(), source.buffer.data() + source.start, held);
  source.start = 0;
  source.end = held;
  if (source.buffer.size() < held + kBlock + system::kPadding) {
    source.buffer.resize(held + kBlock + system::kPadding);
  }
  // Standard input, a pipe that gives at most what it holds at once, is read on until the block
  // is full or the input ends: its lines are taken from large blocks, as a file's are.
  size_t filled = 0;
  int64_t got = 0;
  do {
    got = system::readRaw(source.input, source.buffer.data() + held + filled, kBlock - filled);
    if (got > 0) filled += static_cast<size_t>(got);
  } while (got > 0 && source.input.standardInput && filled < kBlock);
  source.end = held + filled;
  source.readOffset += static_cast<int64_t>(filled);
  if (got <= 0) {
    source.atEnd = true;
    source.failed = got < 0;
  }
}

// Where the line from `start` ends: at a LF (through it), at a Ctrl-Z, or nowhere yet.
const char* lineStop(const SourceLines& source) {
  const char* from = source.buffer.data() + source.start;
  size_t length = source.end - source.start;
  const char* newline = static_cast<const char*>(std::memchr(from, '\n', length));
  size_t searched = newline != nullptr ? static_cast<size_t>(newline - from) : length;
  const char* stop = static_cast<const char*>(std::memchr(from, system::kCtrlZ, searched));
  return stop != nullptr ? stop : newline;
}

}  // namespace

void beginSource(SourceLines& source) {
  source.buffer.assign(kBlock + system::kPadding, '\0');
  source.start = source.end = 0;
  source.atEnd = source.stopped = source.failed = source.returnRunEnds = false;
  source.readOffset = 0;
}

int64_t sourcePosition(const SourceLines& source) {
  return source.readOffset - static_cast<int64_t>(source.end - source.start);
}

bool seekSource(SourceLines& source, int64_t position) {
  // The reads go on in the blocks they would have been made in: the bytes after a Ctrl-Z come
  // in the same pieces.
  int64_t base = position - position % static_cast<int64_t>(kBlock);
  source.start = source.end = 0;
  source.atEnd = source.stopped = false;
  source.readOffset = base;
  if (!system::seekRaw(source.input, base)) {
    source.atEnd = source.failed = true;
    return false;
  }
  refill(source);
  source.start = std::min(source.end, static_cast<size_t>(position - base));
  return true;
}

bool nextLine(SourceLines& source, SourceLine& line) {
  if (source.stopped) return false;
  const char* stop = lineStop(source);
  while (stop == nullptr && !source.atEnd) {
    refill(source);
    stop = lineStop(source);
  }
  char* from = source.buffer.data() + source.start;
  if (stop == nullptr) stop = source.buffer.data() + source.end;
  size_t length = static_cast<size_t>(stop - from);
  line.returns = 0;
  if (stop < source.buffer.data() + source.end && *stop == '\n') {
    source.start += length + 1;
    // The line end becomes the one LF in place; its first CR is overwritten, the raw bytes
    // are known.
    line.returns = system::lineEndReturns(from, length, source.returnRunEnds);
    length -= line.returns;
    from[length++] = '\n';
  } else {
    source.start += length;
    source.stopped = stop < source.buffer.data() + source.end;
  }
  line.text = std::string_view(from, length);
  if (length == 0) return false;
  return true;
}

std::string_view holdAhead(SourceLines& source, size_t limit) {
  while (!source.atEnd && source.end - source.start < limit) {
    if (source.buffer.size() < source.end + kBlock + system::kPadding) {
      source.buffer.resize(source.end + kBlock + system::kPadding);
    }
    int64_t got = system::readRaw(source.input, source.buffer.data() + source.end, kBlock);
    if (got <= 0) {
      source.atEnd = true;
      source.failed = got < 0;
    } else {
      source.end += static_cast<size_t>(got);
      source.readOffset += got;
    }
  }
  return {source.buffer.data() + source.start, source.end - source.start};
}

std::string_view nextTailPiece(SourceLines& source) {
  if (!source.stopped) return {};
  if (source.start == source.end) {
    if (source.atEnd) return {};
    source.start = source.end = 0;
    refill(source);
  }
  std::string_view piece(source.buffer.data() + source.start, source.end - source.start);
  source.start = source.end;
  return piece;
}

}  // namespace zarvel::app
