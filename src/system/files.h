// Files as whole byte streams for the modes that compare and replace: raw reads, the
// replacement of a file, the program files under a folder, and the two output streams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zarvel::system {

/// A file or standard input read as raw bytes.
struct RawInput {
  intptr_t handle = -1;
  bool standardInput = false;
};

/// Opens the named file for raw reading; false when it cannot be opened or is a directory.
bool openRawInput(RawInput& input, std::string_view name);

/// Takes standard input for raw reading.
void openStandardInput(RawInput& input);

/// Reads up to n bytes; the count read, 0 at the end, -1 on error or, for standard input,
/// when the break key ended the wait.
int64_t readRaw(RawInput& input, char* buffer, size_t n);

/// Closes the input (standard input stays open).
void closeRawInput(RawInput& input);

/// True when the name is that of a directory.
bool isDirectory(std::string_view name);

/// Appends the paths of every file under the folder whose name ends in ".prg" in any case,
/// hidden folders skipped, in ascending byte order. False when the folder cannot be read.
bool programFilesUnder(std::string_view folder, std::vector<std::string>& paths);

/// A new text being written beside the file it is to replace.
struct Replacement {
  intptr_t handle = -1;
  std::string resolved;   ///< the file replaced: the target of a symbolic link
  std::string temporary;  ///< the new file until it takes the place of the old one
};

/// Starts the replacement of the named file; false when the new file cannot be created.
bool beginReplacement(Replacement& replacement, std::string_view name);

/// Writes all n bytes to the new file; false on failure.
bool writeReplacement(Replacement& replacement, const char* data, size_t n);

/// Puts the new file in the place of the old one; false on failure (the old one stays).
bool commitReplacement(Replacement& replacement);

/// Removes the new file, leaving the old one as it was; nothing when none is open.
void dropReplacement(Replacement& replacement);

/// Writes all bytes to standard output, unchanged; false when they could not be written.
bool writeStandardOutput(std::string_view bytes);

/// Writes all bytes to standard error, unchanged.
void writeStandardError(std::string_view bytes);

}  // namespace zarvel::system
