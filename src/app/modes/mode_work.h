// Inside the modes: the state of a run and of the file in work, shared by the walk over the
// files (modes.cpp) and the result writer of each mode (writers/).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/findings/findings.h"
#include "app/findings/sarif.h"
#include "app/modes/hunks.h"
#include "app/modes/source_lines.h"
#include "app/pipeline/held_lines.h"
#include "app/pipeline/status.h"
#include "app/settings/command_line.h"
#include "app/settings/editorconfig.h"
#include "app/settings/headers.h"
#include "app/settings/mode_table.h"
#include "format/commands.h"
#include "format/options.h"
#include "system/files.h"

namespace zarvel::app::modes {

struct ModeWriter;

/// One input of the run: its path (empty for standard input), its name in the messages, and
/// its name as given, before ".PRG" was added to it or its case found.
struct Source {
  std::string path;
  std::string name;
  std::string given;
};

/// What the run has found so far.
struct RunState {
  RunState(const CommandLine& words, const ModeRow& modeRow, const ModeWriter& modeWriter)
      : line(words), row(modeRow), writer(modeWriter) {}
  const CommandLine& line;
  const ModeRow& row;        ///< the mode's row in the table
  const ModeWriter& writer;  ///< what the mode does with the results
  SourceLines source;
  bool anyChange = false;
  bool anyFinding = false;
  bool outputFailed = false;        ///< standard output could not take what was written
  std::vector<std::string> named;   ///< the .editorconfig problems already named
  HeaderShelf headers;              ///< the headers read in the run
  SettingsFolders settingsFolders;  ///< the .editorconfig files looked for in the run
  int64_t changedFiles = 0;
  int64_t findings = 0;
  int64_t filesWithFindings = 0;
  int64_t rewritten = 0;    ///< -i: files re-indented
  int64_t heldBack = 0;     ///< -i: files that would change, left as they are for findings
  bool textHinted = false;  ///< the hint for an ENDTEXT that closes no TEXT was given
  SarifLog sarif;
};

/// What the modes note with a line the core holds back.
struct HeldNote {
  size_t returns = 0;
  size_t markLength = 0;
  bool taken = true;  ///< --lines: the line may change
};

/// The work on one file.
struct FileWork {
  FileWork(RunState& state, const Source& input) : run(state), source(input) {}
  RunState& run;
  const Source& source;
  format::Options options;
  format::ProjectCommands commands;
  LineEnds ends = LineEnds::Keep;
  bool crlf = true;       ///< the line end written (kept ends: that of the first line, which
                          ///< tells how a run of carriage returns before a LF is read)
  bool changed = false;   ///< what is written differs from the file
  bool begun = false;     ///< the result holds a line or a byte order mark
  std::string out;        ///< result bytes not yet written
  std::string lineBytes;  ///< the result line being built
  std::string oldBytes;   ///< the file's line being compared (--diff)
  std::unique_ptr<system::OutputFile> replacement = std::make_unique<system::OutputFile>();
  bool writeFailed = false;
  HunkWindow hunks;
  std::string carryOld;  ///< --diff: a last line without line end, joined to the tail
  std::string carryNew;
  bool carrying = false;
  HeldLines<HeldNote> held;  ///< the lines held back
  bool infer = false;        ///< the settings not fixed are read from the file
  uint8_t fixed = 0;         ///< the settings fixed by an option or .editorconfig (StyleGiven)
  bool noWidth = false;      ///< the width was to be read, but no line of the file is indented
  int64_t lineNumber = 0;
  bool statementTaken = true;  ///< --lines: the current statement's first line may change
  int64_t strayEndText = 0;    ///< the first line with an ENDTEXT that closes no TEXT, or 0
};

/// What a mode does with the results of the walk; a step left empty does nothing.
struct ModeWriter {
  /// Takes a line of the result, built in `work.lineBytes` (`written`: the result holds it, else
  /// the line is left out). Empty: the result lines are not built.
  void (*line)(FileWork& work, const SourceLine& line, bool written) = nullptr;
  /// Takes a piece of the bytes from the Ctrl-Z on, kept as they were.
  void (*tail)(FileWork& work, std::string_view piece) = nullptr;
  /// Writes out the result bytes held in `work.out`.
  void (*write)(FileWork& work) = nullptr;
  /// Opens where the result of the file at `path`, opened for reading, goes; false when it
  /// cannot be opened.
  bool (*open)(FileWork& work, const std::string& path) = nullptr;
  /// Ends the file: after its lines when the mode formats, else in their place. Gives the
  /// file's error code, or kExitOk.
  ExitCode (*finish)(FileWork& work, FindingLines& findings) = nullptr;
  /// Ends the run, after the last file.
  void (*finishRun)(RunState& run) = nullptr;
};

extern const ModeWriter kCheckWriter;
extern const ModeWriter kDiffWriter;
extern const ModeWriter kStdoutWriter;
extern const ModeWriter kInPlaceWriter;
extern const ModeWriter kShowStyleWriter;

/// A mode and its writer.
struct BoundWriter {
  Mode mode;
  const ModeWriter* writer;
};

/// The writer of each mode of the table.
constexpr std::array<BoundWriter, 5> kWriters = {{{Mode::Check, &kCheckWriter},
                                                  {Mode::Diff, &kDiffWriter},
                                                  {Mode::Stdout, &kStdoutWriter},
                                                  {Mode::InPlace, &kInPlaceWriter},
                                                  {Mode::ShowStyle, &kShowStyleWriter}}};
static_assert(kWriters.size() == kModes.size(), "each mode of the table has a writer");

/// Writes the bytes to standard output; a refusal is noted in `run.outputFailed`.
void putOut(RunState& run, std::string_view bytes);

/// Writes out the result bytes held, when `always` or once a block of them is held.
void flushOut(FileWork& work, bool always);

/// Adds the bytes to the result and writes out a block of them once it is held.
void addResult(FileWork& work, std::string_view bytes);

/// Adds the result line built in `work.lineBytes` to the result when it is `written`, as
/// addResult does.
void addResultLine(FileWork& work, const SourceLine& line, bool written);

/// "1 file", "2 files": the count and the word for it.
std::string counted(int64_t count, std::string_view one, std::string_view many);

}  // namespace zarvel::app::modes
