// libFuzzer target: arbitrary bytes as what a client sends the language server, read in
// pieces of varying size; every answer must be a frame of valid JSON, and nothing may throw.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string fault =
      zarvel::fuzz::checkLspServer(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!fault.empty()) {
    std::fprintf(stderr, "lsp server: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
