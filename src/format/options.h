// How the core formats the lines of a run: the dialect, the indentation, the house style and
// the project's own commands. Settled before the first file.
#pragma once

#include <cstdint>

#include "format/commands.h"
#include "format/layout.h"

namespace zarvel::format {

/// Which language the lines are recognised in: the structures of the 1980s, or the later
/// dialects with their routines, classes, sequences and preprocessor branches.
enum class Dialect : uint8_t { Classic, Modern };

/// How the lines are written; settled before the first file.
struct Options {
  bool indentOutput = true;     ///< prefix each output line with its indentation
  bool removeComments = false;  ///< leave comment lines out of the output
  uint8_t indentWidth = 3;      ///< spaces per level
  Dialect dialect = Dialect::Classic;
  Layout layout{};                            ///< the modern dialect's house style
  const ProjectCommands* commands = nullptr;  ///< modern dialect: the project's own commands
  bool regionMarkers = false;  ///< the comment lines "zarvel: off" and "zarvel: on" bound regions
                               ///< left alone, copied byte for byte (see format/left_alone.h)
};

}  // namespace zarvel::format
