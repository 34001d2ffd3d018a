// The documents an editor has open: their text, where their lines start, and positions in them
// counted as the protocol counts them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zarvel::app::lsp {

/// How the characters of a position are counted: UTF-16 code units (the protocol's default)
/// or bytes of UTF-8.
enum class Encoding : uint8_t { Utf16, Utf8 };

/// A place in a document: a line from 0 and a character in it from 0.
struct Position {
  int64_t line = 0;
  int64_t character = 0;
};

/// The text of one document and the starts of its lines: a line ends at LF, CR LF or CR.
struct Document {
  std::string text;
  std::vector<size_t> lineStarts{0};
};

/// Finds the starts of the document's lines again, after its text changed.
void indexLines(Document& document);

/// The byte offset of a position; a line past the last one stands for the end of the text, a
/// character past the end of its line for that end, one inside a character for its start.
size_t offsetOf(const Document& document, Position position, Encoding encoding);

/// The position of a byte offset (at most the text's size).
Position positionOf(const Document& document, size_t offset, Encoding encoding);

/// One change of a document's text: the range from `start` to `end` replaced by `text`, or
/// with `whole` the whole text.
struct Change {
  bool whole = false;
  Position start;
  Position end;
  std::string_view text;
};

/*
** applyChanges: makes the changes one after the other, the positions of each read in the text
** the changes before it left (as offsetOf reads them; a range whose end comes before its start
** stands for the text between the two), and finds the lines once at the end. The text is held
** in blocks of some kilobytes meanwhile, so that a change costs the blocks it touches and a step
** over each block, never the whole text: many changes to a large document take about as long
** as reading it.
*/
/// Makes the changes of one notification, in their order.
void applyChanges(Document& document, const std::vector<Change>& changes, Encoding encoding);

/// The path of a file URI ("file:///home/a%20b.prg" gives "/home/a b.prg", on Windows
/// "file:///C:/a.prg" gives "C:/a.prg"); empty for any other URI (an untitled document).
std::string pathOfUri(std::string_view uri);

/// The file URI of a path, as editors write it: "/home/a b.prg" gives "file:///home/a%20b.prg",
/// "C:\\a.prg" gives "file:///C:/a.prg" (a backslash of a path with a drive a slash); the bytes
/// other than letters, digits, "-._~/" and a drive's colon written as %XX.
std::string uriOfPath(std::string_view path);

}  // namespace zarvel::app::lsp
