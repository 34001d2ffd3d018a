#include "app/classic/file_pass.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <string>

#include "app/classic/report.h"
#include "app/pipeline/chunks.h"
#include "app/pipeline/names.h"
#include "app/pipeline/run_files.h"
#include "format/findings.h"
#include "format/line.h"
#include "format/line_facts.h"
#include "format/output_line.h"
#include "system/console.h"
#include "system/text_lines.h"

namespace zarvel::app {
namespace {

constexpr std::string_view kRuler =
    "\n\r   0%%   25   50   75   100%%\n\r   "
    "\xDA\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xC2\xC4\xC4\xC4\xC4\xBF\n\r   ";

ExitCode openFiles(PassFiles& files, const std::string& inputName, const std::string& output) {
  if (!system::openForReadingAnyCase(files.input, inputName, nullptr)) {
    return system::abortRequested() ? kExitAborted : kExitInputOpen;
  }
  // The output is looked up by its exact name: where names differ in case, a file of another
  // case is another file; a folder that folds case finds the same file by the name itself.
  if (!system::openOutput(files.output, output, &files.input, files.runFiles)) {
    system::closeTextFile(files.input);
    return kExitOutputOpen;
  }
  return kExitOk;
}

// The end of the lines: of the input, or of the pass when the user chose to abort or a read
// failed. A break that came while the last read waited is answered before the output is put
// in place.
ExitCode endOfLines(const system::TextFile& input) {
  system::pollBreak();
  if (system::abortRequested()) return kExitAborted;
  return system::readFailed(input) ? kExitInputRead : kExitOk;
}

// Closes both files: the output takes its name only after the last line of a pass that went
// through; on every other way out it is abandoned and an older output stays.
ExitCode closeFiles(PassFiles& files, ExitCode code) {
  system::closeTextFile(files.input);
  if (code != kExitOk) {
    system::abandonOutput(files.output);
    return code;
  }
  return system::commitOutput(files.output) ? kExitOk : kExitOutputWrite;
}

// Shows a mismatch as it is found (other findings show only through the report's verdict).
void showMismatch(const format::Finding& found) {
  if (found.kind != format::Finding::Kind::Mismatch) return;
  std::string text = format::consoleMismatchText(found);
  system::writeText("\n\r   %s", {std::string_view(text)});
}

void printMismatch(void*, const format::Finding& found) {
  showMismatch(found);
}

// Writes part of a line as it stands: its newline, if any, as CR LF, or with LF line ends as
// it is.
bool writePart(system::TextFile& output, std::string_view part, bool lineFeedEnds) {
  if (lineFeedEnds) return system::writeBytes(output, part.data(), part.size());
  return system::writeTextLine(output, part.data(), part.size());
}

// A line longer than any output line block: its prefix, then its content from where it stands.
bool writeLongLine(system::TextFile& output, std::string_view content, size_t prefix,
                   bool lineFeedEnds) {
  std::string_view spaces = format::indentSpaces();
  for (size_t left = prefix; left > 0;) {
    size_t take = std::min(left, spaces.size());
    if (!writePart(output, spaces.substr(0, take), lineFeedEnds)) return false;
    left -= take;
  }
  return writePart(output, content, lineFeedEnds);
}

// Writes the output line the core placed: straight into the output block when it has room for
// the longest line, so that the bytes are copied once; else through a line buffer, or for a
// line longer than any output line from where it stands. With LF line ends the newline is
// written as it is.
bool writeLine(system::TextFile& output, std::string_view line, const format::LineResult& placed,
               bool lineFeedEnds) {
  std::string_view content = line.substr(placed.contentStart);
  size_t length = placed.prefix + content.size();
  if (length > format::kOutputCapacity) {
    return writeLongLine(output, content, placed.prefix, lineFeedEnds);
  }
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

// Keeping the input's line ends, the end of its first line (CR LF when it has none) decides
// for the whole output, once that line's last part is read.
void settleLineEnd(PassFiles& files, const system::TextLine& part) {
  if (!files.lineEndToSettle || !part.whole) return;
  files.lineFeedEnds = part.text.ends_with('\n') && !part.crlf;
  files.lineEndToSettle = false;
  files.input.returnRunEnds = files.lineFeedEnds;
}

// The rest of a line too long to hold, behind its head: written unchanged but for the first
// `skip` characters (the leading blanks that go on past the head), or skipped with it.
bool passLineRest(PassFiles& files, bool written, size_t skip) {
  for (;;) {
    system::TextLine part = system::readLineRest(files.input);
    settleLineEnd(files, part);
    std::string_view text = part.text;
    size_t dropped = std::min(skip, text.size());
    skip -= dropped;
    text.remove_prefix(dropped);
    if (written && !writePart(files.output.file, text, files.lineFeedEnds)) return false;
    if (part.whole) return true;
  }
}

// Keeps a line the core holds back, with the rest of a line too long to hold.
void holdLine(PassFiles& files, const system::TextLine& line, const format::LineResult& placed) {
  holdBack(files.held, line.text, placed);
  for (bool whole = line.whole; !whole;) {
    system::TextLine part = system::readLineRest(files.input);
    settleLineEnd(files, part);
    appendToLastHeld(files.held, part.text);
    whole = part.whole;
  }
}

// Writes the lines held back, placed as the release says; false when a write fails.
bool writeHeld(PassFiles& files, format::Release release) {
  bool written = true;
  placeHeldLines(files.held, release,
                 [&](std::string_view text, const format::LineResult& placed, NoNote) {
                   if (written && placed.written) {
                     written = writeLine(files.output.file, text, placed, files.lineFeedEnds);
                   }
                 });
  return written;
}

// The rest of the input is formatted in chunks when that pays: more than one job, the classic
// dialect, line ends settled, something written to the output (so that no byte order mark is
// still to be taken ahead of a line), and at least kChunkedRest bytes left of a regular file of
// `bar.size` bytes.
bool chunksPay(const PassFiles& files, const ProgressBar& bar, const format::Options& options) {
  return files.jobs > 1 && options.dialect == format::Dialect::Classic && !files.lineEndToSettle &&
         system::writePosition(files.output.file) > 0 &&
         bar.size - system::filePosition(files.input) >= kChunkedRest;
}

int64_t readInput(void* context, char* buffer, size_t n, int64_t offset) {
  return system::readRawAt(static_cast<PassFiles*>(context)->input, buffer, n, offset);
}

int64_t writeOutput(void* context, const char* data, size_t length, int64_t at) {
  return system::writeBytes(static_cast<PassFiles*>(context)->output.file, data, length) ? -1 : at;
}

// Draws `count` cells.
void drawCells(int64_t count) {
  for (int64_t i = 0; i < count; ++i)
    system::putConsoleChar(0xFE);
}

void showOnConsole(void*, const ChunkEvent& event) {
  drawCells(event.cells);
  if (event.found) showMismatch(event.finding);
}

// Formats the input from its read position on in chunks, as formatChunks does, with the bar
// drawn and the mismatches shown on the console. Where the chunks hand a line back, the input's
// reads are moved to that line for the line loop.
ExitCode formatRestInChunks(ChunkedRun& run, PassFiles& files, ProgressBar& bar,
                            format::FileState& state, const format::Options& options,
                            ChunksEnd& end) {
  ChunkIo io;
  io.context = &files;
  io.readAt = readInput;
  io.write = writeOutput;
  io.show = showOnConsole;
  io.size = bar.size;
  io.outputAt = system::writePosition(files.output.file);
  io.jobs = files.jobs;
  io.lineFeedEnds = files.lineFeedEnds;
  io.returnRunEnds = files.input.returnRunEnds;
  int64_t position = system::filePosition(files.input);
  ExitCode code = formatChunks(run, io, options, position, state, bar, end);
  if (code != kExitOk) return code;
  if (end != ChunksEnd::Done && !system::seekLines(files.input, position)) return kExitInputRead;
  return kExitOk;
}

void scanAhead(void* context, std::string_view bytes) {
  format::scanLine(*static_cast<format::LineFacts*>(context), bytes);
}

// Draws the cells due at read position `position`; never more than 21.
void advanceProgress(ProgressBar& bar, int64_t position) {
  drawCells(markDueCells(bar, position));
}

// Formats the line read, whole or as its head; gives kExitOk or the code that ends the run.
ExitCode formatOneLine(PassFiles& files, ProgressBar& bar, format::FileState& state,
                       const format::Options& options, const system::TextLine& line) {
  int64_t position = system::filePosition(files.input);
  format::LineText text(line.text);
  if (!line.whole) {
    // Read ahead through the rest, so that the line is recognised and indented as a whole and
    // the bar moves past all of it before it is formatted. A pipe cannot be read ahead: its
    // line is judged by its head, and a comment line among them is kept.
    format::LineFacts& facts = files.longLine;
    facts = format::LineFacts{};
    format::scanLine(facts, line.text);
    int64_t rest = system::readAheadInLine(files.input, scanAhead, &facts);
    format::endLineScan(facts);
    text = format::LineText(line.text, false, true);
    if (rest >= 0) {
      position += rest;
      text.facts = &facts;
    }
  }
  advanceProgress(bar, position);
  format::LineResult placed = format::formatLine(state, options, text, {printMismatch, nullptr});
  if (system::abortRequested()) return kExitAborted;
  settleLineEnd(files, line);
  if (!writeHeld(files, placed.release)) return kExitOutputWrite;
  if (placed.held) {
    holdLine(files, line, placed);
    return kExitOk;
  }
  format::LineResult head = placed;
  head.contentStart = std::min(placed.contentStart, line.text.size());
  if (placed.written && !writeLine(files.output.file, line.text, head, files.lineFeedEnds)) {
    return kExitOutputWrite;
  }
  size_t skip = placed.contentStart - head.contentStart;
  if (!line.whole && !passLineRest(files, placed.written, skip)) return kExitOutputWrite;
  return kExitOk;
}

// While the output holds nothing, a byte order mark at the start of a line, behind its leading
// blanks, is taken as the one at the start of a file: it goes ahead unchanged (the blanks go
// as leading blanks do) and the line is read after it. An output that begins with the mark
// then reads again as it was read. False when the mark cannot be written.
bool writeMarkAhead(PassFiles& files, system::TextLine& line) {
  if (system::writePosition(files.output.file) > 0) return true;
  size_t mark = system::markAfterBlanks(line.text);
  if (mark == 0) return true;
  line.text.remove_prefix(mark);
  return system::writeBytes(files.output.file, system::kByteOrderMark.data(),
                            system::kByteOrderMark.size());
}

// The line loop: gives kExitOk at the end of the input, or the code that ends the run.
ExitCode formatLines(PassFiles& files, ProgressBar& bar, format::FileState& state,
                     const format::Options& options) {
  ChunkedRun chunks;
  bool chunked = true;  // no read of the chunks has failed
  for (;;) {
    system::pollBreak();
    if (system::abortRequested()) return kExitAborted;
    system::TextLine line = system::readNextLine(files.input);
    // A line cut short by a failed read was never read: the error ends the pass before it.
    if (line.text.empty() ||
        (system::readFailed(files.input) && line.whole && !line.text.ends_with('\n'))) {
      ExitCode code = endOfLines(files.input);
      if (code == kExitOk && !writeHeld(files, format::releaseAtEnd(state))) {
        return kExitOutputWrite;
      }
      return code;
    }
    if (!writeMarkAhead(files, line)) return kExitOutputWrite;
    ExitCode code = formatOneLine(files, bar, state, options, line);
    if (code != kExitOk) return code;
    if (chunked && chunksPay(files, bar, options)) {
      ChunksEnd end = ChunksEnd::Done;
      code = formatRestInChunks(chunks, files, bar, state, options, end);
      if (code != kExitOk || end == ChunksEnd::Done) return code;
      chunked = end != ChunksEnd::ReadFailed;
    }
  }
}

// Draws the cells still missing from the 21.
void completeProgress(ProgressBar& bar) {
  drawCells(fillBar(bar));
}

// Prints the ruler and starts an empty bar for an input of `size` bytes.
void beginProgress(ProgressBar& bar, int64_t size) {
  system::writeText(kRuler);
  bar = emptyBar(size);
}

}  // namespace

ExitCode processFile(PassFiles& files, std::string_view inputName, std::string_view chosen,
                     const format::Options& options) {
  if (system::abortRequested()) return kExitAborted;
  std::string input = completeInputName(inputName);
  std::string output = completeOutputName(input, chosen);
  files.lineEndToSettle = files.keepLineEnds;
  ExitCode code = openFiles(files, input, output);
  if (code != kExitOk) return code;
  // Where lines end in a line feed alone, the carriage returns just before a line feed are all
  // part of the line end: an output read again gives the same lines.
  files.input.returnRunEnds = files.lineFeedEnds && !files.lineEndToSettle;
  system::writeText("\n\r%s -> %s", {std::string_view(system::shownText(upperCased(input))),
                                     std::string_view(system::shownText(upperCased(output)))});
  ProgressBar bar;
  beginProgress(bar, system::fileSize(files.input));
  // A byte order mark goes ahead of the first line unchanged; the line is read after it.
  if (system::skipByteOrderMark(files.input) &&
      !system::writeTextLine(files.output.file, system::kByteOrderMark.data(),
                             system::kByteOrderMark.size())) {
    code = kExitOutputWrite;
  }
  format::FileState state;
  files.held.lines.clear();
  files.held.text.clear();
  if (code == kExitOk) code = formatLines(files, bar, state, options);
  if (code == kExitOk) completeProgress(bar);
  code = closeFiles(files, code);
  if (code != kExitOk) return code;
  format::finishFile(state);
  printReport(state, options.dialect);
  return system::abortRequested() ? kExitAborted : kExitOk;
}

ExitCode runList(PassFiles& files, const FileList& list, const format::Options& options) {
  files.runFiles = runFilesOf(list);
  for (const std::string& name : list.names) {
    ExitCode code = processFile(files, name, {}, options);
    if (code != kExitOk) return code;
  }
  return kExitOk;
}

}  // namespace zarvel::app
