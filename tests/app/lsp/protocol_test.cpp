/*
 * Checks the pieces between an editor and the server: bytes cut into Content-Length frames,
 * positions and edits in a document's text, file URIs turned into paths and back, and client
 * settings merged with the command words. The framing tests feed a Framer and drain it with
 * nextFrame. The document tests hold the text and its lineStarts to a plain model, oneByOne, which
 * makes the same changes one at a time. The settings tests pass words and client settings to
 * settingsWithClient, then read the warnings, the fields of settings.line and the options that
 * optionsFor derives.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/lsp/documents.h"
#include "app/lsp/framing.h"
#include "app/lsp/settings.h"
#include "app/settings/mode_table.h"
#include "app/settings/style.h"

namespace zarvel::app::lsp {
namespace {

// What the framer makes of bytes: "M:body" for a message, "F:reason" for a fault.
std::vector<std::string> framesOf(const std::string& bytes, bool& partLeft) {
  Framer framer;
  feed(framer, bytes);
  std::vector<std::string> frames;
  std::string body;
  std::string fault;
  // A fault does not end the loop, so frames that follow a dropped header are listed too; More
  // ends it.
  for (Frame frame = nextFrame(framer, body, fault); frame != Frame::More;
       frame = nextFrame(framer, body, fault)) {
    frames.push_back(frame == Frame::Message ? "M:" + body : "F:" + fault);
  }
  // Asked after the drain, so it tells whether bytes are left that made no frame, such as the "{}"
  // of a body announced as 5 bytes long.
  partLeft = holdsPart(framer);
  return frames;
}

// A refused header is dropped up to its blank line and the bytes behind it are read as the next
// header. That is why partLeft is true where "{}" follows a refused header and false where nothing
// does.
TEST(Framing, Frames) {
  struct Case {
    std::string bytes;
    std::vector<std::string> frames;
    bool partLeft;
  };
  const std::string noLength = "F:header without a usable Content-Length";
  // Some rows turn on small differences. Of two Content-Length lines the later counts, so 9 and
  // then 2 reads two bytes. A bare LF ends no header line, so "2\nX: 1" is one value and no
  // number. In the row with "{}\r\n" the leftover body is a junk line of its own, and the length
  // line after it is still found. A length of 2000000000 is a proper number but is refused as
  // well.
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
      {std::string(kFrameHeaderRoom + 10, 'a'), {"F:header without an end"}, true},
  };
  for (const Case& c : cases) {
    // Cut to 40 bytes because the last case is longer than kFrameHeaderRoom.
    SCOPED_TRACE(c.bytes.substr(0, 40));
    bool partLeft = false;
    EXPECT_EQ(framesOf(c.bytes, partLeft), c.frames);
    EXPECT_EQ(partLeft, c.partLeft);
  }
}

// Splits headers, blank lines and bodies between calls of feed, so the framer has to keep a part
// from one call to the next. The second header follows "null" directly: the length of 4 is what
// ends the first body.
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
  // The line table has to be built before positions are looked up. CR LF at 8 and 9 is one line
  // end, the CR at 11 and the LF at 13 are one each, so lines start at 0, 10, 12 and 14; the last
  // one is empty.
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
  // Offset 7 is the b: 1 + 1 + 2 units stand before it in UTF-16, but 7 bytes in UTF-8.
  EXPECT_EQ(positionOf(document, 7, Encoding::Utf16).character, 4);
  EXPECT_EQ(positionOf(document, 7, Encoding::Utf8).character, 7);
  EXPECT_EQ(positionOf(document, 13, Encoding::Utf16).line, 2);
  // The range runs from offset 10 to 14, so "x\ry\n" gives way to "z\n" and the line table must
  // shrink with it.
  applyChanges(document, {{false, {1, 0}, {3, 0}, "z\n"}}, Encoding::Utf16);
  EXPECT_EQ(document.text,
            "a\xC3\xA9\xF0\x9F\x98\x80"
            "b\r\nz\n");
  EXPECT_EQ(document.lineStarts, (std::vector<size_t>{0, 10, 12}));
}

// The changes made one by one in the whole text, the lines found again after each.
Document oneByOne(Document document, const std::vector<Change>& changes, Encoding encoding) {
  for (const Change& change : changes) {
    // A whole change replaces the text outright; its start and end are not looked at.
    if (change.whole) {
      document.text = change.text;
    } else {
      // Both offsets are taken before the text is touched, since replacing would shift what they
      // point at. An end before its start means the same span, hence the min and max.
      size_t from = offsetOf(document, change.start, encoding);
      size_t to = offsetOf(document, change.end, encoding);
      document.text.replace(std::min(from, to), std::max(from, to) - std::min(from, to),
                            change.text);
    }
    // The next change's positions refer to the text as this change left it, so the lines must be
    // found again before the next round.
    indexLines(document);
  }
  return document;
}

// Indexes the lines at once, so that the first change's positions can be looked up.
Document documentOf(std::string text) {
  Document document{std::move(text), {}};
  indexLines(document);
  return document;
}

// The text of a changed document is held in blocks of some kilobytes while the changes are
// made: every change gives what it gives in the whole text, where it crosses blocks, where it
// joins a CR at the end of one block to a LF at the start of the next, and past the end.
TEST(Documents, ChangesAsInTheWholeText) {
  // The cases are laid out around this size. The expected results come from oneByOne and not from
  // this number, so if the blocks were cut elsewhere the cases would miss the edges they aim at
  // without failing for it.
  const size_t block = 32 * 1024;
  // Cut into three blocks: the first ends in a CR, the second begins with "y" and a LF.
  std::string joined = std::string(block - 1, 'a') + "\ry\n" + std::string(2 * block - 2, 'b');
  std::string lines;
  // Grows to at least five blocks, about 3200 lines of some 51 bytes on average. The three line
  // ends take turns and the lengths vary, so block edges fall at differing places in a line. In
  // every fifth line the filler is a run of 0xC3 lead bytes, followed by 0xA9 and a four-byte
  // character, which puts malformed and multi-byte text under the columns.
  for (int i = 0; lines.size() < 5 * block; ++i) {
    const char* ends[] = {"\n", "\r\n", "\r"};
    lines += "x" + std::string(static_cast<size_t>(i % 97), i % 5 == 0 ? '\xC3' : 'q');
    if (i % 5 == 0) lines += "\xA9\xF0\x9F\x98\x80";
    lines += ends[i % 3];
  }
  struct Case {
    const char* name;
    std::string text;
    std::vector<Change> changes;
  };
  const std::vector<Case> cases = {
      {"the letter between a CR and a LF of two blocks left out",
       joined,
       {{false, {1, 0}, {1, 1}, ""}, {false, {1, 0}, {1, 0}, "z"}, {false, {2, 3}, {2, 3}, "w"}}},
      {"a LF put after the CR at the end of a block",
       joined,
       {{false, {1, 0}, {1, 1}, "\n"}, {false, {2, 0}, {2, 0}, "v"}}},
      {"a CR put before the LF at the start of a block",
       std::string(block, 'a') + "\n" + std::string(2 * block, 'b'),
       {{false, {0, static_cast<int64_t>(block)}, {0, static_cast<int64_t>(block)}, "\r"},
        {false, {1, 2}, {1, 2}, "u"}}},
      {"a range over every block, and its end before its start",
       lines,
       {{false, {900, 3}, {2, 1}, "one\rtwo"}, {false, {1, 0}, {3, 0}, ""}}},
      {"past the last line and past a line's end",
       lines,
       {{false, {99999, 0}, {99999, 5}, "end"}, {false, {7, 9999}, {8, 0}, "\r"}}},
      {"negative places", lines, {{false, {-1, -4}, {0, -1}, "start\n"}}},
      {"the whole text, then a change in it",
       lines,
       {{true, {}, {}, "short\ntext"}, {false, {1, 2}, {1, 3}, "X"}}},
      {"everything left out, then text again",
       lines,
       {{false, {0, 0}, {99999, 0}, ""},
        {false, {0, 0}, {0, 0}, "a\r"},
        {false, {1, 0}, {1, 0}, "\nb"}}},
      {"an empty document", "", {{false, {0, 0}, {0, 0}, "x\r\n"}, {false, {1, 0}, {1, 0}, "y"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Columns count differently in the two encodings, so the same changes touch different bytes;
    // both documents are built afresh for each.
    for (Encoding encoding : {Encoding::Utf16, Encoding::Utf8}) {
      Document expected = oneByOne(documentOf(c.text), c.changes, encoding);
      Document document = documentOf(c.text);
      applyChanges(document, c.changes, encoding);
      EXPECT_EQ(document.text, expected.text);
      // Compared as well as the text, because a stale line table would misplace later edits
      // although the text is right.
      EXPECT_EQ(document.lineStarts, expected.lineStarts);
    }
  }
  // Many small changes all over a large document, in one go.
  std::vector<std::string> inserted;
  std::vector<Change> changes;
  // A fixed seed gives the same changes on each run, so a failure can be repeated.
  uint64_t seed = 12345;
  // A linear congruential generator that relies on unsigned overflow wrapping at 64 bits. The low
  // bits of such a generator repeat after short periods, so the result is drawn from the high
  // ones. It lies in 0 to below - 1, and below must not be 0.
  auto next = [&seed](uint64_t below) {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    return (seed >> 33) % below;
  };
  // The empty piece makes a change a pure deletion; the others add, split or join line ends. The
  // draw next(8) below must match the number of pieces.
  const char* pieces[] = {"", "\r", "\n", "\r\n", "ab", "\xC3\xA9", "\n\n\r", "zz\r"};
  for (int i = 0; i < 3000; ++i) {
    auto line = static_cast<int64_t>(next(3000));
    Position start{line, static_cast<int64_t>(next(40))};
    // The end is 0 to 2 lines further on with a column of its own, so on the same line it may come
    // before the start.
    Position end{line + static_cast<int64_t>(next(3)), static_cast<int64_t>(next(40))};
    changes.push_back({false, start, end, pieces[next(8)]});
  }
  for (Encoding encoding : {Encoding::Utf16, Encoding::Utf8}) {
    Document expected = oneByOne(documentOf(lines), changes, encoding);
    Document document = documentOf(lines);
    applyChanges(document, changes, encoding);
    EXPECT_EQ(document.text, expected.text);
    EXPECT_EQ(document.lineStarts, expected.lineStarts);
  }
}

// An empty path means that the URI gives no file to open: another scheme, nothing after "file:",
// or an escaped NUL. The scheme is matched in either case, and a host such as "server" is dropped.
// The slash before a drive goes even when the colon is written %3A, while the cut-off escape "%2"
// stays as it is.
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

// A backslash becomes a slash in a path with a drive; in one that starts with "/" it is part of a
// name and is escaped as %5C.
TEST(Documents, UrisOfPaths) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/home/a b/x_1.prg", "file:///home/a%20b/x_1.prg"},
      {"C:\\src\\x.prg", "file:///C:/src/x.prg"},
      {"/a\\b%#?.prg", "file:///a%5Cb%25%23%3F.prg"},
      {"/caf\xc3\xa9~-.prg", "file:///caf%C3%A9~-.prg"},
  };
  for (const auto& [path, uri] : cases) {
    EXPECT_EQ(uriOfPath(path), uri) << path;
    // Going back gives the same path except for the one with a drive, whose backslashes return as
    // slashes. Reading path[1] needs paths of at least two characters, which these are.
    EXPECT_EQ(pathOfUri(uri), path[1] == ':' ? "C:/src/x.prg" : path) << uri;
  }
}

// A refused setting leaves the value taken before it. The client's indent of 9 is out of range, so
// the 4 of the command words stays; "(object)" is no dialect, so the earlier "modern" stays. The
// warnings come in the order of the client's settings.
TEST(Settings, TakenAsOptions) {
  std::vector<std::string> warnings;
  Settings settings = settingsWithClient({"--lsp", "--indent=4"},
                                         {{"dialect", "modern", false, false},
                                          {"indent", "9", false, false},
                                          {"line-ends", "lf", false, false},
                                          {"colour", "red", false, false},
                                          {"no-indent", "", true, false},
                                          {"dialect", "(object)", false, false}},
                                         warnings);
  EXPECT_EQ(settings.line.settings.dialect, format::Dialect::Modern);
  EXPECT_EQ(settings.line.settings.indentWidth, 4);
  // The client sent "no-indent" as a flag that is false, so indenting stays on.
  EXPECT_TRUE(optionsFor(settings, {}, "").indentOutput);
  EXPECT_TRUE(settings.line.settings.indentWidth.has_value());
  EXPECT_EQ(warnings,
            (std::vector<std::string>{
                "zarvel: setting 'indent' left at its default: bad indent in '--indent=9' (it "
                "must be 0 to 8)",
                "zarvel: setting 'line-ends' left at its default: no such setting",
                "zarvel: setting 'colour' left at its default: unknown option '--colour=red'",
                "zarvel: setting 'dialect' left at its default: bad dialect in "
                "'--dialect=(object)' (classic or modern)"}));
  // Emptied so that the next check sees the warnings of the second call alone.
  warnings.clear();
  settings = settingsWithClient(
      {"--lsp"}, {{"no-indent", "", true, true}, {"indent", "2", false, false}}, warnings);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(settings.line.settings.indentOutput, false);
  EditorSettings five;
  five.layer.indentWidth = 5;
  // The client's 2 wins over the 5 of the EditorSettings layer.
  EXPECT_EQ(optionsFor(settings, five, "").indentWidth, 2);
  // Read as --stdout reads its words: a "--" makes no name of a setting.
  settings = settingsWithClient({"--lsp", "--"}, {{"indent", "6", false, false}}, warnings);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(settings.line.settings.indentWidth, 6);
  settings = settingsWithClient({"--lsp"}, {}, warnings);
  // With no indent in the words or from the client, the EditorSettings layer decides; without that
  // too, the width is 3.
  EXPECT_EQ(optionsFor(settings, five, "").indentWidth, 5);
  EXPECT_EQ(optionsFor(settings, {}, "").indentWidth, 3);
}

// Options of a run over files, which --stdout would take, are no settings of a document, nor
// are keys that carry a value in them, flags or not.
TEST(Settings, OptionsOfARunOverFilesLeftOut) {
  for (const auto& [key, value] :
       std::vector<std::pair<std::string, std::string>>{{"lines", "1:2"},
                                                        {"exclude", "*.prg"},
                                                        {"extensions", "prg"},
                                                        {"findings-format", "github"},
                                                        {"lines=1:1", ""},
                                                        {"jobs=3", ""},
                                                        {"exclude=*.prg", ""},
                                                        {"findings-format=github", ""},
                                                        {"indent=4", ""},
                                                        {"indent 4", ""},
                                                        {"Indent", ""},
                                                        {"indent\n", ""}}) {
    std::vector<std::string> warnings;
    // A row without a value is sent as a flag that is true, the form in which a key like "jobs=3"
    // would pass for a complete option.
    bool flag = value.empty();
    Settings settings = settingsWithClient({"--lsp"}, {{key, value, flag, true}}, warnings);
    // The key is repeated just as it was sent, even the line end in "indent\n".
    EXPECT_EQ(warnings, std::vector<std::string>{"zarvel: setting '" + key +
                                                 "' left at its default: no such setting"});
    // A warning alone does not prove the key was left out: these fields would show it if the key
    // had been parsed as an option after all.
    EXPECT_TRUE(settings.line.lineRanges.empty());
    EXPECT_TRUE(settings.line.excludes.empty());
    EXPECT_FALSE(settings.line.extensionsGiven);
    EXPECT_EQ(settings.line.findingsFormat, FindingsFormat::Gnu);
    EXPECT_EQ(settings.line.jobs, 0);
    EXPECT_EQ(optionsFor(settings, {}, "").indentWidth, 3);
  }
}

// The client's settings against the command words: each is taken after those taken before it
// as the option would be given after them, and is refused where that option would be.
TEST(Settings, TakenAfterTheCommandWords) {
  struct Case {
    const char* what;
    std::vector<std::string> words;
    std::vector<ClientSetting> client;
    std::vector<std::string> problems;  ///< behind "left at its default: "
    std::string lines;                  ///< styleLines of the options then, but the tab width
  };
  const std::string aligned =
      "zarvel_case_labels = aligned\nzarvel_routine_body = indented\nzarvel_routine_return = "
      "body\nzarvel_directives = keep\nzarvel_blank_lines = empty\nindent_style = space\n";
  // The same lines with the first one replaced; the part kept from aligned begins with its line
  // end.
  const std::string indented = "zarvel_case_labels = indented" + aligned.substr(aligned.find('\n'));
  // A refusal does not stop the settings behind it: in the second case the dialect is refused and
  // the indent of 2 is still taken. Values are matched in either case, as "INDENTED" shows. In the
  // last case "indent" is sent as a false flag and reported all the same, because that option
  // needs a value.
  const std::vector<Case> cases = {
      {"a setting replaces the command word's",
       {"--lsp", "--case-labels=aligned"},
       {{"case-labels", "INDENTED", false, false}},
       {},
       indented + "indent_size = 3\n"},
      {"a house-style setting of the command words refuses the classic dialect",
       {"--lsp", "--case-labels=indented"},
       {{"dialect", "classic", false, false}, {"indent", "2", false, false}},
       {"'--case-labels=indented' is not taken by the classic dialect"},
       indented + "indent_size = 2\n"},
      {"the classic dialect taken refuses the house style and the project's commands after it",
       {"--lsp"},
       {{"dialect", "classic", false, false},
        {"style", "infer", false, false},
        {"verbatim-commands", "TEMPLATE", false, false}},
       {"'--style=infer' is not taken by the classic dialect",
        "'--verbatim-commands=TEMPLATE' is not taken by the classic dialect"},
       ""},
      {"the first house-style word is named ahead of a project word",
       {"--lsp", "-Iinc"},
       {{"tab-width", "4", false, false}, {"dialect", "classic", false, false}},
       {"'--tab-width=4' is not taken by the classic dialect"},
       aligned + "indent_size = 3\n"},
      {"a flag that is false takes nothing, but is checked",
       {"--lsp", "--no-indent"},
       {{"no-indent", "", true, false}, {"indent", "", true, false}},
       {"option '--indent' needs a value: --indent=VALUE"},
       aligned + "indent_size = 3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> warnings;
    Settings settings = settingsWithClient(c.words, c.client, warnings);
    std::vector<std::string> problems;
    // The search starts at 8, just behind "zarvel: ", so the ": " it finds is the one after
    // "default"; adding 2 steps over it and leaves the problem itself.
    for (const std::string& warning : warnings)
      problems.push_back(warning.substr(warning.find(": ", 8) + 2));
    EXPECT_EQ(problems, c.problems);
    format::Options options = optionsFor(settings, {}, "");
    // The classic dialect takes no house style, so its cases expect no lines.
    std::string lines =
        options.dialect == format::Dialect::Modern ? styleLines(options, false) : "";
    // Cuts the text before the tab width. Where that is not found, as in the empty text of the
    // classic dialect, substr keeps the whole.
    EXPECT_EQ(lines.substr(0, lines.find("tab_width")), c.lines);
  }
  // Folders of headers are added to those of the command words; a false flag leaves a true
  // one of the command words as it is.
  std::vector<std::string> warnings;
  Settings settings = settingsWithClient({"--lsp", "-Iinc", "--no-indent"},
                                         {{"include-dir", "a", false, false},
                                          {"no-indent", "", true, false},
                                          {"include-dir", "b", false, false}},
                                         warnings);
  EXPECT_TRUE(warnings.empty());
  // The folder of the command words comes first, then the client's in the order they were sent.
  EXPECT_EQ(settings.line.settings.includeDirs, (std::vector<std::string>{"inc", "a", "b"}));
  EXPECT_FALSE(optionsFor(settings, {}, "").indentOutput);
}

// Each mode's options, long and short, are no settings of a document: a client that sends one
// leaves the server choosing no mode.
TEST(Settings, ModesAreNoSettings) {
  for (const ModeRow& row : kModes) {
    // Drops the two dashes of the long form, since a client sends bare names; the short form below
    // loses its one dash.
    std::vector<std::string> keys = {std::string(row.flag.substr(2))};
    // A mode may have no short form, and substr(1) of an empty view would throw.
    if (!row.shortFlag.empty()) keys.emplace_back(row.shortFlag.substr(1));
    for (const std::string& key : keys) {
      std::vector<std::string> warnings;
      Settings settings = settingsWithClient({"--lsp"}, {{key, "", true, true}}, warnings);
      EXPECT_EQ(warnings, std::vector<std::string>{"zarvel: setting '" + key +
                                                   "' left at its default: no such setting"});
      EXPECT_EQ(settings.line.mode, Mode::Classic) << key;
      EXPECT_EQ(settings.line.error, "") << key;
    }
  }
}

// Thousands of keys, most of them refused: the last word of each option counts.
TEST(Settings, ManyKeys) {
  // The widths run from 0 to 8, which are in range, so these keys are refused for the "=" in them
  // and not for their value. The last one has i = 31999, and 31999 % 9 is 4, hence the "indent=4"
  // expected below.
  std::vector<ClientSetting> client;
  for (int i = 0; i < 32000; ++i)
    client.push_back({"indent=" + std::to_string(i % 9), "", true, true});
  client.push_back({"indent", "5", false, false});
  client.push_back({"tab-width", "4", false, false});
  std::vector<std::string> warnings;
  Settings settings = settingsWithClient({"--lsp"}, client, warnings);
  EXPECT_EQ(warnings.size(), 32000u);
  EXPECT_EQ(warnings.back(), "zarvel: setting 'indent=4' left at its default: no such setting");
  EXPECT_EQ(settings.line.settings.indentWidth, 5);
  // Comparing the whole layer shows that the refused keys changed no other field either.
  SettingLayer taken;
  taken.indentWidth = 5;
  taken.tabWidth = 4;
  EXPECT_EQ(settings.line.settings, taken);
}

}  // namespace
}  // namespace zarvel::app::lsp
