// Text files as their users expect them: DOS text files, read and written in large blocks.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "system/paths.h"
#include "system/text_lines.h"

namespace zarvel::system {

/// Size of the block in which a text file is read or written.
constexpr size_t kFileBlockSize = 256 * 1024;

/// Bytes past the end of a block, and of every line buffer, that can be read and written: a
/// line is then copied in whole steps, with no check for its exact end.
constexpr size_t kPadding = 64;

/// Copies `length` bytes, 64 at once and then 32 at a time: reads and writes up to kPadding
/// bytes past the end, which both buffers must hold.
inline void copyPadded(char* out, const char* in, size_t length) {
  std::memcpy(out, in, kPadding);
  for (size_t at = kPadding; at < length; at += kPadding / 2) {
    std::memcpy(out + at, in + at, kPadding / 2);
  }
}

/// One open text file, for reading or for writing, with its block buffer.
struct TextFile {
  intptr_t handle = -1;  ///< platform handle, -1 when closed
  bool writing = false;
  bool atEnd = false;          ///< reading: no more bytes past `end` (end of file, Ctrl-Z or error)
  bool failed = false;         ///< writing: a write has failed; reading: a read has failed
  bool returnRunEnds = false;  ///< reading: every carriage return in a row just before a line
                               ///< feed belongs to the line end, not only the last one
  size_t start = 0;            ///< reading: first unconsumed byte of `block`
  size_t end = 0;              ///< bytes held in `block`
  int64_t consumed = 0;        ///< reading: raw bytes of the file consumed by the line reads so far
  int64_t readOffset = 0;      ///< reading: raw bytes read from the file into the block so far
  int64_t flushed = 0;         ///< writing: bytes written out of the block so far
  FileIdentity identity;       ///< reading: the file opened, where the open told it
  int64_t size = -1;           ///< reading: a regular file's size at the open, where it told it
  std::array<char, kFileBlockSize + kPadding> block;
};

/// What one line read takes from raw text: `length` characters (the last one a newline when
/// `newline` is set) out of `rawLength` raw bytes; rawLength 0 means more bytes are needed.
struct LinePiece {
  size_t rawLength = 0;
  size_t length = 0;
  bool newline = false;
  size_t carriageReturns = 0;  ///< carriage returns before the line feed that the newline took
};

/// Finds the next line piece of at most `capacity` characters in raw[0, available): through the
/// first newline, CR LF counted as one newline (with `returnRun`, a run of carriage returns and
/// the line feed). Asks for more (rawLength 0) unless the piece is settled or `atEnd` says no
/// more bytes will come. Nothing at all available gives length 0. With `returnRun` a piece cut
/// short of its line feed does not end in a carriage return, unless it holds nothing else: the
/// run goes to the next piece, whole, with the line feed behind it.
LinePiece findLinePiece(const char* raw, size_t available, bool atEnd, size_t capacity,
                        bool returnRun = false);

/// Copies the name into `out` for the platform; false for a name holding a NUL byte, which
/// names nothing the platform can open.
bool platformName(std::string_view name, std::string& out);

/// Opens the named file for reading. False when it cannot be opened or is a directory, or when
/// the user chose to abort at the break question asked while the open waited (a FIFO).
bool openForReading(TextFile& file, std::string_view name);

/// Opens the named file for reading as openForReading does; when no file of that exact name
/// exists, opens the one of its folder whose last part matches in any case. Sets `opened` (if
/// given) to the name that was opened.
bool openForReadingAnyCase(TextFile& file, std::string_view name, std::string* opened);

/// True when a read of the file failed: the lines taken before it are all it gave.
inline bool readFailed(const TextFile& file) {
  return !file.writing && file.failed;
}

/// An output being written: into a temporary file beside it that takes its place at the
/// commit, or into the output itself when that is not a regular file (a FIFO, a device), or
/// when its folder refuses new files.
struct OutputFile {
  TextFile file;
  std::string name;        ///< the output's name
  std::string temporary;   ///< the temporary file's name; empty when writing the output itself
  intptr_t replaced = -1;  ///< the file the temporary replaces, held open until it is replaced
};

/// Opens the named output to be written, leaving an existing file as it is until the commit.
/// False when it cannot be written, exists and cannot be opened for writing, or is the file
/// that `input` has open or one of the files `refused` (sorted; links followed, by the exact
/// name only); nothing is created or emptied then. With `inPlace` (the output replaces the file
/// being read) it is also false when the output is not a regular file or no temporary file can
/// be made beside it, and a name that is a symbolic link stands for the file it names.
bool openOutput(OutputFile& output, std::string_view name, const TextFile* input,
                std::span<const FileIdentity> refused = {}, bool inPlace = false);

/// Writes out what is buffered, starts writing a temporary file out to the disk, closes the
/// file and puts the temporary in the output's place; the file it replaced is closed after
/// that, so that freeing its blocks is no part of the replacing. False when anything failed;
/// the temporary is removed then and the old output left as it was.
bool commitOutput(OutputFile& output);

/// Closes the output and removes the temporary: the old output stays as it was. Does nothing
/// when the output is not open.
void abandonOutput(OutputFile& output);

/// Size in bytes of the open file, 0 when it cannot be told; for a file open for reading, as its
/// open told it where it did.
int64_t fileSize(const TextFile& file);

/// Takes the three bytes of a UTF-8 byte order mark when the file begins with them; true then.
/// Call it before the first line is taken.
bool skipByteOrderMark(TextFile& file);

/// The longest line held whole in the block; a longer one comes as its head and the rest.
constexpr size_t kLineHeadCapacity = kFileBlockSize - 1;

/// A line of a text file, or part of one, where it stands in the file's block (valid until the
/// next read; kPadding bytes past it can be read). CR LF has become the newline.
struct TextLine {
  std::string_view text;  ///< empty at the end of the file or after a read error
  bool whole = true;      ///< false when more of the same line follows
  bool crlf = false;      ///< its line feed came after one or more carriage returns
};

/// Reads the next line whole, its newline included when it has one; a line longer than
/// kLineHeadCapacity comes as its first kLineHeadCapacity characters with `whole` false, and
/// its rest through readLineRest.
TextLine readNextLine(TextFile& file);

/// Reads the next part of a long line's rest; `whole` is true on its last part.
TextLine readLineRest(TextFile& file);

/// Receives the raw bytes of a long line's rest as they are read ahead.
using LineAheadSink = void (*)(void* context, std::string_view bytes);

/// Reads ahead through the rest of the long line whose head readNextLine just gave, without moving
/// the reads, and hands its raw bytes (through its line feed; none from a Ctrl-Z on) to `sink`
/// in order. Gives the number of those bytes, or -1 when the file cannot be read ahead (a
/// pipe) or a read fails.
int64_t readAheadInLine(const TextFile& file, LineAheadSink sink, void* context);

/// Reads the next line piece of at most `capacity` characters where it stands in the file's
/// block; it stays valid until the next read, and kPadding bytes past it can be read. Empty at
/// the end of the file or after a read error.
std::string_view readLinePiece(TextFile& file, size_t capacity);

/// Reads up to n raw bytes at byte `offset` of a file opened for reading that can be read
/// anywhere (a regular file), without moving its reads; the count read, 0 at the end, -1 on
/// error. Safe beside other such reads of the same file on other threads.
int64_t readRawAt(const TextFile& file, char* buffer, size_t n, int64_t offset);

/// Moves the line reads of a regular file to raw byte `position`, the start of a line: the
/// next line taken is the one there. False when the file refuses; its reads are at their end
/// then.
bool seekLines(TextFile& file, int64_t position);

/// Raw byte position of the file just after what the line reads consumed.
inline int64_t filePosition(const TextFile& file) {
  return file.consumed;
}

/// Bytes written to the file so far, the block's included: the position of the next byte.
inline int64_t writePosition(const TextFile& file) {
  return file.flushed + static_cast<int64_t>(file.end);
}

/// Writes one line piece, text with no line feed but perhaps as its last character, that line
/// feed as carriage return plus line feed. False on failure.
bool writeTextLine(TextFile& file, const char* text, size_t length);

/// Room in the block to build a line piece of up to `length` characters in place, with one
/// more for the carriage return and kPadding more behind; nullptr when the block has less room.
char* lineRoom(TextFile& file, size_t length);

/// Writes the line piece of `length` characters just built at lineRoom, exactly as
/// writeTextLine would write it. False when a write has failed.
bool commitLine(TextFile& file, size_t length);

/// Writes the bytes exactly as they are, line feeds included. False when a write has failed.
bool writeBytes(TextFile& file, const char* data, size_t length);

/// Writes out what is buffered and closes the file. False when anything failed.
bool closeTextFile(TextFile& file);

}  // namespace zarvel::system
