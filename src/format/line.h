// The formatting of one line: the heart of the program, shared by every mode that formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "format/file_state.h"
#include "format/findings.h"
#include "format/layout.h"
#include "format/line_facts.h"
#include "format/nesting.h"
#include "format/options.h"

namespace zarvel::format {

/// A keyword that opens, continues or closes a recorded structure, or starts a routine, a
/// class or (inside a class) declares a method, as the formatting met it.
struct KeywordMark {
  enum class Role : uint8_t { Opens, Branches, Closes, Routine, Method };
  Role role = Role::Opens;
  StructureKind kind = StructureKind::None;  ///< the structure's kind; Class for a class
  int64_t line = 0;
  int64_t depth = 0;      ///< structures: the recorded depth opened, continued or closed
  size_t column = 0;      ///< the statement's first word: its first byte in the line
  size_t length = 0;      ///< and its length
  size_t nameColumn = 0;  ///< routines, classes and methods: the name declared, when given
  size_t nameLength = 0;
};

/// What one line does to the open structures: the kinds it closes and opens, None for neither.
struct StructureStep {
  int64_t line = 0;
  StructureKind closes = StructureKind::None;
  StructureKind opens = StructureKind::None;
  std::string_view closing;  ///< the closing keyword, spelt in full, when it closes one
};

/// Where findings go, one call each, in the order they are found; `report` may be null. When
/// `structures` is given (classic dialect), it is told of each line that closes or opens a
/// structure, before the line's findings. When `keyword` is given, it is told of each keyword
/// mark, in the order of the line.
struct FindingSink {
  void (*report)(void* context, const Finding& finding) = nullptr;
  void* context = nullptr;
  void (*structures)(void* context, const StructureStep& step) = nullptr;
  void (*keyword)(void* context, const KeywordMark& mark) = nullptr;
};

/// One line as the file pass hands it over: whole, or for a line too long to hold, its head
/// and what the rest holds.
struct LineText {
  std::string_view text;             ///< the whole line, or its head
  bool whole = true;                 ///< false when text is only the line's head
  bool restHasCommentEnd = false;    ///< a head only: "*/" occurs in the rest of the line
  const LineFacts* facts = nullptr;  ///< a head only: the facts of the whole line, when known

  LineText(std::string_view line) : text(line) {}
  LineText(const std::string& line) : text(line) {}
  LineText(std::string_view head, bool isWhole, bool commentEnd)
      : text(head), whole(isWhole), restHasCommentEnd(commentEnd) {}
};

/// What becomes of the lines held back before a line: nothing was held, they stand where the
/// core placed them, they take their place at the routine's column, or (comment lines written
/// at the column of the branch or closing keyword that follows them) at that keyword's level.
enum class Release : uint8_t { None, AtLevel, AtRoutine, AtKeyword };

/// Where a held line goes when the held lines are released to the routine's column.
struct Placement {
  size_t tabs = 0;
  size_t prefix = 0;
  size_t contentStart = 0;
};

/// What the core decided for one line. In the modern dialect, when the caller holds lines
/// back (Layout::holdBack), comment lines and a routine's last RETURN (with the lines it goes
/// on in) may be `held`: the caller keeps them, and every later line, until a line's `release`
/// says where they go, and writes them ahead of that line; at the end of the file
/// releaseAtEnd says it.
struct LineResult {
  bool written = true;      ///< false for a comment line that is left out
  size_t prefix = 0;        ///< spaces written before the line's content
  size_t contentStart = 0;  ///< first byte of the line written behind the prefix
  int64_t level = 0;        ///< the level the line is placed at
  bool verbatim = false;    ///< the line lies in a region copied whole (a TEXT block, a region
                            ///< left alone; in the modern dialect also a block comment or
                            ///< embedded C)
  size_t tabs = 0;          ///< modern dialect: tabs written before the prefix spaces
  bool held = false;        ///< the line is held back with those before it
  Release release = Release::None;  ///< what becomes of the lines held before this one
  Placement atRoutine;              ///< a held line: its place at the routine's column
  Placement atKeyword;  ///< a held comment line: its place a level out, at the keyword's level
};

/// Formats one line of the file: its text as read, ending in its newline when it has one.
/// Numbers the line, recognises it, moves the level, checks its structures, samples the levels
/// and starts a TEXT block (at TEXT, or at a text pragma); the output line is `prefix` spaces
/// followed by the line from `contentStart` on, unless it is not written. The line's findings
/// (a mismatch, a closing keyword with nothing open) go to `sink` before the call returns. A
/// comment line that holds "*/" is always written, so that removing comments never leaves a
/// block comment open. Where the options read the markers of regions left alone, the lines of
/// such a region are copied whole (see format/left_alone.h) and the markers always written.
LineResult formatLine(FileState& state, const Options& options, const LineText& line,
                      const FindingSink& sink = {});

/// Ends the file: TOTAL LINES is the number of lines formatted, and every recorded structure
/// still open goes to `sink` as NotClosed, innermost first, then those beyond the recorded
/// ones as one MoreNotClosed (for either dialect: the other one's structures are never open).
void finishFile(FileState& state, const FindingSink& sink = {});

/// Where the lines still held at the end of the file go.
Release releaseAtEnd(const FileState& state);

/// Gives a held line its place as the release says.
void placeHeld(LineResult& held, Release release);

}  // namespace zarvel::format
