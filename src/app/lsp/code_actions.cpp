// Code actions: a quick fix for each finding on the lines of a range that one edit can fix, the
// formatting edits for lines of the range that would move, and the formatting of the whole
// document as the fix of everything, for format-on-save.
//
// A fix changes the bytes it names only, and is offered only where the text it gives has one
// finding fewer:
// - a closer that does not match the structure open becomes that structure's closer (ENDDO
//   becomes ENDIF), all lower or capitalised as its word is, else as written here or in the
//   setting of a project's block command;
// - a closer with nothing open is removed: its line, when the line holds nothing else; up to
//   the comment that follows it, when one does;
// - a structure left open gets its closer on a line of its own after the last line of its body,
//   at its opener's indent. The body is the lines after the opener, up to the routine that found
//   it open or the end, as long as each line of code stands deeper than the opener; blank and
//   comment lines after the last of them stay after the closer. Where no line stands deeper (the
//   text is not indented) or that place does not close the structure, the closer goes after the
//   last line of code before the routine or the end.
#include <string>
#include <string_view>
#include <vector>

#include "app/lsp/handling.h"
#include "app/lsp/methods.h"
#include "app/lsp/requests.h"
#include "format/characters.h"
#include "format/modern_scan.h"
#include "format/recognition.h"

namespace zarvel::app::lsp {
namespace {

using format::StructureKind;

constexpr int64_t kAutomatic = 2;  ///< the trigger kind of a request the client made by itself

// One fix: the bytes [from, to) of the text replaced by `text`.
struct Fix {
  std::string title;
  size_t from = 0;
  size_t to = 0;
  std::string text;
};

// Whether context.only names the kind or a kind it belongs to ("source" holds
// "source.fixAll.zarvel").
bool named(const Json* only, std::string_view kind) {
  if (only == nullptr || !only->is_array()) return false;
  for (const Json& each : *only) {
    if (!each.is_string()) continue;
    std::string_view asked = each.get_ref<const std::string&>();
    if (asked.empty() || kind == asked ||
        (kind.starts_with(asked) && kind.size() > asked.size() && kind[asked.size()] == '.')) {
      return true;
    }
  }
  return false;
}

// Whether context.only lets actions of `kind` through: when it is absent, or names the kind.
bool wanted(const Json* only, std::string_view kind) {
  return only == nullptr || !only->is_array() || named(only, kind);
}

size_t nameEnd(std::string_view text, size_t at) {
  while (at < text.size() && format::isNameChar(text[at]))
    ++at;
  return at;
}

std::string upperCased(std::string_view word) {
  std::string upper(word);
  for (char& c : upper)
    c = format::upperCase(c);
  return upper;
}

// How a keyword is written: all lower, capitalised (each word), or as the program (or a
// project's setting) writes it.
enum class Spelling : uint8_t { AsIs, Lower, Capitalised };

Spelling spellingOf(std::string_view word) {
  bool upperAfterFirst = false;
  bool lowerAfterFirst = false;
  for (char c : word.substr(word.empty() ? 0 : 1)) {
    upperAfterFirst = upperAfterFirst || (c >= 'A' && c <= 'Z');
    lowerAfterFirst = lowerAfterFirst || (c >= 'a' && c <= 'z');
  }
  if (word.empty() || upperAfterFirst || !lowerAfterFirst) return Spelling::AsIs;
  if (word[0] >= 'a' && word[0] <= 'z') return Spelling::Lower;
  return word[0] >= 'A' && word[0] <= 'Z' ? Spelling::Capitalised : Spelling::AsIs;
}

std::string spelt(std::string_view keyword, Spelling spelling) {
  std::string out(keyword);
  bool wordStart = true;
  for (char& c : out) {
    bool lower = spelling == Spelling::Lower || (spelling == Spelling::Capitalised && !wordStart);
    if (lower && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    wordStart = c == ' ';
  }
  return out;
}

// The closer the open structure of a finding takes; empty when there is none to write.
std::string closerOf(const OpenDocument& open, const FindingFacts& finding) {
  switch (finding.opener) {
    case StructureKind::If:
      return "ENDIF";
    case StructureKind::For:
      return "NEXT";
    case StructureKind::DoWhile:
      return "ENDDO";
    case StructureKind::DoCase:
      return "ENDCASE";
    case StructureKind::Switch:
      return "ENDSWITCH";
    case StructureKind::Sequence:
      return "ENDSEQUENCE";
    case StructureKind::Try:
      return "ENDTRY";
    case StructureKind::With:
      return "ENDWITH";
    case StructureKind::Class:
      return "ENDCLASS";
    case StructureKind::Namespace:
      return "END NAMESPACE";
    case StructureKind::User:
      if (open.options.commands == nullptr) break;
      for (const format::BlockCommand& block : open.options.commands->blocks) {
        if (block.open == finding.openerName) return block.close;
      }
      break;
    default:
      break;
  }
  return {};
}

// A line of a finding as an index of the core's lines; false when it names none.
bool lineIndex(const OpenDocument& open, int64_t line, size_t& index) {
  if (line < 1 || static_cast<size_t>(line) > open.analysis.lines.size()) return false;
  index = static_cast<size_t>(line) - 1;
  return true;
}

// The text of a line without its line end.
std::string_view withoutEnd(std::string_view line) {
  if (line.ends_with('\n')) line.remove_suffix(1);
  while (line.ends_with('\r'))
    line.remove_suffix(1);
  return line;
}

// The line end of a line: its own, else "\n".
std::string_view lineEndOf(std::string_view line) {
  std::string_view text = withoutEnd(line);
  return line.size() > text.size() ? line.substr(text.size()) : std::string_view("\n");
}

// The end of the closing keyword that begins at `at`: its words, as many as a project's closer
// has, else END and the structure it names, else one word.
size_t closerEnd(std::string_view line, size_t at, std::string_view closerName) {
  size_t words = 1;
  if (!closerName.empty()) {
    words = 0;
    for (size_t i = 0; i < closerName.size();
         i = format::skipBlanks(closerName, nameEnd(closerName, i)))
      ++words;
  } else if (upperCased(line.substr(at, nameEnd(line, at) - at)) == "END") {
    size_t next = format::skipBlanks(line, nameEnd(line, at));
    if (nameEnd(line, next) > next) words = 2;
  }
  size_t end = nameEnd(line, at);
  for (size_t word = 1; word < words; ++word)
    end = nameEnd(line, format::skipBlanks(line, end));
  return end;
}

bool mismatchFix(const OpenDocument& open, const FindingFacts& finding, Fix& fix) {
  size_t index = 0;
  std::string closer = closerOf(open, finding);
  if (closer.empty() || finding.closerColumn == std::string::npos ||
      !lineIndex(open, finding.line, index)) {
    return false;
  }
  std::string_view line = withoutEnd(lineText(open, index));
  size_t at = finding.closerColumn;
  size_t end = closerEnd(line, at, finding.closerName);
  if (end <= at) return false;
  std::string_view written = line.substr(at, end - at);
  fix.text = spelt(closer, spellingOf(line.substr(at, nameEnd(line, at) - at)));
  fix.title = "Change " + std::string(written) + " to " + fix.text;
  fix.from = open.analysis.lines[index].start + at;
  fix.to = fix.from + written.size();
  return true;
}

// Whether the first word of a line is the closing keyword `keyword` in any case: the same, or
// (4 letters or more) the start of it.
bool isKeyword(std::string_view word, std::string_view keyword) {
  std::string upper = upperCased(word);
  std::string first = upperCased(keyword.substr(0, nameEnd(keyword, 0)));
  return !upper.empty() && (upper == first || (upper.size() >= 4 && first.starts_with(upper)));
}

bool nothingOpenFix(const OpenDocument& open, const FindingFacts& finding, Fix& fix) {
  size_t index = 0;
  if (!lineIndex(open, finding.line, index)) return false;
  std::string_view whole = lineText(open, index);
  std::string_view line = withoutEnd(whole);
  size_t at = format::skipBlanks(line, 0);
  if (!isKeyword(line.substr(at, nameEnd(line, at) - at), finding.closerName)) return false;
  bool inComment = false;
  format::Span statement = format::nextStatement(line, at, inComment);
  if (!statement.code || statement.separated || inComment) return false;
  size_t rest = format::skipBlanks(line, statement.end);
  size_t start = open.analysis.lines[index].start;
  std::string_view written = line.substr(at, closerEnd(line, at, finding.closerName) - at);
  fix.title = "Remove " + std::string(written);
  if (rest == line.size()) {
    fix.from = start;
    fix.to = start + whole.size();
    return true;
  }
  std::string_view comment = line.substr(rest);
  if (!comment.starts_with("//") && !comment.starts_with("&&") && !comment.starts_with("/*")) {
    return false;
  }
  fix.from = start + at;
  fix.to = start + rest;
  return true;
}

// The columns of a line's leading blanks, a tab reaching the next multiple of `tabWidth`.
size_t indentOf(std::string_view line, size_t tabWidth) {
  size_t columns = 0;
  for (char c : line) {
    if (c == ' ') {
      ++columns;
    } else if (c == '\t') {
      columns += tabWidth - columns % tabWidth;
    } else {
      break;
    }
  }
  return columns;
}

// Whether a line holds code: neither blank nor only a comment.
bool holdsCode(std::string_view line) {
  std::string_view content = line.substr(format::skipBlanks(line, 0));
  content = withoutEnd(content);
  if (content.empty() || content.starts_with('*') || content.starts_with("//") ||
      content.starts_with("&&") || content.starts_with("/*")) {
    return false;
  }
  return upperCased(content.substr(0, nameEnd(content, 0))) != "NOTE";
}

// The closer inserted after line `last`, at the indent of line `opener`.
Fix closerAfter(const OpenDocument& open, size_t opener, size_t last, const std::string& closer) {
  std::string_view openerLine = lineText(open, opener);
  std::string_view indent = openerLine.substr(0, format::skipBlanks(openerLine, 0));
  indent = withoutEnd(indent);
  std::string_view word = openerLine.substr(indent.size());
  word = word.substr(0, nameEnd(word, 0));
  std::string_view lastLine = lineText(open, last);
  Fix fix;
  fix.text = spelt(closer, spellingOf(word));
  int64_t shown = positionOf(open.document, open.analysis.lines[last].start, Encoding::Utf8).line;
  fix.title = "Insert " + fix.text + " after line " + std::to_string(shown + 1);
  fix.from = open.analysis.lines[last].start + lastLine.size();
  fix.to = fix.from;
  if (withoutEnd(lastLine).size() == lastLine.size()) {
    // The last line, with no line end of its own: the closer's line begins with one.
    std::string_view end = last > 0 ? lineEndOf(lineText(open, last - 1)) : "\n";
    fix.text = std::string(end) + std::string(indent) + fix.text;
  } else {
    fix.text = std::string(indent) + fix.text + std::string(lineEndOf(lastLine));
  }
  return fix;
}

// The places a structure left open may be closed at, in the order they are tried: after the
// last line of its body as its indentation shows it, and after the last line of code before
// the routine that found it open or the end.
std::vector<size_t> closingPlaces(const OpenDocument& open, const FindingFacts& finding,
                                  size_t opener) {
  const size_t count = open.analysis.lines.size();
  size_t limit = count;
  if (finding.line >= 1 && static_cast<size_t>(finding.line) <= count) {
    limit = static_cast<size_t>(finding.line) - 1;
  }
  size_t tabWidth = open.options.layout.tabWidth == 0 ? 8 : open.options.layout.tabWidth;
  size_t depth = indentOf(lineText(open, opener), tabWidth);
  size_t body = opener;
  size_t code = opener;
  bool inBody = true;
  for (size_t index = opener + 1; index < limit; ++index) {
    std::string_view line = lineText(open, index);
    if (!holdsCode(line)) continue;
    inBody = inBody && indentOf(line, tabWidth) > depth;
    if (inBody) body = index;
    code = index;
  }
  // A body that no line stands deeper in is no sign: the text is not indented.
  if (body == opener || body == code) return {code};
  return {body, code};
}

// The text with a fix made.
std::string fixed(std::string_view text, const Fix& fix) {
  std::string out(text.substr(0, fix.from));
  out += fix.text;
  out.append(text.substr(fix.to));
  return out;
}

// Whether the fix leaves one finding fewer. The text, formatted again, takes the rules of its
// headers again.
bool fixesOne(OpenDocument& open, const Fix& fix) {
  open.headers.handed.clear();
  Analysis after = analyse(fixed(open.document.text, fix), open.options);
  return after.findings.size() + 1 == open.analysis.findings.size();
}

bool notClosedFix(OpenDocument& open, const FindingFacts& finding, Fix& fix) {
  size_t opener = 0;
  std::string closer = closerOf(open, finding);
  if (closer.empty() || !lineIndex(open, finding.openedAt, opener)) return false;
  for (size_t last : closingPlaces(open, finding, opener)) {
    fix = closerAfter(open, opener, last, closer);
    if (fixesOne(open, fix)) return true;
  }
  return false;
}

// The fix of a finding; false when it has none.
bool fixOf(OpenDocument& open, const FindingFacts& finding, Fix& fix) {
  switch (finding.kind) {
    case format::Finding::Kind::Mismatch:
      return mismatchFix(open, finding, fix) && fixesOne(open, fix);
    case format::Finding::Kind::NothingOpen:
      return nothingOpenFix(open, finding, fix) && fixesOne(open, fix);
    case format::Finding::Kind::NotClosed:
      return notClosedFix(open, finding, fix);
    default:
      break;
  }
  return false;
}

Json quickFix(const OpenDocument& open, const std::string& uri, const Fix& fix,
              const Json& diagnostic, Encoding encoding) {
  Json edit = {{"range", rangeOf(positionOf(open.document, fix.from, encoding),
                                 positionOf(open.document, fix.to, encoding))},
               {"newText", fix.text}};
  return {{"title", fix.title},
          {"kind", kQuickFixKind},
          {"diagnostics", Json::array({diagnostic})},
          {"edit", {{"changes", {{uri, Json::array({edit})}}}}}};
}

// An action whose edit is the formatting edits `edits` (the JSON text of an array), as JSON text.
std::string formattingAction(const std::string& uri, std::string_view kind, std::string_view title,
                             const std::string& edits) {
  return R"({"edit":{"changes":{)" + bodyOf(Json(uri)) + ":" + edits + R"(}},"kind":)" +
         bodyOf(Json(std::string(kind))) + R"(,"title":)" + bodyOf(Json(std::string(title))) + "}";
}

}  // namespace

void codeAction(Server& server, const Json& id, const Json& params) {
  OpenDocument* found = documentFor(server, id, params);
  if (found == nullptr) return;
  OpenDocument& open = *found;
  const Json* range = memberOf(&params, "range");
  Position start;
  Position end;
  if (!positionOf(memberOf(range, "start"), start) || !positionOf(memberOf(range, "end"), end)) {
    refuse(server, id, kInvalidParams, "the request needs a range");
    return;
  }
  const Json* context = memberOf(&params, "context");
  const Json* only = memberOf(context, "only");
  // A request made by itself (as a light bulb's, at each move of the cursor) gets the formatting,
  // whose edits may be most of a large document, only where it names their kind.
  int64_t trigger = 0;
  bool automatic = integerOf(memberOf(context, "triggerKind"), trigger) && trigger == kAutomatic;
  std::string uri = uriOf(params);
  std::vector<std::string> actions;
  if (wanted(only, kQuickFixKind)) {
    Json diagnostics = diagnosticsOf(open, uri, server.encoding);
    for (size_t i = 0; i < open.analysis.facts.size(); ++i) {
      int64_t line = diagnostics[i]["range"]["start"]["line"].get<int64_t>();
      Fix fix;
      if (line < start.line || line > end.line) continue;
      if (fixOf(open, open.analysis.facts[i], fix)) {
        actions.push_back(bodyOf(quickFix(open, uri, fix, diagnostics[i], server.encoding)));
      }
    }
  }
  const Document& document = open.document;
  const size_t size = document.text.size();
  bool fixAll = automatic ? named(only, kFixAllKind) : wanted(only, kFixAllKind);
  bool lines = (automatic ? named(only, kQuickFixKind) : wanted(only, kQuickFixKind)) &&
               editsOf(open, offsetOf(document, {start.line, 0}, server.encoding),
                       offsetOf(document, {end.line + 1, 0}, server.encoding), false,
                       server.encoding) != "[]";
  if (lines || fixAll) {
    std::string edits = editsOf(open, 0, size, false, server.encoding);
    if (lines)
      actions.push_back(formattingAction(uri, kQuickFixKind, "Re-indent the document", edits));
    if (fixAll && edits != "[]") {
      actions.push_back(
          formattingAction(uri, kFixAllKind, "Re-indent the document (fix all)", edits));
    }
  }
  std::string result = "[";
  for (const std::string& action : actions)
    result += (result.size() > 1 ? "," : "") + action;
  answerWithText(server, id, result + "]");
}

}  // namespace zarvel::app::lsp
