// The end of a file's work on the console: the verdict, the warnings and the statistics.
#pragma once

#include <cstdint>
#include <string_view>

#include "format/file_state.h"
#include "format/options.h"

namespace zarvel::app {

/// Prints the warnings of the file's verdict in `dialect` and its table, and waits for a key
/// after a fault.
void printReport(const format::FileState& state,
                 format::Dialect dialect = format::Dialect::Classic);

}  // namespace zarvel::app
