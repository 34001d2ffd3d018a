/*
 * Splits a text held in memory line by line, viewing its bytes directly and copying only lines
 * that lose carriage returns.
 */
#include "system/text_lines.h"

namespace zarvel::system {

bool nextSplitLine(SplitText& text, SplitLine& line) {
  if (text.at >= text.bytes.size()) return false;
  bool first = text.at == 0;
  size_t feed = text.bytes.find('\n', text.at);
  size_t end = feed == std::string_view::npos ? text.bytes.size() : feed + 1;
  line.start = text.at;
  line.text = text.bytes.substr(text.at, end - text.at);
  line.returns = 0;
  if (feed != std::string_view::npos) {
    bool run = text.read == ReturnsRead::Run ||
               (text.read == ReturnsRead::AsFirstLine && !first && !text.crlf);
    line.returns = lineEndReturns(text.bytes.data() + text.at, feed - text.at, run);
    if (line.returns > 0) {
      // The bytes cannot be edited through the view, so the line is rebuilt: "ab\r\r\n" read as
      // Run has feed 4 and returns 2, giving "ab\n".
      text.scratch.assign(text.bytes.substr(text.at, feed - text.at - line.returns));
      text.scratch.push_back('\n');
      line.text = text.scratch;
    }
  }
  // Set after the first line is cut, since later AsFirstLine calls choose their run handling by
  // it.
  if (first) text.crlf = firstLineEndsInCrLf(line.text, line.returns);
  text.at = end;
  return true;
}

}  // namespace zarvel::system
