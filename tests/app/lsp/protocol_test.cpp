#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/lsp/documents.h"
#include "app/lsp/framing.h"
#include "app/lsp/settings.h"

namespace zarvel::app::lsp {
namespace {

// What the framer makes of bytes: "M:body" for a message, "F:reason" for a fault.
std::vector<std::string> framesOf(const std::string& bytes, bool& partLeft) {
  Framer framer;
  feed(framer, bytes);
  std::vector<std::string> frames;
  std::string body;
  std::string fault;
  for (Frame frame = nextFrame(framer, body, fault); frame != Frame::More;
       frame = nextFrame(framer, body, fault)) {
    frames.push_back(frame == Frame::Message ? "M:" + body : "F:" + fault);
  }
  partLeft = holdsPart(framer);
  return frames;
}

TEST(Framing, Frames) {
  struct Case {
    std::string bytes;
    std::vector<std::string> frames;
    bool partLeft;
  };
  const std::string noLength = "F:header without a usable Content-Length";
  const std::vector<Case> cases = {
      {"Content-Length: 2\r\n\r\n{}Content-Length: 3\r\n\r\n[1]", {"M:{}", "M:[1]"}, false},
      {"content-length:2\r\nContent-Type: x\r\n\r\n{}", {"M:{}"}, false},
      {"Content-Length: 5\r\n\r\n{}", {}, true},
      // The rest of a frame that was dropped is no header: the block it begins is dropped too.
      {"Content-Type: x\r\n\r\n{}Content-Length: 2\r\n\r\n[]", {noLength, noLength}, true},
      {"Content-Type: x\r\n\r\n{}\r\nContent-Length: 2\r\n\r\n[]", {noLength, "M:[]"}, false},
      // Header lines are read by their names; the name inside another line counts for nothing.
      {"X: content-length: 7\r\nContent-Length: 2\r\n\r\n{}", {"M:{}"}, false},
      {"Content-Length: 2\r\nX: content-length: 7\r\n\r\n{}", {"M:{}"}, false},
      {"Content-Length: 2\r\nX-Content-Length: 9\r\n\r\n{}", {"M:{}"}, false},
      {"X-Content-Length: 2\r\n\r\n{}", {noLength}, true},
      {"Content-Lengths: 2\r\n\r\n{}", {noLength}, true},
      {"CONTENT-LENGTH:  2 \r\n\r\n{}", {"M:{}"}, false},
      {"Content-Length: 9\r\nContent-Length: 2\r\n\r\n{}", {"M:{}"}, false},
      {"Content-Length: 2\nX: 1\r\n\r\n{}", {noLength}, true},
      {"Content-Length: -1\r\n\r\n{}", {noLength}, true},
      {"Content-Length: 99999999999999999999999\r\n\r\n", {noLength}, false},
      {"Content-Length: 2000000000\r\n\r\n{}", {noLength}, true},
      {"Content-Length: 2x\r\n\r\n", {noLength}, false},
      {"Content-Length: 0\r\n\r\n", {"M:"}, false},
      {std::string(kHeaderRoom + 10, 'a'), {"F:header without an end"}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes.substr(0, 40));
    bool partLeft = false;
    EXPECT_EQ(framesOf(c.bytes, partLeft), c.frames);
    EXPECT_EQ(partLeft, c.partLeft);
  }
}

TEST(Framing, BytesArriveOneByOne) {
  std::string bytes = "Content-Length: 4\r\n\r\nnullContent-Length: 1\r\n\r\n7";
  Framer framer;
  std::vector<std::string> bodies;
  std::string body;
  std::string fault;
  for (char c : bytes) {
    feed(framer, std::string(1, c));
    while (nextFrame(framer, body, fault) == Frame::Message)
      bodies.push_back(body);
  }
  EXPECT_EQ(bodies, (std::vector<std::string>{"null", "7"}));
  std::string out;
  appendFrame(out, "{}");
  EXPECT_EQ(out, "Content-Length: 2\r\n\r\n{}");
}

TEST(Documents, Positions) {
  Document document;
  // a, e-acute (2 bytes), a face (4 bytes, two UTF-16 units), b; CR LF; CR alone; LF.
  document.text =
      "a\xC3\xA9\xF0\x9F\x98\x80"
      "b\r\nx\ry\n";
  indexLines(document);
  EXPECT_EQ(document.lineStarts, (std::vector<size_t>{0, 10, 12, 14}));
  struct Case {
    Position position;
    Encoding encoding;
    size_t offset;
  };
  const std::vector<Case> cases = {
      {{0, 2}, Encoding::Utf16, 3},   {{0, 4}, Encoding::Utf16, 7},  {{0, 3}, Encoding::Utf16, 3},
      {{0, 5}, Encoding::Utf16, 8},   {{0, 99}, Encoding::Utf16, 8}, {{0, 3}, Encoding::Utf8, 3},
      {{0, 4}, Encoding::Utf8, 3},    {{0, 7}, Encoding::Utf8, 7},   {{1, 1}, Encoding::Utf16, 11},
      {{2, 5}, Encoding::Utf16, 13},  {{3, 0}, Encoding::Utf16, 14}, {{9, 9}, Encoding::Utf16, 14},
      {{-1, -1}, Encoding::Utf16, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.position.line) + ":" + std::to_string(c.position.character));
    EXPECT_EQ(offsetOf(document, c.position, c.encoding), c.offset);
  }
  EXPECT_EQ(positionOf(document, 7, Encoding::Utf16).character, 4);
  EXPECT_EQ(positionOf(document, 7, Encoding::Utf8).character, 7);
  EXPECT_EQ(positionOf(document, 13, Encoding::Utf16).line, 2);
  replaceText(document, 10, 14, "z\n");
  EXPECT_EQ(document.lineStarts, (std::vector<size_t>{0, 10, 12}));
}

TEST(Documents, PathsOfUris) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"file:///home/a%20b/x.prg", "/home/a b/x.prg"},
      {"FILE:///C:/src/x.prg", "C:/src/x.prg"},
      {"file:///c%3A/x.prg", "c:/x.prg"},
      {"file://server/share/x.prg", "/share/x.prg"},
      {"file:///a%00b", ""},
      {"untitled:Untitled-1", ""},
      {"file:", ""},
      {"file:///x%2", "/x%2"},
  };
  for (const auto& [uri, path] : cases)
    EXPECT_EQ(pathOfUri(uri), path) << uri;
}

TEST(Settings, TakenAsOptions) {
  std::vector<std::string> warnings;
  Settings settings = takeSettings({"--lsp", "--indent=4"},
                                   {{"dialect", "modern", false, false},
                                    {"indent", "9", false, false},
                                    {"line-ends", "lf", false, false},
                                    {"colour", "red", false, false},
                                    {"no-indent", "", true, false},
                                    {"dialect", "(object)", false, false}},
                                   warnings);
  EXPECT_EQ(settings.line.format.dialect, format::Dialect::Modern);
  EXPECT_EQ(settings.line.format.indentWidth, 4);
  EXPECT_TRUE(settings.line.format.indentOutput);
  EXPECT_TRUE(settings.line.widthGiven);
  EXPECT_EQ(warnings,
            (std::vector<std::string>{
                "zarvel: setting 'indent' left at its default: bad indent in '--indent=9' (it "
                "must be 0 to 8)",
                "zarvel: setting 'line-ends' left at its default: no such setting",
                "zarvel: setting 'colour' left at its default: unknown option '--colour=red'",
                "zarvel: setting 'dialect' left at its default: bad dialect in "
                "'--dialect=(object)' (classic or modern)"}));
  warnings.clear();
  settings = takeSettings({"--lsp"}, {{"no-indent", "", true, true}, {"indent", "2", false, false}},
                          warnings);
  EXPECT_TRUE(warnings.empty());
  EXPECT_FALSE(settings.line.format.indentOutput);
  EditorSettings five;
  five.widthGiven = true;
  five.indentWidth = 5;
  EXPECT_EQ(optionsFor(settings, five, "").indentWidth, 2);
  // Read as --stdout reads its words: a "--" makes no name of a setting.
  settings = takeSettings({"--lsp", "--"}, {{"indent", "6", false, false}}, warnings);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(settings.line.format.indentWidth, 6);
  settings = takeSettings({"--lsp"}, {}, warnings);
  EXPECT_EQ(optionsFor(settings, five, "").indentWidth, 5);
  EXPECT_EQ(optionsFor(settings, {}, "").indentWidth, 3);
}

// Options of a run over files, which --stdout would take, are no settings of a document.
TEST(Settings, OptionsOfARunOverFilesLeftOut) {
  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
           {"lines", "1:2"}, {"exclude", "*.prg"}, {"findings-format", "github"}}) {
    std::vector<std::string> warnings;
    Settings settings = takeSettings({"--lsp"}, {{key, value, false, false}}, warnings);
    EXPECT_EQ(warnings, std::vector<std::string>{"zarvel: setting '" + key +
                                                 "' left at its default: no such setting"});
    EXPECT_TRUE(settings.line.lineRanges.empty());
    EXPECT_TRUE(settings.line.excludes.empty());
    EXPECT_EQ(settings.line.findingsFormat, FindingsFormat::Gnu);
  }
}

}  // namespace
}  // namespace zarvel::app::lsp
