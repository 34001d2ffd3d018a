// Buffered DOS text files: CR LF in and out, Ctrl-Z ends the input, lines in pieces.
#include "system/textfile.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "system/console.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform.h"

namespace zarvel::system {
namespace {

void resetFile(TextFile& file, intptr_t handle, bool writing) {
  file.handle = handle;
  file.writing = writing;
  file.atEnd = false;
  file.failed = false;
  file.start = 0;
  file.end = 0;
  file.consumed = 0;
  file.readOffset = 0;
  file.flushed = 0;
}

// Reads into buffer; a break that interrupts a waiting read is answered, and after a no the
// read is made again. 0 also when the user chose to abort.
int64_t readAnswering(intptr_t handle, char* buffer, size_t n) {
  for (;;) {
    int64_t got = platform::readFile(handle, buffer, n);
    if (got != platform::kInterrupted) return got;
    pollBreak();
    if (abortRequested()) return 0;
  }
}

// Moves the unread bytes to the front of the block and reads more behind them. A Ctrl-Z
// ends the input there; a read error ends it too and is noted in `failed`.
void refill(TextFile& file) {
  size_t held = file.end - file.start;
  std::memmove(file.block.data(), file.block.data() + file.start, held);
  file.start = 0;
  file.end = held;
  int64_t got = readAnswering(file.handle, file.block.data() + held, kFileBlockSize - held);
  if (got <= 0) {
    file.atEnd = true;
    file.failed = got < 0;
    return;
  }
  file.readOffset += got;
  const char* fresh = file.block.data() + held;
  const void* stop = std::memchr(fresh, kCtrlZ, static_cast<size_t>(got));
  if (stop != nullptr) {
    file.end = held + static_cast<size_t>(static_cast<const char*>(stop) - fresh);
    file.atEnd = true;
    return;
  }
  file.end = held + static_cast<size_t>(got);
}

bool flushBlock(TextFile& file) {
  if (!file.failed && file.end > 0 &&
      !platform::writeFile(file.handle, file.block.data(), file.end)) {
    file.failed = true;
  }
  if (!file.failed) file.flushed += static_cast<int64_t>(file.end);
  file.end = 0;
  return !file.failed;
}

bool appendBytes(TextFile& file, const char* data, size_t length) {
  if (length <= kFileBlockSize - file.end) {
    std::memcpy(file.block.data() + file.end, data, length);
    file.end += length;
    return !file.failed;
  }
  while (length > 0) {
    if (file.end == kFileBlockSize && !flushBlock(file)) return false;
    size_t take = std::min(length, kFileBlockSize - file.end);
    std::memcpy(file.block.data() + file.end, data, take);
    file.end += take;
    data += take;
    length -= take;
  }
  return !file.failed;
}

/*
** The line piece of raw[0, available) whose first line feed within its first `window` =
** min(available, capacity + 1) characters is at `at` (window when it has none), as
** findLinePiece gives it.
*/
LinePiece pieceThrough(const char* raw, size_t at, size_t window, size_t available, bool atEnd,
                       size_t capacity, bool returnRun) {
  if (at < window) {
    size_t returns = lineEndReturns(raw, at, returnRun);
    if (returns > 0) return {at + 1, at + 1 - returns, true, returns};
    if (at < capacity) return {at + 1, at + 1, true, 0};
    return {capacity, capacity, false, 0};
  }
  if (available > capacity) {
    // The line goes on past the piece: a run of carriage returns at its end may belong to the
    // line end, and is left to the next piece.
    size_t take = capacity;
    if (returnRun) {
      size_t cut = take;
      while (cut > 0 && raw[cut - 1] == '\r')
        --cut;
      if (cut > 0) take = cut;
    }
    return {take, take, false, 0};
  }
  if (atEnd) return {available, available, false, 0};
  return {};
}

#if defined(__SSE2__)
// Bit i set when text[i] is a line feed, for i from 0 to 15.
uint32_t lineFeedBits(const char* text) {
  __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
}
#endif

/*
** Position of the first line feed in raw[0, window), window when there is none. Reads up to 15
** bytes past the window, which the block's padding holds: the usual short line is found in one
** or two steps of sixteen characters, a long one by memchr.
*/
size_t findLineFeedInBlock(const char* raw, size_t window) {
#if defined(__SSE2__)
  for (size_t at = 0; at < 64; at += 16) {
    if (at >= window) return window;
    uint32_t found = lineFeedBits(raw + at);
    if (found != 0) return std::min(at + static_cast<size_t>(std::countr_zero(found)), window);
  }
  if (window <= 64) return window;
  const void* found = std::memchr(raw + 64, '\n', window - 64);
#else
  const void* found = std::memchr(raw, '\n', window);
#endif
  return found != nullptr ? static_cast<size_t>(static_cast<const char*>(found) - raw) : window;
}

// The next line piece of the unread bytes of the block.
LinePiece findPieceInBlock(const TextFile& file, size_t capacity) {
  const char* raw = file.block.data() + file.start;
  size_t available = file.end - file.start;
  size_t window = std::min(available, capacity + 1);
  return pieceThrough(raw, findLineFeedInBlock(raw, window), window, available, file.atEnd,
                      capacity, file.returnRunEnds);
}

}  // namespace

bool platformName(std::string_view name, std::string& out) {
  if (name.find('\0') != std::string_view::npos) return false;
  out.assign(name);
  return true;
}

LinePiece findLinePiece(const char* raw, size_t available, bool atEnd, size_t capacity,
                        bool returnRun) {
  size_t window = std::min(available, capacity + 1);
  const void* found = std::memchr(raw, '\n', window);
  size_t at =
      found != nullptr ? static_cast<size_t>(static_cast<const char*>(found) - raw) : window;
  return pieceThrough(raw, at, window, available, atEnd, capacity, returnRun);
}

bool openForReading(TextFile& file, std::string_view name) {
  std::string path;
  if (!platformName(name, path)) return false;
  platform::OpenedFile opened;
  intptr_t handle = platform::openRead(path.c_str(), &opened);
  while (handle == platform::kInterrupted) {
    pollBreak();
    if (abortRequested()) return false;
    handle = platform::openRead(path.c_str(), &opened);
  }
  if (handle < 0) return false;
  resetFile(file, handle, false);
  file.returnRunEnds = false;
  file.identity = opened.identity;
  file.size = opened.size;
  return true;
}

bool openForReadingAnyCase(TextFile& file, std::string_view name, std::string* opened) {
  if (opened != nullptr) opened->assign(name);
  if (openForReading(file, name)) return true;
  std::string path;
  std::string found;
  if (!platformName(name, path) || !platform::findNameAnyCase(path, found, nullptr)) return false;
  if (opened != nullptr) *opened = found;
  return openForReading(file, found);
}

bool openOutput(OutputFile& output, std::string_view name, const TextFile* input,
                std::span<const FileIdentity> refused, bool inPlace) {
  if (!platformName(name, output.name)) return false;
  intptr_t other = input != nullptr ? input->handle : -1;
  FileIdentity otherIdentity = input != nullptr ? input->identity : FileIdentity{};
  intptr_t handle = platform::openOutput(output.name, other, otherIdentity, refused,
                                         output.temporary, output.replaced, inPlace);
  if (handle < 0) return false;
  resetFile(output.file, handle, true);
  return true;
}

bool commitOutput(OutputFile& output) {
  if (output.temporary.empty()) return closeTextFile(output.file);
  if (flushBlock(output.file)) platform::startWriteBack(output.file.handle);
  bool ok = closeTextFile(output.file);
  if (ok) {
    ok = platform::replaceOutput(output.temporary.c_str(), output.name.c_str(), output.replaced);
    output.replaced = -1;  // closed by the replacing, whether it went through or not
  }
  if (!ok) platform::removeTemporary(output.temporary.c_str(), output.replaced);
  output.temporary.clear();
  output.replaced = -1;
  return ok;
}

void abandonOutput(OutputFile& output) {
  if (output.file.handle < 0) return;
  // A temporary file gets nothing more; an output written directly gets what is buffered.
  if (!output.temporary.empty()) output.file.failed = true;
  closeTextFile(output.file);
  if (!output.temporary.empty())
    platform::removeTemporary(output.temporary.c_str(), output.replaced);
  output.temporary.clear();
  output.replaced = -1;
}

int64_t fileSize(const TextFile& file) {
  if (!file.writing && file.size >= 0) return file.size;
  return platform::sizeOfFile(file.handle);
}

namespace {

// Consumes the next line piece where it stands in the block, CR LF turned into the line feed.
std::string_view consumePiece(TextFile& file, size_t capacity, bool& crlf) {
  LinePiece piece;
  for (;;) {
    piece = findPieceInBlock(file, capacity);
    if (piece.rawLength > 0) break;
    if (file.atEnd) return {};
    refill(file);
  }
  // A line end of carriage returns and a line feed becomes the one line feed in place: its
  // first carriage return is overwritten, and the consumed bytes are never looked at again.
  char* raw = file.block.data() + file.start;
  if (piece.carriageReturns > 0) raw[piece.length - 1] = '\n';
  file.start += piece.rawLength;
  file.consumed += static_cast<int64_t>(piece.rawLength);
  crlf = piece.carriageReturns > 0;
  return {raw, piece.length};
}

}  // namespace

std::string_view readLinePiece(TextFile& file, size_t capacity) {
  bool crlf = false;
  return consumePiece(file, capacity, crlf);
}

bool skipByteOrderMark(TextFile& file) {
  while (file.end - file.start < kByteOrderMark.size() && !file.atEnd)
    refill(file);
  std::string_view held(file.block.data() + file.start, file.end - file.start);
  if (!held.starts_with(kByteOrderMark)) return false;
  file.start += kByteOrderMark.size();
  file.consumed += static_cast<int64_t>(kByteOrderMark.size());
  return true;
}

TextLine readNextLine(TextFile& file) {
  TextLine line;
  line.text = consumePiece(file, kLineHeadCapacity, line.crlf);
  line.whole =
      line.text.empty() || line.text.back() == '\n' || (file.atEnd && file.start == file.end);
  return line;
}

TextLine readLineRest(TextFile& file) {
  return readNextLine(file);
}

int64_t readAheadInLine(const TextFile& file, LineAheadSink sink, void* context) {
  int64_t taken = 0;
  // Hands over the bytes through the first line feed; true once it was among them.
  auto take = [&](std::string_view bytes) {
    size_t end = bytes.find('\n');
    bool ends = end != std::string_view::npos;
    if (ends) bytes = bytes.substr(0, end + 1);
    sink(context, bytes);
    taken += static_cast<int64_t>(bytes.size());
    return ends;
  };
  // The unread bytes of the block come first, then the file past it.
  if (take({file.block.data() + file.start, file.end - file.start}) || file.atEnd) return taken;
  std::array<char, 64 * 1024> chunk;
  for (int64_t offset = file.readOffset;;) {
    int64_t got = platform::readFileAt(file.handle, chunk.data(), chunk.size(), offset);
    if (got < 0) return -1;
    std::string_view bytes(chunk.data(), static_cast<size_t>(got));
    bytes = beforeCtrlZ(bytes);
    if (got == 0 || take(bytes) || bytes.size() < static_cast<size_t>(got)) return taken;
    offset += got;
  }
}

int64_t readRawAt(const TextFile& file, char* buffer, size_t n, int64_t offset) {
  return platform::readFileAt(file.handle, buffer, n, offset);
}

bool seekLines(TextFile& file, int64_t position) {
  resetFile(file, file.handle, false);
  file.consumed = position;
  file.readOffset = position;
  if (platform::seekFile(file.handle, position)) return true;
  file.atEnd = true;
  file.failed = true;
  return false;
}

bool writeTextLine(TextFile& file, const char* text, size_t length) {
  bool newline = length > 0 && text[length - 1] == '\n';
  size_t plain = newline ? length - 1 : length;
  if (plain + 2 > kFileBlockSize - file.end) {
    if (!appendBytes(file, text, plain)) return false;
    return !newline || appendBytes(file, "\r\n", 2);
  }
  std::memcpy(file.block.data() + file.end, text, plain);
  file.end += plain;
  if (newline) {
    file.block[file.end++] = '\r';
    file.block[file.end++] = '\n';
  }
  return !file.failed;
}

char* lineRoom(TextFile& file, size_t length) {
  return kFileBlockSize - file.end > length ? file.block.data() + file.end : nullptr;
}

bool commitLine(TextFile& file, size_t length) {
  char* text = file.block.data() + file.end;
  if (length > 0 && text[length - 1] == '\n') {
    text[length - 1] = '\r';
    text[length++] = '\n';
  }
  file.end += length;
  return !file.failed;
}

bool writeBytes(TextFile& file, const char* data, size_t length) {
  return appendBytes(file, data, length);
}

bool closeTextFile(TextFile& file) {
  if (file.handle < 0) return true;
  bool ok = !file.writing || flushBlock(file);
  if (!platform::closeFile(file.handle)) ok = false;
  file.handle = -1;
  return ok;
}

}  // namespace zarvel::system
