// The console services on POSIX systems: file descriptors, the terminal's modes and SIGINT.
#include <dirent.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#if defined(__linux__)
#include <sys/xattr.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform.h"

namespace zarvel::system::platform {
namespace {

struct PosixState {
  bool stdinTerminal = false;
  bool stdinFile = false;
  bool stdoutTerminal = false;
  bool utf8 = false;
  bool ascii = false;
  bool modeSaved = false;
  termios savedMode{};
  termios keyMode{};
  int breakPipe[2] = {-1, -1};
  int terminalReader = -2;  ///< the terminal of standard input opened again; -2 not yet tried
  bool stdoutPipe = false;
  bool userKnown = false;  ///< the fields below are set
  mode_t mask = 0;         ///< the umask
  uid_t user = 0;          ///< the effective user and group
  gid_t group = 0;
};

PosixState posix;
std::atomic<bool> pipeWidened = false;  ///< the wider pipe for standard output was asked for
volatile sig_atomic_t breakPressed = 0;
volatile sig_atomic_t modeChanged = 0;    ///< the terminal is in key mode now
volatile sig_atomic_t keyModeWanted = 0;  ///< a key read is waiting: key mode after a stop

// The temporary output that a signal ending the program removes: its name, valid while
// temporaryArmed is set. Longer names than PATH_MAX cannot be opened anyway.
std::array<char, 4096 + 64> temporaryName{};
volatile sig_atomic_t temporaryArmed = 0;

// Where the temporary files get their random part from, seeded once.
uint64_t nameSeed = 0;

// The SIGINT handler only records the break; the console notices it at its next look.
void recordBreak(int) {
  int saved = errno;
  breakPressed = 1;
  if (posix.breakPipe[1] >= 0) {
    [[maybe_unused]] ssize_t ignored = write(posix.breakPipe[1], "!", 1);
  }
  errno = saved;
}

void setTerminalMode(bool keyMode) {
  if (!posix.modeSaved) return;
  if (!keyMode) {
    restoreTerminal();
    return;
  }
  posix.keyMode = posix.savedMode;
  posix.keyMode.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  posix.keyMode.c_iflag &= static_cast<tcflag_t>(~ICRNL);
  posix.keyMode.c_cc[VMIN] = 1;
  posix.keyMode.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &posix.keyMode) == 0) modeChanged = 1;
}

// Puts the terminal back from a signal handler: tcsetattr is async-signal-safe.
void restoreFromHandler() {
  if (modeChanged) tcsetattr(STDIN_FILENO, TCSANOW, &posix.savedMode);
}

// Gives the signal its default action and delivers it again, from inside its handler.
void raiseWithDefault(int signal) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = SIG_DFL;
  sigaction(signal, &action, nullptr);
  sigset_t unblocked;
  sigemptyset(&unblocked);
  sigaddset(&unblocked, signal);
  sigprocmask(SIG_UNBLOCK, &unblocked, nullptr);
  raise(signal);
}

// SIGTERM, SIGHUP, SIGQUIT: the terminal back, the temporary output gone, then the default
// action, so that the parent sees the signal.
void endBySignal(int signal) {
  if (temporaryArmed) unlink(temporaryName.data());
  restoreFromHandler();
  raiseWithDefault(signal);
}

void setHandler(int signal, void (*handler)(int)) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigaction(signal, &action, nullptr);
}

// SIGTSTP: the terminal back, then stopped; once continued, the handler is set again.
void stopBySignal(int signal) {
  int saved = errno;
  restoreFromHandler();
  raiseWithDefault(signal);
  setHandler(signal, stopBySignal);
  errno = saved;
}

// SIGCONT: the key mode again when a key read is waiting.
void continueBySignal(int) {
  int saved = errno;
  if (keyModeWanted && tcsetattr(STDIN_FILENO, TCSANOW, &posix.keyMode) == 0) modeChanged = 1;
  errno = saved;
}

// Handlers for the signals that end or stop the program, except those ignored at start (as
// under nohup): those stay ignored. The break key ends it the same way until a break mode is
// set.
void armSignals() {
  for (int signal : {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGTSTP}) {
    struct sigaction old {};
    if (sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    setHandler(signal, signal == SIGTSTP ? stopBySignal : endBySignal);
  }
  setHandler(SIGCONT, continueBySignal);
}

bool sameFile(int fd, int other) {
  struct stat a {};
  struct stat b {};
  if (other < 0 || fstat(fd, &a) != 0 || fstat(other, &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

FileIdentity identityOf(const struct stat& info) {
  return {true, static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

// True when the file whose status is `info` is the open handle `other`, whose identity is
// `known` where known.
bool isOther(const struct stat& info, int other, const FileIdentity& known) {
  if (known.exists) return identityOf(info) == known;
  struct stat b {};
  return other >= 0 && fstat(other, &b) == 0 && info.st_dev == b.st_dev && info.st_ino == b.st_ino;
}

char lowerCase(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The name with the letters A to Z in small letters.
std::string smallLetters(std::string_view name) {
  std::string small(name);
  for (char& c : small)
    c = lowerCase(c);
  return small;
}

// The entries of the folder, each name in small letters to the first entry in byte order that
// has it; false when the folder cannot be read.
bool readFolder(const std::string& folder, std::map<std::string, std::string>& entries) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return false;
  while (dirent* entry = readdir(dir)) {
    std::string_view candidate = entry->d_name;
    auto [at, added] = entries.try_emplace(smallLetters(candidate), candidate);
    if (!added && candidate < at->second) at->second.assign(candidate);
  }
  closedir(dir);
  return true;
}

// The next random letter or digit of a temporary name.
char randomNameChar() {
  constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  nameSeed += 0x9E3779B97F4A7C15u;
  uint64_t mixed = (nameSeed ^ (nameSeed >> 30)) * 0xBF58476D1CE4E5B9u;
  mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBu;
  return kLetters[(mixed ^ (mixed >> 31)) % kLetters.size()];
}

// Creates ".BASE.zarvel-XXXXXX" in the folder of `name` with the permission bits `mode` less
// the umask; its name into temporary. -1 when the folder refuses it.
int createTemporary(const char* name, mode_t mode, std::string& temporary) {
  std::string_view path(name);
  size_t slash = path.rfind('/');
  size_t base = slash == std::string_view::npos ? 0 : slash + 1;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary.assign(path.substr(0, base));
    temporary.append(".").append(path.substr(base)).append(".zarvel-");
    for (int i = 0; i < 6; ++i)
      temporary += randomNameChar();
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  temporary.clear();
  return -1;
}

// Notes the temporary output for the signal handlers; an empty name clears it.
void armTemporary(const std::string& temporary) {
  temporaryArmed = 0;
  if (temporary.empty() || temporary.size() >= temporaryName.size()) return;
  std::memcpy(temporaryName.data(), temporary.c_str(), temporary.size() + 1);
  temporaryArmed = 1;
}

// What a new file made in a folder gets there, by the folder's name ("." the current one).
struct FolderMaking {
  bool plain = false;  ///< its group is the folder's `group`, and no default ACL changes its bits
  gid_t group = 0;
};

std::mutex foldersLock;
std::map<std::string, FolderMaking> folders;  ///< looked up once each in the run

// How a new file is made in the folder of `name`: a folder with the set-group-ID bit gives it
// the folder's group, any other the user's; a default ACL, where the platform has them, gives
// it bits of its own (then it is not plain).
FolderMaking makingIn(const std::string& name) {
  size_t start = lastPartStart(name);
  std::string folder = start == 0 ? "." : name.substr(0, start);
  std::lock_guard<std::mutex> hold(foldersLock);
  auto found = folders.find(folder);
  if (found != folders.end()) return found->second;
  FolderMaking making;
  struct stat info {};
  if (stat(folder.c_str(), &info) == 0) {
    making.group = (info.st_mode & S_ISGID) != 0 ? info.st_gid : posix.group;
#if defined(__linux__)
    making.plain = getxattr(folder.c_str(), "system.posix_acl_default", nullptr, 0) < 0 &&
                   (errno == ENODATA || errno == ENOTSUP);
#endif
  }
  folders.emplace(folder, making);
  return making;
}

// True when a file made beside `name` with the bits of the file of status `info` gets that
// file's owner, group and bits at once: made by its owner, in the group it has, with no bit
// that the umask takes away or that only its owner may set.
bool madeAsReplaced(const std::string& name, const struct stat& info) {
  if (!posix.userKnown || info.st_uid != posix.user || (info.st_mode & 07000) != 0 ||
      (info.st_mode & posix.mask) != 0) {
    return false;
  }
  FolderMaking making = makingIn(name);
  return making.plain && making.group == info.st_gid;
}

// Creates the temporary that replaces the regular file of status `info`, with its owner and
// bits. It is made with no more than the file's own rights for its owner, so that nobody whom
// the file keeps out can open it before it has the file's owner and bits, unless it is made
// with all of them at once.
int replacingTemporary(const std::string& name, const struct stat& info, std::string& temporary) {
  if (madeAsReplaced(name, info))
    return createTemporary(name.c_str(), info.st_mode & 0777, temporary);
  int made = createTemporary(name.c_str(), info.st_mode & S_IRWXU, temporary);
  if (made >= 0) {
    // The owner first: changing it may clear the set-user-ID and set-group-ID bits.
    [[maybe_unused]] int owned = fchown(made, info.st_uid, info.st_gid);
    [[maybe_unused]] int moded = fchmod(made, info.st_mode & 07777);
  }
  return made;
}

// What openExisting gives when no file is at the name (nor where its link points).
constexpr int kNoSuchFile = -2;

// Opens the existing output for writing, without creating, emptying or waiting for a reader:
// the name itself when it is no symbolic link; else, with `inPlace`, the file the link names,
// whose path then becomes `name`; else the file through the link, `throughLink` set. -1 when
// it cannot be opened, kNoSuchFile when there is none.
int openExisting(std::string& name, bool inPlace, bool& throughLink) {
  constexpr int kFlags = O_WRONLY | O_CLOEXEC | O_NONBLOCK;
  throughLink = false;
  int fd = open(name.c_str(), kFlags | O_NOFOLLOW);
  if (fd < 0 && (errno == ELOOP || errno == EMLINK)) {
    if (inPlace) {
      char* real = realpath(name.c_str(), nullptr);
      if (real == nullptr) return -1;
      name = real;
      std::free(real);
      fd = open(name.c_str(), kFlags | O_NOFOLLOW);
    } else {
      throughLink = true;
      fd = open(name.c_str(), kFlags);
    }
  }
  if (fd < 0) return errno == ENOENT ? kNoSuchFile : -1;
  return fd;
}

// An output that exists and is not a regular file is written directly, once it waits again.
intptr_t writtenDirectly(int fd) {
  if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0) return fd;
  close(fd);
  return -1;
}

void drainBreakPipe() {
  char drained[64];
  while (posix.breakPipe[0] >= 0 && read(posix.breakPipe[0], drained, sizeof drained) > 0) {
  }
}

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
      if (null >= 0 && null != fd) {
        dup2(null, fd);
        close(null);
      }
    }
  }
}

// The terminal of standard input, opened again for reads that never wait: a break flushes the
// terminal's input, so a line that poll saw may be gone when read() comes, and a read that
// waited then would wait for ever with the break already taken. Standard input itself when
// the terminal cannot be opened again.
int terminalReader() {
  if (posix.terminalReader == -2) {
    const char* name = ttyname(STDIN_FILENO);
    posix.terminalReader =
        name == nullptr ? -1 : open(name, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  }
  return posix.terminalReader >= 0 ? posix.terminalReader : STDIN_FILENO;
}

}  // namespace

// True when the locale of characters is unset, "C" or "POSIX": the first of LC_ALL, LC_CTYPE
// and LANG that is set and not empty decides, as for setlocale.
bool plainLocale() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    return std::strcmp(value, "C") == 0 || std::strcmp(value, "POSIX") == 0;
  }
  return true;
}

void start() {
  openClosedStandardStreams();
  signal(SIGPIPE, SIG_IGN);
  armSignals();
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  nameSeed = static_cast<uint64_t>(now.tv_nsec) ^ (static_cast<uint64_t>(now.tv_sec) << 20) ^
             (static_cast<uint64_t>(getpid()) << 40);
  posix.stdinTerminal = isatty(STDIN_FILENO) != 0;
  struct stat input {};
  posix.stdinFile = fstat(STDIN_FILENO, &input) == 0 && S_ISREG(input.st_mode);
  posix.stdoutTerminal = isatty(STDOUT_FILENO) != 0;
  struct stat output {};
  posix.stdoutPipe = fstat(STDOUT_FILENO, &output) == 0 && S_ISFIFO(output.st_mode);
  posix.mask = umask(0);
  umask(posix.mask);
  posix.user = geteuid();
  posix.group = getegid();
  posix.userKnown = true;
  if (posix.stdinTerminal && tcgetattr(STDIN_FILENO, &posix.savedMode) == 0) {
    posix.modeSaved = true;
  }
  posix.ascii = posix.stdoutTerminal && plainLocale();
  if (posix.stdoutTerminal && !posix.ascii && std::setlocale(LC_CTYPE, "") != nullptr) {
    posix.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  }
}

bool windowsNames() {
  return false;
}

size_t lastPartStart(std::string_view name) {
  size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

intptr_t openRead(const char* name, OpenedFile* opened) {
  // A break pressed just before is answered first: the open of a FIFO might wait for ever.
  if (breakPressed) return kInterrupted;
  int fd = open(name, O_RDONLY | O_CLOEXEC);
  while (fd < 0 && errno == EINTR) {
    if (breakPressed) return kInterrupted;
    fd = open(name, O_RDONLY | O_CLOEXEC);
  }
  if (fd < 0) return -1;
  struct stat info {};
  if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
    close(fd);
    return -1;
  }
  if (opened != nullptr) *opened = {identityOf(info), S_ISREG(info.st_mode) ? info.st_size : -1};
  return fd;
}

bool findNameAnyCase(const std::string& name, std::string& found, FolderNames* names) {
  struct stat info {};
  if (lstat(name.c_str(), &info) == 0 || errno != ENOENT) return false;
  size_t start = lastPartStart(name);
  std::string folder = start == 0 ? "." : name.substr(0, start);
  using Entries = std::map<std::string, std::string>;
  const Entries* entries = nullptr;
  if (names != nullptr) {
    auto kept = names->folders.find(folder);
    if (kept != names->folders.end()) entries = &kept->second;
  }
  Entries read;
  if (entries == nullptr) {
    if (!readFolder(folder, read)) return false;
    entries =
        names != nullptr ? &names->folders.emplace(folder, std::move(read)).first->second : &read;
  }
  auto match = entries->find(smallLetters(std::string_view(name).substr(start)));
  if (match == entries->end()) return false;
  found = name.substr(0, start) + match->second;
  return true;
}

intptr_t openWrite(const char* name, intptr_t other) {
  // Opened without emptying and without waiting for a reader, so that the input itself, or a
  // FIFO nobody reads, is refused before anything is lost; a link put at the name after the
  // look is refused by the open itself.
  struct stat link {};
  if (lstat(name, &link) == 0 && S_ISLNK(link.st_mode)) return -1;
  int fd = open(name, O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0666);
  if (fd < 0) return -1;
  struct stat info {};
  bool ok = fstat(fd, &info) == 0 && !sameFile(fd, static_cast<int>(other));
  if (ok && S_ISREG(info.st_mode)) ok = ftruncate(fd, 0) == 0;
  if (ok) ok = fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0;
  if (!ok) {
    close(fd);
    return -1;
  }
  return fd;
}

namespace {

// A new output at a name that holds no file, or a symbolic link: a temporary made as a new file
// (0666 less the umask), or when the folder refuses one the output itself, never through a link.
intptr_t createdOutput(const std::string& name, intptr_t other, std::string& temporary) {
  int made = createTemporary(name.c_str(), 0666, temporary);
  if (made < 0) return openWrite(name.c_str(), other);
  armTemporary(temporary);
  return made;
}

}  // namespace

intptr_t openOutput(std::string& name, intptr_t other, const FileIdentity& otherIdentity,
                    std::span<const FileIdentity> refused, std::string& temporary,
                    intptr_t& replaced, bool inPlace) {
  temporary.clear();
  replaced = -1;
  // Opened without creating, emptying, waiting for a reader or following a link: a file that
  // cannot be written, the input itself and a FIFO nobody reads are refused here.
  bool throughLink = false;
  int fd = openExisting(name, inPlace, throughLink);
  if (fd < 0) return fd == kNoSuchFile && !inPlace ? createdOutput(name, other, temporary) : -1;
  struct stat info {};
  bool ok = fstat(fd, &info) == 0 && !isOther(info, static_cast<int>(other), otherIdentity) &&
            !std::binary_search(refused.begin(), refused.end(), identityOf(info));
  if (ok && !S_ISREG(info.st_mode)) {
    if (!inPlace) return writtenDirectly(fd);
    ok = false;  // a file replaced in place is a regular one
  }
  // A regular file keeps its permissions and owner; a symbolic link (opened through, never
  // held) is replaced by a new file, which gets those of a new file (0666 less the umask).
  bool keep = ok && !throughLink;
  if (!keep) close(fd);
  if (!ok) return -1;
  if (!keep) return createdOutput(name, other, temporary);
  int made = replacingTemporary(name, info, temporary);
  if (made < 0) {
    close(fd);
    // A folder that refuses new files gets the output written in place, never through a link.
    return inPlace ? -1 : openWrite(name.c_str(), other);
  }
  replaced = fd;
  armTemporary(temporary);
  return made;
}

void startWriteBack([[maybe_unused]] intptr_t handle) {
#if defined(__linux__)
  sync_file_range(static_cast<int>(handle), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

bool replaceOutput(const char* temporary, const char* name, intptr_t replaced) {
  bool ok = rename(temporary, name) == 0;
  if (ok) armTemporary({});
  if (replaced >= 0) close(static_cast<int>(replaced));
  return ok;
}

void removeTemporary(const char* temporary, intptr_t replaced) {
  unlink(temporary);
  armTemporary({});
  if (replaced >= 0) close(static_cast<int>(replaced));
}

FileIdentity fileIdentity(const char* name) {
  struct stat info {};
  if (stat(name, &info) != 0) return {};
  return {true, static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

int64_t readFile(intptr_t handle, char* buffer, size_t n) {
  if (breakPressed) return kInterrupted;
  for (;;) {
    ssize_t got = read(static_cast<int>(handle), buffer, n);
    if (got >= 0) return got;
    if (errno != EINTR) return -1;
    if (breakPressed) return kInterrupted;
  }
}

int64_t readFileAt(intptr_t handle, char* buffer, size_t n, int64_t offset) {
  for (;;) {
    ssize_t got = pread(static_cast<int>(handle), buffer, n, static_cast<off_t>(offset));
    if (got >= 0) return got;
    if (errno != EINTR) return -1;
  }
}

bool seekFile(intptr_t handle, int64_t offset) {
  return lseek(static_cast<int>(handle), static_cast<off_t>(offset), SEEK_SET) == offset;
}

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

int64_t sizeOfFile(intptr_t handle) {
  struct stat info {};
  if (fstat(static_cast<int>(handle), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return info.st_size;
}

void writeStdout(const char* buffer, size_t n) {
  writeFile(STDOUT_FILENO, buffer, n);
}

bool stdinIsTerminal() {
  return posix.stdinTerminal;
}

bool stdoutIsTerminal() {
  return posix.stdoutTerminal;
}

bool stdoutShowsUtf8() {
  return posix.utf8;
}

bool stdoutShowsAsciiOnly() {
  return posix.ascii;
}

int64_t readStdin(char* buffer, size_t n, InputMode mode) {
  bool keyMode = mode == InputMode::Key && posix.stdinTerminal;
  keyModeWanted = keyMode ? 1 : 0;
  setTerminalMode(keyMode);
  int64_t result = 0;
  for (;;) {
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
    bool byByte = keyMode || (mode != InputMode::Data && !posix.stdinTerminal && !posix.stdinFile);
    int from = posix.stdinTerminal ? terminalReader() : STDIN_FILENO;
    ssize_t got = read(from, buffer, byByte ? 1 : n);
    if (got >= 0 || (errno != EINTR && errno != EAGAIN)) {
      result = got > 0 ? got : 0;
      break;
    }
  }
  keyModeWanted = 0;
  restoreTerminal();
  return result;
}

bool stdinIsFile() {
  return posix.stdinFile;
}

bool unreadStdin(int64_t count) {
  return lseek(STDIN_FILENO, static_cast<off_t>(-count), SEEK_CUR) >= 0;
}

bool setBreakMode(int mode) {
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  if (mode == 0) {
    action.sa_handler = endBySignal;
  } else if (mode == 1) {
    action.sa_handler = SIG_IGN;
  } else {
    if (!ensureBreakPipe()) return false;
    action.sa_handler = recordBreak;
  }
  return sigaction(SIGINT, &action, nullptr) == 0;
}

bool consumeBreak() {
  if (!breakPressed) return false;
  breakPressed = 0;
  drainBreakPipe();
  return true;
}

void restoreTerminal() {
  if (!modeChanged) return;
  tcsetattr(STDIN_FILENO, TCSANOW, &posix.savedMode);
  modeChanged = 0;
}

// The shell splits the command line and expands its wildcards before the program starts.
bool rawCommandLine(std::string&) {
  return false;
}

bool listDirectory(const std::string&, std::vector<std::string>&) {
  return false;
}

bool writeStdoutBytes(const char* buffer, size_t n) {
  // A pipe of the usual 64 KiB makes a writer of much more wait on its reader again and again:
  // the first write of that size asks for a pipe of 1 MiB, and where that is refused the pipe
  // stays as it is.
  constexpr size_t kUsualPipe = 64 * 1024;
  if (posix.stdoutPipe && n >= kUsualPipe && !pipeWidened.exchange(true)) {
#if defined(F_SETPIPE_SZ)
    fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1024 * 1024);
#endif
  }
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

EntryKind entryKind(const char* name) {
  struct stat info {};
  if (stat(name, &info) != 0) return EntryKind::None;
  if (S_ISREG(info.st_mode)) return EntryKind::Regular;
  return S_ISDIR(info.st_mode) ? EntryKind::Directory : EntryKind::Other;
}

int64_t processorCount() {
  long count = sysconf(_SC_NPROCESSORS_ONLN);
  return count > 0 ? count : 1;
}

void startThreadsWithoutSignals(void (*start)(void* context), void* context) {
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  start(context);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace zarvel::system::platform
