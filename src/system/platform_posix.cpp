// The console services on POSIX systems: file descriptors, the terminal's modes and SIGINT.
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "system/platform.h"

namespace zarvel::system::platform {
namespace {

// What the terminal calls share. savedMode means something only once modeSaved is true,
// modeChanged is true while the terminal is in key mode, and breakPipe (read end first) stays at
// -1 until a break mode first needs it.
struct PosixState {
  bool stdinTerminal = false;
  bool stdoutTerminal = false;
  bool utf8 = false;
  bool modeSaved = false;
  bool modeChanged = false;
  termios savedMode{};
  int breakPipe[2] = {-1, -1};
};

PosixState posix;
volatile sig_atomic_t breakPressed = 0;

// The SIGINT handler only records the break; the console notices it at its next look.
void recordBreak(int) {
  // The handler can interrupt code between a failed call and its look at errno, so the write below
  // must leave errno as it was.
  int saved = errno;
  breakPressed = 1;
  if (posix.breakPipe[1] >= 0) {
    [[maybe_unused]] ssize_t ignored = write(posix.breakPipe[1], "!", 1);
  }
  errno = saved;
}

// Key mode is built from the saved mode, not the current one. ICANON off delivers input without
// waiting for a whole line, ICRNL off lets Enter arrive as 13 instead of 10, and ISIG is left
// alone, so the break key can still raise SIGINT.
void setTerminalMode(bool keyMode) {
  if (!posix.modeSaved) return;
  if (!keyMode) {
    restoreTerminal();
    return;
  }
  termios raw = posix.savedMode;
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_iflag &= static_cast<tcflag_t>(~ICRNL);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) posix.modeChanged = true;
}

// Compares device and inode, so a hard link or another path to the same file counts as the same; a
// negative other matches nothing.
bool sameFile(int fd, int other) {
  struct stat a {};
  struct stat b {};
  if (other < 0 || fstat(fd, &a) != 0 || fstat(other, &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The read end is non-blocking, so the loop ends when the pipe is empty instead of hanging.
void drainBreakPipe() {
  char drained[64];
  while (posix.breakPipe[0] >= 0 && read(posix.breakPipe[0], drained, sizeof drained) > 0) {
  }
}

// Non-blocking at both ends: a full pipe must not stall the signal handler.
bool ensureBreakPipe() {
  if (posix.breakPipe[0] >= 0) return true;
  return pipe2(posix.breakPipe, O_NONBLOCK | O_CLOEXEC) == 0;
}

// A standard stream closed at start is opened on /dev/null, so that no descriptor the program
// opens later (the break pipe, a file) takes its number; otherwise a wait for a key polled the
// program's own break pipe for ever, and console text went into whatever got the number.
void openClosedStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) {
      int null = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
      // open returns the lowest free number, which is normally fd itself; only a different number
      // has to be moved there.
      if (null >= 0 && null != fd) {
        dup2(null, fd);
        close(null);
      }
    }
  }
}

}  // namespace

void start() {
  openClosedStandardStreams();
  // Writing to a pipe whose reader has gone then fails with EPIPE, which writeFile reports as
  // false, instead of ending the program.
  signal(SIGPIPE, SIG_IGN);
  posix.stdinTerminal = isatty(STDIN_FILENO) != 0;
  posix.stdoutTerminal = isatty(STDOUT_FILENO) != 0;
  if (posix.stdinTerminal && tcgetattr(STDIN_FILENO, &posix.savedMode) == 0) {
    posix.modeSaved = true;
  }
  if (posix.stdoutTerminal && std::setlocale(LC_CTYPE, "") != nullptr) {
    posix.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  }
}

intptr_t openRead(const char* name) {
  int fd = open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat info {};
  // A directory opens for reading without an error, so it has to be refused here.
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    close(fd);
    return -1;
  }
  return fd;
}

intptr_t openWrite(const char* name, intptr_t other) {
  // Opened without emptying and without waiting for a reader, so that the input itself, or a
  // FIFO nobody reads, is refused before anything is lost.
  int fd = open(name, O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return -1;
  struct stat info {};
  bool ok = fstat(fd, &info) == 0 && !sameFile(fd, static_cast<int>(other));
  // Only a regular file is emptied; ftruncate would fail on a device or a FIFO and refuse a usable
  // output.
  if (ok && S_ISREG(info.st_mode)) ok = ftruncate(fd, 0) == 0;
  // Back to blocking writes, since writeFile treats EAGAIN from a full pipe as a failure.
  if (ok) ok = fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0;
  if (!ok) {
    close(fd);
    return -1;
  }
  return fd;
}

int64_t readFile(intptr_t handle, char* buffer, size_t n) {
  for (;;) {
    ssize_t got = read(static_cast<int>(handle), buffer, n);
    if (got >= 0) return got;
    if (errno != EINTR) return -1;
  }
}

// A write may take only part of the buffer, so the loop goes on with the rest; a signal just
// repeats the call.
bool writeFile(intptr_t handle, const char* buffer, size_t n) {
  while (n > 0) {
    ssize_t put = write(static_cast<int>(handle), buffer, n);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    buffer += put;
    n -= static_cast<size_t>(put);
  }
  return true;
}

bool closeFile(intptr_t handle) {
  return close(static_cast<int>(handle)) == 0;
}

// Anything but a regular file gives 0, so 0 does not prove that there is nothing to read.
int64_t sizeOfFile(intptr_t handle) {
  struct stat info {};
  if (fstat(static_cast<int>(handle), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return info.st_size;
}

void writeStdout(const char* buffer, size_t n) {
  writeFile(STDOUT_FILENO, buffer, n);
}

bool stdoutIsTerminal() {
  return posix.stdoutTerminal;
}

bool stdoutShowsUtf8() {
  return posix.utf8;
}

int64_t readStdin(char* buffer, size_t n, InputMode mode) {
  bool keyMode = mode == InputMode::Key && posix.stdinTerminal;
  setTerminalMode(keyMode);
  int64_t result = 0;
  for (;;) {
    // The flag is tested before each wait. A SIGINT landing between this test and poll leaves a
    // byte in the pipe, so poll returns at once and the next round sees the flag.
    if (breakPressed) {
      result = -1;
      break;
    }
    pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0}, {posix.breakPipe[0], POLLIN, 0}};
    int ready = poll(waits, posix.breakPipe[0] >= 0 ? 2 : 1, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) break;
    if (waits[1].revents != 0) {
      drainBreakPipe();
      continue;
    }
    ssize_t got = read(STDIN_FILENO, buffer, keyMode ? 1 : n);
    // End of input and a read error both give 0; only a break gives -1.
    if (got >= 0 || (errno != EINTR && errno != EAGAIN)) {
      result = got > 0 ? got : 0;
      break;
    }
  }
  restoreTerminal();
  return result;
}

bool setBreakMode(int mode) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  if (mode == 0) {
    action.sa_handler = SIG_DFL;
  } else if (mode == 1) {
    action.sa_handler = SIG_IGN;
  } else {
    // The pipe must exist before the handler is installed, or a break could find nothing to wake
    // the wait with.
    if (!ensureBreakPipe()) return false;
    action.sa_handler = recordBreak;
  }
  return sigaction(SIGINT, &action, nullptr) == 0;
}

bool takeBreak() {
  if (!breakPressed) return false;
  // Cleared before draining: a SIGINT in between sets the flag again and is kept, even if its byte
  // is drained.
  breakPressed = 0;
  drainBreakPipe();
  return true;
}

void restoreTerminal() {
  if (!posix.modeChanged) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &posix.savedMode);
  posix.modeChanged = false;
}

// The shell splits the command line and expands its wildcards before the program starts.
bool rawCommandLine(std::string&) {
  return false;
}

bool listDirectory(const std::string&, std::vector<std::string>&) {
  return false;
}

bool writeStdoutBytes(const char* buffer, size_t n) {
  return writeFile(STDOUT_FILENO, buffer, n);
}

void writeStderr(const char* buffer, size_t n) {
  writeFile(STDERR_FILENO, buffer, n);
}

intptr_t stdinHandle() {
  return STDIN_FILENO;
}

bool isDirectory(const char* name) {
  struct stat info {};
  return stat(name, &info) == 0 && S_ISDIR(info.st_mode);
}

// Resolving links first means the file a symbolic link names is replaced, not the link. The
// temporary lies beside it, on the same file system, as rename requires.
intptr_t openReplacement(const char* target, std::string& resolved, std::string& temporary) {
  char* real = realpath(target, nullptr);
  if (real == nullptr) return -1;
  resolved = real;
  std::free(real);
  struct stat info {};
  if (stat(resolved.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  temporary = resolved + ".zarvel-XXXXXX";
  int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  // mkostemp creates the file with mode 0600; a target with 0644 gets its 0644 back here.
  if (fchmod(fd, info.st_mode & 07777) != 0) {
    close(fd);
    unlink(temporary.c_str());
    return -1;
  }
  return fd;
}

// Data is flushed before the rename, so the name never passes to unwritten contents. The handle is
// closed in every case, and on failure the temporary goes and the target stays as it was.
bool commitReplacement(intptr_t handle, const std::string& resolved, const std::string& temporary) {
  bool ok = fsync(static_cast<int>(handle)) == 0;
  if (close(static_cast<int>(handle)) != 0) ok = false;
  if (ok) ok = rename(temporary.c_str(), resolved.c_str()) == 0;
  if (!ok) unlink(temporary.c_str());
  return ok;
}

void dropReplacement(intptr_t handle, const std::string& temporary) {
  close(static_cast<int>(handle));
  unlink(temporary.c_str());
}

}  // namespace zarvel::system::platform
