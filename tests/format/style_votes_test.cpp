// The house style read from a file's lines: each setting by the majority of the lines that
// show it, ties and settings no line shows at the defaults.
#include "format/style_votes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "modern/drive.h"
#include "source_gen.h"
#include "test_support.h"

namespace zarvel::format {
namespace {

struct Inferred {
  Layout layout;
  uint8_t width = 0;
};

// Reads a style with no setting marked as given (mask 0), so each result comes from the lines or
// from the defaults. Every line gets a newline here, so the lines passed in carry none.
Inferred infer(const std::vector<std::string>& lines, uint8_t tabWidth = 8,
               bool regionMarkers = false) {
  Options given;
  given.layout.tabWidth = tabWidth;
  given.regionMarkers = regionMarkers;
  auto votes = std::make_unique<StyleVotes>(startVotes(given));
  for (const std::string& line : lines)
    voteLine(*votes, line + "\n");
  Options found = inferredOptions(*votes, given, 0);
  return {found.layout, found.indentWidth};
}

TEST(StyleVotes, EachSettingByItsLines) {
  // One line at column 0 outside any routine shows no setting, so these are the defaults the other
  // tests fall back on, 3 a level among them.
  Inferred flat = infer({"x := 1"});
  EXPECT_EQ(flat.layout.caseLabels, CaseLabels::Aligned);
  EXPECT_EQ(flat.layout.routineBody, RoutineBody::Indented);
  EXPECT_EQ(flat.layout.routineReturn, RoutineReturn::Body);
  EXPECT_EQ(flat.layout.blankLines, BlankLines::Empty);
  EXPECT_EQ(flat.layout.indentStyle, IndentStyle::Space);
  EXPECT_EQ(flat.width, 3);

  // Both RETURNs are the last of their routines and stand at column 0 while the bodies stand at 2.
  // The labels are 2 in from DO CASE, and x() at column 6 is three levels in, so it too gives 2 a
  // level.
  Inferred indented =
      infer({"FUNCTION f", "  DO CASE", "    CASE a", "      x()", "    CASE b", "      y()",
             "  ENDCASE", "RETURN 1", "", "FUNCTION g", "  z()", "RETURN 2"});
  EXPECT_EQ(indented.layout.caseLabels, CaseLabels::Indented);
  EXPECT_EQ(indented.layout.routineBody, RoutineBody::Indented);
  EXPECT_EQ(indented.layout.routineReturn, RoutineReturn::Flush);
  EXPECT_EQ(indented.width, 2);

  // x() and the IF at column 0 show a flush body, so y() is one level in and its 4 columns are the
  // width.
  Inferred flush = infer({"PROCEDURE p", "x()", "IF a", "    y()", "ENDIF", "RETURN"});
  EXPECT_EQ(flush.layout.routineBody, RoutineBody::Flush);
  EXPECT_EQ(flush.width, 4);

  Inferred tabs =
      infer({"FUNCTION f", "\tIF a", "\t\tx()", "    \t", "\tENDIF", "    ", "\tRETURN 1"});
  EXPECT_EQ(tabs.layout.indentStyle, IndentStyle::Tab);
  EXPECT_EQ(tabs.layout.blankLines, BlankLines::Keep);
  EXPECT_EQ(tabs.layout.routineReturn, RoutineReturn::Body);
  // The default, not 8: lines indented with tabs choose the indent style but show no number of
  // spaces a level.
  EXPECT_EQ(tabs.width, 3);
}

TEST(StyleVotes, TiesGoToTheDefaults) {
  // One indented label and one aligned; two body lines flush and two in; one blank line of
  // each kind; widths 2 and 3 twice each (and 4 once, from the indented label).
  Inferred tie = infer({"FUNCTION f", "DO CASE", "CASE a", "ENDCASE", "  DO CASE", "    CASE b",
                        "      x()", "      y()", "  ENDCASE", "", "  "});
  EXPECT_EQ(tie.layout.caseLabels, CaseLabels::Aligned);
  EXPECT_EQ(tie.layout.routineBody, RoutineBody::Indented);
  EXPECT_EQ(tie.layout.blankLines, BlankLines::Empty);
  EXPECT_EQ(tie.width, 3);
}

// Only the two lines at column 8 may give a width. The continuation at column 2 and the TEXT line
// at column 6 would bring in others if they were counted.
TEST(StyleVotes, ContinuationsCommentsAndRegionsShowNothing) {
  Inferred found = infer({"FUNCTION f", "        x := 1 + ;", "  2", "* comment", "#if 1", "TEXT",
                          "      y", "ENDTEXT", "        RETURN x"});
  EXPECT_EQ(found.width, 8);
  EXPECT_EQ(found.layout.routineReturn, RoutineReturn::Body);
}

// The lines of a region left alone are copied whole: where the markers are read, they show
// nothing, blank lines and tabs neither.
TEST(StyleVotes, RegionsLeftAloneShowNothing) {
  std::vector<std::string> lines = {"FUNCTION f", "  IF a", "    x()", "  ENDIF", "// zarvel: off"};
  // Four copies make the region outweigh the rest: 12 lines indented with tabs against 3 with
  // spaces outside it, and four blank lines made of blanks against none. A region that was counted
  // would therefore turn both settings.
  for (int i = 0; i < 4; ++i) {
    lines.insert(lines.end(), {"	IF b", "			y()", "        ",
                               "	ENDIF", "RETURN 1"});
  }
  lines.insert(lines.end(), {"// zarvel: on", "RETURN 2"});
  Inferred read = infer(lines, 8, true);
  EXPECT_EQ(read.width, 2);
  EXPECT_EQ(read.layout.indentStyle, IndentStyle::Space);
  EXPECT_EQ(read.layout.blankLines, BlankLines::Empty);
  // The same lines with the markers not read: the region's lines now count, which proves that they
  // would have decided the result above.
  Inferred unread = infer(lines, 8, false);
  EXPECT_EQ(unread.layout.indentStyle, IndentStyle::Tab);
  EXPECT_EQ(unread.layout.blankLines, BlankLines::Keep);
}

// What a line shows is measured by the levels each house style would give it, and a line that
// some style would indent less than in full shows nothing.
TEST(StyleVotes, LinesAreMeasuredByTheLevelsTheyWouldStandAt) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    // The settings the caller has fixed: these keep their value from `given` whatever the lines
    // show. A row that changes a voted setting in `given` needs its bit here if the value is to
    // hold.
    uint8_t mask;
    Options given;
    Layout layout;
    uint8_t width;
  };
  // With labels one level in, code under DO CASE is two levels in, so x() at column 6 reads as 3 a
  // level, not 6.
  Options indentedLabels;
  indentedLabels.layout.caseLabels = CaseLabels::Indented;
  // Placed as code, the #define after RETURN 1 keeps that RETURN from being the routine's last. It
  // then votes as a body line: two lines at column 2 against x() at column 0.
  Options codeDirectives;
  codeDirectives.layout.directives = Directives::Code;
  // At no spaces a level an indented body and a flush one both stand at column 0, so x() and y()
  // there cannot vote for flush and the default stays.
  Options noWidth;
  noWidth.indentWidth = 0;
  // Fills in just the four layout settings the loop below compares. A setting added to the rows
  // must be added both here and there.
  auto layout = [](CaseLabels labels, RoutineBody body, RoutineReturn ret, IndentStyle style) {
    Layout l;
    l.caseLabels = labels;
    l.routineBody = body;
    l.routineReturn = ret;
    l.indentStyle = style;
    return l;
  };
  using CL = CaseLabels;
  using RB = RoutineBody;
  using RR = RoutineReturn;
  using IS = IndentStyle;
  // 263 characters with its six blanks. Two levels in, those blanks would speak for 3 a level if
  // the line were counted.
  const std::string longLine = "      x := \"" + std::string(250, 'a') + "\"";
  // Each row isolates one rule, and its width can be worked out by hand. In the row of routine
  // bodies two in, seven lines stand at column 2 and two at column 5, so 2 wins. In the row where
  // each line counts the width that leaves it in place, the body is flush: x() is one level in at
  // column 4 and y() two levels in at column 8, and both give 4.
  const Case cases[] = {
      {"code under DO CASE stands two levels in with labels indented",
       {"DO CASE", "      x()", "ENDCASE"},
       kGivenCaseLabels,
       indentedLabels,
       layout(CL::Indented, RB::Indented, RR::Body, IS::Space),
       3},
      {"every label against its DO CASE",
       {"DO CASE", "   CASE a", "      x()", "   CASE b", "ENDCASE", "DO CASE", "   CASE c",
        "ENDCASE", "DO CASE", "CASE d", "ENDCASE"},
       0,
       {},
       layout(CL::Indented, RB::Indented, RR::Body, IS::Space),
       3},
      {"a label after code on its line is no label line",
       {"DO CASE", "CASE a", "   x(); CASE b", "   y(); CASE c", "ENDCASE"},
       0,
       {},
       layout(CL::Aligned, RB::Indented, RR::Body, IS::Space),
       3},
      {"tabs read no indent width",
       {"FUNCTION f", "\tIF a", "\t\tx()", "\tENDIF", "  y()"},
       0,
       {},
       layout(CL::Aligned, RB::Indented, RR::Body, IS::Tab),
       3},
      {"with flush bodies the closing RETURN is flush",
       {"PROCEDURE p", "x()", "   RETURN"},
       0,
       {},
       layout(CL::Aligned, RB::Flush, RR::Flush, IS::Space),
       3},
      {"a RETURN before a preprocessor line placed as code is a body line",
       {"FUNCTION f", "x()", "  RETURN 1", "#define X", "FUNCTION g", "  y()"},
       0,
       codeDirectives,
       layout(CL::Aligned, RB::Indented, RR::Body, IS::Space),
       2},
      {"a RETURN that goes on is the last one",
       {"FUNCTION f", "  x()", "RETURN a + ;", "  b"},
       0,
       {},
       layout(CL::Aligned, RB::Indented, RR::Flush, IS::Space),
       2},
      {"a RETURN at the end inside a namespace left open is no routine's last",
       {"NAMESPACE A", "   PROCEDURE p", "      x()", "   RETURN"},
       0,
       {},
       layout(CL::Aligned, RB::Indented, RR::Body, IS::Space),
       3},
      {"a line too long to indent in full shows nothing",
       {"FUNCTION f", "  IF a", longLine, "  ENDIF", "  IF b", longLine, "  ENDIF"},
       0,
       {},
       layout(CL::Aligned, RB::Indented, RR::Body, IS::Space),
       2},
      {"routines written indented have their bodies one level in",
       {"   FUNCTION f", "   x()", "   IF a", "      y()", "   ENDIF", "   RETURN 1",
        "   FUNCTION g", "   z()"},
       0,
       {},
       layout(CL::Aligned, RB::Indented, RR::Body, IS::Space),
       3},
      {"a body at column 0 under a routine written indented is flush, as is its RETURN",
       {"  FUNCTION f", "x()", "y()", "RETURN 1", "  FUNCTION g", "  z()", "RETURN 2"},
       0,
       {},
       layout(CL::Aligned, RB::Flush, RR::Flush, IS::Space),
       3},
      {"routine bodies two in outweigh few structure bodies three further",
       {"FUNCTION f", "  a()", "  b()", "  IF x", "     c()", "  ENDIF", "FUNCTION g", "  d()",
        "  IF y", "     e()", "  ENDIF"},
       0,
       {},
       layout(CL::Aligned, RB::Indented, RR::Body, IS::Space),
       2},
      {"the lines that continue a statement count with it",
       {"FUNCTION f", "   DEFINE x ;", "      a ;", "      b", "      ITEM 1", "      ITEM 2",
        "FUNCTION g", "      y()", "   DEFINE z ;", "      c"},
       0,
       {},
       layout(CL::Aligned, RB::Indented, RR::Body, IS::Space),
       3},
      {"each line counts the width that leaves it where it is",
       {"FUNCTION f", "IF a", "    x()", "    IF b", "        y()", "        z()", "    ENDIF",
        "ENDIF"},
       0,
       {},
       layout(CL::Aligned, RB::Flush, RR::Flush, IS::Space),
       4},
      {"with no spaces a level no column shows a setting",
       {"FUNCTION f", "x()", "y()"},
       kGivenWidth,
       noWidth,
       layout(CL::Aligned, RB::Indented, RR::Body, IS::Space),
       0},
  };
  for (const Case& c : cases) {
    Options given = c.given;
    // Set after the copy, so a dialect written in a row's `given` has no effect.
    given.dialect = Dialect::Modern;
    // Fresh votes for each row: votes left from the row before would add to this one's majorities.
    auto votes = std::make_unique<StyleVotes>(startVotes(given));
    for (const std::string& line : c.lines)
      voteLine(*votes, line + "\n");
    Options found = inferredOptions(*votes, given, c.mask);
    // EXPECT lets the other rows run after a failure, so each message needs the row's text to tell
    // which one it was.
    EXPECT_EQ(found.layout.caseLabels, c.layout.caseLabels) << c.what;
    EXPECT_EQ(found.layout.routineBody, c.layout.routineBody) << c.what;
    EXPECT_EQ(found.layout.routineReturn, c.layout.routineReturn) << c.what;
    EXPECT_EQ(found.layout.indentStyle, c.layout.indentStyle) << c.what;
    EXPECT_EQ(found.indentWidth, c.width) << c.what;
  }
}

// A file with lines a level in but none indented shows no width: it stays as given, and
// indenting the file is the formatting's work.
TEST(StyleVotes, AFileWithNoLineIndentedShowsNoWidth) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    uint8_t mask;
    bool unseen;
  };
  // The answer is true only if a line is a level in, none is indented and the width was not given.
  // One indented line is enough to make it false, even a closing RETURN or a line with a tab,
  // which itself shows no width. Flush routine bodies put no line a level in, so there is nothing
  // to indent.
  const Case cases[] = {
      {"structures, nothing indented", {"FUNCTION f", "IF a", "x()", "ENDIF", "RETURN 1"}, 0, true},
      {"a continuation indented shows nothing", {"IF a", "x := 1 + ;", "    2", "ENDIF"}, 0, true},
      {"the width given", {"IF a", "x()", "ENDIF"}, kGivenWidth, false},
      {"one line indented", {"FUNCTION f", "IF a", "  x()", "ENDIF"}, 0, false},
      {"a closing RETURN indented", {"FUNCTION f", "IF a", "x()", "ENDIF", "  RETURN 1"}, 0, false},
      {"indented with a tab", {"IF a", "\tx()", "ENDIF"}, 0, false},
      {"flush routine bodies only: nothing a level in", {"FUNCTION f", "x()", "y()"}, 0, false},
      {"no code", {"* note", "", "#define A 1"}, 0, false},
  };
  for (const Case& c : cases) {
    Options given;
    given.dialect = Dialect::Modern;
    auto votes = std::make_unique<StyleVotes>(startVotes(given));
    for (const std::string& line : c.lines)
      voteLine(*votes, line + "\n");
    Options found = inferredOptions(*votes, given, c.mask);
    EXPECT_EQ(widthUnseen(*votes, found, c.mask), c.unseen) << c.what;
    // Checked only where no width was seen: there the default in `given` must come through
    // unchanged. The other rows may read a width of their own.
    if (c.unseen) {
      EXPECT_EQ(found.indentWidth, 3) << c.what;
    }
  }
}

}  // namespace
}  // namespace zarvel::format

namespace zarvel::format {
namespace {

// A small generator of the same numbers for the same seed.
struct Numbers {
  uint64_t state;
  // The state only grows by a fixed odd step, so it takes every 64-bit value before it repeats;
  // the mixing works on a copy. Unsigned arithmetic wraps by definition, so a seed gives the same
  // numbers on every platform.
  uint64_t next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  // A number from 0 to n - 1. n must not be 0, which would divide by zero.
  size_t below(size_t n) { return static_cast<size_t>(next() % n); }
};

// Lines that trip the reading of a style: a RETURN that goes on, preprocessor lines, labels,
// class closers, blank lines of blanks, a line too long for a prefix, regions copied whole,
// the lines that open and close multi-line code blocks.
const std::vector<std::string> kTrips = {"RETURN x + ;",
                                         "   y",
                                         "#endif",
                                         "#define A 1",
                                         "DO CASE",
                                         "CASE a",
                                         "OTHERWISE",
                                         "ENDCASE",
                                         "CLASS TFoo",
                                         "ENDCLASS",
                                         "FUNCTION f()",
                                         "PROCEDURE p",
                                         "* note",
                                         "",
                                         "   ",
                                         "\t",
                                         "x := \"" + std::string(300, 'a') + "\"",
                                         "TEXT",
                                         "ENDTEXT",
                                         "#if 0",
                                         "SWITCH n",
                                         "END SWITCH",
                                         "IF a",
                                         "ENDIF",
                                         "RETURN",
                                         "METHOD m() CLASS TFoo",
                                         "b := {|x|",
                                         "AEval( a, {||",
                                         "}",
                                         "} )",
                                         "}, {|y|",
                                         "x := {|| ;"};

// The line with its leading blanks replaced by a few blanks and tabs.
std::string reindented(const std::string& line, Numbers& numbers) {
  // A line of nothing but blanks gives npos, which substr would throw on; cut to the line's size
  // it leaves an empty rest. A newline is not a blank here, so it stays in the rest.
  size_t start = std::min(line.find_first_not_of(" \t"), line.size());
  std::string blanks;
  // Up to nine characters, each a tab one time in four. The count is drawn once, before the
  // characters, so the order of draws is fixed by the seed.
  for (size_t n = numbers.below(10); n > 0; --n)
    blanks += numbers.below(4) == 0 ? '\t' : ' ';
  return blanks + line.substr(start);
}

// The lines with some of them moved, dropped, doubled, swapped or joined by trip lines.
std::string mutated(const std::vector<std::string>& lines, uint64_t seed) {
  Numbers numbers{seed};
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string line = lines[i];
    // Five of the twelve draws change something and the other seven keep the line as it is, so
    // most of the structure survives for the reader of the style to work on.
    switch (numbers.below(12)) {
      case 0:
        line = reindented(line, numbers);
        break;
      case 1:
        // Goes on with the for loop, past the append below the switch: that is what drops the
        // line.
        continue;
      case 2:
        // The first of two copies; the append below the switch adds the second.
        text += line;
        break;
      case 3:
        // The trip lines hold no line end, so one is added. The file's own lines are joined just
        // as they come.
        text += reindented(kTrips[numbers.below(kTrips.size())], numbers) + "\n";
        break;
      case 4:
        // Puts the next line first and steps over it, and the current one follows below the
        // switch. The last line has no next one and stays in place.
        if (i + 1 < lines.size()) text += lines[++i];
        break;
      default:
        break;
    }
    text += line;
  }
  return text;
}

// The shape of callback generateSource takes: `context` must point to a std::string, which gathers
// the pieces in the order they arrive.
void appendText(void* context, const char* bytes, size_t length) {
  static_cast<std::string*>(context)->append(bytes, length);
}

// A few lines of the file, from a place the seed picks: few lines leave few votes to decide.
std::vector<std::string> stretch(const std::vector<std::string>& lines, uint64_t seed) {
  Numbers numbers{seed};
  // The lines must not be empty, as below(0) would divide by zero.
  size_t from = numbers.below(lines.size());
  size_t count = 2 + numbers.below(12);
  return {lines.begin() + static_cast<std::ptrdiff_t>(from),
          lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), from + count))};
}

// The lines laid out anew, each line's leading blanks (tabs counted to the next multiple of 8)
// made the spaces `columns` gives for them: as code bases lay out their files otherwise.
std::vector<std::string> relaidOut(const std::vector<std::string>& lines,
                                   int64_t (*columns)(int64_t)) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    size_t start = std::min(line.find_first_not_of(" \t"), line.size());
    int64_t column = 0;
    // A tab goes to the next multiple of 8 even from a column that is one already: from 3 to 8,
    // from 8 to 16.
    for (size_t i = 0; i < start; ++i)
      column = line[i] == '\t' ? (column / 8 + 1) * 8 : column + 1;
    // `columns` must not give a negative number, which the cast would turn into a huge length. The
    // last layout takes 3, 6 and 9 to 2, 5 and 8 and leaves columns 0 to 2 alone.
    out.push_back(std::string(static_cast<size_t>(columns(column)), ' ') + line.substr(start));
  }
  return out;
}

// Every line 3 columns further in, routines too; no line indented; the first level of a file
// laid out 3 a level 2 columns in and each level after it 3 further.
constexpr std::array<int64_t (*)(int64_t), 3> kLayouts = {
    [](int64_t column) { return column + 3; },
    [](int64_t) { return int64_t{0}; },
    [](int64_t column) { return column >= 3 ? column - 1 : column; },
};

// The inputs: generated programs, and each program of the modern corpus, whole and in short
// stretches, with mutations, and laid out anew.
std::vector<std::string> realLikeInputs() {
  std::vector<std::string> inputs;
  // The six seeds give six different combinations of the three flags, so no two programs differ by
  // their seed alone.
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    std::string source;
    bench::generateSource({seed, 12'000, seed % 2 == 0, seed % 3 == 0, seed > 2}, appendText,
                          &source);
    inputs.push_back(std::move(source));
  }
  // Runs on through all files and is never set back, so no two files share their draws. The order
  // in which a directory is listed is not fixed, so the seeds a file gets, and the input number in
  // a failure message, can differ between machines.
  uint64_t seed = 1;
  for (const char* folder : {"/corpus", "/styles"}) {
    for (const auto& entry :
         std::filesystem::directory_iterator(ZARVEL_MODERN_CORPUS + std::string(folder))) {
      if (entry.path().extension() != ".prg") continue;
      std::vector<std::string> lines = test::textLines(test::readBytes(entry.path().string()));
      // Seed 0 mutates like any other seed: this is not the file as it stands.
      inputs.push_back(mutated(lines, 0));
      for (int n = 0; n < 4; ++n)
        inputs.push_back(mutated(lines, ++seed));
      // The comma makes the step of the seed part of the loop's single statement; without it all
      // 60 stretches would be the same. One seed picks the place and the next one the mutations,
      // so the two draws are separate.
      for (int n = 0; n < 60; ++n)
        inputs.push_back(mutated(stretch(lines, seed + 1), seed + 2)), seed += 2;
      for (auto columns : kLayouts) {
        // Laid out before it is mutated, so the whole file follows the new layout and the
        // mutations disturb only some of its lines.
        std::vector<std::string> laid = relaidOut(lines, columns);
        inputs.push_back(mutated(laid, ++seed));
        inputs.push_back(mutated(stretch(laid, seed + 1), seed + 2)), seed += 2;
      }
    }
  }
  return inputs;
}

// Unlike infer, adds no newline: the lines go to the votes just as textLines splits them.
Options inferredFrom(std::string_view bytes, const Options& given, uint8_t mask) {
  auto votes = std::make_unique<StyleVotes>(startVotes(given));
  for (const std::string& line : test::textLines(bytes))
    voteLine(*votes, line);
  return inferredOptions(*votes, given, mask);
}

// Compares just the settings that are read from lines. Tab width and the placing of directives are
// left out, as they are only ever given. A new setting read by votes must be added here, or the
// round trip below would not notice its loss.
bool sameStyle(const Options& a, const Options& b) {
  const Layout& x = a.layout;
  const Layout& y = b.layout;
  return x.caseLabels == y.caseLabels && x.routineBody == y.routineBody &&
         x.routineReturn == y.routineReturn && x.blankLines == y.blankLines &&
         x.indentStyle == y.indentStyle && a.indentWidth == b.indentWidth;
}

// Formatted with the style read from it, a file shows that style again, whatever settings are
// given besides, and the output is formatted again as it is.
TEST(StyleVotes, TheOutputShowsTheStyleItWasFormattedIn) {
  struct Given {
    const char* what;
    // Has to name each voted setting that `set` changes, or the votes may replace it: the row with
    // flush RETURN and 2 a level needs both bits. Directives and tab width are not voted on, so
    // their rows leave it at 0.
    uint8_t mask;
    void (*set)(Options&);
  };
  const Given givens[] = {
      {"nothing", 0, [](Options&) {}},
      {"labels indented", kGivenCaseLabels,
       [](Options& o) { o.layout.caseLabels = CaseLabels::Indented; }},
      {"directives as code", 0, [](Options& o) { o.layout.directives = Directives::Code; }},
      {"flush RETURN, 2 a level", kGivenRoutineReturn | kGivenWidth,
       [](Options& o) {
         o.layout.routineReturn = RoutineReturn::Flush;
         o.indentWidth = 2;
       }},
      {"flush bodies", kGivenRoutineBody,
       [](Options& o) { o.layout.routineBody = RoutineBody::Flush; }},
      {"tabs of 4 columns", 0, [](Options& o) { o.layout.tabWidth = 4; }},
      {"no spaces a level", kGivenWidth, [](Options& o) { o.indentWidth = 0; }},
  };
  // Built once and shared by all the rows below, so each one is tried on exactly the same texts.
  std::vector<std::string> inputs = realLikeInputs();
  size_t checked = 0;
  for (size_t n = 0; n < inputs.size(); ++n) {
    for (const Given& given : givens) {
      Options options;
      options.dialect = Dialect::Modern;
      options.layout.holdBack = true;
      // Runs last, so a row could also override the dialect and holdBack set above.
      given.set(options);
      Options found = inferredFrom(inputs[n], options, given.mask);
      std::string once = test::driveFile(inputs[n], found).output;
      // Reads the output with the options first given, not with `found`: a setting the output no
      // longer shows would otherwise fall back on the very value it is compared with.
      Options again = inferredFrom(once, options, given.mask);
      EXPECT_TRUE(sameStyle(again, found)) << "input " << n << ", " << given.what;
      // Formats with `found` again and not with `again`, so this check stands on its own even if
      // the one above fails.
      EXPECT_EQ(test::driveFile(once, found).output, once) << "input " << n << ", " << given.what;
      ++checked;
    }
  }
  // Keeps the test from passing on a corpus that is nearly empty. A file makes 71 inputs (1 + 4 +
  // 60 + 6), each tried with 7 rows, so 497 checks; the generated programs add 42. It takes at
  // least 21 files to get past 10,000.
  EXPECT_GT(checked, 10'000u);
}

}  // namespace
}  // namespace zarvel::format
