// The state of one file as the formatting core sees it: the open structures, the level, the
// TEXT block and the figures of the report. Plain data, reset by value for every file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zarvel::format {

/// A kind of control structure; the values are those the nesting messages are chosen by.
enum class StructureKind : uint8_t { None = 0, If = 1, For = 2, DoWhile = 3, DoCase = 4 };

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

/// Which language the lines are recognised in: the structures of the 1980s, or the later
/// dialects with their routines, classes, sequences and preprocessor branches.
enum class Dialect : uint8_t { Classic, Modern };

/// How the lines are written; settled before the first file.
struct Options {
  bool indentOutput = true;     ///< prefix each output line with its indentation
  bool removeComments = false;  ///< leave comment lines out of the output
  uint8_t indentWidth = 3;      ///< spaces per level
  Dialect dialect = Dialect::Classic;
};

/// Everything the core keeps about the file being formatted. A new file starts from
/// FileState{}.
struct FileState {
  int64_t lineNumber = 0;  ///< number of the latest line, from 1
  int64_t indentLevel = 0;
  bool inTextBlock = false;
  bool mismatchSeen = false;
  NestingStack nesting;
  FileStats stats;
};

}  // namespace zarvel::format
