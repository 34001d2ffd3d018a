/*
 * Recognises the comment lines that switch formatting off and on, and keeps that switch in the
 * file's state. enterLine runs ahead of a line's formatting and moves the switch; keepsComment
 * reads it afterwards, and copyWhole overrides the finished result of a line for which enterLine
 * gave true.
 */
#include "format/left_alone.h"

#include "format/characters.h"
#include "format/recognition.h"

namespace zarvel::format {
namespace {

// The text with the blanks and the newline around it taken off.
std::string_view trimmed(std::string_view text) {
  if (text.ends_with('\n')) text.remove_suffix(1);
  text.remove_prefix(skipBlanks(text, 0));
  while (!text.empty() && isBlank(text.back()))
    text.remove_suffix(1);
  return text;
}

// True when the text begins with `word` (capitals), in any case; consumes it then.
bool consumeWord(std::string_view& text, std::string_view word) {
  if (!sameLetters(text.substr(0, word.size()), word)) return false;
  text.remove_prefix(word.size());
  return true;
}

// The text of the comment the line is, or nothing when it is none.
bool commentText(std::string_view line, std::string_view& text) {
  text = trimmed(line);
  if (text.starts_with("/*")) {
    // Slash, star, slash begins and ends like a block comment, but both ends share one star, so
    // fewer than 4 characters make no comment.
    if (text.size() < 4 || !text.ends_with("*/")) return false;
    text = text.substr(2, text.size() - 4);
    return text.find("*/") == std::string_view::npos;
  }
  if (text.starts_with("//") || text.starts_with("&&")) {
    text.remove_prefix(2);
    return true;
  }
  if (text.starts_with('*')) {
    text.remove_prefix(1);
    return true;
  }
  return consumeWord(text, "NOTE") && (text.empty() || isBlank(text.front()));
}

}  // namespace

RegionMarker regionMarkerOf(std::string_view line) {
  std::string_view text;
  if (!commentText(line, text)) return RegionMarker::None;
  text = trimmed(text);
  // With "* Zarvel:  off" the text here is "Zarvel:  off"; taking the word off leaves "  off", and
  // the skip leaves "off".
  if (!consumeWord(text, "ZARVEL:")) return RegionMarker::None;
  text.remove_prefix(skipBlanks(text, 0));
  // The exact size keeps a longer word such as "offset" from counting as a marker.
  if (text.size() == 3 && consumeWord(text, "OFF")) return RegionMarker::Off;
  if (text.size() == 2 && consumeWord(text, "ON")) return RegionMarker::On;
  return RegionMarker::None;
}

bool enterLine(FileState& state, const Options& options, std::string_view line, bool comments) {
  if (!options.regionMarkers) return false;
  // Read before the marker moves the switch, so the "off" line that opens a region is still
  // formatted, while a second "off" inside it is copied.
  bool inside = state.leftAlone;
  RegionMarker marker = comments ? regionMarkerOf(line) : RegionMarker::None;
  if (marker != RegionMarker::None) state.leftAlone = marker == RegionMarker::Off;
  return inside && marker != RegionMarker::On;
}

bool keepsComment(const FileState& state, const Options& options, std::string_view line) {
  return options.regionMarkers && (state.leftAlone || regionMarkerOf(line) != RegionMarker::None);
}

void copyWhole(LineResult& result) {
  result.written = true;
  result.verbatim = true;
  result.tabs = 0;
  result.prefix = 0;
  result.contentStart = 0;
  result.atRoutine = {};
}

}  // namespace zarvel::format
