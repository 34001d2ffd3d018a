// zarvel_gen_source: writes a generated xBase program to a file.
//   zarvel_gen_source OUTPUT SIZE [SEED] [crlf] [oddities]
// SIZE is a count of bytes, or of kilobytes or megabytes (1000s) with the suffix K or M.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "source_gen.h"

namespace {

int64_t parseSize(const char* text) {
  char* end = nullptr;
  int64_t size = std::strtoll(text, &end, 10);
  if (*end == 'K' || *end == 'k') size *= 1000;
  if (*end == 'M' || *end == 'm') size *= 1000 * 1000;
  return size;
}

void writeBlock(void* context, const char* bytes, size_t length) {
  if (std::fwrite(bytes, 1, length, static_cast<FILE*>(context)) != length) {
    std::perror("zarvel_gen_source: write");
    std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUTPUT SIZE[K|M] [SEED] [crlf] [oddities]\n", argv[0]);
    return 2;
  }
  zarvel::bench::SourceOptions options;
  options.bytes = parseSize(argv[2]);
  if (argc > 3) options.seed = std::strtoull(argv[3], nullptr, 10);
  for (int i = 4; i < argc; ++i) {
    if (std::strcmp(argv[i], "crlf") == 0) options.crlf = true;
    if (std::strcmp(argv[i], "oddities") == 0) options.oddities = true;
  }
  FILE* out = std::fopen(argv[1], "wb");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  int64_t total = zarvel::bench::generateSource(options, writeBlock, out);
  if (std::fclose(out) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  std::printf("%lld bytes\n", static_cast<long long>(total));
  return 0;
}
