#include "format/chunk_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/line.h"

namespace zarvel::format {
namespace {

// What formatting a file's lines gave: the placing of each line, the findings in order, the
// state at the end.
struct Outcome {
  std::vector<std::string> placing;
  std::vector<std::string> findings;
  FileState state;
};

// The slashes keep neighbouring numbers apart: a prefix of 1 with content at 23 reads 1/23, not
// the same as 12/3.
std::string placingOf(const LineResult& placed) {
  return std::to_string(placed.written) + "/" + std::to_string(placed.prefix) + "/" +
         std::to_string(placed.contentStart) + "/" + std::to_string(placed.verbatim);
}

// The enums go in as numbers. The keyword is copied into the text, so the result keeps no view
// into the finding.
std::string findingOf(const Finding& found) {
  return std::to_string(static_cast<int>(found.kind)) + " " +
         std::to_string(static_cast<int>(found.closer)) + " " + std::to_string(found.line) + " " +
         std::to_string(static_cast<int>(found.opener)) + " " + std::to_string(found.openedAt) +
         " " + std::string(found.keyword);
}

// The context must point to a vector of strings, as the sink in oneByOne passes it; the cast from
// void* can't check that.
void noteFinding(void* context, const Finding& found) {
  static_cast<std::vector<std::string>*>(context)->push_back(findingOf(found));
}

// Each line keeps its newline, and a last line without one stays without: "a\nb" gives "a\n" and
// "b". Empty text gives no lines.
std::vector<std::string> linesOf(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    size_t end = text.find('\n');
    // Without the test for npos, end + 1 would wrap to 0, nothing would be removed and the loop
    // would never end.
    size_t take = end == std::string_view::npos ? text.size() : end + 1;
    lines.emplace_back(text.substr(0, take));
    text.remove_prefix(take);
  }
  return lines;
}

// Neither this nor inRuns calls finishFile, so structures still open after the last line show in
// the state's nesting and not as findings of the file's end.
Outcome oneByOne(const std::vector<std::string>& lines, const Options& options) {
  Outcome out;
  for (const std::string& line : lines) {
    out.placing.push_back(
        placingOf(formatLine(out.state, options, line, {noteFinding, &out.findings})));
  }
  return out;
}

// The lines cut into runs at `cuts` (indices of the first line of each run after the first);
// each run scanned on its own, as if inside a TEXT block when its first scan says so, then
// merged in order and its lines placed from the merged state.
Outcome inRuns(const std::vector<std::string>& lines, const std::vector<size_t>& cuts,
               const Options& options) {
  Outcome out;
  std::vector<size_t> starts = {0};
  starts.insert(starts.end(), cuts.begin(), cuts.end());
  starts.push_back(lines.size());
  for (size_t run = 0; run + 1 < starts.size(); ++run) {
    RunEffect effect;
    beginRun(effect, entryOf(out.state), 1 << 20);
    for (size_t i = starts[run]; i < starts[run + 1]; ++i)
      scanRunLine(effect, options, lines[i]);
    int64_t level = out.state.indentLevel;
    std::vector<RunFinding> found;
    EXPECT_TRUE(mergeRun(out.state, effect, {&found, true, 1 << 20}));
    EXPECT_TRUE(effect.placedAll);
    size_t next = 0;
    for (size_t i = starts[run]; i < starts[run + 1]; ++i) {
      size_t index = i - starts[run];
      for (; next < found.size() && found[next].line == index; ++next)
        out.findings.push_back(findingOf(found[next].finding));
      out.placing.push_back(
          placingOf(placeScanned(level, effect.placed[index], lines[i].size(), options)));
    }
    EXPECT_EQ(next, found.size());
  }
  return out;
}

void expectSameState(const FileState& got, const FileState& expected) {
  EXPECT_EQ(got.lineNumber, expected.lineNumber);
  EXPECT_EQ(got.indentLevel, expected.indentLevel);
  EXPECT_EQ(got.inTextBlock, expected.inTextBlock);
  EXPECT_EQ(got.textByPragma, expected.textByPragma);
  EXPECT_EQ(got.leftAlone, expected.leftAlone);
  EXPECT_EQ(got.mismatchSeen, expected.mismatchSeen);
  EXPECT_EQ(got.stats.value, expected.stats.value);
  EXPECT_EQ(got.nesting.depth, expected.nesting.depth);
  for (size_t d = 1; d <= static_cast<size_t>(kStackRoom); ++d) {
    EXPECT_EQ(got.nesting.entries[d].kind, expected.nesting.entries[d].kind) << d;
    EXPECT_EQ(got.nesting.entries[d].openedAt, expected.nesting.entries[d].openedAt) << d;
  }
}

std::string repeated(std::string_view part, size_t times) {
  std::string text;
  for (size_t i = 0; i < times; ++i)
    text += part;
  return text;
}

struct RunCase {
  const char* name;
  std::string text;
  Options options;
};

Options withMarkers() {
  Options options;
  options.regionMarkers = true;
  return options;
}

const std::vector<RunCase>& runCases() {
  static const std::vector<RunCase> cases = {
      {"structures and their middles",
       "IF a\n DO WHILE b\n  x = 1\n ENDDO\nELSE\n DO CASE\n CASE c\n OTHERWISE\n ENDCASE\n"
       "ENDIF\nFOR i = 1 TO 3\nNEXT\n",
       {}},
      {"mismatches and closers with nothing open",
       "ENDIF\nNEXT\nIF a\nENDDO\nFOR i\nENDCASE\nDO WHILE x\nNEXT\nENDIF\nENDI\n",
       {}},
      {"a TEXT block with keywords in it",
       "IF a\nTEXT\n  IF inside\n  ENDIF\nendt\nENDIF\nTEXT\nENDDO\nENDTEXT\n",
       {}},
      {"blocks opened by text pragmas and by TEXT, ended either way",
       "IF a\n#pragma __text|x\n  IF inside\n  #pragma __endtext\nFOR i\nTEXT\n"
       "#pragma __endtext\n NEXT\nENDTEXT\n# pragma __stream|y\nTEXT\nendt\n#pragma __endtext\n"
       "NEXT\nENDIF\n",
       {}},
      {"deeper than the recorded structures",
       repeated("IF a\n", 70) + "ENDDO\n" + repeated("ENDIF\n", 72) + "NEXT\n",
       {}},
      {"comments removed, one holding */",
       "* one\nIF a\n  * two */\nNOTE three\nENDIF\n",
       {true, true, 3, Dialect::Classic}},
      {"not indented, eight spaces", "IF a\n\t  x\nENDIF\n", {false, false, 8, Dialect::Classic}},
      {"long lines against the longest output line",
       repeated("IF a\n", 20) + std::string(230, 'x') + "\n   " + std::string(260, 'y') + "\n" +
           repeated("ENDIF\n", 20) + "last",
       {}},
      {"regions left alone opened in one run and closed in a later one, around TEXT blocks",
       "IF a\n* zarvel: off\n  IF b\n TEXT\n* zarvel: on\nENDTEXT\n   x\nNOTE ZARVEL: ON\n"
       "   y\nENDIF\n* zarvel: on\n*zarvel:off\nTEXT\n#pragma __text|x\nENDTEXT\n"
       "  #pragma __text|y\n// zarvel: on\n#pragma __endtext\n  z\n",
       withMarkers()},
  };
  return cases;
}

class Runs : public ::testing::TestWithParam<size_t> {};

// Every cut into two runs, and one run per line, give what one line after the other gives.
TEST_P(Runs, GiveWhatOneLineAfterTheOtherGives) {
  const RunCase& c = runCases()[GetParam()];
  SCOPED_TRACE(c.name);
  std::vector<std::string> lines = linesOf(c.text);
  Outcome expected = oneByOne(lines, c.options);
  // For n lines: n - 1 cuts into two runs, then one run per line, then a single run of the whole
  // file.
  std::vector<std::vector<size_t>> cutSets;
  for (size_t cut = 1; cut < lines.size(); ++cut)
    cutSets.push_back({cut});
  std::vector<size_t> everyLine;
  for (size_t cut = 1; cut < lines.size(); ++cut)
    everyLine.push_back(cut);
  cutSets.push_back(everyLine);
  cutSets.push_back({});
  for (const std::vector<size_t>& cuts : cutSets) {
    SCOPED_TRACE(cuts.empty() ? 0 : cuts.front());
    Outcome got = inRuns(lines, cuts, c.options);
    EXPECT_EQ(got.placing, expected.placing);
    EXPECT_EQ(got.findings, expected.findings);
    expectSameState(got.state, expected.state);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, Runs, ::testing::Range<size_t>(0, runCases().size()));

// A run that starts inside a TEXT block it cannot see says so by ending one.
TEST(RunEffect, TellsOfATextBlockEndedThatItDidNotBegin) {
  RunEffect effect;
  beginRun(effect, RunEntry::Code, 16);
  for (const char* line : {"IF a\n", "ENDTEXT\n", "x\n"})
    scanRunLine(effect, {}, std::string_view(line));
  EXPECT_TRUE(effect.endsText);
  beginRun(effect, RunEntry::Code, 16);
  for (const char* line : {"TEXT\n", "ENDTEXT\n"})
    scanRunLine(effect, {}, std::string_view(line));
  EXPECT_FALSE(effect.endsText);
}

// A run that starts inside a region left alone says so by ending one, inside a TEXT block too;
// but only where the options read the markers.
TEST(RunEffect, TellsOfARegionLeftAloneEndedThatItDidNotBegin) {
  struct Case {
    std::vector<const char*> lines;
    bool markers;
    RunEntry likely;
  };
  const Case cases[] = {
      {{"IF a\n", "* zarvel: on\n"}, true, RunEntry::LeftAloneCode},
      {{"ENDTEXT\n", "* zarvel: on\n"}, true, RunEntry::LeftAloneText},
      {{"ENDTEXT\n", "* zarvel: on\n"}, false, RunEntry::Text},
      {{"* zarvel: off\n", "* zarvel: on\n"}, true, RunEntry::Code},
      {{"TEXT\n", "* zarvel: on\n", "ENDTEXT\n"}, true, RunEntry::Code},
      {{"x\n"}, true, RunEntry::Code},
  };
  for (const Case& c : cases) {
    Options options;
    options.regionMarkers = c.markers;
    RunEffect effect;
    beginRun(effect, RunEntry::Code, 16);
    for (const char* line : c.lines)
      scanRunLine(effect, options, std::string_view(line));
    EXPECT_EQ(likelyEntry(effect), c.likely) << c.lines.back();
  }
}

// Where a run begins is known from the state before it, and a run begun there starts in that
// state's TEXT block.
TEST(RunEffect, BeginsWhereTheStateBeforeItStands) {
  FileState state;
  EXPECT_EQ(entryOf(state), RunEntry::Code);
  formatLine(state, {}, std::string_view("TEXT\n"));
  EXPECT_EQ(entryOf(state), RunEntry::Text);
  formatLine(state, {}, std::string_view("ENDTEXT\n"));
  formatLine(state, {}, std::string_view("#pragma __cstream|c\n"));
  EXPECT_EQ(entryOf(state), RunEntry::PragmaText);
  RunEffect effect;
  for (RunEntry entry : {RunEntry::Code, RunEntry::Text, RunEntry::PragmaText}) {
    beginRun(effect, entry, 16);
    EXPECT_EQ(entryOf(effect.state), entry);
    scanRunLine(effect, {}, std::string_view("#pragma __endtext\n"));
    EXPECT_EQ(effect.state.inTextBlock, entry == RunEntry::Text);
  }
  // Inside a region left alone each of them has its own entry.
  state.leftAlone = true;
  EXPECT_EQ(entryOf(state), RunEntry::LeftAlonePragmaText);
  for (RunEntry entry :
       {RunEntry::LeftAloneCode, RunEntry::LeftAloneText, RunEntry::LeftAlonePragmaText}) {
    beginRun(effect, entry, 16);
    EXPECT_EQ(entryOf(effect.state), entry);
    EXPECT_TRUE(effect.state.leftAlone);
  }
}

// Beyond their rooms the placing and the findings are cut short, and the scan and merge say so.
TEST(RunEffect, SaysWhenItsRoomsAreFull) {
  RunEffect effect;
  beginRun(effect, RunEntry::Code, 2);
  for (const char* line : {"IF a\n", "ENDDO\n", "FOR i\n", "ENDIF\n"})
    scanRunLine(effect, {}, std::string_view(line));
  EXPECT_FALSE(effect.placedAll);
  EXPECT_EQ(effect.placed.size(), 2u);
  FileState state;
  std::vector<RunFinding> found;
  EXPECT_FALSE(mergeRun(state, effect, {&found, false, 1}));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].line, 1u);
  EXPECT_EQ(found[0].finding.kind, Finding::Kind::Mismatch);
  FileState again;
  found.clear();
  EXPECT_TRUE(mergeRun(again, effect, {&found, false, 2}));
  EXPECT_EQ(found.size(), 2u);
  expectSameState(again, state);
}

// A run of no lines leaves the state as it was, its lowest and highest level too.
TEST(RunEffect, OfNoLinesChangesNothing) {
  FileState state;
  state.lineNumber = 7;
  state.indentLevel = 2;
  state.stats[kMinIndent] = 1;
  state.stats[kMaxIndent] = 4;
  state.inTextBlock = true;
  RunEffect effect;
  beginRun(effect, RunEntry::Text, 16);
  EXPECT_EQ(effect.state.stats[kMaxIndent], kNoLevel);
  std::vector<RunFinding> found;
  EXPECT_TRUE(mergeRun(state, effect, {&found, true, 16}));
  EXPECT_TRUE(found.empty());
  EXPECT_EQ(state.stats[kMinIndent], 1);
  EXPECT_EQ(state.stats[kMaxIndent], 4);
  EXPECT_EQ(state.lineNumber, 7);
  EXPECT_EQ(state.indentLevel, 2);
  EXPECT_TRUE(state.inTextBlock);
}

}  // namespace
}  // namespace zarvel::format
