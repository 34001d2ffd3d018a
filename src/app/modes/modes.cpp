#include "app/modes/modes.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/findings/findings.h"
#include "app/modes/mode_work.h"
#include "app/modes/source_lines.h"
#include "app/pipeline/chunks.h"
#include "app/pipeline/file_list.h"
#include "app/pipeline/held_lines.h"
#include "app/pipeline/names.h"
#include "app/settings/editorconfig.h"
#include "app/settings/excludes.h"
#include "app/settings/file_options.h"
#include "app/settings/headers.h"
#include "format/line.h"
#include "format/output_line.h"
#include "format/style_votes.h"
#include "system/console.h"
#include "system/files.h"
#include "system/paths.h"
#include "system/text_lines.h"
#include "system/textfile.h"
#include "system/workers.h"

namespace zarvel::app {
namespace modes {
namespace {

// Result bytes are written out once this many are held.
constexpr size_t kOutBlock = 256 * 1024;

}  // namespace

void putOut(RunState& run, std::string_view bytes) {
  if (!bytes.empty() && !system::writeStandardOutput(bytes)) run.outputFailed = true;
}

void flushOut(FileWork& work, bool always) {
  if (work.out.empty() || (!always && work.out.size() < kOutBlock)) return;
  if (work.run.writer.write != nullptr) work.run.writer.write(work);
  work.out.clear();
}

void addResult(FileWork& work, std::string_view bytes) {
  work.out += bytes;
  flushOut(work, false);
}

void addResultLine(FileWork& work, const SourceLine& /*line*/, bool written) {
  if (written) work.out += work.lineBytes;
  flushOut(work, false);
}

std::string counted(int64_t count, std::string_view one, std::string_view many) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

namespace {

void printError(ExitCode code, std::string_view name) {
  system::writeStandardError(errorLine(code, name));
}

// Names each value of the .editorconfig files that the program cannot take, once in the run;
// the classic dialect reads no house-style property.
void nameProblems(RunState& run, std::string_view path, const EditorSettings& settings,
                  bool modern) {
  for (const EditorProblem& problem : settings.problems) {
    if (problem.style && !modern) continue;
    std::string text = problemLine(path, problem);
    bool named = false;
    for (const std::string& done : run.named)
      named = named || done == text;
    if (named) continue;
    run.named.push_back(text);
    system::writeStandardError(text);
  }
}

// The dialect, the line ends and the house style: the options, else the .editorconfig files,
// else the mode's defaults (the modern dialect, the line end of the first line). The classic
// dialect takes no house-style option.
ExitCode settle(FileWork& work) {
  const CommandLine& line = work.run.line;
  std::string_view path = work.source.path.empty() ? std::string_view(line.stdinName)
                                                   : std::string_view(work.source.path);
  EditorSettings settings = editorSettingsFor(path, &work.run.settingsFolders);
  FileOptions file = resolveOptions({&line.settings, &settings.layer}, kModeDefaults);
  work.options = file.options;
  work.fixed = file.fixed;
  work.infer = file.infer;
  work.ends = file.ends;
  bool modern = work.options.dialect == format::Dialect::Modern;
  nameProblems(work.run, path, settings, modern);
  work.crlf = work.ends != LineEnds::Lf;
  if (modern) {
    settleCommands(work.options, work.commands, work.run.headers, {&line.settings, &settings.layer},
                   path);
  } else if (!line.styleWord.empty() || !line.projectWord.empty()) {
    std::string_view word = line.styleWord.empty() ? line.projectWord : line.styleWord;
    system::writeStandardError("zarvel: " + work.source.name + ": '" + std::string(word) +
                               "' is not taken by the classic dialect\n");
    return kExitUsage;
  }
  return kExitOk;
}

// The result line: the placed leading blanks, the content, and the line end written: with kept
// line ends the line's own (`returns` carriage returns and the LF).
void buildResultLine(FileWork& work, std::string_view text, size_t returns,
                     const format::LineResult& placed) {
  std::string& bytes = work.lineBytes;
  bytes.assign(placed.tabs, '\t');
  bytes.append(placed.prefix, ' ');
  std::string_view content = text.substr(placed.contentStart);
  bool newline = content.ends_with('\n');
  if (newline) content.remove_suffix(1);
  bytes.append(content);
  if (!newline) return;
  bytes.append(work.ends == LineEnds::Keep ? returns : work.crlf ? 1 : 0, '\r');
  bytes += '\n';
}

bool lineChanges(const FileWork& work, const SourceLine& line, const format::LineResult& placed) {
  if (!placed.written || placed.tabs + placed.prefix != placed.contentStart) return true;
  for (size_t i = 0; i < placed.contentStart; ++i) {
    if (line.text[i] != (i < placed.tabs ? '\t' : ' ')) return true;
  }
  return work.ends != LineEnds::Keep && line.text.ends_with('\n') &&
         line.returns != (work.crlf ? 1u : 0u);
}

// Emits one formatted line into the result. A byte order mark (ending `markLength` bytes into the
// line, behind its leading blanks) is no part of the line as formatted: it goes ahead of it
// unchanged, also when the line itself is left out, and the blanks before it go.
void emitLine(FileWork& work, const SourceLine& line, const format::LineResult& placed,
              size_t markLength) {
  SourceLine body = line;
  body.text.remove_prefix(markLength);
  if (lineChanges(work, body, placed) || markLength > system::kByteOrderMark.size()) {
    work.changed = true;
  }
  bool written = placed.written || markLength > 0;
  work.begun = work.begun || written;
  const ModeWriter& writer = work.run.writer;
  if (writer.line == nullptr) return;
  buildResultLine(work, body.text, line.returns, placed);
  if (markLength > 0) {
    if (!placed.written) work.lineBytes.clear();
    work.lineBytes.insert(0, system::kByteOrderMark);
  }
  writer.line(work, line, written);
}

// Emits a line that --lines leaves as it is: its bytes as they were, line end included.
void emitKeptLine(FileWork& work, const SourceLine& line) {
  work.begun = true;
  const ModeWriter& writer = work.run.writer;
  if (writer.line == nullptr) return;
  work.lineBytes.assign(line.text);
  if (line.returns > 0) work.lineBytes.insert(work.lineBytes.size() - 1, line.returns, '\r');
  writer.line(work, line, true);
}

// Keeps a line the core holds back, until a later line says where it goes.
void holdLine(FileWork& work, const SourceLine& line, const format::LineResult& placed,
              size_t markLength, bool taken) {
  holdBack(work.held, line.text, placed, HeldNote{line.returns, markLength, taken});
}

// Emits the lines held back, placed as the release says.
void releaseHeld(FileWork& work, format::Release release) {
  placeHeldLines(
      work.held, release,
      [&](std::string_view text, const format::LineResult& placed, const HeldNote& note) {
        SourceLine line{text, note.returns};
        if (note.taken) {
          emitLine(work, line, placed, note.markLength);
        } else {
          emitKeptLine(work, line);
        }
      });
}

// The bytes from the Ctrl-Z on, as they were, to the mode's writer.
void emitTail(FileWork& work) {
  void (*tail)(FileWork&, std::string_view) = work.run.writer.tail;
  for (std::string_view piece = nextTailPiece(work.run.source); !piece.empty();
       piece = nextTailPiece(work.run.source)) {
    if (tail == nullptr) continue;
    tail(work, piece);
    if (work.run.outputFailed) return;
  }
}

// With --lines, whether the line may change: it lies in a range and, when it continues a
// statement, so did the statement's first line.
bool lineTaken(FileWork& work, const format::FileState& state) {
  const std::vector<LineRange>& ranges = work.run.line.lineRanges;
  if (ranges.empty()) return true;
  int64_t number = ++work.lineNumber;
  bool inside = std::any_of(ranges.begin(), ranges.end(), [number](const LineRange& range) {
    return number >= range.first && number <= range.last;
  });
  bool continuation = work.options.dialect == format::Dialect::Modern && state.modern.continues;
  if (!continuation) work.statementTaken = inside;
  return inside && work.statementTaken;
}

// True once standard output refused a write of the result or of a finding: the run stops.
bool standardOutputFailed(const FileWork& work, const FindingLines& findings) {
  return work.run.outputFailed || findings.writeFailed;
}

// A large file's lines in chunks on several workers: the result and the findings go out as
// the line loop gives them.
struct ChunkedLines {
  FileWork& work;
  format::FindingSink sink;
  ChunkedRun run;
  bool readFailed = false;  // a read of the chunks failed: the line loop reads on alone
  int64_t size = -1;        // the file's size, once asked for
};

int64_t readSource(void* context, char* buffer, size_t n, int64_t offset) {
  return system::readRawAt(static_cast<ChunkedLines*>(context)->work.run.source.input, buffer, n,
                           offset);
}

// Takes the next piece of the result on the workers' lane and writes it out where the line loop
// would: through the first line end at which kOutBlock bytes are held. When standard output
// refuses it, the line that ends there is the last one shown, as in the line loop.
int64_t writeResult(void* context, const char* data, size_t length, int64_t at) {
  FileWork& work = static_cast<ChunkedLines*>(context)->work;
  int64_t heldFrom = at - static_cast<int64_t>(work.out.size());
  work.out.append(data, length);
  while (work.out.size() >= kOutBlock) {
    size_t end = work.out.find('\n', kOutBlock - 1);
    if (end == std::string::npos) break;
    putOut(work.run, std::string_view(work.out).substr(0, end + 1));
    if (work.run.outputFailed) return heldFrom + static_cast<int64_t>(end);
    work.out.erase(0, end + 1);
    heldFrom += static_cast<int64_t>(end) + 1;
  }
  return -1;
}

void showFinding(void* context, const ChunkEvent& event) {
  const format::FindingSink& sink = static_cast<ChunkedLines*>(context)->sink;
  if (event.found) sink.report(sink.context, event.finding);
}

// True when the rest of the file, from the reads on, is to be written in chunks: the result on
// standard output, the classic dialect, more than one job, a named regular file, a result
// begun with no line held back, every line free to change (no --lines), and at least
// kChunkedRest bytes left.
bool chunksPayHere(ChunkedLines& chunks, int64_t jobs) {
  const FileWork& work = chunks.work;
  const SourceLines& source = work.run.source;
  if (chunks.readFailed || !work.begun || !work.held.lines.empty() ||
      !work.run.line.lineRanges.empty() || !work.run.row.chunked ||
      work.options.dialect != format::Dialect::Classic || jobs <= 1 || work.source.path.empty()) {
    return false;
  }
  if (chunks.size < 0) chunks.size = system::rawSize(source.input);
  return chunks.size - sourcePosition(source) >= kChunkedRest;
}

// Formats the lines from the reads on in chunks; the reads are then after the last line done.
ExitCode formatSourceInChunks(ChunkedLines& chunks, format::FileState& state, int64_t jobs) {
  FileWork& work = chunks.work;
  ChunkIo io;
  io.context = &chunks;
  io.readAt = readSource;
  io.write = writeResult;
  io.show = showFinding;
  io.size = chunks.size;
  io.jobs = jobs;
  io.lineHead = false;
  io.lineFeedEnds = !work.crlf;
  io.keepLineEnds = work.ends == LineEnds::Keep;
  io.returnRunEnds = work.run.source.returnRunEnds;
  io.nothingOpen = true;
  io.bar = false;
  int64_t position = sourcePosition(work.run.source);
  ProgressBar bar;
  ChunksEnd end = ChunksEnd::Done;
  ExitCode code = formatChunks(chunks.run, io, work.options, position, state, bar, end);
  if (code == kExitOutputWrite) return kExitStdoutWrite;
  if (code != kExitOk) return code;
  chunks.readFailed = end == ChunksEnd::ReadFailed;
  seekSource(work.run.source, position);
  return kExitOk;
}

// Notes the first line at which more ENDTEXTs than TEXTs were met in the modern dialect, the
// one that takes the project's commands.
void noteStrayEndText(FileWork& work, const format::FileState& state) {
  if (work.strayEndText == 0 && work.options.dialect == format::Dialect::Modern &&
      state.stats[format::kEndTexts] > state.stats[format::kTexts]) {
    work.strayEndText = state.lineNumber;
  }
}

// The line loop; kExitAborted when the break key ends the run, kExitStdoutWrite at the first
// write that standard output refused.
ExitCode formatLines(FileWork& work, FindingLines& findings) {
  format::FileState state;
  format::FindingSink sink = findingSink(findings);
  const CommandLine& command = work.run.line;
  int64_t jobs = system::jobCount(command.jobs);
  ChunkedLines chunks{work, sink, {}};
  SourceLine line;
  bool first = true;
  work.run.source.returnRunEnds = work.ends == LineEnds::Lf;
  for (;;) {
    system::pollBreak();
    if (system::abortRequested()) return kExitAborted;
    if (!nextLine(work.run.source, line)) break;
    if (first && work.ends == LineEnds::Keep) {
      work.crlf = system::firstLineEndsInCrLf(line.text, line.returns);
    }
    // Where lines end in LF alone, the CRs just before a LF are all part of the line end: the
    // result read again gives the same lines.
    work.run.source.returnRunEnds = !work.crlf;
    // While the result holds nothing, a byte order mark behind the line's leading blanks is
    // taken as the one at the start of a file: a result that begins with it reads again as it
    // was read.
    size_t markLength = work.begun ? 0 : system::markAfterBlanks(line.text);
    first = false;
    std::string_view text = line.text.substr(markLength);
    bool taken = lineTaken(work, state);
    format::LineResult placed = format::formatLine(state, work.options, text, sink);
    noteStrayEndText(work, state);
    releaseHeld(work, placed.release);
    if (placed.held) {
      holdLine(work, line, placed, markLength, taken);
    } else if (taken) {
      emitLine(work, line, placed, markLength);
    } else {
      emitKeptLine(work, line);
    }
    if (standardOutputFailed(work, findings)) return kExitStdoutWrite;
    if (chunksPayHere(chunks, jobs)) {
      ExitCode code = formatSourceInChunks(chunks, state, jobs);
      if (code != kExitOk) return code;
      // The line after the last one in chunks, or the end of the lines, is taken as ever.
      flushOut(work, false);
      if (standardOutputFailed(work, findings)) return kExitStdoutWrite;
    }
  }
  system::pollBreak();
  if (system::abortRequested()) return kExitAborted;
  if (work.run.source.failed) return kExitInputRead;
  releaseHeld(work, format::releaseAtEnd(state));
  emitTail(work);
  if (standardOutputFailed(work, findings)) return kExitStdoutWrite;
  format::finishFile(state, sink);
  finishFindings(findings, state, work.options.dialect);
  return kExitOk;
}

// Opens the input, and where the mode writes the result elsewhere (-i: the file's
// replacement) that too. A mode that takes regular files only refuses any other before anything
// is opened: a FIFO would wait for a writer, a device never ends. A folder is no input: its open
// fails. A break during an open that waits ends the run as at any other point.
ExitCode openSource(RunState& run, const Source& source, FileWork& work) {
  if (source.path.empty()) {
    system::openStandardInput(run.source.input);
  } else if (run.row.regularFilesOnly && system::fileKind(source.path) == system::FileKind::Other) {
    return kExitOutputOpen;
  } else if (!system::openRawInput(run.source.input, source.path)) {
    return system::abortRequested() ? kExitAborted : kExitInputOpen;
  }
  beginSource(run.source);
  if (run.writer.open != nullptr && !run.writer.open(work, source.path)) {
    system::closeRawInput(run.source.input);
    return kExitOutputOpen;
  }
  return kExitOk;
}

// The end of a run that failed on the file `name`, or that the break key ended; a failed write
// to standard output names no file.
ExitCode failed(ExitCode code, std::string_view name) {
  if (code == kExitAborted) {
    system::writeStandardError("zarvel: aborted\n");
  } else {
    printError(code, code == kExitStdoutWrite ? std::string_view() : name);
  }
  return code;
}

// Standard input (and any input that cannot be read twice) is held up to this many bytes for
// the settings to be read from.
constexpr size_t kInferHold = 8 * 1024 * 1024;

// How the formatting takes the lines' ends: where lines end in LF alone, every CR in a row just
// before a LF is line end; with --line-ends=keep the first line tells.
struct EndReading {
  bool keep = false;
  bool crlf = true;
  bool returnRunEnds = false;
};

EndReading startReading(const FileWork& work) {
  return {work.ends == LineEnds::Keep, work.crlf, work.ends == LineEnds::Lf};
}

// Counts one line as the formatting takes it: a byte order mark behind the first line's blanks
// is none of it; then reads the ends of the lines after it as the formatting does.
void voteTaken(format::StyleVotes& votes, EndReading& reading, std::string_view text,
               size_t returns, bool first) {
  if (first && reading.keep) reading.crlf = system::firstLineEndsInCrLf(text, returns);
  reading.returnRunEnds = !reading.crlf;
  format::voteLine(votes, text.substr(first ? system::markAfterBlanks(text) : 0));
}

// Counts the lines of the bytes, up to a Ctrl-Z, each as the source's lines give it to the
// core: its line end a LF, with the carriage returns before it that are line end dropped.
void voteBytes(format::StyleVotes& votes, std::string_view bytes, EndReading reading) {
  system::ReturnsRead read = reading.keep            ? system::ReturnsRead::AsFirstLine
                             : reading.returnRunEnds ? system::ReturnsRead::Run
                                                     : system::ReturnsRead::Last;
  system::SplitText split{system::beforeCtrlZ(bytes), read};
  system::SplitLine line;
  for (bool first = true; system::nextSplitLine(split, line); first = false)
    voteTaken(votes, reading, line.text, line.returns, first);
}

// Reads a regular file once through for its votes, its lines as the formatting takes them;
// false when it cannot be read.
bool voteFile(format::StyleVotes& votes, const std::string& path, EndReading reading) {
  auto lines = std::make_unique<SourceLines>();
  if (!system::openRawInput(lines->input, path)) return false;
  beginSource(*lines);
  SourceLine line;
  for (bool first = true;; first = false) {
    lines->returnRunEnds = reading.returnRunEnds;
    if (!nextLine(*lines, line)) break;
    voteTaken(votes, reading, line.text, line.returns, first);
  }
  system::closeRawInput(lines->input);
  return !lines->failed;
}

// --style=infer: each setting that no option or .editorconfig fixes, as the file shows it. A
// regular file is read through first; any other input is held ahead, up to kInferHold bytes.
void inferStyle(FileWork& work) {
  auto votes = std::make_unique<format::StyleVotes>(format::startVotes(work.options));
  SourceLines& source = work.run.source;
  if (work.source.path.empty() || system::fileKind(work.source.path) != system::FileKind::Regular) {
    voteBytes(*votes, holdAhead(source, kInferHold), startReading(work));
  } else if (!voteFile(*votes, work.source.path, startReading(work))) {
    return;
  }
  // The lines are formatted from the start again: they take their headers' rules again.
  HeaderShelf& shelf = work.run.headers;
  startFile(shelf, shelf.fileFolder, shelf.folders);
  FileOptions file{work.options, work.fixed, work.infer, work.ends};
  applyInferred(file, *votes);
  work.options = file.options;
  work.noWidth = file.noWidth;
}

// True when neither the name as given nor the name opened stands for a file.
bool missing(const Source& source) {
  return !source.path.empty() && system::nameMissing(source.path) &&
         system::nameMissing(source.given);
}

// Once in the run, where a file of the modern dialect has an ENDTEXT that closes no TEXT: the
// hint that the project's own command that opened the block is to be declared.
void hintStrayEndText(RunState& run, const FileWork& work) {
  if (work.strayEndText == 0 || run.textHinted || run.line.quiet) return;
  run.textHinted = true;
  system::writeStandardError(
      "zarvel: " + work.source.name + ":" + std::to_string(work.strayEndText) +
      ": hint: ENDTEXT closes no TEXT; declare the project's command that opens the text "
      "with --verbatim-commands=WORD (or zarvel_verbatim_commands in .editorconfig)\n");
}

ExitCode processSource(RunState& run, const Source& source) {
  FileWork work(run, source);
  ExitCode code = settle(work);
  if (code != kExitOk) return code;
  work.hunks.name = source.name;
  code = openSource(run, source, work);
  if (code == kExitInputOpen && missing(source)) {
    system::writeStandardError("zarvel: " + source.given + ": No such file or directory\n");
    return code;
  }
  if (code != kExitOk) return failed(code, source.name);
  if (work.infer && work.options.dialect == format::Dialect::Modern) inferStyle(work);
  FindingLines findings;
  if (!run.row.formats) {
    system::closeRawInput(run.source.input);
    return run.writer.finish(work, findings);
  }
  findings.name = source.name;
  // A SARIF log names standard input "stdin" unless --stdin-name names it.
  bool sarif = run.line.findingsFormat == FindingsFormat::Sarif;
  if (sarif && source.path.empty() && source.name == kDefaultStdinName) findings.name = "stdin";
  findings.format = run.line.findingsFormat;
  findings.sarif = &run.sarif;
  findings.toStandardError = !run.row.findingsToOutput;
  findings.quiet = run.line.quiet;
  code = formatLines(work, findings);
  system::closeRawInput(run.source.input);
  if (code == kExitOk) code = run.writer.finish(work, findings);
  if (code == kExitOk && standardOutputFailed(work, findings)) code = kExitStdoutWrite;
  system::abandonOutput(*work.replacement);
  if (code != kExitOk) return failed(code, source.name);
  hintStrayEndText(run, work);
  if (work.changed) run.anyChange = true;
  if (findings.count > 0) run.anyFinding = true;
  run.changedFiles += work.changed ? 1 : 0;
  run.findings += findings.count;
  run.filesWithFindings += findings.count > 0 ? 1 : 0;
  return kExitOk;
}

// The files a folder walk found, less those --exclude leaves out by their path under the
// folder. Their names carry no leading "./", so that a diff of `zarvel --diff .` applies with
// -p0.
void addWalked(const CommandLine& line, std::string_view folder, std::vector<std::string>& found,
               std::vector<Source>& sources) {
  for (std::string& path : found) {
    if (excludedPath(line.excludes, pathUnderFolder(folder, path), false, system::windowsNames()))
      continue;
    std::string_view name = path;
    while (name.starts_with("./") && name.size() > 2)
      name.remove_prefix(2);
    sources.push_back({path, std::string(name), path});
  }
}

// With --force-exclude, a name given that --exclude leaves out, by its path from the current
// folder: a folder as given, a file as it is opened.
bool forcedOut(const CommandLine& line, std::string_view path, bool isFolder) {
  return line.forceExclude && excludedPath(line.excludes, path, isFolder, system::windowsNames());
}

// The sources the names stand for: "-" standard input, a folder the files under it that end in
// one of the extensions, "@list" the names it holds, any other name the file, completed with
// ".PRG".
ExitCode collectSources(const CommandLine& line, std::vector<Source>& sources) {
  if (line.names.empty()) {
    sources.push_back({"", line.stdinName, line.stdinName});
    return kExitOk;
  }
  FileList list;
  for (const std::string& word : line.names) {
    if (word == kStandardInput || system::isDirectory(word)) {
      if (storeName(list, word) != kExitOk) return kExitNoMemory;
      continue;
    }
    ExitCode code = addName(list, word);
    if (code != kExitOk) {
      return failed(code, code == kExitListOpen ? completeListName(word.substr(1)) : "");
    }
  }
  for (const std::string& name : list.names) {
    std::vector<std::string> found;
    if (name == kStandardInput) {
      sources.push_back({"", line.stdinName, line.stdinName});
    } else if (system::isDirectory(name)) {
      if (forcedOut(line, name, true)) continue;
      if (!system::programFilesUnder(name, line.extensions, found)) {
        printError(kExitInputOpen, name);
        return kExitInputOpen;
      }
      size_t before = sources.size();
      addWalked(line, name, found, sources);
      if (sources.size() == before && !line.quiet) {
        system::writeStandardError("zarvel: no files to check under " + name + "\n");
      }
    } else {
      std::string path = completeInputName(name);
      std::string anyCase;
      if (path.find('\0') == std::string::npos && system::findNameAnyCase(path, anyCase)) {
        path = anyCase;
      }
      if (!forcedOut(line, path, false)) sources.push_back({path, path, name});
    }
  }
  return kExitOk;
}

// The per-file errors that the run goes on past, counting the first: as the mode's row says,
// those of a file that cannot be read, or also of one that cannot be rewritten.
bool goesOnPast(const ModeRow& row, ExitCode code) {
  bool unreadable = code == kExitInputOpen || code == kExitInputRead;
  bool unwritable = code == kExitOutputOpen || code == kExitOutputWrite;
  switch (row.goesOnPast) {
    case GoesOnPast::Nothing:
      return false;
    case GoesOnPast::Unreadable:
      return unreadable;
    case GoesOnPast::UnreadableOrUnwritable:
      return unreadable || unwritable;
  }
  return false;
}

// The writer of the mode.
const ModeWriter& writerOf(Mode mode) {
  auto bound = std::find_if(kWriters.begin(), kWriters.end(),
                            [mode](const BoundWriter& each) { return each.mode == mode; });
  return *bound->writer;
}

// A break ends the run at once: the loops see the abort requested between two lines; the break
// key stays ignored while the run winds down and cleans up.
void onModeBreak() {
  system::setBreakHandler(system::BreakAction::Ignore);
  system::requestAbort();
}

}  // namespace
}  // namespace modes

ExitCode runMode(const CommandLine& line) {
  using namespace modes;
  system::setBreakHandler(system::BreakAction::Handler, onModeBreak);
  std::vector<Source> sources;
  ExitCode code = collectSources(line, sources);
  if (code != kExitOk) return code;
  if (!line.lineRanges.empty() && sources.size() != 1) {
    system::writeStandardError("zarvel: " + std::string(kLinesOneFile) +
                               "\nTry 'zarvel --help'.\n");
    return kExitUsage;
  }
  const ModeRow& row = *modeRow(line.mode);
  RunState run(line, row, writerOf(line.mode));
  ExitCode firstError = kExitOk;
  for (const Source& source : sources) {
    code = processSource(run, source);
    if (code != kExitOk && !goesOnPast(row, code)) return code;
    if (firstError == kExitOk) firstError = code;
  }
  if (run.writer.finishRun != nullptr) run.writer.finishRun(run);
  if (run.outputFailed) return failed(kExitStdoutWrite, "");
  if (firstError != kExitOk) return firstError;
  if (run.anyFinding || (row.countsChanges && run.anyChange)) return kExitFindings;
  return kExitOk;
}

}  // namespace zarvel::app
