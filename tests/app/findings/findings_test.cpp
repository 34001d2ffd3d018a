// The finding lines as the modes print them: each core finding through the modes' sink, and the
// verdict's line at the end of a file, read back from standard output.
#include "app/findings/findings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace zarvel::app {
namespace {

using format::Finding;
using format::kRuleMismatch;
using format::kRuleUnbalanced;
using format::kRuleWouldReindent;
using format::StructureKind;

// What the lines of file "name" print on standard output for the core's findings, then for the
// end of the file of that state.
std::string printed(std::string_view name, const std::vector<Finding>& findings,
                    const format::FileState& state = {}) {
  return test::captureStdout([&] {
    FindingLines lines;
    lines.name = name;
    lines.toStandardError = false;
    format::FindingSink sink = findingSink(lines);
    for (const Finding& finding : findings)
      sink.report(sink.context, finding);
    finishFindings(lines, state, format::Dialect::Classic);
  });
}

TEST(Findings, LinesInGnuForm) {
  struct Case {
    Finding finding;
    std::string line;
  };
  const std::vector<Case> cases = {
      {Finding::mismatch(StructureKind::DoWhile, 19, StructureKind::If, 18),
       "m.prg:19: error: ENDDO doesn't match IF in line 18\n"},
      {Finding::mismatch(StructureKind::If, 3, StructureKind::DoWhile, 2),
       "m.prg:3: error: ENDIF, ELSE or ELSEIF doesn't match DO WHILE in line 2\n"},
      {Finding::nothingOpen(StructureKind::If, 7, {}),
       "m.prg:7: error: ENDIF, ELSE or ELSEIF without an open structure\n"},
      {Finding::nothingOpen(StructureKind::DoCase, 1, {}),
       "m.prg:1: error: CASE, OTHERWISE or ENDCASE without an open structure\n"},
      {Finding::notClosed(StructureKind::For, 12), "m.prg:12: error: FOR is not closed\n"},
      {Finding::moreNotClosed(36), "m.prg: error: 36 more structures are not closed\n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(printed("m.prg", {c.finding}), c.line);
}

TEST(Findings, GithubCommandsEscapeAsGithubReadsThem) {
  EXPECT_EQ(githubLine("a,b:c%d.prg", {7, kRuleMismatch, "50% of\r\nit: a, b"}),
            "::error file=a%2Cb%3Ac%25d.prg,line=7::50%25 of%0D%0Ait: a, b\n");
  EXPECT_EQ(githubLine("a.prg", {0, kRuleUnbalanced, "x"}), "::error file=a.prg::x\n");
  EXPECT_EQ(githubLine("a.prg", {0, kRuleWouldReindent, "would be re-indented"}),
            "::warning file=a.prg::would be re-indented\n");
  // UTF-8 characters as they are; a byte of none escaped, the '%' of the text too.
  struct Case {
    std::string name;
    std::string file;
  };
  const std::vector<Case> cases = {
      {"\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80.prg", "\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80.prg"},
      {"\xFF.prg", "%FF.prg"},
      {"%FF.prg", "%25FF.prg"},
      {"a\xC3.prg", "a%C3.prg"},
      {"\xC0\xAF\xE0\x80\xAF\xED\xA0\x80\xF4\x90\x80\x80", "%C0%AF%E0%80%AF%ED%A0%80%F4%90%80%80"},
      {"\xE2\x82", "%E2%82"},
      {"\x80", "%80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(githubLine(c.name, {1, kRuleMismatch, c.name}),
              "::error file=" + c.file + ",line=1::" + c.file + "\n")
        << c.file;
  }
}

TEST(Findings, UnbalancedLineNamesTheCountsThatDiffer) {
  format::FileState state;
  state.stats[format::kIfs] = 1;
  state.stats[format::kEndIfs] = 1;
  state.stats[format::kElses] = 2;
  EXPECT_EQ(printed("<stdin>", {}, state),
            "<stdin>: error: non-balanced control structures (ELSEs 2, IFs 1)\n");
  state.stats[format::kTexts] = 1;
  state.stats[format::kFors] = 2;
  state.stats[format::kNexts] = 3;
  EXPECT_EQ(printed("a", {}, state),
            "a: error: non-balanced control structures (ELSEs 2, IFs 1, TEXTs 1, ENDTEXTs 0, "
            "FORs 2, NEXTs 3)\n");
  state.stats = {};
  EXPECT_EQ(printed("a", {}, state), "") << "counts that balance give no line";
}

// The verdict's line names the counts that no other line explained, and comes whenever the
// verdict says the structures do not balance and nothing else was said.
TEST(Findings, UnbalancedLineNamesWhatNoOtherLineNamed) {
  struct Case {
    std::vector<const char*> lines;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {{"TEXT", "x"}, "a: error: non-balanced control structures (TEXTs 1, ENDTEXTs 0)\n"},
      {{"IF x", "ELSE", "ELSE", "ENDIF", "CASE"},
       "a:5: error: CASE without an open structure\n"
       "a: error: non-balanced control structures (ELSEs 2, IFs 1)\n"},
      {{"IF x"}, "a:1: error: IF is not closed\n"},
      {{"ELSE"}, "a:1: error: ELSE without an open structure\n"},
      {{"ENDI"}, "a:1: error: ENDIF without an open structure\n"},
      {{"IF x", "DO WHILE y", "ENDIF", "ENDDO"},
       "a:3: error: ENDIF, ELSE or ELSEIF doesn't match DO WHILE in line 2\n"
       "a:4: error: ENDDO doesn't match IF in line 1\n"},
      {{"IF x", "ENDIF"}, ""},
  };
  for (const Case& c : cases) {
    std::string said = test::captureStdout([&] {
      format::FileState state;
      format::Options options;
      FindingLines lines;
      lines.name = "a";
      lines.toStandardError = false;
      format::FindingSink sink = findingSink(lines);
      for (const char* line : c.lines)
        format::formatLine(state, options, std::string_view(line), sink);
      format::finishFile(state, sink);
      finishFindings(lines, state, format::Dialect::Classic);
    });
    EXPECT_EQ(said, c.expected) << c.lines.front();
  }
}

}  // namespace
}  // namespace zarvel::app
