// The operating system beneath the console services; one implementation per platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zarvel::system::platform {

/// Prepares the platform once at start: notes the terminal's state and what stdout is.
void start();

/// Opens a file for reading; -1 when it cannot be opened or is a directory.
intptr_t openRead(const char* name);

/// Opens a file for writing, created or emptied; -1 when it cannot be, or when it is the same
/// file as the open handle `other` (which is then not emptied).
intptr_t openWrite(const char* name, intptr_t other);

/// Reads up to n bytes; the count read, 0 at the end, -1 on error.
int64_t readFile(intptr_t handle, char* buffer, size_t n);

/// Writes all n bytes; false on failure.
bool writeFile(intptr_t handle, const char* buffer, size_t n);

/// Closes the handle; false on failure.
bool closeFile(intptr_t handle);

/// Size of the open file in bytes; 0 when it has none or it cannot be told.
int64_t sizeOfFile(intptr_t handle);

/// Writes all n bytes to standard output.
void writeStdout(const char* buffer, size_t n);

/// True when standard output is a terminal.
bool stdoutIsTerminal();

/// True when standard output is a terminal that shows UTF-8.
bool stdoutShowsUtf8();

/// How standard input is read: one key without echo, or a line in the terminal's line mode.
enum class InputMode { Key, Line };

/// Waits for bytes of standard input and reads up to n of them; the count read, 0 at the end
/// of input, -1 when the break key interrupted the wait.
int64_t readStdin(char* buffer, size_t n, InputMode mode);

/// Sets what the break key does: 0 default, 1 ignore, 2 record it. False when refused.
bool setBreakMode(int mode);

/// True once when the break key was pressed since the last call.
bool takeBreak();

/// Puts the terminal back as it was at start.
void restoreTerminal();

/// Copies the command line, the program's own name first, into line as UTF-8 when the program
/// itself must split it and expand its wildcards; false where a shell has already done so and
/// the arguments of main are the command words.
bool rawCommandLine(std::string& line);

/// Adds the UTF-8 names of every entry of the directory, given by a drive and directory part
/// as typed ("" the current directory), to names; false when it cannot be read.
bool listDirectory(const std::string& directory, std::vector<std::string>& names);

/// Writes all n bytes to standard output as they are; false when they could not be written.
bool writeStdoutBytes(const char* buffer, size_t n);

/// Writes all n bytes to standard error.
void writeStderr(const char* buffer, size_t n);

/// The handle of standard input, for reading it as a file with readFile.
intptr_t stdinHandle();

/// True when the name is that of a directory.
bool isDirectory(const char* name);

/*
** The replacement of a file by new text, kept in one place until the shared safe replacement
** takes its part. openReplacement resolves `target` through symbolic links into `resolved`,
** creates a new file beside it (same directory, a fresh name in `temporary`, exclusively, with
** the permissions of the resolved file) and gives its handle for writing, or -1.
** commitReplacement closes the handle and renames the new file over the resolved one;
** dropReplacement closes it and removes it. Other hard links of the old file keep the old text.
*/
/// Creates the new file beside the one to replace; its handle, or -1.
intptr_t openReplacement(const char* target, std::string& resolved, std::string& temporary);

/// Closes the new file and puts it in the place of the resolved one; false on failure.
bool commitReplacement(intptr_t handle, const std::string& resolved, const std::string& temporary);

/// Closes and removes the new file.
void dropReplacement(intptr_t handle, const std::string& temporary);

}  // namespace zarvel::system::platform
