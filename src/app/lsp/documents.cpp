#include "app/lsp/documents.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

#include "format/characters.h"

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

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Where the characters of a line are read: a text and a byte offset in it.
struct TextCursor {
  const std::string* text;
  size_t at;

  bool atLineEnd() const {
    return at >= text->size() || (*text)[at] == '\n' || (*text)[at] == '\r';
  }
  char byte() const { return (*text)[at]; }
  void step() { ++at; }
};

// Moves the cursor on by `character` code units along its line: to the line's end at most, to
// the start of a character that the count ends inside of.
template <typename Cursor>
void walkCharacters(Cursor& cursor, int64_t character, Encoding encoding) {
  int64_t left = std::max<int64_t>(character, 0);
  while (!cursor.atLineEnd()) {
    char lead = cursor.byte();
    Cursor next = cursor;
    next.step();
    int64_t bytes = 1;
    while (!next.atLineEnd() && isContinuation(next.byte())) {
      next.step();
      ++bytes;
    }
    int64_t units = encoding == Encoding::Utf8 ? bytes : unitsOf(lead, encoding);
    if (units > left) break;
    left -= units;
    cursor = next;
    if (left == 0) break;
  }
}

// The size the text of a changed document is held in: a change copies a block or two.
constexpr size_t kBlockSize = 32 * 1024;

// A stretch of a document's text and the line ends in it. No block is empty, and none ends in
// a CR that the next one's LF completes, so that each line end lies in one block.
struct Block {
  std::string text;
  size_t breaks = 0;
};

// The line ends in the text: LF, CR LF and CR each count once.
size_t breaksIn(std::string_view text) {
  auto count = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
  for (size_t at = text.find('\r'); at != std::string_view::npos; at = text.find('\r', at + 1)) {
    if (at + 1 == text.size() || text[at + 1] != '\n') ++count;
  }
  return count;
}

// Puts the text in blocks of kBlockSize to twice that (less where it is shorter) before block
// `where`, never cut between a CR and its LF.
void addBlocks(std::vector<Block>& blocks, size_t where, std::string_view text) {
  std::vector<Block> made;
  size_t pieces = std::max<size_t>(text.size() / kBlockSize, 1);
  size_t size = text.size() / pieces;
  while (!text.empty()) {
    size_t cut = made.size() + 1 == pieces ? text.size() : size;
    if (cut < text.size() && text[cut - 1] == '\r' && text[cut] == '\n') ++cut;
    made.push_back({std::string(text.substr(0, cut)), breaksIn(text.substr(0, cut))});
    text.remove_prefix(cut);
  }
  blocks.insert(blocks.begin() + static_cast<ptrdiff_t>(where),
                std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
}

// A place in the blocks: a block, a byte offset in it, and the offset in the whole text.
struct BlockCursor {
  const std::vector<Block>* blocks;
  size_t block;
  size_t at;
  size_t offset;

  bool atLineEnd() const {
    if (block >= blocks->size()) return true;
    char c = (*blocks)[block].text[at];
    return c == '\n' || c == '\r';
  }
  char byte() const { return (*blocks)[block].text[at]; }
  void step() {
    ++offset;
    if (++at == (*blocks)[block].text.size()) {
      ++block;
      at = 0;
    }
  }
};

// The offset in the whole text of a position, as offsetOf reads it in the text of the blocks.
size_t offsetIn(const std::vector<Block>& blocks, Position position, Encoding encoding) {
  if (position.line < 0) return 0;
  auto line = static_cast<size_t>(position.line);
  size_t seen = 0;  // the line ends before block i
  size_t offset = 0;
  for (size_t i = 0; i < blocks.size(); ++i) {
    const std::string& text = blocks[i].text;
    if (seen + blocks[i].breaks >= line) {
      size_t at = 0;
      for (; seen < line; ++at) {
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
        if (text[at] == '\n' || text[at] == '\r') ++seen;
      }
      BlockCursor cursor{&blocks, i, at, offset + at};
      if (at == text.size()) cursor = {&blocks, i + 1, 0, offset + at};
      walkCharacters(cursor, position.character, encoding);
      return cursor.offset;
    }
    seen += blocks[i].breaks;
    offset += text.size();
  }
  return offset;
}

// Where the byte at `offset` of the whole text lies: its block and the offset in it; the end
// of the last block for the end of the text (0, 0 when there is no block).
std::pair<size_t, size_t> blockOf(const std::vector<Block>& blocks, size_t offset) {
  for (size_t i = 0; i < blocks.size(); ++i) {
    if (offset <= blocks[i].text.size() &&
        (offset < blocks[i].text.size() || i + 1 == blocks.size())) {
      return {i, offset};
    }
    offset -= blocks[i].text.size();
  }
  return {0, 0};
}

// Mends the join of blocks `left` and left + 1 where a CR ends one and a LF begins the other:
// the LF goes over to the CR.
void mendJoin(std::vector<Block>& blocks, size_t left) {
  if (left + 1 >= blocks.size()) return;
  Block& first = blocks[left];
  Block& second = blocks[left + 1];
  if (first.text.back() != '\r' || second.text.front() != '\n') return;
  first.text += '\n';
  second.text.erase(0, 1);
  --second.breaks;
  if (second.text.empty()) blocks.erase(blocks.begin() + static_cast<ptrdiff_t>(left) + 1);
}

// Replaces the bytes [from, to) of the text in the blocks by `text`.
void replaceIn(std::vector<Block>& blocks, size_t from, size_t to, std::string_view text) {
  auto [first, start] = blockOf(blocks, from);
  auto [last, end] = blockOf(blocks, to);
  std::string merged;
  if (!blocks.empty()) {
    merged.reserve(start + text.size() + blocks[last].text.size() - end);
    merged.append(blocks[first].text, 0, start);
    merged.append(text);
    merged.append(blocks[last].text, end);
    blocks.erase(blocks.begin() + static_cast<ptrdiff_t>(first),
                 blocks.begin() + static_cast<ptrdiff_t>(last) + 1);
  } else {
    merged.assign(text);
  }
  size_t count = blocks.size();
  addBlocks(blocks, first, merged);
  size_t after = first + (blocks.size() - count);
  if (after > 0) mendJoin(blocks, after - 1);
  if (first > 0) mendJoin(blocks, first - 1);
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
  TextCursor cursor{&document.text, document.lineStarts[line]};
  walkCharacters(cursor, position.character, encoding);
  return cursor.at;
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

void applyChanges(Document& document, const std::vector<Change>& changes, Encoding encoding) {
  if (changes.empty()) return;
  std::vector<Block> blocks;
  addBlocks(blocks, 0, document.text);
  std::string().swap(document.text);
  for (const Change& change : changes) {
    if (change.whole) {
      blocks.clear();
      addBlocks(blocks, 0, change.text);
      continue;
    }
    size_t from = offsetIn(blocks, change.start, encoding);
    size_t to = offsetIn(blocks, change.end, encoding);
    replaceIn(blocks, std::min(from, to), std::max(from, to), change.text);
  }
  size_t size = 0;
  for (const Block& block : blocks)
    size += block.text.size();
  document.text.reserve(size);
  for (const Block& block : blocks)
    document.text += block.text;
  indexLines(document);
}

std::string pathOfUri(std::string_view uri) {
  constexpr std::string_view kScheme = "file://";
  if (uri.size() < kScheme.size()) return {};
  if (!format::sameLetters(uri.substr(0, kScheme.size()), kScheme)) return {};
  uri.remove_prefix(kScheme.size());
  // A host before the path (file://host/path) is passed over.
  size_t slash = uri.find('/');
  if (slash == std::string_view::npos) return {};
  uri.remove_prefix(slash);
  std::string path;
  for (size_t i = 0; i < uri.size(); ++i) {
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
  if (path.find('\0') != std::string::npos) return {};
  return path;
}

std::string uriOfPath(std::string_view path) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string uri = path.starts_with('/') ? "file://" : "file:///";
  bool drive = path.size() >= 2 && path[1] == ':' && format::isNameStart(path[0]);
  for (size_t i = 0; i < path.size(); ++i) {
    auto c = static_cast<unsigned char>(path[i]);
    if (c == '\\' && drive) {
      uri += '/';
    } else if (format::isNameChar(path[i]) || c == '-' || c == '.' || c == '~' || c == '/' ||
               (drive && i == 1)) {
      uri += path[i];
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri;
}

}  // namespace zarvel::app::lsp
