// The state of one file as the formatting core sees it: the open structures, the level, the
// TEXT block and the figures of the report. Plain data, reset by value for every file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "format/commands.h"

namespace zarvel::format {

/// A kind of control structure; the values are those the nesting messages are chosen by. The
/// kinds after DoCase exist in the modern dialect only; End stands for a bare END, which closes
/// whatever is innermost.
enum class StructureKind : uint8_t {
  None = 0,
  If = 1,
  For = 2,
  DoWhile = 3,
  DoCase = 4,
  Switch = 5,
  Sequence = 6,
  Try = 7,
  With = 8,
  Class = 9,
  End = 10,
  Namespace = 11,  ///< a container of routines: NAMESPACE ... END NAMESPACE
  User = 12,       ///< a structure of the project's own commands
};

/// What one line does to the indentation and to the open structures.
struct LineClass {
  // Four bytes in all: a LineClass is returned in one register, never through memory.
  int8_t before = 0;  ///< change of the level before the line is built: 0, -1 or -2
  int8_t after = 0;   ///< change of the level once the line is handled: 0, +1 or +2
  StructureKind closes = StructureKind::None;
  StructureKind opens = StructureKind::None;
};

/// The per-file figures, in the order of the report.
enum Stat : size_t {
  kIfs,
  kElses,
  kElseIfs,
  kEndIfs,
  kDoWhiles,
  kEndDos,
  kDoCases,
  kCases,
  kOtherwises,
  kEndCases,
  kFors,
  kNexts,
  kTexts,
  kEndTexts,
  kMinIndent,
  kMaxIndent,
  kTotalLines,
  kDeleted,
  kStatCount,
};

/// The figures printed by the report, 0 at the start of every file.
struct FileStats {
  std::array<int64_t, kStatCount> value{};

  int64_t& operator[](Stat stat) { return value[stat]; }
  int64_t operator[](Stat stat) const { return value[stat]; }
};

/// Entries of the nesting stack that are recorded (depths 1 to 64).
constexpr int64_t kStackRoom = 64;

/// The structures open at this point of the file.
struct NestingStack {
  struct Entry {
    StructureKind kind = StructureKind::None;
    int64_t openedAt = 0;
  };
  int64_t depth = 0;  ///< moves beyond the room for entries and below zero too
  std::array<Entry, kStackRoom + 1> entries{};  ///< entry d for depth d; entry 0 unused
};

/// Entries of the modern dialect's stack that are recorded (depths 1 to 64).
constexpr int64_t kModernStackRoom = 64;

/// Nested preprocessor branches whose states are kept (deeper ones run on without them).
constexpr size_t kBranchRoom = 6;

/// Extended code blocks recorded one inside another; deeper ones are only counted.
constexpr int64_t kBlockRoom = 8;

/// An extended code block: a line that ends with {|...|, the statements below it and the }
/// that closes it. Its lines stand relative to the line that opened it.
struct OpenBlock {
  int64_t depth = 0;     ///< structures open at its opening line: none inside closes them
  int64_t level = 0;     ///< the level its statements count from
  int64_t column = 0;    ///< the opening line's column as written, tabs expanded
  int64_t moved = 0;     ///< columns the opening line moved
  int64_t leadTabs = 0;  ///< tabs written before the opening line
  int64_t shift = 0;     ///< the shift of the first line of the statement it belongs to,
  int64_t tabShift = 0;  ///< for the lines that continue that statement after the }
  int64_t statementTabs = 0;
  bool based = false;      ///< the first statement of its body is placed
  bool flushBody = false;  ///< and was put a level beyond the opening line
  int64_t baseLevel = 0;   ///< that statement's level
  int64_t baseTabs = 0;    ///< and the tabs and spaces it was placed at
  int64_t baseSpaces = 0;
};

/// The structures open at one point of a file in the modern dialect, with the level each one
/// was opened at, so that a closing line goes back to it.
struct OpenStructures {
  struct Entry {
    int64_t openedAt = 0;
    int32_t level = 0;  ///< level of the line that opened the structure
    StructureKind kind = StructureKind::None;
    uint32_t command = 0;  ///< User: the project's block command (see modern_pass.h)
  };
  int64_t depth = 0;       ///< never below zero; moves beyond the room for entries
  int64_t base = 0;        ///< the namespaces open at the bottom, which routines do not close
  int64_t level = 0;       ///< level of the next line
  bool inRoutine = false;  ///< inside a routine's body, which is one level in
  std::array<Entry, kModernStackRoom + 1> entries{};  ///< entry d for depth d; entry 0 unused
  int64_t blocks = 0;                         ///< extended code blocks open, also beyond the room
  std::array<OpenBlock, kBlockRoom> block{};  ///< block i for the (i+1)th open
};

/// One open preprocessor branch: the structures at its #if, and those at the end of its first
/// compiled branch once a later one began.
struct BranchPoint {
  OpenStructures atIf;
  OpenStructures firstBranch;
  bool taken = false;  ///< firstBranch holds the end of a compiled branch
};

/// What the modern dialect keeps between lines besides the open structures.
struct ModernState {
  OpenStructures open;
  std::array<BranchPoint, kBranchRoom> branches{};
  int64_t branchDepth = 0;  ///< open #if lines, also beyond the room
  int64_t shift = 0;        ///< characters the first line of a continued statement moved
  bool continues = false;   ///< the next line continues a statement
  bool directive = false;   ///< the continued statement is a preprocessor line
  bool inComment = false;   ///< inside a /* */ comment
  bool inDump = false;      ///< inside embedded C, #pragma BEGINDUMP to ENDDUMP
  bool skipping = false;    ///< inside code that is never compiled: #if 0 up to its branch's end
  int64_t skippedIfs = 0;   ///< #if lines open inside that code
  bool unbalanced = false;  ///< a structure was left open, or a closer met nothing open
  bool holding = false;     ///< lines are held back until a code line shows where they go
  bool overflowed = false;  ///< too much was held: lines up to the next code line are not
  int64_t heldLines = 0;
  int64_t heldBytes = 0;
  bool heldComments = false;   ///< every line held is a comment line that a keyword may take
  int64_t heldLevel = 0;       ///< the level the held lines were placed at
  int64_t heldBody = 0;        ///< the column of the code line before them, as written; -1 where it
                               ///< stands at another level than they do
  int64_t heldNearest = 0;     ///< the least and greatest columns of the held comment lines, as
  int64_t heldFarthest = 0;    ///< written
  int64_t codeColumn = 0;      ///< the column of the latest statement's first line, as written
  int64_t codeLevel = 0;       ///< and the level it was placed at
  int64_t commentColumn = -1;  ///< the column of the line above's end-of-line comment (or of
                               ///< the comment line that continues it), as written; -1: none
  int64_t routineLine = 0;     ///< the line that started the latest routine or class
  int64_t tabShift = 0;        ///< columns the first line of a continued statement moved
  int64_t leadTabs = 0;        ///< tab indentation: the tabs written before that line
  int64_t inlineDepth = 0;     ///< inside the C code of HB_INLINE: its braces open
  bool inlineComment = false;  ///< inside a /* */ comment of that C code
  bool inlineAwaited = false;  ///< the line before ended with HB_INLINE( ... ): its C may follow
  bool returnGoesOn = false;   ///< the continued statement is a RETURN held back
  size_t returnTabs = 0;       ///< the tabs and spaces that RETURN's first line stands at its
  size_t returnPrefix = 0;     ///< level beyond the routine's column
  bool ruleGoesOn = false;     ///< the preprocessor rule being read continues in the next line
  std::string ruleText;        ///< that rule's text so far
  RuleSet rules;               ///< the rules met so far, in the file and its headers
  const ProjectCommands* commands = nullptr;  ///< the project's commands the file is read with
};

/// Everything the core keeps about the file being formatted. A new file starts from
/// FileState{}.
struct FileState {
  int64_t lineNumber = 0;  ///< number of the latest line, from 1
  int64_t indentLevel = 0;
  bool inTextBlock = false;
  bool textByPragma = false;  ///< classic dialect: the TEXT block was opened by a text pragma,
                              ///< so that #pragma __endtext ends it as well as ENDTEXT
  bool mismatchSeen = false;
  bool leftAlone = false;  ///< inside a region left alone, behind a "zarvel: off" comment line
  NestingStack nesting;
  FileStats stats;
  ModernState modern;  ///< used in the modern dialect only
};

}  // namespace zarvel::format
