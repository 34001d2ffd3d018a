// The end of a file's work on the console: the verdict, the warnings and the statistics.
#pragma once

#include <cstdint>
#include <string_view>

#include "format/file_run.h"

namespace zarvel::format {

/// True when the keyword counts of the file do not balance.
bool judgeUnbalanced(const FileStats& stats);

/// Prints one cell of the table: three spaces, the label in 11 columns, the value in 5.
void printStatCell(std::string_view label, int64_t value);

/// Sets run.unbalanced, prints the warnings and the table, and waits for a key after a fault.
void printReport(FileRun& run);

}  // namespace zarvel::format
