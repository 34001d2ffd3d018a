// The pass over one input file: names, opening, the progress bar, the line loop, the report.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "format/file_run.h"
#include "run/file_list.h"

namespace zarvel::format {

/// Cells of the progress bar.
constexpr int64_t kBarCells = 21;

/// The one buffer for an output name: the derived default or the name chosen at the prompt.
extern std::string outputNameBuffer;

/// Copies inputName into outputNameBuffer, ends the copy at its first dot, and returns it.
std::string& deriveOutputName(std::string_view inputName);

/// The least read position at which cell `cell` (counted from 1) of the bar is due for a file
/// of `size` bytes: the bar shows position * 21 / size cells, truncated.
int64_t cellThreshold(int64_t cell, int64_t size);

/// Takes the input's position and draws the cells now due; never more than 21.
void advanceProgress(FileRun& run);

/// Draws the cells still missing from the 21.
void completeProgress(FileRun& run);

/// Processes one input file: completes the names (".PRG", derived output name, ".OUT"), opens
/// both files, shows the names and the bar, formats every line, closes and reports. An absent
/// or empty outputName is derived. Ends the program with code 1, 2 or 3 on a failure.
void processFile(run::NameBlock& inputName, std::string* outputName);

}  // namespace zarvel::format
