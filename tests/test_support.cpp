/*
 * Captures what a piece of work prints by pointing descriptor 1 at a scratch file, then reading
 * that file back as raw bytes.
 */
#include "test_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "system/console.h"

namespace zarvel::test {

std::string captureStdout(const std::function<void()>& work) {
  // Text still buffered from before must go out now, or it would land in the capture.
  system::flushConsole();
  std::string path = scratchPath("stdout");
  int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  int saved = dup(1);
  dup2(file, 1);
  close(file);
  work();
  // Must come before descriptor 1 is restored, or the work's last buffered text would miss the
  // file.
  system::flushConsole();
  dup2(saved, 1);
  close(saved);
  std::string bytes = readBytes(path);
  std::remove(path.c_str());
  return bytes;
}

std::string scratchPath(const std::string& name) {
  // The process id keeps test processes running side by side apart; within one process, the same
  // name gives the same path.
  return (std::filesystem::temp_directory_path() /
          ("zarvel-unit-" + std::to_string(getpid()) + "-" + name))
      .string();
}

void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

}  // namespace zarvel::test
