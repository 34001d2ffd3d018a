#include "app/pipeline/progress.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace zarvel::app {
namespace {

// The cells a bar shows at a position of a file of `size` bytes, marked at once.
int64_t cellsAt(int64_t position, int64_t size) {
  ProgressBar bar = emptyBar(size);
  return markDueCells(bar, position);
}

TEST(Progress, CellThresholdsMatchTheProduct) {
  EXPECT_EQ(cellsAt(47, 1000), 0);
  EXPECT_EQ(cellsAt(48, 1000), 1);
  EXPECT_EQ(cellsAt(1000, 1000), 21);
  EXPECT_EQ(cellsAt(5000, 1000), 21);
  for (int64_t size : {1, 2, 20, 21, 22, 999, 1000, 65537}) {
    for (int64_t position = 0; position <= size; ++position) {
      ASSERT_EQ(cellsAt(position, size), position * 21 / size) << position << "/" << size;
    }
  }
  int64_t huge = int64_t{1} << 40;  // a product past 32 bits
  EXPECT_EQ(cellsAt(huge / 2, huge), 10);
  EXPECT_EQ(cellsAt(INT64_MAX, INT64_MAX), 21);
}

}  // namespace
}  // namespace zarvel::app
