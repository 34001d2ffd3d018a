#include "app/findings/findings.h"

#include "app/findings/sarif.h"
#include "system/files.h"

namespace zarvel::app {
namespace {

using format::Finding;
using format::FindingText;

std::string placeOf(std::string_view name, int64_t line) {
  std::string text(name);
  if (line > 0) text += ":" + std::to_string(line);
  return text + ": error: ";
}

// The length of the well-formed UTF-8 character that the text begins with; 0 when it begins
// with a byte that starts none.
size_t utf8Length(std::string_view text) {
  auto byte = [text](size_t i) -> unsigned {
    return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
  };
  unsigned lead = byte(0);
  if (lead < 0x80) return 1;
  if (lead < 0xC2 || lead > 0xF4) return 0;
  size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  // The second byte's range shuts out overlong forms, surrogates and code points past U+10FFFF.
  unsigned low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
  unsigned high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
  if (byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
  }
  return length;
}

// GitHub's escapes for workflow command data ('%', CR and LF as "%25", "%0D" and "%0A"); a
// property value also escapes ':' and ','. The runner reads the commands as UTF-8: a byte that
// is no part of a UTF-8 character is written in the same form ("%FF"), which the text's own
// '%', escaped, never gives.
std::string githubEscaped(std::string_view text, bool property) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string escaped;
  for (size_t at = 0; at < text.size();) {
    auto byte = static_cast<unsigned char>(text[at]);
    size_t length = utf8Length(text.substr(at));
    bool special =
        byte == '%' || byte == '\r' || byte == '\n' || (property && (byte == ':' || byte == ','));
    if (length == 0 || special) {
      escaped += '%';
      escaped += kHex[byte >> 4];
      escaped += kHex[byte & 15];
      ++at;
    } else {
      escaped.append(text.substr(at, length));
      at += length;
    }
  }
  return escaped;
}

void put(FindingLines& lines, const std::string& text) {
  if (lines.toStandardError) {
    system::writeStandardError(text);
  } else if (!system::writeStandardOutput(text)) {
    lines.writeFailed = true;
  }
}

void emit(FindingLines& lines, const FindingText& finding) {
  ++lines.count;
  if (lines.format == FindingsFormat::Sarif) {
    addSarifResult(*lines.sarif, lines.name, finding);
    return;
  }
  if (lines.quiet) return;
  put(lines, lines.format == FindingsFormat::Github
                 ? githubLine(lines.name, finding)
                 : placeOf(lines.name, finding.line) + finding.message + "\n");
}

void onFinding(void* context, const Finding& finding) {
  auto& lines = *static_cast<FindingLines*>(context);
  // A line names the structures it speaks of; the counts of those need no line of their own.
  lines.namedKinds |= format::kindsNamed(finding);
  emit(lines, format::findingText(finding));
}

}  // namespace

std::string githubLine(std::string_view name, const FindingText& finding) {
  std::string text = std::string("::") +
                     (format::kFindingRules[finding.rule].warning ? "warning" : "error") +
                     " file=" + githubEscaped(name, true);
  if (finding.line > 0) text += ",line=" + std::to_string(finding.line);
  return text + "::" + githubEscaped(finding.message, false) + "\n";
}

void reportChange(FindingLines& lines) {
  FindingText change = format::wouldReindentText();
  switch (lines.format) {
    case FindingsFormat::Sarif:
      addSarifResult(*lines.sarif, lines.name, change);
      break;
    case FindingsFormat::Github:
      put(lines, githubLine(lines.name, change));
      break;
    case FindingsFormat::Gnu:
      put(lines, std::string(lines.name) + ": " + change.message + "\n");
      break;
  }
}

format::FindingSink findingSink(FindingLines& lines) {
  return {onFinding, &lines};
}

void finishFindings(FindingLines& lines, const format::FileState& state, format::Dialect dialect) {
  std::optional<FindingText> unbalanced =
      format::unbalancedText(state, dialect, lines.namedKinds, lines.count > 0);
  if (unbalanced) emit(lines, *unbalanced);
}

}  // namespace zarvel::app
