// libFuzzer target: arbitrary bytes as an input file of the file pass.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "checks.h"

namespace {

// The pass talks to the console: its text goes nowhere and a wait for a key ends at once.
void quietConsole() {
  int null = open("/dev/null", O_RDWR);
  dup2(null, STDIN_FILENO);
  dup2(null, STDOUT_FILENO);
  if (null > STDOUT_FILENO) close(null);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quietConsole();
  zarvel::fuzz::startChecks();
  std::atexit(zarvel::fuzz::stopChecks);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string fault = zarvel::fuzz::checkFilePass({reinterpret_cast<const char*>(data), size});
  if (!fault.empty()) {
    std::fprintf(stderr, "file pass: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
