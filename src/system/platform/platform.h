// The operating system beneath the system layer's services; one implementation per platform.
// Only the system layer's own sources include it: the layers above reach the platform through
// console.h, textfile.h, files.h, paths.h, command_line.h and workers.h.
#pragma once

#ifndef ZARVEL_SYSTEM_LAYER
#error "platform.h belongs to the system layer; include its service headers instead"
#endif

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "system/paths.h"

namespace zarvel::system::platform {

using system::FileIdentity;
using system::FolderNames;

/// Prepares the platform once at start: notes the terminal's state and what stdout is, and
/// installs the handlers of the signals that end or stop the program (where they are not
/// ignored): they put the terminal back and remove the temporary output before the signal's
/// own action.
void start();

/// True where '\\' separates the parts of a name and "C:" begins a drive (Windows).
bool windowsNames();

/// Where the last part of a path begins: after its last "/" on POSIX; after its last "\\" or
/// "/", or a drive's ":", on Windows.
size_t lastPartStart(std::string_view name);

/// What the open of a file for reading learned of it without a call of its own: its identity
/// (`exists` false where not learned) and, for a regular file, its size (-1 where not learned).
struct OpenedFile {
  FileIdentity identity;
  int64_t size = -1;
};

/// Opens a file for reading; -1 when it cannot be opened or is a directory, kInterrupted when
/// the break key interrupted the wait for a FIFO's writer. Fills `opened` where given.
intptr_t openRead(const char* name, OpenedFile* opened = nullptr);

/// When no file of the exact name exists, the name of the entry of its folder whose last part
/// equals the name's in any case of the letters A to Z (the first in byte order of several);
/// false when there is none, or where names are found in any case anyway. The folder's entries
/// come from `names` where it holds them, and go there when it is given (see FolderNames).
bool findNameAnyCase(const std::string& name, std::string& found, FolderNames* names);

/// Opens a file for writing, created or emptied; -1 when it cannot be, when the name is a
/// symbolic link (never followed: it could name any file of the user's, or create one where it
/// points), or when it is the same file as the open handle `other` (which is then not emptied).
intptr_t openWrite(const char* name, intptr_t other);

/// What readFile and openRead give when the break key interrupted a call that was waiting
/// (on a FIFO): the call is to be made again once the break is answered.
constexpr int64_t kInterrupted = -2;

/// Opens the output `name` to be written: a new temporary file beside it that replaceOutput
/// puts in its place, when the name holds no file, a regular file, or a symbolic link to one or
/// to nothing; else (a FIFO, a device) the output itself, as openWrite does. The temporary's
/// name goes into `temporary` (empty when the output itself is open), and the signal handlers
/// remove it when the program is ended by a signal. -1 when the output cannot be written,
/// exists and cannot be opened for writing, is the same file as the open handle `other` (whose
/// identity `otherIdentity` gives where known), or is one of the files `refused` (sorted),
/// links followed. When the folder refuses a new file, the output itself is opened as openWrite
/// does (a symbolic link refused), unless `inPlace` (the output is the file being read): then
/// -1, as it is then for an output that is not a regular file or does not exist. With `inPlace`
/// a name that is a symbolic link becomes the path of the file it names, which is replaced.
/// The regular file being replaced may be held open in `replaced` (else -1) until
/// replaceOutput or removeTemporary, so that its blocks are freed when it is closed after the
/// rename rather than in it.
intptr_t openOutput(std::string& name, intptr_t other, const FileIdentity& otherIdentity,
                    std::span<const FileIdentity> refused, std::string& temporary,
                    intptr_t& replaced, bool inPlace);

/// Starts writing the file's data out to the disk without waiting for it, where the platform
/// can (Linux); does nothing elsewhere.
void startWriteBack(intptr_t handle);

/// Puts the closed temporary file in the place of `name` in one step, then closes `replaced`
/// (the file it replaces, held open by openOutput; -1 none); false when refused.
bool replaceOutput(const char* temporary, const char* name, intptr_t replaced);

/// Removes the closed temporary file and closes `replaced` (-1 none).
void removeTemporary(const char* temporary, intptr_t replaced);

/// The identity of the named file (see FileIdentity in paths.h).
FileIdentity fileIdentity(const char* name);

/// Reads up to n bytes; the count read, 0 at the end, -1 on error, kInterrupted when the break
/// key interrupted the wait.
int64_t readFile(intptr_t handle, char* buffer, size_t n);

/// Reads up to n bytes at byte `offset` of a file that can be read anywhere, leaving its
/// position alone; the count read, 0 at the end, -1 on error or when the file has no offsets
/// (a pipe, a terminal).
int64_t readFileAt(intptr_t handle, char* buffer, size_t n, int64_t offset);

/// Moves the read position of a file that can be read anywhere to byte `offset`; false when
/// refused.
bool seekFile(intptr_t handle, int64_t offset);

/// Writes all n bytes; false on failure.
bool writeFile(intptr_t handle, const char* buffer, size_t n);

/// Closes the handle; false on failure.
bool closeFile(intptr_t handle);

/// Size of the open file in bytes; 0 when it has none or it cannot be told.
int64_t sizeOfFile(intptr_t handle);

/// Writes all n bytes to standard output.
void writeStdout(const char* buffer, size_t n);

/// True when standard input is a terminal.
bool stdinIsTerminal();

/// True when standard output is a terminal.
bool stdoutIsTerminal();

/// True when standard output is a terminal that shows UTF-8.
bool stdoutShowsUtf8();

/// True when standard output is a terminal whose locale is unset, "C" or "POSIX" (LC_ALL, else
/// LC_CTYPE, else LANG, as setlocale reads them): it shows plain ASCII only.
bool stdoutShowsAsciiOnly();

/// How standard input is read: one key without echo, a line in the terminal's line mode
/// (answers: from a pipe or a device one byte at a time, so that what the program does not take
/// stays there for the next reader), or a block of data that the program reads whole.
enum class InputMode { Key, Line, Data };

/// Waits for bytes of standard input and reads up to n of them: for an answer, one key or one
/// line at most from a terminal, a block from a regular file (what is read past the answer goes
/// back through unreadStdin) and one byte at a time from anything else (what is not taken stays
/// there for the next reader); for data, a block. The count read, 0 at the end of input, -1
/// when the break key interrupted the wait. In key mode on a terminal, the key mode is set
/// again when the program is continued after being stopped during the wait.
int64_t readStdin(char* buffer, size_t n, InputMode mode);

/// True when standard input is a regular file, whose read position can be set back.
bool stdinIsFile();

/// Moves the read position of standard input, a regular file, back by `count` bytes, so that
/// whoever reads it next reads them; false when refused.
bool unreadStdin(int64_t count);

/// Sets what the break key does: 0 default (the program ends by it, its temporary output removed
/// first as for the other signals that end it), 1 ignore, 2 record it. False when refused.
bool setBreakMode(int mode);

/// True once when the break key was pressed since the last call.
bool consumeBreak();

/// Puts the terminal back as it was at start.
void restoreTerminal();

/// Copies the command line, the program's own name first, into line as UTF-8 when the program
/// itself must split it and expand its wildcards; false where a shell has already done so and
/// the arguments of main are the command words.
bool rawCommandLine(std::string& line);

/// Adds the UTF-8 names of every entry of the directory, given by a drive and directory part
/// as typed ("" the current directory), to names; false when it cannot be read.
bool listDirectory(const std::string& directory, std::vector<std::string>& names);

/// Writes all n bytes to standard output as they are; false when they could not be written. A
/// standard output closed at start takes them all and shows nothing. Where standard output is
/// a pipe, the first write of 64 KiB or more asks for a pipe of 1 MiB (Linux); where that is
/// refused the pipe stays as it is.
bool writeStdoutBytes(const char* buffer, size_t n);

/// Writes all n bytes to standard error.
void writeStderr(const char* buffer, size_t n);

/// The handle of standard input, for reading it as a file with readFile.
intptr_t stdinHandle();

/// True when the name is that of a directory.
bool isDirectory(const char* name);

/// What a name stands for, symbolic links followed.
enum class EntryKind { None, Regular, Directory, Other };

/// The kind of the named file: None when it stands for no file, Other for a FIFO, a device or
/// a socket.
EntryKind entryKind(const char* name);

/// Processors the program may run on; at least 1.
int64_t processorCount();

/// Runs start(context), which starts threads, so that none of those threads takes a signal
/// (POSIX; on Windows the break key reaches the program on a thread of its own anyway).
void startThreadsWithoutSignals(void (*start)(void* context), void* context);

}  // namespace zarvel::system::platform
