// The nesting check: every closing keyword against the innermost open structure.
#pragma once

#include <cstdint>
#include <string_view>

#include "format/file_run.h"

namespace zarvel::format {

/// The closing keywords of a kind, as the mismatch message names them.
std::string_view closerText(StructureKind kind);

/// The opening keyword of a kind, as the mismatch message names it.
std::string_view openerText(StructureKind kind);

/// Notes that line `line` opens a structure of `kind`; recorded while depth is 1 to 64.
void pushStructure(FileRun& run, StructureKind kind, int64_t line);

/// Checks that line `line`, closing a structure of `kind`, closes the innermost recorded one,
/// prints the mismatch message and sets mismatchSeen when not, and removes it in every case.
void popStructure(FileRun& run, StructureKind kind, int64_t line);

}  // namespace zarvel::format
