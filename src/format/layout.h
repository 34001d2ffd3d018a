// The house style of the modern dialect: where its labels, routine bodies, RETURNs,
// preprocessor lines and blank lines stand, and what a level is written with.
#pragma once

#include <cstdint>

namespace zarvel::format {

/// Where CASE and OTHERWISE (SWITCH's CASE and DEFAULT) stand: one level inside their DO CASE
/// or SWITCH, or at its column with their bodies one level in.
enum class CaseLabels : uint8_t { Indented, Aligned };

/// Where a routine's body stands: one level in, or at the routine's column.
enum class RoutineBody : uint8_t { Indented, Flush };

/// Where the RETURN that ends a routine stands: at the body's level, or at the routine's column.
enum class RoutineReturn : uint8_t { Body, Flush };

/// Where preprocessor lines stand: as written, at column 0, or at the level of the code.
enum class Directives : uint8_t { Keep, Column0, Code };

/// Lines of blanks only: emptied, or kept as written.
enum class BlankLines : uint8_t { Empty, Keep };

/// What a level is written with: `indentWidth` spaces, or one tab.
enum class IndentStyle : uint8_t { Space, Tab };

/// The house style of the modern dialect; the classic dialect takes none of it.
struct Layout {
  CaseLabels caseLabels = CaseLabels::Aligned;
  RoutineBody routineBody = RoutineBody::Indented;
  RoutineReturn routineReturn = RoutineReturn::Body;
  Directives directives = Directives::Keep;
  BlankLines blankLines = BlankLines::Empty;
  IndentStyle indentStyle = IndentStyle::Space;
  uint8_t tabWidth = 8;   ///< columns of a tab in the lines read
  bool holdBack = false;  ///< the caller keeps lines the core holds back (see LineResult)
};

}  // namespace zarvel::format
