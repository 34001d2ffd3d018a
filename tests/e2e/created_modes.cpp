// A shared library preloaded into the program under test (LD_PRELOAD) that notes the permission
// bits every file gets at the moment it is created: for each open or openat that creates a file
// (O_CREAT), one line "MODE NAME", the bits in octal as the new file has them, is added to the
// file named by ZARVEL_CREATED_MODES. Files that existed before the call are not noted.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using OpenCall = int (*)(const char*, int, ...);
using OpenatCall = int (*)(int, const char*, int, ...);

OpenCall realOpen() {
  static OpenCall real = reinterpret_cast<OpenCall>(dlsym(RTLD_NEXT, "open"));
  return real;
}

OpenatCall realOpenat() {
  static OpenatCall real = reinterpret_cast<OpenatCall>(dlsym(RTLD_NEXT, "openat"));
  return real;
}

// Adds the line of a created file to the log, in one write.
void note(int fd, const char* name) {
  const char* log = std::getenv("ZARVEL_CREATED_MODES");
  if (log == nullptr || *log == '\0' || fd < 0) return;
  struct stat info {};
  if (fstat(fd, &info) != 0) return;
  char line[4200];
  int length = std::snprintf(line, sizeof line, "%04o %s\n",
                             static_cast<unsigned>(info.st_mode & 07777), name);
  if (length <= 0 || static_cast<size_t>(length) >= sizeof line) return;
  int out = realOpen()(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (out < 0) return;
  [[maybe_unused]] ssize_t put = write(out, line, static_cast<size_t>(length));
  close(out);
}

// True when the call may create the file and the name holds none yet.
bool creates(int dirfd, const char* name, int flags) {
  if ((flags & O_CREAT) == 0) return false;
  struct stat info {};
  return fstatat(dirfd, name, &info, AT_SYMLINK_NOFOLLOW) != 0;
}

mode_t modeArgument(int flags, va_list arguments) {
  return (flags & O_CREAT) != 0 ? static_cast<mode_t>(va_arg(arguments, unsigned)) : 0;
}

}  // namespace

extern "C" int open(const char* name, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = modeArgument(flags, arguments);
  va_end(arguments);
  bool isNew = creates(AT_FDCWD, name, flags);
  int fd = realOpen()(name, flags, mode);
  if (isNew) note(fd, name);
  return fd;
}

extern "C" int open64(const char* name, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = modeArgument(flags, arguments);
  va_end(arguments);
  return open(name, flags, mode);
}

extern "C" int openat(int dirfd, const char* name, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = modeArgument(flags, arguments);
  va_end(arguments);
  bool isNew = creates(dirfd, name, flags);
  int fd = realOpenat()(dirfd, name, flags, mode);
  if (isNew) note(fd, name);
  return fd;
}
