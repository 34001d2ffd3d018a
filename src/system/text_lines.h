// How the bytes of a text become its lines: the Ctrl-Z that ends a text, the byte order mark
// at its start, the carriage returns that belong to a line end, and the lines of a text held
// whole in memory.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zarvel::system {

/// The byte that ends a text where it stands (Ctrl-Z, as DOS editors wrote it); the bytes from
/// it on are no lines.
constexpr char kCtrlZ = 0x1A;

/// The bytes up to the first Ctrl-Z; all of them when there is none.
constexpr std::string_view beforeCtrlZ(std::string_view bytes) {
  return bytes.substr(0, std::min(bytes.find(kCtrlZ), bytes.size()));
}

/// The UTF-8 byte order mark that Windows editors put at the start of a file.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

/// Length of the leading blanks and tabs of the line together with the byte order mark right
/// behind them; 0 when no mark stands there.
inline size_t markAfterBlanks(std::string_view line) {
  size_t blanks = std::min(line.find_first_not_of(" \t"), line.size());
  return line.substr(blanks).starts_with(kByteOrderMark) ? blanks + kByteOrderMark.size() : 0;
}

/// The carriage returns just before the line feed at raw[lineFeedAt] that belong to the line
/// end: the one of a CR LF, or with `returnRun` every one of the run in front of it.
inline size_t lineEndReturns(const char* raw, size_t lineFeedAt, bool returnRun) {
  size_t count = 0;
  while (count < lineFeedAt && raw[lineFeedAt - count - 1] == '\r' && (returnRun || count == 0))
    ++count;
  return count;
}

/// True when the lines of a text are written with CR LF where their ends are kept as the first
/// line shows them: it ends in CR LF (`returns` carriage returns before its line feed were line
/// end), or has no line end at all.
constexpr bool firstLineEndsInCrLf(std::string_view line, size_t returns) {
  return !line.ends_with('\n') || returns > 0;
}

/// Which carriage returns before a line feed belong to the line end: the last one only; every
/// one of the run in front of it; or the last one only in the first line and, after it, every
/// one of the run where the first line ends in a line feed alone.
enum class ReturnsRead : uint8_t { Last, Run, AsFirstLine };

/// The lines of a text held whole in memory, taken from its start one by one.
struct SplitText {
  std::string_view bytes;                ///< the whole text
  ReturnsRead read = ReturnsRead::Last;  ///< which carriage returns are line end
  size_t at = 0;                         ///< the first byte not yet taken
  bool crlf = true;                      ///< AsFirstLine: what the first line showed
  std::string scratch{};                 ///< a line whose carriage returns were dropped
};

/// One line of a SplitText.
struct SplitLine {
  std::string_view text;  ///< its newline a LF; valid until the next line is taken
  size_t start = 0;       ///< where it begins in the text
  size_t returns = 0;     ///< the carriage returns of its line end, dropped from `text`
};

/// Takes the next line, through its line feed or up to the end of the text, with the carriage
/// returns of its line end dropped; false when no line is left.
bool nextSplitLine(SplitText& text, SplitLine& line);

}  // namespace zarvel::system
