// The lines the core holds back (modern dialect), kept whole until a later line says where
// they go: one buffer for the classic run, the modes and the server.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "format/line.h"
#include "system/textfile.h"

namespace zarvel::app {

/// What a holder notes with a line when it notes nothing.
struct NoNote {};

/// The lines held back, in order: their texts one behind the other, and for each where its
/// text lies, its placing as the core gave it and what its holder notes with it.
template <typename Note = NoNote>
struct HeldLines {
  struct Line {
    size_t offset = 0;  ///< where the line's text starts in `text`
    size_t length = 0;  ///< the bytes of its text
    format::LineResult placed;
    Note note{};
  };
  std::string text;
  std::vector<Line> lines;
};

/// Holds one more line back: its text (which may be empty, for a holder that keeps the texts
/// elsewhere), its placing and its note.
template <typename Note>
void holdBack(HeldLines<Note>& held, std::string_view text, const format::LineResult& placed,
              const Note& note = {}) {
  held.lines.push_back({held.text.size(), text.size(), placed, note});
  held.text.append(text);
}

/// Adds `more` to the text of the last line held (the rest of a line read in parts).
template <typename Note>
void appendToLastHeld(HeldLines<Note>& held, std::string_view more) {
  held.text.append(more);
  held.lines.back().length += more.size();
}

/// Places every line held as the release says and hands each, in order, to
/// `use(text, placed, note)`, its text followed by system::kPadding readable bytes; then none
/// is held. Nothing happens without a release.
template <typename Note, typename Use>
void placeHeldLines(HeldLines<Note>& held, format::Release release, Use&& use) {
  if (release == format::Release::None) return;
  if (!held.lines.empty()) held.text.append(system::kPadding, '\0');
  for (typename HeldLines<Note>::Line& line : held.lines) {
    format::placeHeld(line.placed, release);
    use(std::string_view(held.text).substr(line.offset, line.length), line.placed, line.note);
  }
  held.lines.clear();
  held.text.clear();
}

}  // namespace zarvel::app
