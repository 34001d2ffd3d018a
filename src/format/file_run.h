// The state of the file being processed: one record, reset at the start of every file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/textfile.h"

namespace zarvel::format {

/// A kind of control structure; the values are those the nesting messages are chosen by.
enum class StructureKind : uint8_t { None = 0, If = 1, For = 2, DoWhile = 3, DoCase = 4 };

/// What one line does to the indentation and to the open structures.
struct LineClass {
  // Four bytes in all: a LineClass is returned in one register, never through memory.
  int8_t before = 0;  ///< change of indentLevel before the line is built: 0, -1 or -2
  int8_t after = 0;   ///< change of indentLevel once the line is handled: 0, +1 or +2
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

/// Longest line piece read at once, and the longest output line.
constexpr size_t kLineCapacity = 254;
constexpr size_t kOutputCapacity = 255;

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

/// Everything known about the file being processed.
struct FileRun {
  console::TextFile inputFile;
  console::TextFile outputFile;
  int64_t inputSize = 0;
  int64_t readPosition = 0;
  int64_t cellsShown = 0;
  int64_t cellsDue = 0;
  int64_t nextCellAt = 0;  ///< the least readPosition at which one more cell is due
  int64_t lineNumber = 0;
  std::string_view inputLine;  ///< the line piece being processed, in place in the input block
  std::array<char, kLineCapacity + 1 + console::kPadding> workCopy{};
  size_t workLength = 0;
  bool inTextBlock = false;
  LineClass lineClass;
  int64_t indentLevel = 0;
  /// the output line when the output block lacks room for it
  std::array<char, kOutputCapacity + 1 + console::kPadding> outputLine{};
  size_t outputLength = 0;
  NestingStack nesting;
  bool mismatchSeen = false;
  bool unbalanced = false;
  FileStats stats;
};

/// The one record of the file being processed.
extern FileRun fileRun;

/// Sets every counter and flag of the record to zero, as at the start of a file.
void resetFileRun(FileRun& run);

}  // namespace zarvel::format
