#include "app/pipeline/progress.h"

namespace zarvel::app {
namespace {

// The least read position at which cell `cell` (counted from 1) of the bar is due for a file
// of `size` bytes.
int64_t cellThreshold(int64_t cell, int64_t size) {
  // ceil(cell * size / 21), split so that no product can overflow.
  int64_t whole = size / kBarCells;
  int64_t rest = size % kBarCells;
  return cell * whole + (cell * rest + kBarCells - 1) / kBarCells;
}

}  // namespace

ProgressBar emptyBar(int64_t size) {
  return {size, 0, size > 0 ? cellThreshold(1, size) : kNoCellDue};
}

int64_t markDueCells(ProgressBar& bar, int64_t position) {
  if (position < bar.nextCellAt) return 0;
  int64_t shown = bar.cellsShown;
  while (bar.cellsShown < kBarCells && position >= cellThreshold(bar.cellsShown + 1, bar.size)) {
    ++bar.cellsShown;
  }
  bar.nextCellAt =
      bar.cellsShown < kBarCells ? cellThreshold(bar.cellsShown + 1, bar.size) : kNoCellDue;
  return bar.cellsShown - shown;
}

int64_t fillBar(ProgressBar& bar) {
  int64_t missing = kBarCells - bar.cellsShown;
  bar.cellsShown = kBarCells;
  bar.nextCellAt = kNoCellDue;
  return missing;
}

ProgressBar progressAt(int64_t size, int64_t position) {
  ProgressBar bar{size, 0, cellThreshold(1, size)};
  markDueCells(bar, position);
  return bar;
}

}  // namespace zarvel::app
