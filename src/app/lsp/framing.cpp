/*
 * Cuts a byte stream into frames and builds frames to send. Bytes enter through feed, and
 * nextFrame takes one frame per call, so a caller repeats it until it gives More. Taken bytes are
 * first only skipped by moving start, and compact removes them from the string later. After a
 * fault, leftover bytes of the bad frame may stand before the next header, which is why the length
 * is looked for from the back.
 */
#include "app/lsp/framing.h"

#include <algorithm>
#include <charconv>

namespace zarvel::app::lsp {
namespace {

constexpr std::string_view kHeaderEnd = "\r\n\r\n";
constexpr std::string_view kLengthName = "content-length";

char lowerCase(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Where the last "content-length" (in any case) of the header block begins; npos when none.
size_t lastLengthName(std::string_view header) {
  for (size_t at = header.size(); at >= kLengthName.size(); --at) {
    size_t from = at - kLengthName.size();
    bool same = true;
    for (size_t i = 0; i < kLengthName.size() && same; ++i) {
      same = lowerCase(header[from + i]) == kLengthName[i];
    }
    if (same) return from;
  }
  return std::string_view::npos;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

// The body length the header block gives; false when it gives none that can be taken. Bytes
// before the name (the rest of a frame that could not be taken) are passed over.
bool bodyLength(std::string_view header, size_t& length) {
  size_t name = lastLengthName(header);
  if (name == std::string_view::npos) return false;
  std::string_view rest = header.substr(name + kLengthName.size());
  // The header comes without its closing empty line, so on its last line find gives npos and
  // substr keeps everything.
  rest = rest.substr(0, rest.find("\r\n"));
  rest = trimmed(rest);
  if (!rest.starts_with(':')) return false;
  rest = trimmed(rest.substr(1));
  uint64_t value = 0;
  auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
  // The number must fill the whole value: "12x" stops early and is refused, as is one too large
  // for 64 bits.
  if (rest.empty() || error != std::errc() || end != rest.data() + rest.size()) return false;
  if (value > kBodyRoom) return false;
  length = static_cast<size_t>(value);
  return true;
}

// Erasing moves the bytes behind, so it waits until the taken part is at least half of held; an
// erase then moves no more than it removes.
void compact(Framer& framer) {
  if (framer.start == framer.held.size()) {
    framer.held.clear();
    framer.start = 0;
  } else if (framer.start >= kHeaderRoom && framer.start * 2 >= framer.held.size()) {
    framer.held.erase(0, framer.start);
    framer.start = 0;
  }
}

}  // namespace

void feed(Framer& framer, std::string_view bytes) {
  framer.held.append(bytes);
}

Frame nextFrame(Framer& framer, std::string& body, std::string& fault) {
  std::string_view held = std::string_view(framer.held).substr(framer.start);
  size_t end = held.find(kHeaderEnd);
  if (end == std::string_view::npos) {
    if (held.size() <= kHeaderRoom) return Frame::More;
    // Keep the bytes that may begin the empty line.
    framer.start = framer.held.size() - (kHeaderEnd.size() - 1);
    compact(framer);
    fault = "header without an end";
    return Frame::Fault;
  }
  size_t length = 0;
  if (!bodyLength(held.substr(0, end), length)) {
    // Only the header is skipped, since without a length the body's end is unknown; its bytes are
    // read as part of the next header.
    framer.start += end + kHeaderEnd.size();
    compact(framer);
    fault = "header without a usable Content-Length";
    return Frame::Fault;
  }
  size_t bodyStart = end + kHeaderEnd.size();
  // start stays put, so the next call reads the same header again.
  if (held.size() - bodyStart < length) return Frame::More;
  // The copy must come before compact, which may move the bytes that held views.
  body.assign(held.substr(bodyStart, length));
  framer.start += bodyStart + length;
  compact(framer);
  return Frame::Message;
}

bool holdsPart(const Framer& framer) {
  std::string_view rest = std::string_view(framer.held).substr(framer.start);
  return rest.find_first_not_of(" \t\r\n") != std::string_view::npos;
}

void appendFrame(std::string& out, std::string_view body) {
  out += "Content-Length: ";
  out += std::to_string(body.size());
  out += kHeaderEnd;
  out += body;
}

}  // namespace zarvel::app::lsp
