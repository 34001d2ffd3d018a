/*
 * Holds the single shared record and returns it to its starting values, leaving both TextFile
 * members and the old buffer bytes untouched.
 */
#include "format/file_run.h"

namespace zarvel::format {

FileRun fileRun;

void resetFileRun(FileRun& run) {
  run.inputSize = 0;
  run.readPosition = 0;
  run.cellsShown = 0;
  run.cellsDue = 0;
  run.nextCellAt = 0;
  run.lineNumber = 0;
  run.inputLine = {};
  run.workLength = 0;
  run.inTextBlock = false;
  run.lineClass = LineClass{};
  run.indentLevel = 0;
  run.outputLength = 0;
  // Old entries stay in the array; depth 0 alone marks none as open.
  run.nesting.depth = 0;
  run.mismatchSeen = false;
  run.unbalanced = false;
  run.stats = FileStats{};
}

}  // namespace zarvel::format
