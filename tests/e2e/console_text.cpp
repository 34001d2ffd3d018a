/*
 * Builds the exact console text that the end-to-end tests compare against, carriage returns
 * included. A file that passes quietly is its names line and ruler, a full bar and a tail, which
 * may be a report or an error message. The functions share no state, so tests also join the pieces
 * themselves.
 */
#include "e2e/console_text.h"

#include <array>
#include <cstdio>

namespace zarvel::test {

std::string cells(int64_t count) {
  return std::string(static_cast<size_t>(count), '\xFE');
}

std::string namesLine(const std::string& input, const std::string& output) {
  return "\r\n\r" + input + " -> " + output + kRuler;
}

std::string report(const Figures& figures, bool unbalanced, bool mismatched) {
  static const std::array<std::array<const char*, 4>, 7> rows = {{
      {"IFs", "ELSEs", "ELSEIFs", "ENDIFs"},
      {"DO WHILEs", "ENDDOs", nullptr, nullptr},
      {"DO CASEs", "CASEs", "OTHERWISEs", "ENDCASEs"},
      {"FORs", "NEXTs", nullptr, nullptr},
      {"TEXTs", "ENDTEXTs", nullptr, nullptr},
      {"MIN INDENT", "MAX INDENT", nullptr, nullptr},
      {"TOTAL LINES", "* DELETED", nullptr, nullptr},
  }};
  std::string text;
  if (unbalanced) text += "\r\n\r   Non-balanced control structures";
  if (mismatched) text += "\r\n\r   Mismatched control structures";
  text += "\r\n\r";
  for (size_t row = 0; row < rows.size(); ++row) {
    if (row > 0) text += "\r\n\r";
    for (const char* label : rows[row]) {
      if (label == nullptr) break;
      auto found = figures.find(label);
      long long value = found == figures.end() ? 0 : found->second;
      std::array<char, 64> cell;
      // The widths are minimums: TOTAL LINES fills its 11 columns, so 40000 follows it with no
      // blank between, and a longer number widens the cell.
      std::snprintf(cell.data(), cell.size(), "   %-11s%5lld", label, value);
      text += cell.data();
    }
  }
  return text + "\r\n";
}

std::string plainFile(const std::string& input, const std::string& output,
                      const std::string& tail) {
  // The ruler is 21 characters wide, five marks and four gaps of four dashes, so 21 cells fill it.
  return namesLine(input, output) + cells(21) + tail;
}

std::string crlf(const std::string& text) {
  std::string result;
  for (char c : text) {
    // Text that already holds CR LF would come out as CR CR LF, so pass lines that end in a bare
    // LF.
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

}  // namespace zarvel::test
