/*
 * Formats one input file into one output file while a console bar shows how far the reading has
 * come. processFile completes the two names, opens both files and hands them to a loop that takes
 * a line, moves the bar, lets the core place the line and writes it. The core's FileState carries
 * what is known about the file from line to line, and the report is printed from it once both
 * files are closed. An exit code other than kExitOk ends the pass and skips the report.
 */
#include "app/file_pass.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string>

#include "app/names.h"
#include "app/report.h"
#include "app/source_lines.h"
#include "format/line.h"
#include "format/nesting.h"
#include "format/output_line.h"
#include "system/console.h"

namespace zarvel::app {
namespace {

constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

// Printed through writeText as a format, hence the doubled percent signs. The scale is 21
// characters wide, one for each cell of the bar, and the last line break with its three spaces
// puts the first cell under the first mark.
constexpr std::string_view kRuler =
    "\n\r   0%%   25   50   75   100%%\n\r   "
    "\xDA\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xBF\n\r   ";

void drawCell(ProgressBar& bar) {
  ++bar.cellsShown;
  system::putConsoleChar(0xFE);
}

ExitCode openFiles(PassFiles& files, const std::string& inputName, const std::string& output) {
  if (!system::openForReading(files.input, inputName)) return kExitInputOpen;
  if (!system::openForWriting(files.output, output, &files.input)) {
    system::closeTextFile(files.input);
    return kExitOutputOpen;
  }
  return kExitOk;
}

// The classic console shows mismatches as they are found; other findings only through the
// verdict of the report.
void printMismatch(void*, const format::Finding& found) {
  if (found.kind != format::Finding::Kind::Mismatch) return;
  system::writeText("\n\r   %s in line %d doesn't match %s in line %d...",
                    {format::closerText(found.closer), found.line, format::openerText(found.opener),
                     found.openedAt});
}

// Writes the output line the core placed: straight into the output block when it has room for
// the longest line, so that the bytes are copied once; else through a line buffer.
bool writeLine(system::TextFile& output, std::string_view line, const format::LineResult& placed,
               bool lineFeedEnds) {
  std::string_view content = line.substr(placed.contentStart);
  size_t length = placed.prefix + content.size();
  // Null also when lines end in line feeds alone: those go out through writeBytes, so they are
  // built in the buffer.
  char* room = lineFeedEnds ? nullptr : system::lineRoom(output, format::kOutputCapacity);
  std::array<char, format::kOutputCapacity + 1 + system::kPadding> buffer;
  char* out = room != nullptr ? room : buffer.data();
  // The usual short prefix in one fixed step, then the content over the spaces past it.
  std::memcpy(out, format::indentSpaces().data(), std::max(placed.prefix, system::kPadding));
  system::copyPadded(out + placed.prefix, content.data(), content.size());
  if (lineFeedEnds) return system::writeBytes(output, out, length);
  if (room != nullptr) return system::commitLine(output, length);
  return system::writeTextLine(output, out, length);
}

// The line loop: gives kExitOk at the end of the input, or the code that ends the run.
ExitCode formatLines(PassFiles& files, ProgressBar& bar, format::FileState& state,
                     const format::Options& options) {
  for (;;) {
    system::pollBreak();
    if (system::consoleMuted()) return kExitAborted;
    std::string_view line = system::takeTextLine(files.input, kLineCapacity);
    if (line.empty()) return kExitOk;
    advanceProgress(bar, system::filePosition(files.input));
    format::LineResult placed = format::formatLine(state, options, line, {printMismatch, nullptr});
    // formatLine can write to the console through printMismatch, so the muted state is asked again
    // before the line goes to the output.
    if (system::consoleMuted()) return kExitAborted;
    if (placed.written && !writeLine(files.output, line, placed, files.lineFeedEnds)) {
      return kExitOutputWrite;
    }
  }
}

}  // namespace

// False only for a first line that ends in a line feed with no CR before it. A file that cannot be
// opened, an empty one and a first line without a line feed all count as CR LF.
bool firstLineEndsCrlf(std::string_view name) {
  SourceLines source;
  if (!system::openRawInput(source.input, name)) return true;
  beginSource(source);
  SourceLine line;
  bool crlf = !nextLine(source, line) || !line.text.ends_with('\n') || line.crlf;
  system::closeRawInput(source.input);
  return crlf;
}

// For size 100, whole is 4 and rest is 16: cell 1 is due at 4 + 36 / 21 = 5 and cell 21 at 84 +
// 356 / 21 = 100, the very end. The rest stays below 21, so its product with a cell number stays
// small.
int64_t cellThreshold(int64_t cell, int64_t size) {
  // ceil(cell * size / 21), split so that no product can overflow.
  int64_t whole = size / kBarCells;
  int64_t rest = size % kBarCells;
  return cell * whole + (cell * rest + kBarCells - 1) / kBarCells;
}

void beginProgress(ProgressBar& bar, int64_t size) {
  system::writeText(kRuler);
  bar.size = size;
  bar.cellsShown = 0;
  // An empty file would have a threshold of 0 for every cell and fill the bar at once; kNever
  // leaves that to completeProgress.
  bar.nextCellAt = size > 0 ? cellThreshold(1, size) : kNever;
}

void advanceProgress(ProgressBar& bar, int64_t position) {
  if (position < bar.nextCellAt) return;
  // One line can pass several thresholds. With size 10 and position 3, cells 1 to 6 are due at 1,
  // 1, 2, 2, 3 and 3, so six are drawn together.
  while (bar.cellsShown < kBarCells && position >= cellThreshold(bar.cellsShown + 1, bar.size)) {
    drawCell(bar);
  }
  bar.nextCellAt =
      bar.cellsShown < kBarCells ? cellThreshold(bar.cellsShown + 1, bar.size) : kNever;
}

void completeProgress(ProgressBar& bar) {
  while (bar.cellsShown < kBarCells)
    drawCell(bar);
}

ExitCode processFile(PassFiles& files, std::string_view inputName, std::string_view chosen,
                     const format::Options& options) {
  std::string input = completeInputName(inputName);
  std::string output = completeOutputName(input, chosen);
  // Looks at the input through a handle of its own, closed again before openFiles runs. Without
  // keepLineEnds the caller's lineFeedEnds stands.
  if (files.keepLineEnds) files.lineFeedEnds = !firstLineEndsCrlf(input);
  ExitCode code = openFiles(files, input, output);
  if (code != kExitOk) return code;
  system::writeText("\n\r%s -> %s",
                    {std::string_view(upperCased(input)), std::string_view(upperCased(output))});
  ProgressBar bar;
  beginProgress(bar, system::fileSize(files.input));
  format::FileState state;
  code = formatLines(files, bar, state, options);
  if (code == kExitOk) completeProgress(bar);
  system::closeTextFile(files.input);
  // A failed close of the output counts as a write failure, but does not replace the code of an
  // earlier one.
  if (!system::closeTextFile(files.output) && code == kExitOk) code = kExitOutputWrite;
  if (code != kExitOk) return code;
  format::finishFile(state);
  printReport(state);
  return system::consoleMuted() ? kExitAborted : kExitOk;
}

}  // namespace zarvel::app
