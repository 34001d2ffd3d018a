#include "format/line.h"

#include <algorithm>

#include "format/left_alone.h"
#include "format/modern.h"
#include "format/output_line.h"
#include "format/recognition.h"

namespace zarvel::format {
namespace {

void sampleLevel(FileState& state) {
  FileStats& stats = state.stats;
  if (state.indentLevel > stats[kMaxIndent]) stats[kMaxIndent] = state.indentLevel;
  if (state.indentLevel < stats[kMinIndent]) stats[kMinIndent] = state.indentLevel;
}

// Where the line's written text begins (`contentStart`, the end of its leading blanks) and how
// far it is indented.
void placeLine(const FileState& state, const Options& options, const LineText& text,
               size_t contentStart, LineResult& result) {
  result.level = state.indentLevel;
  result.verbatim = state.inTextBlock;
  if (state.inTextBlock) return;
  result.contentStart = contentStart;
  if (!options.indentOutput) return;
  // The content of a line held only in part is longer than any output line, unless the facts
  // of the whole line say otherwise.
  if (text.whole) {
    result.prefix =
        prefixLength(state.indentLevel, text.text.size() - contentStart, options.indentWidth);
  } else if (text.facts != nullptr) {
    auto content = static_cast<size_t>(text.facts->length - text.facts->leadingBlanks);
    result.prefix = prefixLength(state.indentLevel, content, options.indentWidth);
  }
}

// A line whose first word is recognised as nothing: it keeps the level and the structures, is
// no comment and starts no TEXT block.
LineResult formatPlainLine(FileState& state, const Options& options, const LineText& line,
                           size_t contentStart) {
  LineResult result;
  placeLine(state, options, line, contentStart, result);
  sampleLevel(state);
  return result;
}

// Starts a TEXT block behind the line that opens it, by TEXT or by a text pragma.
void startTextBlock(FileState& state, bool byPragma) {
  state.inTextBlock = true;
  state.textByPragma = byPragma;
  ++state.stats[kTexts];
}

// A line whose first word begins with "#": placed as a plain line, but a text pragma opens a
// TEXT block as TEXT does, and #pragma __endtext ends a block that a text pragma opened as
// ENDTEXT does. A TEXT block opened by TEXT goes on to its ENDTEXT.
LineResult formatHashLine(FileState& state, const Options& options, const LineText& line,
                          size_t contentStart, TextPragma pragma) {
  if (pragma == TextPragma::Ends && state.inTextBlock && state.textByPragma) {
    state.inTextBlock = false;
    state.textByPragma = false;
    ++state.stats[kEndTexts];
  }
  LineResult result = formatPlainLine(state, options, line, contentStart);
  if (pragma == TextPragma::Opens && !state.inTextBlock) startTextBlock(state, true);
  return result;
}

// The text of a whole line; nothing for a line held only in part, which is never a marker of
// the regions left alone.
std::string_view wholeText(const LineText& line) {
  return line.whole ? line.text : std::string_view();
}

void report(const FindingSink& sink, const Finding& finding) {
  if (sink.report != nullptr) sink.report(sink.context, finding);
}

// Closes a structure of `kind` at the current line, reporting what does not fit.
void closeStructure(FileState& state, StructureKind kind, const LineWords& words,
                    const FindingSink& sink) {
  if (state.nesting.depth <= 0) {
    report(sink, Finding::nothingOpen(kind, state.lineNumber, keywordOf(words)));
  }
  Mismatch found = popStructure(state.nesting, kind, state.lineNumber);
  if (found.closer == StructureKind::None) return;
  state.mismatchSeen = true;
  report(sink, Finding::mismatch(found.closer, found.line, found.opener, found.openedAt));
}

// True when the comment line is left out: removing comments, outside a TEXT block, and no
// "*/" in the line that would leave a block comment open.
bool dropsComment(const FileState& state, const Options& options, const LineText& line,
                  std::string_view firstWord) {
  if (!options.removeComments || state.inTextBlock || !isCommentLine(firstWord)) return false;
  if (line.text.find("*/") != std::string_view::npos) return false;
  if (keepsComment(state, options, wholeText(line))) return false;
  if (line.facts != nullptr) return !line.facts->commentEnd;
  return line.whole || !line.restHasCommentEnd;
}

// Tells the sink of the keyword of a line that closes or opens a structure at a recorded depth;
// called before the stack moves.
void markKeyword(const FileState& state, const LineText& line, const LineClass& lineClass,
                 size_t contentStart, const FindingSink& sink) {
  if (sink.keyword == nullptr) return;
  using Role = KeywordMark::Role;
  bool closes = lineClass.closes != StructureKind::None;
  bool opens = lineClass.opens != StructureKind::None;
  if (!closes && !opens) return;
  int64_t depth = state.nesting.depth + (closes ? 0 : 1);
  if (depth < 1 || depth > kStackRoom) return;
  KeywordMark mark;
  mark.role = closes && opens ? Role::Branches : (closes ? Role::Closes : Role::Opens);
  mark.kind = opens ? lineClass.opens : lineClass.closes;
  mark.line = state.lineNumber;
  mark.depth = depth;
  mark.column = contentStart;
  mark.length = wordLength(line.text, contentStart);
  sink.keyword(sink.context, mark);
}

// Formats a line whose words and leading blanks are known.
LineResult formatWords(FileState& state, const Options& options, const LineText& line,
                       const LineWords& words, size_t contentStart, const FindingSink& sink) {
  LineClass lineClass = classifyLine(state, words);
  std::string_view firstWord = words.first.view();
  state.indentLevel += lineClass.before;
  LineResult result;
  placeLine(state, options, line, contentStart, result);
  if (sink.structures != nullptr &&
      (lineClass.closes != StructureKind::None || lineClass.opens != StructureKind::None)) {
    std::string_view closing =
        lineClass.closes != StructureKind::None ? keywordOf(words) : std::string_view();
    sink.structures(sink.context, {state.lineNumber, lineClass.closes, lineClass.opens, closing});
  }
  markKeyword(state, line, lineClass, contentStart, sink);
  if (lineClass.closes != StructureKind::None) closeStructure(state, lineClass.closes, words, sink);
  if (lineClass.opens != StructureKind::None) {
    pushStructure(state.nesting, lineClass.opens, state.lineNumber);
  }
  if (dropsComment(state, options, line, firstWord)) {
    result.written = false;
    ++state.stats[kDeleted];
  }
  sampleLevel(state);
  if (isTextStart(firstWord) && !state.inTextBlock) startTextBlock(state, false);
  state.indentLevel += lineClass.after;
  return result;
}

// Formats a line of the classic dialect.
LineResult formatClassicLine(FileState& state, const Options& options, const LineText& line,
                             const FindingSink& sink) {
  ++state.lineNumber;
  // Most lines begin with a word that cannot be recognised: known by its first character and
  // its length, before any upper-casing.
  if (line.facts != nullptr) {
    const LineFacts& facts = *line.facts;
    auto start = static_cast<size_t>(facts.leadingBlanks);
    if (facts.words.first.view().starts_with('#')) {
      return formatHashLine(state, options, line, start, pragmaOf(facts.pragma));
    }
    return formatWords(state, options, line, facts.words, start, sink);
  }
  WordPlace place = findFirstWord(line.text);
  if (place.length == 0 || !mayBeRecognised(line.text[place.start], place.length)) {
    if (place.length > 0 && line.text[place.start] == '#') {
      return formatHashLine(state, options, line, place.start,
                            textPragmaAt(line.text, place.start));
    }
    return formatPlainLine(state, options, line, place.start);
  }
  return formatWords(state, options, line, readWordsAt(line.text, place), place.start, sink);
}

}  // namespace

LineResult formatLine(FileState& state, const Options& options, const LineText& line,
                      const FindingSink& sink) {
  if (options.dialect == Dialect::Modern) return formatModernLine(state, options, line.text, sink);
  if (!options.regionMarkers) return formatClassicLine(state, options, line, sink);
  // Outside a TEXT block every comment line is one.
  bool copied = enterLine(state, options, wholeText(line), !state.inTextBlock);
  LineResult result = formatClassicLine(state, options, line, sink);
  if (copied) copyWhole(result);
  return result;
}

void finishFile(FileState& state, const FindingSink& sink) {
  state.stats[kTotalLines] = state.lineNumber;
  const NestingStack& stack = state.nesting;
  if (stack.depth > kStackRoom) {
    report(sink, Finding::moreNotClosed(stack.depth - kStackRoom));
  }
  for (int64_t depth = std::min(stack.depth, kStackRoom); depth >= 1; --depth) {
    const NestingStack::Entry& open = stack.entries[static_cast<size_t>(depth)];
    report(sink, Finding::notClosed(open.kind, open.openedAt));
  }
  finishModernFile(state, sink);
}

}  // namespace zarvel::format
