// A shared library preloaded into the program under test (LD_PRELOAD) that gives the files whose
// name ends with ZARVEL_FAIL_READ_NAME a bad stretch, as a failing disk has: the bytes from file
// offset ZARVEL_FAIL_READ_AFTER up to ZARVEL_FAIL_READ_UNTIL (when that is not set, to the end)
// cannot be read. A read (read or pread, on any thread) that starts in the stretch fails with
// EIO; one that starts before it gives the bytes up to it. When ZARVEL_FAIL_READ_COUNT names a
// file, the number of failed reads is written there as the program ends.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

using ReadCall = ssize_t (*)(int, void*, size_t);
using PreadCall = ssize_t (*)(int, void*, size_t, off_t);

ReadCall realRead() {
  static ReadCall real = reinterpret_cast<ReadCall>(dlsym(RTLD_NEXT, "read"));
  return real;
}

PreadCall realPread() {
  static PreadCall real = reinterpret_cast<PreadCall>(dlsym(RTLD_NEXT, "pread"));
  return real;
}

uint64_t offsetSetting(const char* name, uint64_t otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? std::strtoull(value, nullptr, 10) : otherwise;
}

// The bad stretch [from, to) of file offsets.
struct Stretch {
  uint64_t from = offsetSetting("ZARVEL_FAIL_READ_AFTER", 0);
  uint64_t to = offsetSetting("ZARVEL_FAIL_READ_UNTIL", std::numeric_limits<uint64_t>::max());
};

const Stretch& stretch() {
  static const Stretch bad;
  return bad;
}

std::atomic<uint64_t> failedReads{0};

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

// How many of the n bytes at `offset` can be read: all, those before the stretch, or none
// (-1: the read fails).
int64_t readable(uint64_t offset, size_t n) {
  const Stretch& bad = stretch();
  if (offset >= bad.from && offset < bad.to) return -1;
  if (offset < bad.from && n > bad.from - offset) return static_cast<int64_t>(bad.from - offset);
  return static_cast<int64_t>(n);
}

ssize_t failed() {
  failedReads.fetch_add(1, std::memory_order_relaxed);
  errno = EIO;
  return -1;
}

__attribute__((destructor)) void writeCount() {
  const char* path = std::getenv("ZARVEL_FAIL_READ_COUNT");
  if (path == nullptr || *path == '\0') return;
  int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return;
  std::string count = std::to_string(failedReads.load()) + "\n";
  [[maybe_unused]] ssize_t put = write(fd, count.data(), count.size());
  close(fd);
}

}  // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t n) {
  if (!chosen(fd)) return realRead()(fd, buffer, n);
  off_t offset = lseek(fd, 0, SEEK_CUR);
  if (offset < 0) return realRead()(fd, buffer, n);
  int64_t take = readable(static_cast<uint64_t>(offset), n);
  if (take < 0) return failed();
  return realRead()(fd, buffer, static_cast<size_t>(take));
}

extern "C" ssize_t pread(int fd, void* buffer, size_t n, off_t offset) {
  if (!chosen(fd) || offset < 0) return realPread()(fd, buffer, n, offset);
  int64_t take = readable(static_cast<uint64_t>(offset), n);
  if (take < 0) return failed();
  return realPread()(fd, buffer, static_cast<size_t>(take), offset);
}

extern "C" ssize_t pread64(int fd, void* buffer, size_t n, off_t offset) {
  return pread(fd, buffer, n, offset);
}
