// Output lines: each line re-indented by three spaces per level.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zarvel::format {

/// The longest output line.
constexpr size_t kOutputCapacity = 255;

/// Length of the indentation prefix of a line of `contentLength` characters (after its leading
/// blanks, newline included) at `indentLevel`: `width` spaces per level; when the line would
/// exceed 255 characters the prefix becomes 254 less the content, and 0 when that is negative.
size_t prefixLength(int64_t indentLevel, size_t contentLength, size_t width = 3);

/// A run of at least 255 spaces, from whose front every prefix is copied.
std::string_view indentSpaces();

/// The output line of a line as the core placed it: `tabs` tabs and `prefix` spaces, then the
/// line from `contentStart` on.
std::string outputLineOf(std::string_view line, size_t prefix, size_t contentStart,
                         size_t tabs = 0);

}  // namespace zarvel::format
