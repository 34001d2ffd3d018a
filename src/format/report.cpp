/*
 * Turns the keyword counts of a finished file into a verdict and a console table. printReport
 * stores the verdict in the run first, because both the warning and the final wait for a key
 * depend on it. The table is driven by two constant arrays, one of labels and one of row
 * boundaries.
 */
#include "format/report.h"

#include <array>

#include "console/console.h"
#include "run/exit.h"

namespace zarvel::format {
namespace {

// Indexed by the same Stat values as the counts, so a new statistic needs its label at the
// matching position.
constexpr std::array<std::string_view, kStatCount> kStatLabel = {
    "IFs",       "ELSEs",      "ELSEIFs",    "ENDIFs",     "DO WHILEs",   "ENDDOs",
    "DO CASEs",  "CASEs",      "OTHERWISEs", "ENDCASEs",   "FORs",        "NEXTs",
    "TEXTs",     "ENDTEXTs",   "MIN INDENT", "MAX INDENT", "TOTAL LINES", "* DELETED"};

// The first figure of each of the seven rows, and the end of the last.
constexpr std::array<size_t, 8> kRowStart = {kIfs,   kDoWhiles,  kDoCases,    kFors,
                                             kTexts, kMinIndent, kTotalLines, kStatCount};

}  // namespace

bool judgeUnbalanced(const FileStats& s) {
  // ELSE may be missing but not outnumber IF; ELSEIF may occur any number of times once there is
  // an IF and an ENDIF.
  return s[kIfs] != s[kEndIfs] || s[kElses] > s[kIfs] ||
         (s[kElseIfs] != 0 && (s[kIfs] == 0 || s[kEndIfs] == 0)) ||
         s[kDoWhiles] != s[kEndDos] || s[kTexts] != s[kEndTexts] ||
         s[kDoCases] != s[kEndCases] || s[kOtherwises] > s[kDoCases] || s[kFors] != s[kNexts];
}

void printStatCell(std::string_view label, int64_t value) {
  console::writeText("   %-11s%5d", {label, value});
}

void printReport(FileRun& run) {
  run.unbalanced = judgeUnbalanced(run.stats);
  if (run.unbalanced) run::printWarning(run::kWarnUnbalanced);
  if (run.mismatchSeen) run::printWarning(run::kWarnMismatched);
  console::writeText("\n\r");
  for (size_t row = 0; row + 1 < kRowStart.size(); ++row) {
    if (row > 0) console::writeText("\n\r");
    // Each row ends where the next starts: the first runs from kIfs up to, not including,
    // kDoWhiles.
    for (size_t stat = kRowStart[row]; stat < kRowStart[row + 1]; ++stat) {
      printStatCell(kStatLabel[stat], run.stats.value[stat]);
    }
  }
  if (run.unbalanced || run.mismatchSeen) console::readKey();
  console::writeText("\n");
}

}  // namespace zarvel::format
