/*
 * Captures what printReport writes to standard output for a nearly empty state and compares it
 * byte for byte, carriage returns and padding included.
 */
#include "app/classic/report.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace zarvel::app {
namespace {

TEST(Report, TableOfSevenRows) {
  format::FileState state;
  state.stats[format::kIfs] = 1;
  state.stats[format::kEndIfs] = 1;
  state.stats[format::kMinIndent] = -2;
  // Six digits are one more than fit after this label: the number is printed whole and pushes
  // DELETED one column right.
  state.stats[format::kTotalLines] = 123456;
  std::string shown = test::captureStdout([&] { printReport(state); });
  EXPECT_EQ(shown,
            "\r\n\r"
            "   IFs            1   ELSEs          0   ELSEIFs        0   ENDIFs         1\r\n\r"
            "   DO WHILEs      0   ENDDOs         0\r\n\r"
            "   DO CASEs       0   CASEs          0   OTHERWISEs     0   ENDCASEs       0\r\n\r"
            "   FORs           0   NEXTs          0\r\n\r"
            "   TEXTs          0   ENDTEXTs       0\r\n\r"
            "   MIN INDENT    -2   MAX INDENT     0\r\n\r"
            "   TOTAL LINES123456   * DELETED      0\r\n");
}

}  // namespace
}  // namespace zarvel::app
