// A generator of large, realistic xBase source text, the same bytes for the same seed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace zarvel::bench {

/// What to generate.
struct SourceOptions {
  uint64_t seed = 1;
  int64_t bytes = 0;        ///< at least this many bytes; the open structures are closed after them
  bool crlf = false;        ///< lines end in CR LF instead of LF
  bool oddities = false;    ///< also long lines, very deep nesting and wrong closing keywords
  bool codeBlocks = false;  ///< also multi-line code blocks, nested ones and IF inside them
};

/// Receives the generated text in blocks.
using SourceSink = void (*)(void* context, const char* bytes, size_t length);

/// Generates the source text and hands it to sink in blocks; returns the bytes generated.
/// The text depends on the options alone.
int64_t generateSource(const SourceOptions& options, SourceSink sink, void* context);

}  // namespace zarvel::bench
