#include "format/output_line.h"

#include <cstring>

#include "format/nesting.h"
#include "format/recognition.h"
#include "run/exit.h"
#include "run/file_list.h"

namespace zarvel::format {

std::array<char, 258> indentSpaces;

void fillIndentSpaces() {
  std::memset(indentSpaces.data(), ' ', indentSpaces.size() - 1);
  indentSpaces.back() = '\0';
}

size_t prefixLength(int64_t indentLevel, size_t contentLength) {
  if (indentLevel < 1) return 0;
  // Beyond level 85 three spaces a level exceed 255 whatever the content; the level is never
  // multiplied there, so no width can wrap.
  size_t wanted = indentLevel > 85 ? kOutputCapacity + 1 : static_cast<size_t>(indentLevel) * 3;
  if (wanted + contentLength > kOutputCapacity) return kLineCapacity - contentLength;
  return wanted;
}

size_t buildOutputLine(std::string_view inputLine, int64_t indentLevel, bool inTextBlock,
                       bool indentOutput, char* out) {
  if (inTextBlock) {
    console::copyPadded(out, inputLine.data(), inputLine.size());
    return inputLine.size();
  }
  size_t blanks = skipBlanks(inputLine.data(), 0, inputLine.size());
  std::string_view content = inputLine.substr(blanks);
  size_t prefix = indentOutput ? prefixLength(indentLevel, content.size()) : 0;
  // The usual short prefix in one fixed step, then the content over the spaces past it.
  if (prefix <= console::kPadding) {
    std::memcpy(out, indentSpaces.data(), console::kPadding);
  } else {
    std::memcpy(out, indentSpaces.data(), prefix);
  }
  console::copyPadded(out + prefix, content.data(), content.size());
  return prefix + content.size();
}

namespace {

void sampleLevel(FileRun& run) {
  if (run.indentLevel > run.stats[kMaxIndent]) run.stats[kMaxIndent] = run.indentLevel;
  if (run.indentLevel < run.stats[kMinIndent]) run.stats[kMinIndent] = run.indentLevel;
}

// Writes the line built in place in the output block, or the one built in outputLine.
void writeOrDrop(FileRun& run, std::string_view firstWord, bool builtInPlace) {
  if (run::options.removeComments && !run.inTextBlock && isCommentLine(firstWord)) {
    ++run.stats[kDeleted];
    return;
  }
  const char* line = run.outputLine.data();
  size_t length = run.outputLength;
  bool written = builtInPlace ? console::commitLine(run.outputFile, length)
                              : console::writeTextLine(run.outputFile, line, length);
  if (!written) run::fatalExit(run::kExitOutputWrite);
}

}  // namespace

void emitLine(FileRun& run, const LineClass& lineClass, std::string_view firstWord) {
  run.indentLevel += lineClass.before;
  // Straight into the output block when it has room for the longest line, so that the bytes
  // are copied once; else into outputLine, written the usual way.
  char* room = console::lineRoom(run.outputFile, kOutputCapacity);
  run.outputLength = buildOutputLine(run.inputLine, run.indentLevel, run.inTextBlock,
                                     run::options.indentOutput,
                                     room != nullptr ? room : run.outputLine.data());
  if (lineClass.closes != StructureKind::None) popStructure(run, lineClass.closes, run.lineNumber);
  if (lineClass.opens != StructureKind::None) pushStructure(run, lineClass.opens, run.lineNumber);
  writeOrDrop(run, firstWord, room != nullptr);
  sampleLevel(run);
  if (isTextStart(firstWord) && !run.inTextBlock) {
    run.inTextBlock = true;
    ++run.stats[kTexts];
  }
  run.indentLevel += lineClass.after;
}

}  // namespace zarvel::format
