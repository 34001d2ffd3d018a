// Regions left alone through the core, in both dialects: the markers, the lines between them
// copied whole, their structures still counted.
#include "format/left_alone.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/line.h"
#include "modern/drive.h"

namespace zarvel::format {
namespace {

using Lines = std::vector<std::string>;

TEST(RegionMarker, IsACommentWhoseTextIsTheMarker) {
  struct Case {
    const char* line;
    RegionMarker marker;
  };
  const Case cases[] = {
      {"// zarvel: off\n", RegionMarker::Off},
      {"// zarvel: on\n", RegionMarker::On},
      {"* zarvel: off", RegionMarker::Off},
      {"*zarvel:on\n", RegionMarker::On},
      {"&& zarvel: off\n", RegionMarker::Off},
      {"NOTE zarvel: off\n", RegionMarker::Off},
      {"note\tZarvel: On\n", RegionMarker::On},
      {"/* zarvel: off */\n", RegionMarker::Off},
      {"/*zarvel: on*/\n", RegionMarker::On},
      {" \t //   ZARVEL:   OFF \t \n", RegionMarker::Off},
      {"// zarvel:\toff\n", RegionMarker::Off},
      // Anything else in the comment, or no comment, is no marker.
      {"// zarvel: offline\n", RegionMarker::None},
      {"// zarvel: off now\n", RegionMarker::None},
      {"// zarvel off\n", RegionMarker::None},
      {"// zarvel : off\n", RegionMarker::None},
      {"// xzarvel: off\n", RegionMarker::None},
      {"** zarvel: off\n", RegionMarker::None},
      {"NOTEzarvel: off\n", RegionMarker::None},
      {"/* zarvel: off\n", RegionMarker::None},
      {"/* zarvel: off */ x := 1\n", RegionMarker::None},
      {"/* a */ zarvel: off /* b */\n", RegionMarker::None},
      {"x := 1 // zarvel: off\n", RegionMarker::None},
      {"zarvel: off\n", RegionMarker::None},
      {"# zarvel: off\n", RegionMarker::None},
      {"// zarvel: off\r\n", RegionMarker::None},
      {"", RegionMarker::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(regionMarkerOf(c.line), c.marker) << c.line;
}

// The markers are read only on request, so a test of regions has to start from these options; a
// default Options treats the same lines as ordinary comments.
Options withMarkers(Dialect dialect) {
  Options options;
  options.dialect = dialect;
  options.regionMarkers = true;
  return options;
}

std::string joined(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += line + "\n";
  return text;
}

// The output of the lines, line ends as LF.
std::string formatted(const std::string& text, const Options& options) {
  // The driver's output has CR LF line ends, while joined writes LF alone. Dropping the carriage
  // returns lets the two be compared, and also lets the result be fed in again as input for a
  // second pass.
  std::string plain;
  for (char c : test::driveFile(text, options).output) {
    if (c != '\r') plain += c;
  }
  return plain;
}

struct RegionCase {
  const char* what;
  Lines input;
  Lines expected;
};

// Cases that come out alike in both dialects.
TEST(LeftAlone, LinesBetweenTheMarkersAreCopiedWhole) {
  // Inside a region a line keeps its own blanks but still moves the level for what follows. In the
  // third case IF b is copied at column 0, yet it opens a second level inside DO WHILE, so the
  // closing marker and x() stand at six blanks and ENDIF at three. The markers themselves are
  // placed as comments at the current level, even where they were written at another column.
  const RegionCase cases[] = {
      {"the lines between the markers keep their blanks; the markers stand as comments",
       {"IF a", "// zarvel: off", "   IF   b", "\t  x( )  ", "   ", "\tENDIF", "// zarvel: on",
        "y()", "ENDIF"},
       {"IF a", "   // zarvel: off", "   IF   b", "\t  x( )  ", "   ", "\tENDIF",
        "   // zarvel: on", "   y()", "ENDIF"}},
      {"an off with no on runs to the end of the file",
       {"IF a", "  * ZARVEL: OFF", "x()", "       ENDIF"},
       {"IF a", "   * ZARVEL: OFF", "x()", "       ENDIF"}},
      {"structures opened inside go on after the region",
       {"DO WHILE a", "NOTE zarvel: off", "IF b", "&& zarvel: on", "x()", "ENDIF", "ENDDO"},
       {"DO WHILE a", "   NOTE zarvel: off", "IF b", "      && zarvel: on", "      x()", "   ENDIF",
        "ENDDO"}},
      {"an off inside a region is copied with it; an on outside one is a comment",
       {"// zarvel: on", "IF a", "// zarvel: off", "  // zarvel: off", "x()", "// zarvel: on",
        "y()", "// zarvel: on", "ENDIF"},
       {"// zarvel: on", "IF a", "   // zarvel: off", "  // zarvel: off", "x()", "   // zarvel: on",
        "   y()", "   // zarvel: on", "ENDIF"}},
      {"a marker inside a TEXT block is text; a region may hold a TEXT block",
       {"IF a", "TEXT", "// zarvel: off", "ENDTEXT", "x()", "// zarvel: off", "TEXT",
        "// zarvel: on", " ENDTEXT", "   y()", "// zarvel: on", "ENDIF"},
       {"IF a", "   TEXT", "// zarvel: off", "   ENDTEXT", "   x()", "   // zarvel: off", "TEXT",
        "// zarvel: on", " ENDTEXT", "   y()", "   // zarvel: on", "ENDIF"}},
  };
  for (Dialect dialect : {Dialect::Classic, Dialect::Modern}) {
    for (const RegionCase& c : cases) {
      SCOPED_TRACE(c.what);
      std::string once = formatted(joined(c.input), withMarkers(dialect));
      EXPECT_EQ(once, joined(c.expected)) << static_cast<int>(dialect);
      // Formatting the output again must change nothing. This would fail if a marker were moved or
      // altered so that the second run saw other regions than the first.
      EXPECT_EQ(formatted(once, withMarkers(dialect)), once) << "second pass";
    }
  }
}

// Where a comment line is no comment line of the modern dialect, it is no marker either.
TEST(LeftAlone, ModernMarkersAreCommentLinesOnly) {
  // In the first two cases the marker text lies in lines that are copied anyway, so x() after them
  // is still indented; had a region begun there, x() would have stayed at column 0. In the case of
  // the held lines, "* about g" and the off marker wait for the next code line. FUNCTION g, itself
  // inside the region, sends both to column 0, while "* kept" between them keeps its three blanks.
  const RegionCase cases[] = {
      {"inside a block comment",
       {"IF a", "/*", "// zarvel: off", "*/", "x()", "ENDIF"},
       {"IF a", "/*", "// zarvel: off", "*/", "   x()", "ENDIF"}},
      {"under #if 0",
       {"IF a", "#if 0", "// zarvel: off", "#endif", "x()", "ENDIF"},
       {"IF a", "#if 0", "// zarvel: off", "#endif", "   x()", "ENDIF"}},
      {"a continuation line",
       {"IF a", "x := 1 + ;", "// zarvel: off", "y()", "ENDIF"},
       {"IF a", "   x := 1 + ;", "   // zarvel: off", "   y()", "ENDIF"}},
      {"a block comment alone on its line is copied as written, and marks",
       {"IF a", "  /* zarvel: off */", "x()", "/* zarvel: on */", "y()", "ENDIF"},
       {"IF a", "  /* zarvel: off */", "x()", "/* zarvel: on */", "   y()", "ENDIF"}},
      {"a region's lines stay where they are when held lines go to the routine's column",
       {"FUNCTION f", "x()", "   * about g", "// zarvel: off", "   * kept", "FUNCTION g", "  y()",
        "// zarvel: on", "RETURN 1"},
       {"FUNCTION f", "   x()", "* about g", "// zarvel: off", "   * kept", "FUNCTION g", "  y()",
        "   // zarvel: on", "   RETURN 1"}},
      {"a region's blank lines keep their blanks and its tabs are no indentation",
       {"FUNCTION f", "// zarvel: off", "  ", "\tx()", "// zarvel: on", "  ", "\ty()"},
       {"FUNCTION f", "   // zarvel: off", "  ", "\tx()", "   // zarvel: on", "", "   y()"}},
  };
  for (const RegionCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(formatted(joined(c.input), withMarkers(Dialect::Modern)), joined(c.expected));
  }
}

// The structures inside a region give the findings they give anywhere, at their own lines.
TEST(LeftAlone, StructuresInsideStillCount) {
  std::string text = joined({"IF a", "// zarvel: off", "ENDDO", "FOR i", "// zarvel: on", "NEXT",
                             "DO CASE", "// zarvel: off", "ENDIF"});
  for (Dialect dialect : {Dialect::Classic, Dialect::Modern}) {
    // The same text is run a second time without markers, which gives the expected values. No list
    // of findings has to be written out for each dialect that way.
    Options plain;
    plain.dialect = dialect;
    test::DrivenFile marked = test::driveFile(text, withMarkers(dialect));
    test::DrivenFile unmarked = test::driveFile(text, plain);
    EXPECT_EQ(marked.findings, unmarked.findings);
    // Two empty lists would be equal as well, so the comparison above proves something only if
    // there are findings.
    EXPECT_FALSE(marked.findings.empty());
    EXPECT_EQ(marked.state.stats.value, unmarked.state.stats.value);
    EXPECT_EQ(judgeFile(marked.state, dialect), judgeFile(unmarked.state, dialect));
  }
}

// Leaving comments out never takes a marker or a region's comment line away, so that the
// output read again has the same regions.
TEST(LeftAlone, MarkersAndTheRegionsCommentsAreNeverLeftOut) {
  // "* one" and "* three" lie outside the region and go, which makes the two deleted lines counted
  // below. "* two" is just as much a comment line, but it is copied because it lies inside.
  Lines input = {"* one", "IF a", "* zarvel: off", "* two", "* zarvel: on", "* three", "ENDIF"};
  Lines expected = {"IF a", "   * zarvel: off", "* two", "   * zarvel: on", "ENDIF"};
  for (Dialect dialect : {Dialect::Classic, Dialect::Modern}) {
    Options options = withMarkers(dialect);
    options.removeComments = true;
    test::DrivenFile driven = test::driveFile(joined(input), options);
    EXPECT_EQ(formatted(joined(input), options), joined(expected));
    EXPECT_EQ(driven.state.stats[kDeleted], 2);
  }
}

// Unless the options read them, the markers are comments like any other: the run without a
// mode keeps its recognition.
TEST(LeftAlone, MarkersAreReadOnlyWhenAsked) {
  // With the markers unread, x() moves from two blanks to the three of its level, where a region
  // would have kept the two.
  std::string text = joined({"IF a", "* zarvel: off", "  x()", "* zarvel: on", "ENDIF"});
  std::string expected = joined({"IF a", "   * zarvel: off", "   x()", "   * zarvel: on", "ENDIF"});
  for (Dialect dialect : {Dialect::Classic, Dialect::Modern}) {
    Options options;
    options.dialect = dialect;
    EXPECT_EQ(formatted(text, options), expected);
    EXPECT_FALSE(test::driveFile(text, options).state.leftAlone);
  }
}

}  // namespace
}  // namespace zarvel::format
