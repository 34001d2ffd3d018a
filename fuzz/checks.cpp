// What must hold for every input file and every list file, whatever bytes they hold.
//
// The file pass is run twice on each input: once through processFile itself, and once through
// the core's per-line function driven here on the lines as the text file gives them, so that
// every output line can be looked at. The two must write the same file. Against a model of the
// lines and of comment lines and TEXT blocks made here from the raw bytes, the checks are:
//
// - A line is everything through its newline, whatever its length: everything from the first
//   Ctrl-Z on is gone, and CR LF arrives as one newline.
// - Every output line holds at most 255 characters, or has no prefix at all (a byte order mark
//   that went ahead of it is no part of it).
// - Outside TEXT blocks and dropped comment lines, every character of a line after its
//   leading blanks and tabs reaches the output unchanged and in order, behind a prefix made
//   of spaces only (no prefix when indenting is off); inside a TEXT block the line comes out
//   whole. The output file is exactly the written output lines, each newline as CR LF.
// - A line is dropped exactly when comments are removed, it lies outside a TEXT block, its
//   first word begins with "*" or is NOTE, and it holds no "*/".
// - The number of line feeds in the output file (each one preceded by a carriage return)
//   equals the number of lines that end in a newline less the dropped ones that end in one.
// - TOTAL LINES equals the number of lines.
// - A piece found in part of the bytes (as at the end of a block) is the piece found in all.
// - Formatting the output again gives the same output: a line is never cut, so each line
//   comes back with the same words at the same level, and its prefix is the same.
// - While nothing has been written, a byte order mark behind a line's leading blanks goes to
//   the output ahead of the line, which is formatted from behind the mark.
// - With LF alone or the first line's end written, and in the modes (-i) in both dialects
//   under every line end option, the output formatted again is the same, and it differs from
//   the input only in leading blanks and line ends (comment lines aside when they are removed).
//
// In the modern dialect the core is driven directly on whole lines (split after each newline),
// under every combination of the house-style settings, a third of them with a project's block
// and verbatim commands and the rules of a header that every #include line names: every output
// line equals its input line but for leading blanks and tabs, and formatting the output lines
// again gives them back unchanged. The style read from the lines, with a few sets of settings
// given, is read again from the output, which a second pass leaves as it is; in the modes,
// formatting with the style read from the file gives a fixed point. Two in five of the house
// styles read the markers of regions left alone.
//
// Regions left alone: through the core in both dialects, reading the markers leaves every line
// either as it went in or as it comes out without them; in the classic dialect, against a model
// of the markers and of TEXT blocks, the lines inside a region come out as they went in and the
// others as without the markers. The modes read the markers, so their fixed points above hold
// with regions too.
//
// The language server takes arbitrary bytes from its client, in pieces of 1 to 64 bytes: every
// answer it writes is a whole frame of valid JSON, and nothing throws.
#include "checks.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/classic/file_pass.h"
#include "app/lsp/framing.h"
#include "app/lsp/server.h"
#include "app/modes/modes.h"
#include "app/pipeline/file_list.h"
#include "app/settings/command_line.h"
#include "app/settings/style.h"
#include "format/characters.h"
#include "format/commands.h"
#include "format/line.h"
#include "format/output_line.h"
#include "format/style_votes.h"
#include "system/text_lines.h"
#include "system/textfile.h"

namespace zarvel::fuzz {
namespace {

using format::Options;

constexpr size_t kWholeLines = SIZE_MAX;

std::string scratch;

std::string path(const char* name) {
  return scratch + "/" + name;
}

void writeBytes(const std::string& name, std::string_view bytes) {
  std::ofstream file(name, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string readBytes(const std::string& name) {
  std::ifstream file(name, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

std::string upper(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    c = format::upperCase(c);
  return result;
}

// The first word of a piece, upper-cased: after leading blanks and tabs, up to the next blank,
// tab or the piece's newline.
std::string firstWordOf(std::string_view piece) {
  if (!piece.empty() && piece.back() == '\n') piece.remove_suffix(1);
  size_t start = std::min(piece.find_first_not_of(" \t"), piece.size());
  size_t end = std::min(piece.find_first_of(" \t", start), piece.size());
  return upper(piece.substr(start, end - start));
}

// The name of a piece's pragma, upper-cased: "#", blanks, PRAGMA in any case, at least one
// blank and a name of letters, digits and "_" that does not begin with a digit; empty when the
// piece holds none. Blanks here are blanks, tabs and carriage returns.
std::string pragmaNameOf(std::string_view piece) {
  constexpr std::string_view kBlanks = " \t\r";
  constexpr std::string_view kNameCharacters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_";
  size_t at = std::min(piece.find_first_not_of(" \t"), piece.size());
  if (piece.substr(at, 1) != "#") return "";
  at = std::min(piece.find_first_not_of(kBlanks, at + 1), piece.size());
  size_t end = std::min(piece.find_first_not_of(kNameCharacters, at), piece.size());
  if (upper(piece.substr(at, end - at)) != "PRAGMA" || end == piece.size() ||
      kBlanks.find(piece[end]) == std::string_view::npos) {
    return "";
  }
  at = std::min(piece.find_first_not_of(kBlanks, end), piece.size());
  end = std::min(piece.find_first_not_of(kNameCharacters, at), piece.size());
  if (at == end || (piece[at] >= '0' && piece[at] <= '9')) return "";
  return upper(piece.substr(at, end - at));
}

std::string_view contentOf(std::string_view piece) {
  return piece.substr(std::min(piece.find_first_not_of(" \t"), piece.size()));
}

// What the model expects of one piece: whether it lies in a TEXT block (opened by TEXT, or by
// a text pragma, which #pragma __endtext ends too), whether it is a comment line, and where the
// line as formatted begins: after a byte order mark behind its
// leading blanks when nothing has been written before it, which goes ahead of it.
struct ModelLine {
  bool inTextBlock = false;
  bool comment = false;
  size_t bodyStart = 0;
};

std::vector<ModelLine> modelLines(const std::vector<std::string>& pieces, bool byteOrderMark,
                                  const Options& options) {
  std::vector<ModelLine> lines;
  bool inBlock = false;
  bool byPragma = false;
  bool begun = byteOrderMark;
  for (const std::string& piece : pieces) {
    ModelLine line;
    size_t blanks = std::min(piece.find_first_not_of(" \t"), piece.size());
    if (!begun &&
        piece.compare(blanks, system::kByteOrderMark.size(), system::kByteOrderMark) == 0) {
      line.bodyStart = blanks + system::kByteOrderMark.size();
    }
    std::string_view body = std::string_view(piece).substr(line.bodyStart);
    std::string word = firstWordOf(body);
    std::string pragma = pragmaNameOf(body);
    bool endsBlock = (word.size() >= 4 && std::string_view("ENDTEXT").starts_with(word)) ||
                     (inBlock && byPragma && pragma == "__ENDTEXT");
    if (endsBlock) inBlock = false;
    bool comment = !word.empty() && (word[0] == '*' || word == "NOTE");
    line.inTextBlock = inBlock;
    line.comment = comment && body.find("*/") == std::string::npos;
    bool dropped = options.removeComments && !inBlock && line.comment;
    begun = begun || line.bodyStart > 0 || !dropped;
    lines.push_back(line);
    bool opensByPragma = pragma == "__TEXT" || pragma == "__STREAM" || pragma == "__CSTREAM";
    if (!inBlock && (word == "TEXT" || opensByPragma)) {
      inBlock = true;
      byPragma = opensByPragma;
    }
  }
  return lines;
}

// What the driven pass saw of one piece.
struct SeenLine {
  std::string inputLine;
  std::string outputLine;
  bool inTextBlock = false;
  bool dropped = false;
  bool markAhead = false;  ///< a byte order mark went to the output ahead of the line
};

app::PassFiles& passFiles() {
  static std::unique_ptr<app::PassFiles> files = std::make_unique<app::PassFiles>();
  return *files;
}

// The state the driven pass ended with.
format::FileState drivenState;

// The core's per-line function driven one line at a time, on the lines the text file gives.
std::vector<SeenLine> drivePass(const std::string& input, const Options& options) {
  system::TextFile& file = passFiles().input;
  std::vector<SeenLine> seen;
  drivenState = format::FileState{};
  if (!system::openForReading(file, input)) return seen;
  bool begun = system::skipByteOrderMark(file);
  for (;;) {
    std::string_view piece = system::readNextLine(file).text;
    if (piece.empty()) break;
    size_t mark = begun ? 0 : system::markAfterBlanks(piece);
    std::string_view body = piece.substr(mark);
    format::LineResult placed = format::formatLine(drivenState, options, body);
    SeenLine line;
    line.inputLine.assign(piece);
    line.outputLine = format::outputLineOf(body, placed.prefix, placed.contentStart);
    line.inTextBlock = placed.verbatim;
    line.dropped = !placed.written;
    line.markAhead = mark > 0;
    begun = begun || line.markAhead || placed.written;
    seen.push_back(std::move(line));
  }
  format::finishFile(drivenState);
  system::closeTextFile(file);
  return seen;
}

// processFile itself on the named input into the named output.
void realPass(const std::string& input, const std::string& output, const Options& options) {
  app::processFile(passFiles(), input, output, options);
}

std::string describe(const char* what, size_t piece, const Options& options) {
  return std::string(what) + " (piece " + std::to_string(piece + 1) + ", indent " +
         (options.indentOutput ? "on" : "off") + ", remove comments " +
         (options.removeComments ? "on" : "off") + ")";
}

std::string checkPiece(const SeenLine& line, const std::string& piece, const ModelLine& model,
                       const Options& options) {
  if (line.inputLine != piece) return "piece read differs from the model";
  if (line.markAhead != (model.bodyStart > 0)) return "byte order mark taken ahead wrongly";
  // The line as formatted: behind a byte order mark that went ahead of it.
  std::string_view body = std::string_view(piece).substr(model.bodyStart);
  if (line.outputLine.size() > format::kOutputCapacity && !line.inTextBlock &&
      line.outputLine != contentOf(body)) {
    return "outputLine over 255 with a prefix";
  }
  if (line.inTextBlock != model.inTextBlock) return "TEXT block differs from the model";
  if (line.dropped != (options.removeComments && !model.inTextBlock && model.comment)) {
    return "comment line dropped wrongly";
  }
  if (line.inTextBlock) return line.outputLine == body ? "" : "TEXT block line changed";
  std::string_view content = contentOf(body);
  std::string_view out = line.outputLine;
  if (!out.ends_with(content)) return "content of the piece lost or changed";
  std::string_view prefix = out.substr(0, out.size() - content.size());
  if (prefix.find_first_not_of(' ') != std::string_view::npos) return "prefix not spaces";
  if (!options.indentOutput && !prefix.empty()) return "prefix while indenting is off";
  return "";
}

std::string writtenBytes(const std::vector<SeenLine>& seen, bool byteOrderMark) {
  std::string bytes = byteOrderMark ? std::string(system::kByteOrderMark) : "";
  for (const SeenLine& line : seen) {
    if (line.markAhead) bytes += system::kByteOrderMark;
    if (line.dropped) continue;
    for (char c : line.outputLine) {
      if (c == '\n') bytes += '\r';
      bytes += c;
    }
  }
  return bytes;
}

std::string checkLineEnds(const std::string& output, const std::vector<std::string>& pieces,
                          const std::vector<SeenLine>& seen) {
  size_t lineFeeds = 0;
  for (size_t at = 0; at < output.size(); ++at) {
    if (output[at] != '\n') continue;
    if (at == 0 || output[at - 1] != '\r') return "line feed without carriage return";
    ++lineFeeds;
  }
  size_t ended = 0;
  size_t droppedEnded = 0;
  for (size_t i = 0; i < pieces.size(); ++i) {
    if (pieces[i].back() != '\n') continue;
    ++ended;
    if (seen[i].dropped) ++droppedEnded;
  }
  return lineFeeds == ended - droppedEnded ? "" : "line ends written != pieces ended - dropped";
}

std::string checkOptions(const std::vector<std::string>& pieces, bool byteOrderMark,
                         const Options& options) {
  std::vector<ModelLine> model = modelLines(pieces, byteOrderMark, options);
  std::vector<SeenLine> seen = drivePass(path("in.prg"), options);
  if (seen.size() != pieces.size()) return describe("number of pieces differs", 0, options);
  for (size_t i = 0; i < pieces.size(); ++i) {
    std::string fault = checkPiece(seen[i], pieces[i], model[i], options);
    if (!fault.empty()) return describe(fault.c_str(), i, options);
  }
  std::string expected = writtenBytes(seen, byteOrderMark);
  realPass(path("in.prg"), path("in.out"), options);
  std::string output = readBytes(path("in.out"));
  if (output != expected) return describe("output file is not the outputLines", 0, options);
  if (drivenState.stats[format::kTotalLines] != static_cast<int64_t>(pieces.size())) {
    return describe("TOTAL LINES is not the number of pieces", 0, options);
  }
  std::string fault = checkLineEnds(output, pieces, seen);
  if (!fault.empty()) return describe(fault.c_str(), 0, options);
  if (formatBytes(output, options) != output) {
    return describe("formatting the output again changes it", 0, options);
  }
  return "";
}

bool anyWholeStructure(std::string_view result) {
  return result.find("END") != std::string_view::npos;
}

// The rules of the one header the project has, whatever an #include line names.
void headerOfAnyName(void*, std::string_view, bool, format::RuleSet& inForce) {
  static const std::vector<format::CommandRule> rules = [] {
    const char* texts[] = {
        "xcommand BLOCKS [<x>] => #pragma __stream|%s",
        "xcommand ENDBLOCKS => #pragma __endtext",
        "command IF <c> THEN <s> => IF <c> ; <s> ; END",
        "xcommand DEFINE WINDOW <w> [ AT <r>, <c> ] [ <m: MAIN> ] [ FONT <f,...> ] => W()",
        "xcommand END WINDOW => E()",
        "xcommand POPUP [ OF <w> ] [ ITEMS <*x*> ] => P()",
        "xcommand CONTEXT POPUP <!o!> => C()",
        "command ENDPOPUP => E()",
    };
    std::vector<format::CommandRule> learned;
    for (const char* text : texts) {
      format::CommandRule rule;
      if (format::parseRule(text, anyWholeStructure, rule)) learned.push_back(rule);
    }
    return learned;
  }();
  for (const format::CommandRule& rule : rules)
    format::addRule(inForce, rule);
}

// A project with block commands of one and two words (two sharing a closer), a verbatim command
// and a header whose rules make block commands too.
const format::ProjectCommands& project() {
  static const format::ProjectCommands commands = [] {
    format::ProjectCommands made;
    made.verbatim = {"TEMPLATE"};
    made.blocks = {{"MENU", "ENDMENU", {"MENU"}, {"ENDMENU"}},
                   {"BEGIN PAGE", "END PAGE", {"BEGIN", "PAGE"}, {"END", "PAGE"}},
                   {"CONTEXT MENU", "ENDMENU", {"CONTEXT", "MENU"}, {"ENDMENU"}}};
    made.headers = {headerOfAnyName, nullptr};
    return made;
  }();
  return commands;
}

// The lines of the bytes, each whole with its newline, formatted in the modern dialect with
// the layout, held lines kept by the caller until the core says where they go.
std::vector<std::string> modernPass(const std::vector<std::string>& lines, const Options& options) {
  format::FileState state;
  std::vector<std::string> out;
  std::vector<std::pair<size_t, format::LineResult>> held;
  auto release = [&](format::Release how) {
    if (how == format::Release::None) return;
    for (auto& [index, placed] : held) {
      format::placeHeld(placed, how);
      out[index] =
          format::outputLineOf(lines[index], placed.prefix, placed.contentStart, placed.tabs);
    }
    held.clear();
  };
  for (const std::string& line : lines) {
    format::LineResult placed = format::formatLine(state, options, line);
    release(placed.release);
    if (placed.held) held.emplace_back(out.size(), placed);
    out.push_back(format::outputLineOf(line, placed.prefix, placed.contentStart, placed.tabs));
  }
  release(format::releaseAtEnd(state));
  return out;
}

std::vector<std::string> modernPass(const std::vector<std::string>& lines,
                                    const format::Layout& layout,
                                    const format::ProjectCommands* commands, bool markers) {
  Options options;
  options.dialect = format::Dialect::Modern;
  options.layout = layout;
  options.commands = commands;
  options.regionMarkers = markers;
  return modernPass(lines, options);
}

// Every combination of the house-style settings, with tabs of 8 and of 3 columns, lines held
// back and not.
std::vector<format::Layout> everyLayout() {
  using namespace format;
  std::vector<Layout> layouts;
  for (int i = 0; i < 2 * 2 * 2 * 3 * 2 * 2 * 2 * 2; ++i) {
    Layout layout;
    int at = i;
    auto next = [&at](int values) {
      int value = at % values;
      at /= values;
      return static_cast<uint8_t>(value);
    };
    layout.caseLabels = static_cast<CaseLabels>(next(2));
    layout.routineBody = static_cast<RoutineBody>(next(2));
    layout.routineReturn = static_cast<RoutineReturn>(next(2));
    layout.directives = static_cast<Directives>(next(3));
    layout.blankLines = static_cast<BlankLines>(next(2));
    layout.indentStyle = static_cast<IndentStyle>(next(2));
    layout.tabWidth = next(2) == 0 ? 8 : 3;
    layout.holdBack = next(2) == 0;
    layouts.push_back(layout);
  }
  return layouts;
}

std::vector<std::string> wholeLines(std::string_view bytes) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < bytes.size();) {
    size_t end = std::min(bytes.find('\n', at), bytes.size() - 1) + 1;
    lines.emplace_back(bytes.substr(at, end - at));
    at = end;
  }
  return lines;
}

std::string_view withoutBlanks(std::string_view text) {
  size_t start = std::min(text.find_first_not_of(" \t"), text.size());
  size_t end = text.find_last_not_of(" \t");
  return end == std::string_view::npos ? std::string_view() : text.substr(start, end + 1 - start);
}

// What the model reads a line as: 1 for "zarvel: off", 2 for "zarvel: on", 0 for neither: a
// comment after *, //, && or NOTE, or alone in a block comment, whose text is the marker, in
// any case, with blanks around it and after the colon.
int markerOf(std::string_view line) {
  if (line.ends_with('\n')) line.remove_suffix(1);
  std::string text = upper(withoutBlanks(line));
  std::string_view inner;
  if (text.starts_with("/*")) {
    if (text.size() < 4 || !text.ends_with("*/")) return 0;
    inner = std::string_view(text).substr(2, text.size() - 4);
    if (inner.find("*/") != std::string_view::npos) return 0;
  } else if (text.starts_with("//") || text.starts_with("&&")) {
    inner = std::string_view(text).substr(2);
  } else if (text.starts_with("*")) {
    inner = std::string_view(text).substr(1);
  } else if (text.starts_with("NOTE") && (text.size() == 4 || text[4] == ' ' || text[4] == '\t')) {
    inner = std::string_view(text).substr(4);
  } else {
    return 0;
  }
  inner = withoutBlanks(inner);
  if (!inner.starts_with("ZARVEL:")) return 0;
  inner = withoutBlanks(inner.substr(7));
  return inner == "OFF" ? 1 : inner == "ON" ? 2 : 0;
}

// The lines of the classic dialect that the model puts in a region left alone: behind a marker
// "off" outside a TEXT block, up to the next marker "on" outside one, which is not in it.
std::vector<bool> classicRegions(const std::vector<std::string>& lines) {
  std::vector<ModelLine> model = modelLines(lines, true, Options{});
  std::vector<bool> inside;
  bool open = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    // A marker neither opens nor ends a TEXT block: the model's block is the one before it.
    int marker = model[i].inTextBlock ? 0 : markerOf(lines[i]);
    inside.push_back(open && marker != 2);
    if (marker != 0) open = marker == 1;
  }
  return inside;
}

bool samePiece(const system::LinePiece& a, const system::LinePiece& b) {
  return a.rawLength == b.rawLength && a.length == b.length && a.newline == b.newline &&
         a.carriageReturns == b.carriageReturns;
}

// A text file is read block by block: whenever findLinePiece says that more bytes are needed,
// readLinePiece asks it again with more. So a piece it finds in the first k bytes, for any k,
// must be the piece it finds once every byte is there.
std::string checkPieceFinding(std::string_view bytes, size_t capacity) {
  bytes = system::beforeCtrlZ(bytes);
  for (size_t start = 0; start < bytes.size();) {
    const char* raw = bytes.data() + start;
    size_t rest = bytes.size() - start;
    system::LinePiece whole = system::findLinePiece(raw, rest, true, capacity);
    if (whole.rawLength == 0) return "no piece found before the end";
    for (size_t k = 0; k <= std::min(rest, capacity + 2); ++k) {
      system::LinePiece part = system::findLinePiece(raw, k, false, capacity);
      if (part.rawLength != 0 && !samePiece(part, whole)) {
        return "piece found in the first " + std::to_string(k) + " bytes at " +
               std::to_string(start) + " differs";
      }
    }
    start += whole.rawLength;
  }
  return "";
}

// The bytes with what formatting may change taken out: in every line its leading blanks and
// tabs and the carriage returns before its line feed, and a byte order mark behind the first
// line's leading blanks with the blanks behind it. With `ctrlZEnds` everything from a Ctrl-Z
// on is gone first.
std::string unformatted(std::string_view bytes, bool ctrlZEnds) {
  if (ctrlZEnds) bytes = system::beforeCtrlZ(bytes);
  std::string out;
  for (size_t at = 0; at < bytes.size();) {
    size_t end = std::min(bytes.find('\n', at), bytes.size());
    bool ended = end < bytes.size();
    std::string_view line = contentOf(bytes.substr(at, end - at));
    if (at == 0 && line.starts_with(system::kByteOrderMark))
      line = contentOf(line.substr(system::kByteOrderMark.size()));
    while (ended && line.ends_with('\r'))
      line.remove_suffix(1);
    out += line;
    if (ended) out += '\n';
    at = end + 1;
  }
  return out;
}

// The output of the classic pass with the given line ends.
std::string formatClassic(std::string_view bytes, const Options& options, app::LineEnds ends) {
  app::PassFiles& files = passFiles();
  files.lineFeedEnds = ends == app::LineEnds::Lf;
  files.keepLineEnds = ends == app::LineEnds::Keep;
  std::string output = formatBytes(bytes, options);
  files.lineFeedEnds = false;
  files.keepLineEnds = false;
  return output;
}

// The file after `zarvel -i --force` with these options.
std::string formatInPlace(std::string_view bytes, const std::vector<std::string>& options) {
  std::string name = path("mode.prg");
  writeBytes(name, bytes);
  std::vector<std::string> words = {"-i", "--force", "-q"};
  words.insert(words.end(), options.begin(), options.end());
  words.push_back(name);
  app::runMode(app::parseCommandLine(words));
  return readBytes(name);
}

// Formatting once gives a fixed point, and changes only leading blanks and line ends (comment
// lines aside when they are removed).
std::string checkOnce(std::string_view bytes, const std::string& once, const std::string& twice,
                      bool removes, bool ctrlZEnds, const std::string& what) {
  if (twice != once) return what + ": formatting the output again changes it";
  if (!removes && unformatted(once, false) != unformatted(bytes, ctrlZEnds)) {
    return what + ": more than leading blanks and line ends changed";
  }
  return "";
}

// The modes reading the style from the file, alone and with settings that change what the
// file shows: formatting once gives a fixed point.
std::string checkInferredInPlace(std::string_view bytes) {
  const std::array<std::vector<std::string>, 3> kWords = {{
      {"--style=infer"},
      {"--style=infer", "--case-labels=indented"},
      {"--style=infer", "--directives=code", "--line-ends=lf"},
  }};
  for (const std::vector<std::string>& words : kWords) {
    std::string once = formatInPlace(bytes, words);
    std::string what = "-i";
    for (const std::string& word : words)
      what += " " + word;
    std::string fault = checkOnce(bytes, once, formatInPlace(once, words), false, false, what);
    if (!fault.empty()) return fault;
  }
  return "";
}

// Every line end option of the classic pass and of the modes, in both dialects.
std::string checkFixedPoints(std::string_view bytes) {
  constexpr std::array<std::pair<app::LineEnds, const char*>, 3> kEnds = {
      {{app::LineEnds::Crlf, "crlf"}, {app::LineEnds::Lf, "lf"}, {app::LineEnds::Keep, "keep"}}};
  for (bool remove : {false, true}) {
    for (auto [ends, name] : kEnds) {
      if (ends != app::LineEnds::Crlf) {
        Options options{true, remove};
        std::string once = formatClassic(bytes, options, ends);
        std::string fault = checkOnce(bytes, once, formatClassic(once, options, ends), remove, true,
                                      std::string("classic, line ends ") + name);
        if (!fault.empty()) return fault;
      }
      for (const char* dialect : {"classic", "modern"}) {
        std::vector<std::string> words = {"--indent=3", std::string("--line-ends=") + name,
                                          std::string("--dialect=") + dialect};
        if (remove) words.emplace_back("--remove-comments");
        std::string once = formatInPlace(bytes, words);
        std::string what = std::string("-i --dialect=") + dialect + " --line-ends=" + name +
                           (remove ? " --remove-comments" : "");
        std::string fault = checkOnce(bytes, once, formatInPlace(once, words), remove, false, what);
        if (!fault.empty()) return fault;
      }
    }
  }
  return checkInferredInPlace(bytes);
}

}  // namespace

void startChecks() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zarvel-fuzz-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  scratch = pattern;
}

void stopChecks() {
  std::error_code ignored;
  std::filesystem::remove_all(scratch, ignored);
}

std::vector<std::string> linePieces(std::string_view bytes, size_t capacity) {
  bytes = system::beforeCtrlZ(bytes);
  std::vector<std::string> pieces;
  std::string piece;
  for (size_t at = 0; at < bytes.size(); ++at) {
    bool crlf = bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n';
    if (crlf) ++at;
    piece += bytes[at];
    if (piece.back() == '\n' || piece.size() == capacity) {
      pieces.push_back(piece);
      piece.clear();
    }
  }
  if (!piece.empty()) pieces.push_back(std::move(piece));
  return pieces;
}

std::string formatBytes(std::string_view bytes, const Options& options) {
  writeBytes(path("again.prg"), bytes);
  realPass(path("again.prg"), path("again.out"), options);
  return readBytes(path("again.out"));
}

std::string checkFilePass(std::string_view bytes) {
  std::string fault = checkPieceFinding(bytes, 254);
  if (!fault.empty()) return fault;
  std::string_view whole = bytes;
  writeBytes(path("in.prg"), bytes);
  bool byteOrderMark = bytes.starts_with(system::kByteOrderMark);
  if (byteOrderMark) bytes.remove_prefix(3);
  std::vector<std::string> pieces = linePieces(bytes, kWholeLines);
  for (bool indent : {true, false}) {
    for (bool remove : {false, true}) {
      if (fault.empty()) fault = checkOptions(pieces, byteOrderMark, {indent, remove});
    }
  }
  if (fault.empty()) fault = checkModern(bytes);
  if (fault.empty()) fault = checkRegions(bytes);
  if (fault.empty()) fault = checkInferred(bytes);
  return fault.empty() ? checkFixedPoints(whole) : fault;
}

std::string checkModern(std::string_view bytes) {
  static const std::vector<format::Layout> layouts = everyLayout();
  std::vector<std::string> lines = wholeLines(bytes);
  for (size_t n = 0; n < layouts.size(); ++n) {
    // n % 3 depends on every setting's place in n: each value meets the commands.
    const format::ProjectCommands* commands = n % 3 == 1 ? &project() : nullptr;
    // Two in five read the markers of regions left alone, every value of every setting among them.
    bool markers = n % 5 < 2;
    std::vector<std::string> once = modernPass(lines, layouts[n], commands, markers);
    std::string which = "modern, layout " + std::to_string(n) + (commands ? " with commands" : "") +
                        (markers ? " with markers" : "") + ": ";
    for (size_t i = 0; i < lines.size(); ++i) {
      if (contentOf(once[i]) != contentOf(lines[i])) {
        return which + "more than leading blanks changed in line " + std::to_string(i + 1);
      }
    }
    if (modernPass(once, layouts[n], commands, markers) != once)
      return which + "formatting the output again changes it";
  }
  return "";
}

std::string checkRegions(std::string_view bytes) {
  std::vector<std::string> lines = wholeLines(bytes);
  for (format::Dialect dialect : {format::Dialect::Classic, format::Dialect::Modern}) {
    Options plain;
    plain.dialect = dialect;
    plain.layout.holdBack = dialect == format::Dialect::Modern;
    Options marked = plain;
    marked.regionMarkers = true;
    std::vector<std::string> without = modernPass(lines, plain);
    std::vector<std::string> with = modernPass(lines, marked);
    std::vector<bool> model;
    if (dialect == format::Dialect::Classic) model = classicRegions(lines);
    std::string which =
        dialect == format::Dialect::Classic ? "regions, classic: " : "regions, modern: ";
    for (size_t i = 0; i < lines.size(); ++i) {
      std::string line = "line " + std::to_string(i + 1);
      if (with[i] != without[i] && with[i] != lines[i]) return which + line + " is neither";
      if (model.empty()) continue;
      if (model[i] && with[i] != lines[i]) return which + line + " of a region changed";
      if (!model[i] && with[i] != without[i]) return which + line + " outside regions differs";
    }
  }
  return "";
}

std::string checkInferred(std::string_view bytes) {
  using namespace format;
  struct Given {
    const char* what;
    uint8_t mask;
    void (*set)(Options&);
  };
  static constexpr std::array<Given, 7> kGiven = {{
      {"nothing given", 0, [](Options&) {}},
      {"labels indented", kGivenCaseLabels,
       [](Options& o) { o.layout.caseLabels = CaseLabels::Indented; }},
      {"directives as code", 0, [](Options& o) { o.layout.directives = Directives::Code; }},
      {"flush RETURN, 2 a level", kGivenRoutineReturn | kGivenWidth,
       [](Options& o) {
         o.layout.routineReturn = RoutineReturn::Flush;
         o.indentWidth = 2;
       }},
      {"tabs of 3 columns", kGivenIndentStyle,
       [](Options& o) {
         o.layout.indentStyle = IndentStyle::Tab;
         o.layout.tabWidth = 3;
       }},
      {"no spaces a level", kGivenWidth, [](Options& o) { o.indentWidth = 0; }},
      {"the project's commands, flush bodies, blank lines kept",
       kGivenRoutineBody | kGivenBlankLines,
       [](Options& o) {
         o.commands = &project();
         o.layout.routineBody = RoutineBody::Flush;
         o.layout.blankLines = BlankLines::Keep;
       }},
  }};
  std::vector<std::string> lines = linePieces(bytes, kWholeLines);
  auto votes = std::make_unique<StyleVotes>();
  auto inferred = [&votes](const std::vector<std::string>& text, const Options& given,
                           uint8_t mask) {
    *votes = startVotes(given);
    for (const std::string& line : text)
      voteLine(*votes, line);
    return inferredOptions(*votes, given, mask);
  };
  for (const Given& given : kGiven) {
    Options options;
    options.dialect = Dialect::Modern;
    options.layout.holdBack = true;
    given.set(options);
    Options found = inferred(lines, options, given.mask);
    std::vector<std::string> once = modernPass(lines, found);
    Options again = inferred(once, options, given.mask);
    std::string which = std::string("inferred, ") + given.what + ": ";
    std::string foundLines = app::styleLines(found, false);
    std::string againLines = app::styleLines(again, false);
    if (againLines != foundLines) {
      return which + "the output shows other settings:\n" + foundLines + "then\n" + againLines;
    }
    if (modernPass(once, found) != once) return which + "formatting the output again changes it";
  }
  return "";
}

std::string checkListFile(std::string_view bytes) {
  std::string fault = checkPieceFinding(bytes, 127);
  if (!fault.empty()) return fault;
  std::string list = path("names.clp");
  writeBytes(list, bytes);
  app::FileList names;
  app::addName(names, "@" + list);
  std::vector<std::string> expected;
  if (bytes.starts_with(system::kByteOrderMark)) bytes.remove_prefix(system::kByteOrderMark.size());
  for (std::string& piece : linePieces(bytes, kWholeLines)) {
    if (piece.back() == '\n') piece.pop_back();
    if (!piece.empty()) expected.push_back(std::move(piece));
  }
  if (names.listFileName != list) return "list file name changed";
  if (names.names.size() != expected.size()) return "number of names differs";
  for (size_t i = 0; i < expected.size(); ++i) {
    if (names.names[i] != expected[i]) return "name " + std::to_string(i + 1) + " differs";
  }
  return "";
}

namespace {

// The server starts initialized with a document open when the first byte is odd, so that the
// requests about documents are reached at once.
constexpr std::string_view kOpening =
    R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"capabilities":{}}})";
constexpr std::string_view kDocument =
    R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"untitled:f","version":1,"text":"FUNCTION f()\n IF a\nCLASS b\n   TEXT\n/* c\n"}}})";

// "" when the bytes are whole frames of valid JSON.
std::string checkAnswers(const std::string& out) {
  app::lsp::Framer framer;
  app::lsp::feed(framer, out);
  std::string body;
  std::string fault;
  for (app::lsp::Frame frame = nextFrame(framer, body, fault); frame != app::lsp::Frame::More;
       frame = nextFrame(framer, body, fault)) {
    if (frame != app::lsp::Frame::Message || !nlohmann::json::accept(body)) {
      return "an answer is no frame of JSON";
    }
  }
  return app::lsp::holdsPart(framer) ? "an answer is cut off" : "";
}

}  // namespace

std::string checkLspServer(std::string_view bytes) {
  app::lsp::Server server;
  app::lsp::startServer(server, {"--lsp", "--dialect=modern"});
  if (!bytes.empty() && (bytes[0] & 1) != 0) {
    app::lsp::handleMessage(server, kOpening);
    app::lsp::handleMessage(server, kDocument);
  }
  app::lsp::Framer framer;
  std::string body;
  std::string fault;
  // Pieces of 1 to 64 bytes, the sizes taken from the bytes themselves.
  for (size_t at = 0; at < bytes.size() && !server.exited;) {
    size_t piece = 1 + static_cast<unsigned char>(bytes[at]) % 64;
    piece = std::min(piece, bytes.size() - at);
    app::lsp::feed(framer, bytes.substr(at, piece));
    at += piece;
    for (app::lsp::Frame frame = nextFrame(framer, body, fault);
         frame != app::lsp::Frame::More && !server.exited; frame = nextFrame(framer, body, fault)) {
      if (frame == app::lsp::Frame::Message) {
        app::lsp::handleMessage(server, body);
      } else {
        app::lsp::answerFault(server, fault);
      }
    }
  }
  return checkAnswers(server.out);
}

}  // namespace zarvel::fuzz
