// A shared library preloaded into the program under test (LD_PRELOAD) that makes reads of one
// file fail: once ZARVEL_FAIL_READ_AFTER bytes have been read from files whose name ends with
// ZARVEL_FAIL_READ_NAME, every further read of them fails with EIO.
#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using ReadCall = ssize_t (*)(int, void*, size_t);

ReadCall realRead() {
  static ReadCall real = reinterpret_cast<ReadCall>(dlsym(RTLD_NEXT, "read"));
  return real;
}

// True when the descriptor is open on a file whose name ends with the chosen suffix.
bool chosen(int fd) {
  const char* suffix = std::getenv("ZARVEL_FAIL_READ_NAME");
  if (suffix == nullptr || *suffix == '\0') return false;
  std::string link = "/proc/self/fd/" + std::to_string(fd);
  char target[4096];
  ssize_t length = readlink(link.c_str(), target, sizeof target);
  if (length <= 0) return false;
  std::string name(target, static_cast<size_t>(length));
  return name.ends_with(suffix);
}

size_t readSoFar = 0;

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t n) {
  if (!chosen(fd)) return realRead()(fd, buffer, n);
  const char* after = std::getenv("ZARVEL_FAIL_READ_AFTER");
  size_t limit = after != nullptr ? std::strtoull(after, nullptr, 10) : 0;
  if (readSoFar >= limit) {
    errno = EIO;
    return -1;
  }
  ssize_t got = realRead()(fd, buffer, std::min(n, limit - readSoFar));
  if (got > 0) readSoFar += static_cast<size_t>(got);
  return got;
}
