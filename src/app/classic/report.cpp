#include "app/classic/report.h"

#include <array>

#include "app/pipeline/status.h"
#include "format/findings.h"
#include "system/console.h"

namespace zarvel::app {
namespace {

using format::FileState;
using format::kStatCount;

// The first figure of each of the seven rows, and the end of the last.
constexpr std::array<size_t, 8> kRowStart = {
    format::kIfs,   format::kDoWhiles,  format::kDoCases,    format::kFors,
    format::kTexts, format::kMinIndent, format::kTotalLines, kStatCount};

// Prints one cell of the table: three spaces, the label in 11 columns, the value in 5.
void printStatCell(std::string_view label, int64_t value) {
  system::writeText("   %-11s%5d", {label, value});
}

}  // namespace

void printReport(const FileState& state, format::Dialect dialect) {
  bool unbalanced = format::judgeFile(state, dialect);
  if (unbalanced) printWarning(kWarnUnbalanced);
  if (state.mismatchSeen) printWarning(kWarnMismatched);
  system::writeText("\n\r");
  for (size_t row = 0; row + 1 < kRowStart.size(); ++row) {
    if (row > 0) system::writeText("\n\r");
    for (size_t stat = kRowStart[row]; stat < kRowStart[row + 1]; ++stat) {
      printStatCell(format::kStatLabels[stat], state.stats.value[stat]);
    }
  }
  // The wait is for a person reading the report; a script or a pipe goes on at once and
  // keeps its input.
  if ((unbalanced || state.mismatchSeen) && system::personAtConsole()) system::readKey();
  system::writeText("\n");
}

}  // namespace zarvel::app
