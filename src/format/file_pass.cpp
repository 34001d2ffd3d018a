/*
 * Formats one file from opening to report, keeping its progress in the shared fileRun. processFile
 * resets that state, settles both names, opens the files and starts the bar; processLines then
 * reads, classifies and emits line by line until a read comes back empty. Afterwards the bar is
 * filled, the files are closed and the report is printed. Because fileRun and outputNameBuffer are
 * shared, one file must be finished before the next begins, and a derived name lasts until the
 * next derivation.
 */
#include "format/file_pass.h"

#include <cstring>
#include <limits>

#include "console/console.h"
#include "format/output_line.h"
#include "format/recognition.h"
#include "format/report.h"
#include "run/exit.h"

namespace zarvel::format {

std::string outputNameBuffer;

namespace {

constexpr int64_t kNever = std::numeric_limits<int64_t>::max();

// The percent signs are doubled because writeText takes this as a format. The scale is 21
// characters wide, one for each cell, and the trailing blanks put the first cell under its left
// end.
constexpr std::string_view kRuler =
    "\n\r   0%%   25   50   75   100%%\n\r   "
    "\xDA\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xBF\n\r   ";

void upperCaseInPlace(char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) {
    if (text[i] >= 'a' && text[i] <= 'z') text[i] = static_cast<char>(text[i] - 'a' + 'A');
  }
}

// Appends ".PRG" in the block's spare bytes when the name holds no dot.
void completeInputName(run::NameBlock& name) {
  if (run::findText(name.view(), ".", 0) != -1) return;
  // Five bytes include the closing NUL, which the length leaves out; the block must have that much
  // room behind the name.
  std::memcpy(name.text.get() + name.length, ".PRG", 5);
  name.length += 4;
}

std::string& completeOutputName(std::string_view inputName, std::string* outputName) {
  // A given name is used by reference, so the added extension, and later the capitals, appear in
  // the caller's string.
  std::string& name = outputName == nullptr || outputName->empty() ? deriveOutputName(inputName)
                                                                    : *outputName;
  if (run::findText(name, ".", 0) == -1) name += ".OUT";
  return name;
}

void openFiles(FileRun& run, std::string_view inputName, std::string_view outputName) {
  if (!console::openForReading(run.inputFile, inputName)) run::fatalExit(run::kExitInputOpen);
  if (!console::openForWriting(run.outputFile, outputName, &run.inputFile)) {
    run::fatalExit(run::kExitOutputOpen);
  }
}

void beginProgress(FileRun& run) {
  console::writeText(kRuler);
  run.cellsShown = 0;
  run.cellsDue = 0;
}

void drawCell(FileRun& run) {
  ++run.cellsShown;
  console::putConsoleChar(0xFE);
}

// Takes the next line piece as inputLine; false at the end.
bool readNextLine(FileRun& run) {
  run.inputLine = console::takeTextLine(run.inputFile, kLineCapacity);
  return !run.inputLine.empty();
}

void makeWorkCopy(FileRun& run) {
  run.workLength = run.inputLine.size();
  // The last line of a file may lack a newline, so it is tested for before being left out.
  if (run.workLength > 0 && run.inputLine[run.workLength - 1] == '\n') --run.workLength;
  console::copyPadded(run.workCopy.data(), run.inputLine.data(), run.workLength);
}

void processLines(FileRun& run) {
  for (;;) {
    console::pollBreak();
    if (!readNextLine(run)) break;
    advanceProgress(run);
    ++run.lineNumber;
    makeWorkCopy(run);
    std::string_view firstWord;
    LineClass lineClass = classifyLine(run, firstWord);
    emitLine(run, lineClass, firstWord);
  }
  run.stats[kTotalLines] = run.lineNumber;
}

void closeFiles(FileRun& run) {
  console::closeTextFile(run.inputFile);
  if (!console::closeTextFile(run.outputFile)) run::fatalExit(run::kExitOutputWrite);
}

}  // namespace

std::string& deriveOutputName(std::string_view inputName) {
  outputNameBuffer.assign(inputName);
  std::ptrdiff_t dot = run::findText(outputNameBuffer, ".", 0);
  // Cuts at the first dot: "A.B.PRG" becomes "A", to which completeOutputName then adds ".OUT".
  if (dot != -1) outputNameBuffer.resize(static_cast<size_t>(dot));
  return outputNameBuffer;
}

int64_t cellThreshold(int64_t cell, int64_t size) {
  // ceil(cell * size / 21), split so that no product can overflow.
  int64_t whole = size / kBarCells;
  // For size 100 and cell 5, whole is 4 and rest 16: 20 + (80 + 20) / 21 gives 24, the ceiling of
  // 500 / 21.
  int64_t rest = size % kBarCells;
  return cell * whole + (cell * rest + kBarCells - 1) / kBarCells;
}

void advanceProgress(FileRun& run) {
  run.readPosition = console::filePosition(run.inputFile);
  // nextCellAt holds the next threshold, so a line that reaches no new cell costs one comparison.
  if (run.readPosition < run.nextCellAt) return;
  // One line can pass several thresholds: in a file of 21 bytes, reading 10 bytes makes 10 cells
  // due.
  while (run.cellsShown < kBarCells &&
         run.readPosition >= cellThreshold(run.cellsShown + 1, run.inputSize)) {
    drawCell(run);
  }
  run.cellsDue = run.cellsShown;
  run.nextCellAt =
      run.cellsShown < kBarCells ? cellThreshold(run.cellsShown + 1, run.inputSize) : kNever;
}

void completeProgress(FileRun& run) {
  while (run.cellsShown < kBarCells) drawCell(run);
}

void processFile(run::NameBlock& inputName, std::string* outputName) {
  FileRun& run = fileRun;
  resetFileRun(run);
  completeInputName(inputName);
  std::string& output = completeOutputName(inputName.view(), outputName);
  openFiles(run, inputName.view(), output);
  // The capitals wait until both files are open, so that the names are opened in the case they
  // were given.
  upperCaseInPlace(inputName.text.get(), inputName.length);
  upperCaseInPlace(output.data(), output.size());
  console::writeText("\n\r%s -> %s", {inputName.view(), std::string_view(output)});
  beginProgress(run);
  run.inputSize = console::fileSize(run.inputFile);
  // For an empty file every threshold would be 0; kNever holds the bar back until completeProgress
  // fills it.
  run.nextCellAt = run.inputSize > 0 ? cellThreshold(1, run.inputSize) : kNever;
  processLines(run);
  completeProgress(run);
  closeFiles(run);
  printReport(run);
}

}  // namespace zarvel::format
