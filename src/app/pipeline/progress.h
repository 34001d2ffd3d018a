// The arithmetic of the progress bar: which of its 21 cells are due at a read position.
#pragma once

#include <cstdint>
#include <limits>

namespace zarvel::app {

/// Cells of the progress bar.
constexpr int64_t kBarCells = 21;

/// The read position of a cell that is never due.
constexpr int64_t kNoCellDue = std::numeric_limits<int64_t>::max();

/// The progress bar of one file.
struct ProgressBar {
  int64_t size = 0;        ///< the input's size; 0 when it cannot be told
  int64_t cellsShown = 0;  ///< cells drawn so far
  int64_t nextCellAt = 0;  ///< the least read position at which one more cell is due
};

/// An empty bar for an input of `size` bytes; with no size, no cell is ever due.
ProgressBar emptyBar(int64_t size);

/// The cells due at read position `position` beyond those shown, never more than 21 in all: the
/// bar shows position * 21 / size cells, truncated. The bar counts them as shown.
int64_t markDueCells(ProgressBar& bar, int64_t position);

/// The cells still missing from the 21, which the bar then counts as shown.
int64_t fillBar(ProgressBar& bar);

/// The bar of an input of `size` bytes (more than 0) once the lines before read position
/// `position` are formatted, with nothing drawn.
ProgressBar progressAt(int64_t size, int64_t position);

}  // namespace zarvel::app
