// Files as whole byte streams for the modes that compare and replace: raw reads, the
// in-place output of a file, the program files under a folder, and the two output streams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "system/textfile.h"

namespace zarvel::system {

/// A file or standard input read as raw bytes.
struct RawInput {
  intptr_t handle = -1;
  bool standardInput = false;
};

/// Opens the named file for raw reading; false when it cannot be opened or is a directory, or
/// when the user chose to end the run at a break while the open waited (a FIFO with no writer).
/// A break that interrupts the wait is answered (pollBreak), and after it the open waits again.
bool openRawInput(RawInput& input, std::string_view name);

/// Takes standard input for raw reading.
void openStandardInput(RawInput& input);

/// Reads up to n bytes; the count read, 0 at the end, -1 on error or, for standard input,
/// when the break key ended the wait.
int64_t readRaw(RawInput& input, char* buffer, size_t n);

/// Reads up to n raw bytes at byte `offset` of an input that can be read anywhere (a regular
/// file), without moving its reads; the count read, 0 at the end, -1 on error or when it cannot.
/// Safe beside other such reads of the same input on other threads.
int64_t readRawAt(const RawInput& input, char* buffer, size_t n, int64_t offset);

/// Moves the reads of an input that can be read anywhere to byte `offset`; false when refused.
bool seekRaw(RawInput& input, int64_t offset);

/// Size in bytes of the input; 0 when it cannot be told or it has none (a pipe, a terminal).
int64_t rawSize(const RawInput& input);

/// Closes the input (standard input stays open).
void closeRawInput(RawInput& input);

/// True when the name is that of a directory.
bool isDirectory(std::string_view name);

/// True when the platform says that no file of the name exists (a dangling symbolic link
/// included); false where it exists or the platform cannot tell, as when a folder of the path
/// cannot be searched or is no folder.
bool nameMissing(std::string_view name);

/// What a name stands for, symbolic links followed: no file, a regular file, a folder, or a
/// file of another kind (a FIFO, a device, a socket), which may block or never end when read.
enum class FileKind { None, Regular, Folder, Other };

/// The kind of the named file.
FileKind fileKind(std::string_view name);

/// Reads the whole named file into `bytes` when it is a regular file (through symbolic links)
/// of at most `limit` bytes; false when it is anything else, larger, or cannot be read.
bool readRegularFile(std::string_view name, size_t limit, std::string& bytes);

/// Appends the paths of every regular file under the folder whose name ends in "." and one of
/// `extensions` (given in small letters, as "prg") in any case, hidden folders skipped, in
/// ascending byte order. False when the folder cannot be read.
bool programFilesUnder(std::string_view folder, const std::vector<std::string>& extensions,
                       std::vector<std::string>& paths);

/// A walk of the files under a folder taken some entries at a time, as programFilesUnder takes
/// them (its paths in the order met).
struct FolderWalk {
  struct State;
  std::shared_ptr<State> state;
};

/// How far a walk is: more to take, done, or stopped at a folder that cannot be read.
enum class WalkStep : uint8_t { More, Done, Failed };

/// Starts a walk of the folder; false when the folder cannot be read.
bool startFolderWalk(FolderWalk& walk, std::string_view folder);

/// Takes up to `entries` more entries of the walk, appending the paths of the program files
/// among them as programFilesUnder finds them (not sorted).
WalkStep walkFolder(FolderWalk& walk, const std::vector<std::string>& extensions, size_t entries,
                    std::vector<std::string>& paths);

/// Opens the output that replaces the named file in place: the file it stands for, through
/// symbolic links, written through a temporary file beside it that takes its place at the
/// commit (see openOutput); other hard links of the old file keep the old text. False when it
/// cannot be written.
bool openInPlace(OutputFile& output, std::string_view name);

/// Writes all bytes to standard output, unchanged; false when they could not be written.
bool writeStandardOutput(std::string_view bytes);

/// Writes all bytes to standard error, unchanged.
void writeStandardError(std::string_view bytes);

}  // namespace zarvel::system
