/*
 * Formats one line of the modern dialect and carries what the next line needs in the file's
 * ModernState. formatModernLine first sorts out lines in copied regions, inline C code and skipped
 * code; the rest go to placeLine, which tells continuations, directives, comments and statements
 * apart. Each route fills the LineResult, and the open structures are followed even where the line
 * is then copied whole. Holding lines back comes after that, since it works on the finished
 * result.
 */
#include "format/modern.h"

#include <algorithm>
#include <utility>

#include "format/left_alone.h"
#include "format/modern_pass.h"
#include "format/output_line.h"
#include "format/recognition.h"

namespace zarvel::format::modern_pass {
namespace {

// A comment line: its first word begins with *, // or &&, or is NOTE.
bool isCommentStart(std::string_view line, size_t at) {
  if (startsWith(line, at, "*") || startsWith(line, at, "//") || startsWith(line, at, "&&")) {
    return true;
  }
  // The first letter is tested so that the words are read only for lines that could begin with
  // NOTE.
  return at < line.size() && (line[at] == 'N' || line[at] == 'n') &&
         readWords(line).first.view() == "NOTE";
}

// A line of statements: it stands where its first statement puts it.
// The C code of HB_INLINE( ... ) { is no statement: the line's statements end before it, and
// the lines after it are copied whole up to its closing }. Where the line ends with the call,
// its C code may begin in the next line.
int64_t statementLine(Pass& pass, const Options& options, size_t start, LineResult& result) {
  ModernState& modern = pass.state.modern;
  std::string_view line = pass.line;
  size_t code = inlineCodeStart(line, start);
  // The scan sees only the statements ahead of the C code; the whole line is put back afterwards
  // because placing and columns depend on its full text.
  if (code != std::string_view::npos) pass.line = line.substr(0, code);
  // Taken before the scan, so it is the block the line begins in, whatever its statements close.
  int64_t block = innermostBlock(modern.open);
  Scanned scanned = scanStatements(pass, start, true, false);
  pass.line = line;
  if (code != std::string_view::npos) {
    followInlineCode(modern, line, code);
    // What follows is C code, so the next line must not be read as a continuation of the
    // statement.
    scanned.continues = false;
  } else {
    modern.inlineAwaited = endsWithInlineCall(line, start);
  }
  placeStatementLine(pass, options, start, scanned.level, block, scanned.closesBlock, result);
  pass.role = isBlankFrom(pass.line, start) ? Role::Fixed : Role::Code;
  pass.keywordLine = scanned.closes;
  // Blank lines leave the column and level of the last code line standing.
  if (pass.role == Role::Code) {
    modern.codeColumn = pass.column;
    modern.codeLevel = scanned.level;
  }
  if (scanned.comment != std::string_view::npos && !scanned.continues) {
    // The comment lines that continue this line's comment move as far as the line does.
    startContinuation(modern, options, pass.line, start, result, false);
    // startContinuation is used here only to record how far the line moved; the statement itself
    // has ended. The column is kept with tabs expanded, as placeLine compares it with the next
    // line's.
    modern.continues = false;
    modern.commentColumn = columnOf(options, pass.line, scanned.comment);
  }
  if (scanned.opensBlock) openBlock(pass, options, start, result, scanned.closesBlock);
  if (scanned.continues && scanned.closesBlock) {
    modern.continues = true;  // the statement of the block goes on, as its first line moved
    modern.directive = false;
  } else if (scanned.continues) {
    startContinuation(modern, options, pass.line, start, result, false);
  }
  if (scanned.startsText) startTextBlock(pass.state);
  return scanned.level;
}

// Widens the file's range of levels to take in this line's level.
void sampleLevel(FileStats& stats, int64_t level) {
  stats[kMaxIndent] = std::max(stats[kMaxIndent], level);
  stats[kMinIndent] = std::min(stats[kMinIndent], level);
}

}  // namespace

size_t leadingBlanks(std::string_view line) {
  return skipBlanks(line, 0);
}

bool startsWith(std::string_view line, size_t at, std::string_view text) {
  // The position is capped at the line's size because substr throws when it starts beyond the end.
  return line.substr(std::min(at, line.size())).starts_with(text);
}

bool isBlankFrom(std::string_view line, size_t start) {
  return start == line.size() || (start + 1 == line.size() && line[start] == '\n');
}

void placeAt(const Options& options, std::string_view line, size_t start, int64_t level,
             LineResult& result) {
  // The written text starts behind the old blanks, so they go even when no indent is written. A
  // blank line gets no indent: it shrinks to its newline, or with Keep is written from byte 0.
  result.contentStart = start;
  if (isBlankFrom(line, start)) {
    if (options.layout.blankLines == BlankLines::Keep) result.contentStart = 0;
    return;
  }
  if (!options.indentOutput) return;
  if (options.layout.indentStyle == IndentStyle::Tab) {
    // A level is one tab here, so the unit is 1 instead of indentWidth.
    result.tabs = prefixLength(level, line.size() - start, 1);
  } else {
    result.prefix = prefixLength(level, line.size() - start, options.indentWidth);
  }
}

int64_t columnOf(const Options& options, std::string_view line, size_t at) {
  int64_t column = 0;
  // A tab width of 0 would divide by zero; taken as 1, a tab counts as one column.
  int64_t width = std::max<int64_t>(options.layout.tabWidth, 1);
  // A tab moves to the next tab stop: with width 8, two spaces and a tab give 1, 2, then (2 / 8 +
  // 1) * 8 = 8.
  for (size_t i = 0; i < at && i < line.size(); ++i)
    column = line[i] == '\t' ? (column / width + 1) * width : column + 1;
  return column;
}

int64_t placeLine(Pass& pass, const Options& options, LineResult& result) {
  ModernState& modern = pass.state.modern;
  size_t start = leadingBlanks(pass.line);
  pass.column = columnOf(options, pass.line, start);
  // Cleared for each line placed here, so an end-of-line comment goes on only in the lines
  // directly below it; -1 matches no column.
  int64_t commentAbove = std::exchange(modern.commentColumn, -1);
  // Continuations are tested first: a line starting with * or # inside a statement belongs to that
  // statement and is neither comment nor directive.
  if (modern.continues) {
    modern.continues = false;
    placeContinued(modern, options, pass.line, start, result);
    bool directive = modern.directive;
    pass.role =
        directive && options.layout.directives != Directives::Code ? Role::Fixed : Role::Code;
    // The lines a RETURN goes on in also need their place at the routine's column, so that they
    // can move together with it.
    if (modern.returnGoesOn) {
      placeAtRoutine(modern, options, pass.line, start, result);
      pass.role = Role::Follows;
    }
    Scanned scanned = scanStatements(pass, start, !directive, true);
    modern.continues = scanned.continues;
    if (scanned.opensBlock) openBlock(pass, options, start, result, true);
    // Both this and the rule line below need the new value of continues, so they follow the scan.
    modern.returnGoesOn = modern.returnGoesOn && modern.continues;
    if (modern.ruleGoesOn) addRuleLine(modern, pass.line, start, modern.continues);
  } else if (startsWith(pass.line, start, "#")) {
    directiveLine(pass, options, start, result);
  } else if (isCommentStart(pass.line, start)) {
    if (commentAbove == pass.column) {
      // It goes on with the end-of-line comment above: it keeps its place under that comment,
      // moving as far as the line above moved.
      placeContinued(modern, options, pass.line, start, result);
      // Put back after the exchange above, so that a run of such comment lines stays together.
      modern.commentColumn = commentAbove;
      pass.role = Role::Fixed;
    } else {
      placeAtLevel(pass, options, start, modern.open.level, result);
      pass.role = Role::Comment;
    }
    if (options.removeComments && !keepsComment(pass.state, options, pass.line)) {
      result.written = false;
      // A line left out takes no part in holding back as a comment would.
      pass.role = Role::Fixed;
      ++pass.state.stats[kDeleted];
    }
  } else if (isCommentOnly(pass.line, start)) {
    // The line is written as it stands, and the scan runs only for its effect on the state; its
    // result is not used.
    result.verbatim = true;
    scanStatements(pass, start, false, false);
  } else {
    return statementLine(pass, options, start, result);
  }
  return modern.open.level;
}

}  // namespace zarvel::format::modern_pass

namespace zarvel::format {

LineResult formatModernLine(FileState& state, const Options& options, std::string_view line,
                            const FindingSink& sink) {
  ++state.lineNumber;
  ModernState& modern = state.modern;
  modern_pass::Pass pass{state, sink, options.layout, line, {}};
  LineResult result;
  // The level before the line stands for copied regions and inline C code; the other two routes
  // give their own.
  int64_t level = modern.open.level;
  // Remembered so that the finding is reported only on the line where the rules become full.
  bool rulesFull = modern.rules.full;
  // Only the line directly after the call can begin its C code, so the flag is taken and cleared
  // at once.
  bool inlineAwaited = std::exchange(modern.inlineAwaited, false);
  modern.commands = options.commands;
  size_t start = modern_pass::leadingBlanks(line);
  bool copiedWhole =
      state.inTextBlock || modern.inDump || modern.inComment || modern.inlineDepth > 0;
  // Runs before placeLine, whose comment branch asks keepsComment about the region. Markers do not
  // count in copied regions, skipped code or continuations.
  bool leftAlone =
      enterLine(state, options, line, !copiedWhole && !modern.skipping && !modern.continues);
  if (copiedWhole) {
    modern_pass::regionLine(pass, options, start, result);
  } else if (inlineAwaited && modern_pass::opensInlineCode(line, start)) {
    modern_pass::inlineCodeLine(pass, start, result);
  } else if (modern.skipping) {
    level = modern_pass::skippedLine(pass, options, result);
  } else {
    level = modern_pass::placeLine(pass, options, result);
  }
  // Done after the line has been followed, so structures inside the region still count, and before
  // holdBack, which must see the line as copied.
  if (leftAlone) copyWhole(result);
  result.level = level;
  if (options.layout.holdBack) modern_pass::holdBack(pass, options, result);
  if (modern.rules.full && !rulesFull) {
    modern_pass::report(sink, Finding::tooManyRules(state.lineNumber));
  }
  result.level = level;
  modern_pass::sampleLevel(state.stats, level);
  // The sample above takes the level of this line; the shared state gets the level now open for
  // the next one.
  state.indentLevel = modern.open.level;
  return result;
}

void finishModernFile(FileState& state, const FindingSink& sink) {
  modern_pass::reportOpen(state, sink, 0, 0);
}

}  // namespace zarvel::format
