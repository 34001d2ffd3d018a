#include "app/lsp/framing.h"

#include <algorithm>
#include <charconv>

#include "format/characters.h"

namespace zarvel::app::lsp {
namespace {

constexpr std::string_view kHeaderEnd = "\r\n\r\n";
constexpr std::string_view kLengthName = "content-length";

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

// The value of a header line "Name: value" whose name is `lowerName` in any case, blanks
// around it dropped; false for a line of another name or without a colon.
bool headerValue(std::string_view line, std::string_view lowerName, std::string_view& value) {
  size_t colon = line.find(':');
  if (colon == std::string_view::npos ||
      !format::sameLetters(trimmed(line.substr(0, colon)), lowerName)) {
    return false;
  }
  value = trimmed(line.substr(colon + 1));
  return true;
}

// The value of the last header line of the block named `lowerName`; false when there is none.
// Each line is taken whole: a name or value that only holds the name is another header's.
// Lines that are no header (the rest of a frame that could not be taken) are passed over.
bool lastHeaderValue(std::string_view header, std::string_view lowerName, std::string_view& value) {
  bool found = false;
  for (size_t at = 0; at <= header.size();) {
    size_t end = std::min(header.find("\r\n", at), header.size());
    found = headerValue(header.substr(at, end - at), lowerName, value) || found;
    at = end + 2;
  }
  return found;
}

// The body length the header block gives; false when it gives none that can be taken.
bool bodyLength(std::string_view header, size_t& length) {
  std::string_view text;
  if (!lastHeaderValue(header, kLengthName, text)) return false;
  uint64_t value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return false;
  if (value > kBodyRoom) return false;
  length = static_cast<size_t>(value);
  return true;
}

void compact(Framer& framer) {
  if (framer.start == framer.held.size()) {
    framer.held.clear();
    framer.start = 0;
  } else if (framer.start >= kFrameHeaderRoom && framer.start * 2 >= framer.held.size()) {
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
    if (held.size() <= kFrameHeaderRoom) return Frame::More;
    // Keep the bytes that may begin the empty line.
    framer.start = framer.held.size() - (kHeaderEnd.size() - 1);
    compact(framer);
    fault = "header without an end";
    return Frame::Fault;
  }
  size_t length = 0;
  if (!bodyLength(held.substr(0, end), length)) {
    framer.start += end + kHeaderEnd.size();
    compact(framer);
    fault = "header without a usable Content-Length";
    return Frame::Fault;
  }
  size_t bodyStart = end + kHeaderEnd.size();
  if (held.size() - bodyStart < length) return Frame::More;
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
