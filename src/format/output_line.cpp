#include "format/output_line.h"

#include <array>

namespace zarvel::format {
namespace {

constexpr std::array<char, 257> kSpaces = [] {
  std::array<char, 257> spaces{};
  spaces.fill(' ');
  return spaces;
}();

}  // namespace

size_t prefixLength(int64_t indentLevel, size_t contentLength, size_t width) {
  if (indentLevel < 1 || width == 0) return 0;
  // Beyond level 255 any width exceeds 255 whatever the content; the level is never
  // multiplied there, so no product can wrap.
  size_t wanted =
      indentLevel > 255 ? kOutputCapacity + 1 : static_cast<size_t>(indentLevel) * width;
  if (wanted + contentLength > kOutputCapacity) {
    return contentLength >= kOutputCapacity - 1 ? 0 : kOutputCapacity - 1 - contentLength;
  }
  return wanted;
}

std::string_view indentSpaces() {
  return {kSpaces.data(), kSpaces.size()};
}

std::string outputLineOf(std::string_view line, size_t prefix, size_t contentStart, size_t tabs) {
  std::string out(tabs, '\t');
  out.append(prefix, ' ');
  out.append(line.substr(contentStart));
  return out;
}

}  // namespace zarvel::format
