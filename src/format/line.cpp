#include "format/line.h"

#include "format/output_line.h"
#include "format/recognition.h"

namespace zarvel::format {
namespace {

void sampleLevel(FileState& state) {
  FileStats& stats = state.stats;
  if (state.indentLevel > stats[kMaxIndent]) stats[kMaxIndent] = state.indentLevel;
  if (state.indentLevel < stats[kMinIndent]) stats[kMinIndent] = state.indentLevel;
}

// Where the line's written text begins and how far it is indented.
void placeLine(const FileState& state, const Options& options, std::string_view line,
               LineResult& result) {
  result.verbatim = state.inTextBlock;
  if (state.inTextBlock) return;
  result.contentStart = skipBlanks(line, 0);
  if (options.indentOutput) {
    result.prefix = prefixLength(state.indentLevel, line.size() - result.contentStart);
  }
}

}  // namespace

LineResult formatLine(FileState& state, const Options& options, std::string_view line) {
  ++state.lineNumber;
  LineWords words = readWords(line);
  LineClass lineClass = classifyLine(state, words);
  std::string_view firstWord = words.first.view();
  state.indentLevel += lineClass.before;
  LineResult result;
  placeLine(state, options, line, result);
  if (lineClass.closes != StructureKind::None) {
    result.mismatch = popStructure(state.nesting, lineClass.closes, state.lineNumber);
    if (result.mismatch.closer != StructureKind::None) state.mismatchSeen = true;
  }
  if (lineClass.opens != StructureKind::None) {
    pushStructure(state.nesting, lineClass.opens, state.lineNumber);
  }
  if (options.removeComments && !state.inTextBlock && isCommentLine(firstWord)) {
    result.written = false;
    ++state.stats[kDeleted];
  }
  sampleLevel(state);
  if (isTextStart(firstWord) && !state.inTextBlock) {
    state.inTextBlock = true;
    ++state.stats[kTexts];
  }
  state.indentLevel += lineClass.after;
  return result;
}

void finishFile(FileState& state) {
  state.stats[kTotalLines] = state.lineNumber;
}

bool judgeUnbalanced(const FileStats& s) {
  return s[kIfs] != s[kEndIfs] || s[kElses] > s[kIfs] ||
         (s[kElseIfs] != 0 && (s[kIfs] == 0 || s[kEndIfs] == 0)) || s[kDoWhiles] != s[kEndDos] ||
         s[kTexts] != s[kEndTexts] || s[kDoCases] != s[kEndCases] || s[kOtherwises] > s[kDoCases] ||
         s[kFors] != s[kNexts];
}

}  // namespace zarvel::format
