// The house style a file shows: each setting counted over the lines that show it, as the
// modern dialect reads the file. A line shows a setting only where the formatting places it
// by that setting, and it is measured against the levels each house style would give it, so
// that the output formatted with what the votes found shows the same settings again.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "format/file_state.h"
#include "format/layout.h"
#include "format/options.h"

namespace zarvel::format {

/// A code line that shows the layout: where it stands, and the level it would stand at.
struct ShownLine {
  bool shows = false;              ///< false: no such line, or one that shows nothing
  int64_t column = 0;              ///< its column, tabs to the next multiple of the tab width
  bool spaces = true;              ///< its leading blanks hold no tab
  std::array<int64_t, 2> level{};  ///< by CaseLabels, with routine bodies one level in
  bool body = false;               ///< it lies in a routine's body: one level less when flush
};

/// The house styles that place lines at different levels: case labels times routine bodies.
constexpr size_t kLevelStyles = 4;

/// The lines of one file counted so far, by what they show. A setting's count is indexed by its
/// value; widths by the number of columns; the counts that depend on the levels also by the
/// levels' style, CaseLabels value times 2 plus RoutineBody value.
struct StyleVotes {
  FileState aligned;   ///< the file as read with case labels at their structure's column
  FileState indented;  ///< and with them one level inside it
  Options options;     ///< how the file is read: RETURN held as where flush, no lines cut
  std::array<int64_t, 2> caseLabels{};
  std::array<int64_t, 2> routineBody{};
  std::array<int64_t, 2> routineReturn{};
  std::array<int64_t, 2> blankLines{};
  std::array<std::array<int64_t, 2>, kLevelStyles> indentStyle{};
  std::array<std::array<int64_t, 9>, kLevelStyles> widths{};
  std::array<size_t, kLevelStyles> statementWidths{};  ///< by the statement's first line, or 0
  int statementBody = -1;  ///< the routine body its first line counted for, or -1
  std::array<int64_t, kLevelStyles> deeper{};  ///< the lines a level in or more, by style
  bool anyIndented = false;                    ///< a line that shows the layout stands indented
  ShownLine routine;                           ///< the line that started the routine
  ShownLine held;                              ///< a RETURN held back that may end its routine
  std::array<ShownLine, kModernStackRoom + 1> openers{};  ///< the line that opened each depth
};

/// The settings that inference reads, one bit each in the mask of those given instead.
enum StyleGiven : uint8_t {
  kGivenCaseLabels = 1,
  kGivenRoutineBody = 2,
  kGivenRoutineReturn = 4,
  kGivenBlankLines = 8,
  kGivenIndentStyle = 16,
  kGivenWidth = 32,
};

/// Votes starting a file read with the tab width, the placing of preprocessor lines, the
/// project's commands and the reading of the markers of regions left alone of `given`; the
/// lines copied whole, those of such regions too, and those of code blocks show nothing.
StyleVotes startVotes(const Options& given);

/// Counts one line of the file as the formatting is given it, its newline included or not.
void voteLine(StyleVotes& votes, std::string_view line);

/*
** inferredOptions: `given` with each setting that `mask` does not mark as the lines counted
** show it, by the majority of the lines that show it, ties and settings no line shows at the
** modern defaults. Where nothing can show a setting it stays as given: with an indent width of
** 0 given, the settings read from columns; with tabs, the indent width. The width is the one
** that leaves the most lines of every body (routine bodies too) at their columns, the lines
** that continue a statement counted with it, as they are for the routine bodies. A routine's
** body is flush only where it stands at the column the formatting puts the routine at: column
** 0 outside namespaces, so that the body of a routine written indented is one level in. With
*routine bodies flush, the closing
** RETURN stands where they do and is flush too. Formatting the lines with the options found
** gives lines from which the same options are found again.
*/
/// The options of the file: those given, the settings that no bit of `mask` marks as inferred.
Options inferredOptions(const StyleVotes& votes, const Options& given, uint8_t mask);

/*
** widthUnseen: true where inferredOptions read the indent width (no bit of `mask` marks it,
** and `found`, the options it gave, indent with spaces) from a file with lines that `found`'s
** house style puts a level in or more, yet no line that shows the layout is indented. Such a
** file shows no width, which stays as given: indenting it is the formatting's work.
*/
/// True where the file shows no indent width because none of its lines is indented.
bool widthUnseen(const StyleVotes& votes, const Options& found, uint8_t mask);

}  // namespace zarvel::format
