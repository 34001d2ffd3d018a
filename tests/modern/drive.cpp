/*
 * Runs the formatter core over a file's bytes in memory and gathers the output, the finding texts
 * and a count of changed lines. driveFile passes each line to formatLine, whose result either
 * places the line at once or has it held until a later result, or releaseAtEnd, tells how to place
 * it. One FileState is carried from line to line, so lines must go through in file order, with
 * finishFile last.
 */
#include "modern/drive.h"

#include "format/findings.h"
#include "format/output_line.h"
#include "system/text_lines.h"

namespace zarvel::test {
namespace {

void noteFinding(void* context, const format::Finding& finding) {
  static_cast<std::vector<std::string>*>(context)->push_back(test::findingText(finding));
}

// Adds a CR before each LF even if one is there: "a\r\r\n" is read as "a\r\n" and so comes out as
// "a\r\r\n" again.
std::string withCrLf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

std::vector<std::string> textLines(std::string_view bytes) {
  system::SplitText split{system::beforeCtrlZ(bytes), system::ReturnsRead::Last};
  system::SplitLine line;
  std::vector<std::string> lines;
  while (system::nextSplitLine(split, line))
    lines.emplace_back(line.text);
  return lines;
}

std::string findingText(const format::Finding& f) {
  using Kind = format::Finding::Kind;
  std::string closer(f.closerName.empty() ? format::closerText(f.closer) : f.closerName);
  std::string opener(f.openerName.empty() ? format::openerText(f.opener) : f.openerName);
  switch (f.kind) {
    case Kind::Mismatch:
      return closer + " in line " + std::to_string(f.line) + " doesn't match " + opener +
             " in line " + std::to_string(f.openedAt);
    case Kind::NothingOpen:
      return closer + " in line " + std::to_string(f.line) + " closes nothing";
    case Kind::NotClosed:
      return opener + " in line " + std::to_string(f.openedAt) + " not closed " +
             (f.line == 0 ? std::string("at the end") : "before line " + std::to_string(f.line));
    case Kind::MoreNotClosed:
      return std::to_string(f.count) + " more structures not closed";
    case Kind::TooManyRules:
      return "too many rules in line " + std::to_string(f.line);
  }
  return "";
}

namespace {

// The lines the core holds back, kept until it says where they go.
struct Held {
  std::vector<std::pair<std::string, format::LineResult>> lines;
};

void writeLine(DrivenFile& driven, std::string_view line, const format::LineResult& placed) {
  if (!placed.written) return;
  std::string out = format::outputLineOf(line, placed.prefix, placed.contentStart, placed.tabs);
  // Compared before the CRs are added, so a changed line end alone doesn't count.
  if (out != line) ++driven.linesChanged;
  driven.output += withCrLf(out);
}

void release(DrivenFile& driven, Held& held, format::Release how) {
  if (how == format::Release::None) return;
  for (auto& [line, placed] : held.lines) {
    format::placeHeld(placed, how);
    writeLine(driven, line, placed);
  }
  // Emptied so that a later release can't write these lines twice.
  held.lines.clear();
}

}  // namespace

DrivenFile driveFile(std::string_view bytes, const format::Options& options) {
  DrivenFile driven;
  format::FindingSink sink{noteFinding, &driven.findings};
  format::Options holding = options;
  holding.layout.holdBack = true;
  Held held;
  for (const std::string& line : textLines(bytes)) {
    format::LineResult placed = format::formatLine(driven.state, holding, line, sink);
    // Earlier held lines must go out before this one is written or held, or the output would lose
    // its order.
    release(driven, held, placed.release);
    if (placed.held) {
      held.lines.emplace_back(line, placed);
    } else {
      writeLine(driven, line, placed);
    }
  }
  // Without this, lines still held when the text ends would be missing from the output.
  release(driven, held, format::releaseAtEnd(driven.state));
  format::finishFile(driven.state, sink);
  return driven;
}

}  // namespace zarvel::test
