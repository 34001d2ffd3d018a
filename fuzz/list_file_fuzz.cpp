// libFuzzer target: arbitrary bytes as a list file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "checks.h"

// Makes the scratch folder once, before the first input, then checks each input on its own; an
// empty description means every property held.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  zarvel::fuzz::startChecks();
  std::atexit(zarvel::fuzz::stopChecks);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string fault = zarvel::fuzz::checkListFile({reinterpret_cast<const char*>(data), size});
  if (!fault.empty()) {
    std::fprintf(stderr, "list file: %s\n", fault.c_str());
    // The abort makes libFuzzer count the input as a crash and save it for replay.
    std::abort();
  }
  return 0;
}
