// The nesting check: every closing keyword against the innermost open structure.
#pragma once

#include <cstdint>

#include "format/file_state.h"

namespace zarvel::format {

/// A closing keyword that did not match the innermost recorded structure.
struct Mismatch {
  StructureKind closer = StructureKind::None;  ///< None when there was no mismatch
  int64_t line = 0;                            ///< the closing line
  StructureKind opener = StructureKind::None;
  int64_t openedAt = 0;  ///< the line that opened (or last re-opened) the structure
};

/// Notes that line `line` opens a structure of `kind`; recorded while depth is 1 to 64.
void pushStructure(NestingStack& stack, StructureKind kind, int64_t line);

/// Checks that line `line`, closing a structure of `kind`, closes the innermost recorded one,
/// and removes it in every case. Gives the mismatch, or one whose closer is None.
Mismatch popStructure(NestingStack& stack, StructureKind kind, int64_t line);

}  // namespace zarvel::format
