// The frames of the language server protocol: header lines ending in an empty line, of which
// Content-Length counts the bytes of the JSON body behind them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zarvel::app::lsp {

/// The longest header block taken; more bytes without its empty line are dropped as a fault.
constexpr size_t kFrameHeaderRoom = 64 * 1024;

/// The longest body taken; a longer Content-Length is a fault.
constexpr size_t kBodyRoom = size_t{1} << 30;

/// Bytes read and not yet taken as frames.
struct Framer {
  std::string held;
  size_t start = 0;  ///< first byte not yet taken
};

/// What nextFrame found.
enum class Frame { Message, Fault, More };

/// Appends bytes read to those held.
void feed(Framer& framer, std::string_view bytes);

/*
** nextFrame: takes the next frame from the bytes held. The header block is read line by line,
** each line whole as "Name: value": a block whose last line named Content-Length (in any case)
** gives a number of at most kBodyRoom frames that many bytes: Message, the body in `body`,
** once they are all held. The name in another header's name or value counts for nothing. A
** header block without such a line, or more than kFrameHeaderRoom bytes without an empty line, is
** dropped: Fault, the reason in `fault`. More when the bytes held end inside a frame.
*/
/// Takes the next message or fault from the bytes held.
Frame nextFrame(Framer& framer, std::string& body, std::string& fault);

/// True when bytes are held that no frame has taken (a message cut off at the end of input).
bool holdsPart(const Framer& framer);

/// The frame of a JSON body, appended to `out`.
void appendFrame(std::string& out, std::string_view body);

}  // namespace zarvel::app::lsp
