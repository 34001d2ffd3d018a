// Regions of the modern dialect copied whole: TEXT blocks, embedded C, inline C and block
// comments.

#include <algorithm>

#include "format/characters.h"
#include "format/modern_pass.h"
#include "format/recognition.h"

namespace zarvel::format::modern_pass {
namespace {

// Where the first call HB_INLINE( ... ) at or after `from` ends, behind the parenthesis that
// closes its own (the end of the line when none does); in `call` where its name begins. npos
// when there is no such call.
size_t inlineCallEnd(std::string_view line, size_t from, size_t& call) {
  constexpr std::string_view kWord = "HB_INLINE";
  for (size_t at = from; at + kWord.size() <= line.size(); ++at) {
    if (upperCase(line[at]) != 'H' || (at > 0 && isNameChar(line[at - 1]))) continue;
    size_t i = 0;
    while (i < kWord.size() && upperCase(line[at + i]) == kWord[i])
      ++i;
    if (i < kWord.size()) continue;
    size_t next = skipBlanks(line, at + i);
    if (next >= line.size() || line[next] != '(') continue;
    int depth = 0;
    for (; next < line.size(); ++next) {
      if (line[next] == '(') ++depth;
      if (line[next] == ')' && --depth == 0) break;
    }
    call = at;
    return std::min(next + 1, line.size());
  }
  return std::string_view::npos;
}

}  // namespace

// Finds the { that stands right behind a call, blanks aside, and returns its position, or npos
// when no call of the line has one.
size_t inlineCodeStart(std::string_view line, size_t start) {
  if (line.find('{', start) == std::string_view::npos) return std::string_view::npos;
  size_t call = 0;
  // Going on from call + 1 rather than from the call's end also tries calls nested in the
  // arguments.
  for (size_t at = start; (at = inlineCallEnd(line, at, call)) != std::string_view::npos;
       at = call + 1) {
    size_t next = skipBlanks(line, at);
    if (next < line.size() && line[next] == '{') return next;
  }
  return std::string_view::npos;
}

// True when only blanks, closed comments and at most one semicolon stand behind a call:
// "HB_INLINE( x ) ;" passes, while a second semicolon, code or a comment left open fails.
bool endsWithInlineCall(std::string_view line, size_t start) {
  size_t call = 0;
  for (size_t at = start; (at = inlineCallEnd(line, at, call)) != std::string_view::npos;
       at = call + 1) {
    bool inComment = false;
    Span rest = nextStatement(line, at, inComment);
    if (rest.separated && !rest.code) rest = nextStatement(line, rest.end + 1, inComment);
    if (!rest.code && !rest.separated && !inComment) return true;
  }
  return false;
}

bool opensInlineCode(std::string_view line, size_t start) {
  return startsWith(line, start, "{");
}

void inlineCodeLine(Pass& pass, size_t start, LineResult& result) {
  ModernState& modern = pass.state.modern;
  result.verbatim = true;
  modern.continues = false;
  modern.returnGoesOn = false;
  followInlineCode(modern, pass.line, start);
}

// Counts the braces of C code outside its strings and comments. inlineDepth and inlineComment
// carry over from line to line, and regionLine treats the next line as C while the depth is above
// 0.
void followInlineCode(ModernState& modern, std::string_view line, size_t from) {
  for (size_t at = from; at < line.size(); ++at) {
    char c = line[at];
    char next = at + 1 < line.size() ? line[at + 1] : '\0';
    if (modern.inlineComment) {
      if (c == '*' && next == '/') modern.inlineComment = false, ++at;
    } else if (c == '/' && next == '*') {
      modern.inlineComment = true, ++at;
    } else if (c == '/' && next == '/') {
      return;
    } else if (c == '"' || c == '\'') {
      // A literal ends at its own quote or at the line's end, so braces in "}" don't count and an
      // unclosed quote can't reach into the next line.
      for (++at; at < line.size() && line[at] != c && line[at] != '\n'; ++at) {
        if (line[at] == '\\') ++at;
      }
    } else if (c == '{') {
      ++modern.inlineDepth;
    } else if (c == '}' && --modern.inlineDepth == 0) {
      modern.inlineComment = false;
      return;
    }
  }
}

// The order of the tests decides which region owns the line: inside C code, a comment or a dump, a
// line reading ENDTEXT closes nothing. Lines stay verbatim except the one that ends a dump or text
// block, which is laid out again.
void regionLine(Pass& pass, const Options& options, size_t start, LineResult& result) {
  FileState& state = pass.state;
  ModernState& modern = state.modern;
  result.verbatim = true;
  if (modern.inlineDepth > 0) {
    followInlineCode(modern, pass.line, 0);
  } else if (modern.inComment) {
    scanStatements(pass, 0, false, false);
  } else if (modern.inDump) {
    if (!isPragma(pass.line, start, "ENDDUMP")) return;
    modern.inDump = false;
    result.verbatim = false;
    result.contentStart = start;
  } else if (isPragma(pass.line, start, "__ENDTEXT")) {
    state.inTextBlock = false;
    ++state.stats[kEndTexts];
    result.verbatim = false;
    placeDirective(pass, options, start, result);
  } else if (matchesAbbreviation(readWords(pass.line).first.view(), "ENDTEXT") ||
             closesTextByRule(modern, pass.line, start)) {
    state.inTextBlock = false;
    ++state.stats[kEndTexts];
    result.verbatim = false;
    placeAtLevel(pass, options, start, modern.open.level, result);
  }
}

bool isCommentOnly(std::string_view line, size_t start) {
  if (!startsWith(line, start, "/*")) return false;
  bool inComment = false;
  for (size_t at = start;;) {
    Span span = nextStatement(line, at, inComment);
    if (span.code) return false;
    if (!span.separated) return true;
    at = span.end + 1;
  }
}

}  // namespace zarvel::format::modern_pass
