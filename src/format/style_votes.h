// The house style a file shows: each setting counted over the lines that show it, as the
// modern dialect reads the file.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "format/file_state.h"

namespace zarvel::format {

/// The lines of one file counted so far, by what they show. A setting's count is indexed by its
/// value; widths by the number of columns.
struct StyleVotes {
  FileState state;  ///< the file as the modern dialect reads it
  Options options;  ///< the modern defaults with the tab width of the file
  std::array<int64_t, 2> caseLabels{};
  std::array<int64_t, 2> routineBody{};
  std::array<int64_t, 2> routineReturn{};
  std::array<int64_t, 2> blankLines{};
  std::array<int64_t, 2> indentStyle{};
  std::array<int64_t, 9> widths{};
  std::array<int64_t, kModernStackRoom + 1> columns{};  ///< column of each open structure's line
  int64_t openerColumn = -1;  ///< the last code line's column when the level went in after it
  int64_t routineColumn = 0;
  int8_t pendingReturn = -1;  ///< a RETURN at the body's level that may end its routine: its
                              ///< RoutineReturn value
};

/// Votes starting a file whose tabs are `tabWidth` columns apart.
StyleVotes startVotes(uint8_t tabWidth);

/// Counts one line of the file, its line end (LF or CR LF) included or not.
void voteLine(StyleVotes& votes, std::string_view line);

/// What the lines counted show: each setting by the majority of the lines that show it, ties
/// and settings no line shows at the modern defaults; the indent width in `indentWidth`.
/// Preprocessor lines show nothing: `layout.directives` is the default.
Layout inferredLayout(const StyleVotes& votes, uint8_t& indentWidth);

}  // namespace zarvel::format
