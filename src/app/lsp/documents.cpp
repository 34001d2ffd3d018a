/*
 * Keeps a document's text and its table of line starts in step, and converts between byte offsets
 * and the line and character positions of an editor. Both conversions read lineStarts, so a change
 * to the text must be followed by indexLines before either is called; replaceText does the two
 * together. pathOfUri stands apart and turns a file URI into a path.
 */
#include "app/lsp/documents.h"

#include <algorithm>
#include <cstring>

namespace zarvel::app::lsp {
namespace {

bool isContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The code units of the character whose first byte is c.
int64_t unitsOf(char c, Encoding encoding) {
  if (encoding == Encoding::Utf8) return 1;
  if (isContinuation(c)) return 0;
  // A first byte from 0xF0 up begins a four-byte character, which UTF-16 writes as a surrogate
  // pair. Continuation bytes give 0, so summing over bytes counts each character once.
  return static_cast<unsigned char>(c) >= 0xF0 ? 2 : 1;
}

// Where line `line` ends, before its line end.
size_t lineEnd(const Document& document, size_t line) {
  // The line must exist in lineStarts. For "ab\r\n" the next line starts at 4, and the two steps
  // back over LF and CR give 2.
  size_t end =
      line + 1 < document.lineStarts.size() ? document.lineStarts[line + 1] : document.text.size();
  size_t start = document.lineStarts[line];
  if (end > start && document.text[end - 1] == '\n') --end;
  if (end > start && document.text[end - 1] == '\r') --end;
  return end;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// The table holds at least the start 0, and a text that ends in a line end gets a last, empty
// line. "a\r\nb\rc" gives 0, 3 and 5. Without a CR in the text, memchr can jump from one LF to the
// next; otherwise each byte is looked at so that CR LF counts as one end.
void indexLines(Document& document) {
  std::vector<size_t>& starts = document.lineStarts;
  starts.assign(1, 0);
  const std::string& text = document.text;
  const char* data = text.data();
  size_t size = text.size();
  if (std::memchr(data, '\r', size) == nullptr) {
    for (const char* at = data; at < data + size;) {
      const auto* found = static_cast<const char*>(std::memchr(at, '\n', size_t(data + size - at)));
      if (found == nullptr) break;
      at = found + 1;
      starts.push_back(static_cast<size_t>(at - data));
    }
    return;
  }
  for (size_t at = 0; at < size; ++at) {
    if (text[at] == '\r' && at + 1 < size && text[at + 1] == '\n') ++at;
    if (text[at] == '\n' || text[at] == '\r') starts.push_back(at + 1);
  }
}

size_t offsetOf(const Document& document, Position position, Encoding encoding) {
  if (position.line < 0) return 0;
  auto line = static_cast<size_t>(position.line);
  if (line >= document.lineStarts.size()) return document.text.size();
  size_t at = document.lineStarts[line];
  size_t end = lineEnd(document, line);
  int64_t left = std::max<int64_t>(position.character, 0);
  while (at < end) {
    size_t next = at + 1;
    while (next < end && isContinuation(document.text[next]))
      ++next;
    int64_t units = encoding == Encoding::Utf8 ? static_cast<int64_t>(next - at)
                                               : unitsOf(document.text[at], encoding);
    // Stops before a character that the remaining units do not cover. In UTF-16, with a two-byte
    // character of one unit followed by a four-byte one of two, character 3 gives offset 6, but
    // character 2 falls inside the pair and gives offset 2.
    if (units > left) break;
    left -= units;
    at = next;
    if (left == 0) break;
  }
  // A UTF-8 position inside a character stands for its start.
  return at;
}

Position positionOf(const Document& document, size_t offset, Encoding encoding) {
  offset = std::min(offset, document.text.size());
  const std::vector<size_t>& starts = document.lineStarts;
  // Finds the first line that starts after the offset; the one before it holds the offset. The
  // start 0 is never after it, so the subtraction cannot go below zero.
  auto after = std::upper_bound(starts.begin(), starts.end(), offset);
  auto line = static_cast<size_t>(after - starts.begin()) - 1;
  Position position{static_cast<int64_t>(line), 0};
  if (encoding == Encoding::Utf8) {
    position.character = static_cast<int64_t>(offset - starts[line]);
    return position;
  }
  for (size_t at = starts[line]; at < offset; ++at) {
    position.character += unitsOf(document.text[at], encoding);
  }
  return position;
}

void replaceText(Document& document, size_t from, size_t to, std::string_view text) {
  // The end is limited first and the start then to the end, so a reversed range becomes an
  // insertion at its end.
  to = std::min(to, document.text.size());
  from = std::min(from, to);
  document.text.replace(from, to - from, text);
  indexLines(document);
}

std::string pathOfUri(std::string_view uri) {
  constexpr std::string_view kScheme = "file://";
  if (uri.size() < kScheme.size()) return {};
  for (size_t i = 0; i < kScheme.size(); ++i) {
    char c = uri[i];
    // The scheme is compared without regard to case, as URI schemes are.
    if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != kScheme[i]) return {};
  }
  uri.remove_prefix(kScheme.size());
  // A host before the path (file://host/path) is passed over.
  size_t slash = uri.find('/');
  if (slash == std::string_view::npos) return {};
  uri.remove_prefix(slash);
  std::string path;
  for (size_t i = 0; i < uri.size(); ++i) {
    // Both digits must lie within the text. "%20" gives 2 * 16 + 0 = 32, a space; a percent sign
    // without two hex digits after it is kept as it is.
    int high = i + 2 < uri.size() ? hexValue(uri[i + 1]) : -1;
    int low = i + 2 < uri.size() ? hexValue(uri[i + 2]) : -1;
    if (uri[i] == '%' && high >= 0 && low >= 0) {
      path += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      path += uri[i];
    }
  }
  // "/C:/a.prg": a drive letter needs no slash before it.
  if (path.size() >= 3 && path[0] == '/' && path[2] == ':' &&
      ((path[1] >= 'A' && path[1] <= 'Z') || (path[1] >= 'a' && path[1] <= 'z'))) {
    path.erase(0, 1);
  }
  // "%00" decodes to a null byte, at which a C string would end and name another file.
  if (path.find('\0') != std::string::npos) return {};
  return path;
}

}  // namespace zarvel::app::lsp
