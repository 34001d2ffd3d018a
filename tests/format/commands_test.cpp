// The project's own commands through the core: verbatim and block commands from the settings,
// rules learned from the file and from its headers, NAMESPACE containers and HB_INLINE C code.
#include "format/commands.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "format/line.h"
#include "modern/drive.h"

namespace zarvel::format {
namespace {

using Lines = std::vector<std::string>;

std::string joined(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += line + "\r\n";
  return text;
}

BlockCommand block(std::string open, std::string close) {
  return {open, close, itemWords(open), itemWords(close)};
}

// The settings of a project with a menu, a page and a template command.
ProjectCommands project() {
  ProjectCommands commands;
  commands.verbatim = {"TEMPLATE", "BLOCKS"};
  commands.blocks = {block("MENU", "ENDMENU"), block("BEGIN PAGE", "END PAGE")};
  return commands;
}

test::DrivenFile drive(const Lines& lines, const ProjectCommands* commands) {
  Options options;
  options.dialect = Dialect::Modern;
  options.commands = commands;
  return test::driveFile(joined(lines), options);
}

struct Case {
  const char* what;
  Lines input;
  Lines expected;
  Lines findings;
};

void check(const Case& c, const ProjectCommands* commands) {
  test::DrivenFile f = drive(c.input, commands);
  EXPECT_EQ(f.output, joined(c.expected)) << c.what;
  EXPECT_EQ(f.findings, c.findings) << c.what;
  EXPECT_EQ(drive(c.expected, commands).output, f.output) << "second pass: " << c.what;
}

TEST(ProjectCommands, BlockAndVerbatimCommandsOfTheSettings) {
  const Case cases[] = {
      {"a block command of one word and one of two, in any case, closed by a bare END too",
       {"FUNCTION f", "menu oMenu", "MENUITEM 'a'", "BEGIN PAGE p", "x()", "END PAGE", "IF a",
        "END", "Menu m2", "END", "ENDMENU"},
       {"FUNCTION f", "   menu oMenu", "      MENUITEM 'a'", "      BEGIN PAGE p", "         x()",
        "      END PAGE", "      IF a", "      END", "      Menu m2", "      END", "   ENDMENU"},
       {}},
      {"findings name the commands as written in the setting",
       {"FUNCTION f", "MENU o", "IF a", "ENDMENU", "ENDIF", "BEGIN PAGE", "FUNCTION g", "END PAGE"},
       {"FUNCTION f", "   MENU o", "      IF a", "      ENDMENU", "   ENDIF", "   BEGIN PAGE",
        "FUNCTION g", "   END PAGE"},
       {"ENDMENU in line 4 doesn't match IF in line 3",
        "ENDIF, ELSE or ELSEIF in line 5 doesn't match MENU in line 2",
        "BEGIN PAGE in line 6 not closed before line 7", "END PAGE in line 8 closes nothing"}},
      {"a command word as a variable, a call or a longer name is no command",
       {"FUNCTION f", "menu := 1", "MENU( 2 )", "MENUS x", "BEGIN PAGES", "x()"},
       {"FUNCTION f", "   menu := 1", "   MENU( 2 )", "   MENUS x", "   BEGIN PAGES", "   x()"},
       {}},
      {"verbatim commands copy their block up to ENDTEXT or #pragma __endtext",
       {"FUNCTION f", "TEMPLATE PARAMS a", "  <p>IF a</p>", "ENDTEXT", "blocks",
        "\t; if not, ENDDO", "#pragma __endtext", "x()"},
       {"FUNCTION f", "   TEMPLATE PARAMS a", "  <p>IF a</p>", "   ENDTEXT", "   blocks",
        "\t; if not, ENDDO", "#pragma __endtext", "   x()"},
       {}},
  };
  ProjectCommands commands = project();
  for (const Case& c : cases)
    check(c, &commands);
  test::DrivenFile f = drive({"TEMPLATE", "x", "ENDTEXT", "MENU", "ENDMENU"}, &commands);
  EXPECT_EQ(f.state.stats[kTexts], 1);
  EXPECT_EQ(f.state.stats[kEndTexts], 1);
  EXPECT_EQ(f.state.stats[kIfs] + f.state.stats[kEndIfs] + f.state.stats[kDoWhiles], 0);
}

TEST(ProjectCommands, RulesOfTheFileCountFromTheirLineOn) {
  const Case cases[] = {
      {"a one-line IF ... THEN command, matched by its words in order",
       {"FUNCTION f", "IF a THEN b()", "#command IF <c> THEN <s> => IF <c> ; <s> ; END",
        "IF a THEN b()", "if x > 1 then y := 2", "IF c", "x()", "ENDIF"},
       {"FUNCTION f", "   IF a THEN b()", "#command IF <c> THEN <s> => IF <c> ; <s> ; END",
        "      IF a THEN b()", "      if x > 1 then y := 2", "      IF c", "         x()",
        "      ENDIF"},
       {"IF in line 2 not closed at the end"}},
      {"a rule over continuation lines, and four letters of a #command word",
       {"FUNCTION f", "#command UNLESS <c> DOING <s> => ;", "   IF !(<c>) ; <s> ; ENDIF",
        "UNLE a DOIN b()", "x()"},
       {"FUNCTION f", "#command UNLESS <c> DOING <s> => ;", "   IF !(<c>) ; <s> ; ENDIF",
        "   UNLE a DOIN b()", "   x()"},
       {}},
      {"verbatim commands and their closers from rules: x-forms match whole words only",
       {"FUNCTION f", "#xcommand TEMPLATE [<x>] => #pragma __cstream|AP(%s)",
        "#xtranslate ENDTEMPLATE => #pragma __endtext", "#xcommand HTML => TEXT INTO c", "TEMPLATE",
        "  IF <b>", "ENDTEMPLATE", "HTML", " <i>", "ENDTEXT", "TEMP", "x()"},
       {"FUNCTION f", "#xcommand TEMPLATE [<x>] => #pragma __cstream|AP(%s)",
        "#xtranslate ENDTEMPLATE => #pragma __endtext", "#xcommand HTML => TEXT INTO c",
        "   TEMPLATE", "  IF <b>", "   ENDTEMPLATE", "   HTML", " <i>", "   ENDTEXT", "   TEMP",
        "   x()"},
       {}},
      {"rules under #if 0 are not learned; other results do nothing to the layout",
       {"FUNCTION f", "#if 0", "#xcommand PAGE => #pragma __text|x", "#endif",
        "#xcommand PAGE2 => IF .T.", "PAGE", "PAGE2", "x()"},
       {"FUNCTION f", "#if 0", "#xcommand PAGE => #pragma __text|x", "#endif",
        "#xcommand PAGE2 => IF .T.", "   PAGE", "   PAGE2", "   x()"},
       {}},
  };
  for (const Case& c : cases)
    check(c, nullptr);
}

// Headers as the program would give them: by name, with the rules a header of that name holds.
struct Shelf {
  std::map<std::string, std::vector<CommandRule>> headers;
  std::vector<std::string> asked;
};

void shelfRules(void* context, std::string_view name, bool angled, RuleSet& rules) {
  auto& shelf = *static_cast<Shelf*>(context);
  shelf.asked.push_back(std::string(angled ? "<" : "\"") + std::string(name));
  auto found = shelf.headers.find(std::string(name));
  if (found == shelf.headers.end()) return;
  for (const CommandRule& rule : found->second)
    addRule(rules, rule);
}

bool noStructure(std::string_view) {
  return false;
}

TEST(ProjectCommands, RulesOfHeadersCountFromTheIncludeOn) {
  Shelf shelf;
  CommandRule rule;
  ASSERT_TRUE(parseRule("xcommand BLOCKS => #pragma __stream|%s", noStructure, rule));
  shelf.headers["web.ch"] = {rule};
  ProjectCommands commands;
  commands.headers = {shelfRules, &shelf};
  check({"rules from the included header",
         {"FUNCTION f", "BLOCKS", "ENDTEXT", "#include \"web.ch\"", "#include <none.ch>", "BLOCKS",
          "  IF", "ENDTEXT"},
         {"FUNCTION f", "   BLOCKS", "   ENDTEXT", "#include \"web.ch\"", "#include <none.ch>",
          "   BLOCKS", "  IF", "   ENDTEXT"},
         {}},
        &commands);
  EXPECT_EQ(shelf.asked,
            (std::vector<std::string>{"\"web.ch", "<none.ch", "\"web.ch", "<none.ch"}));
}

// The rules in force are bounded in number and in the bytes of their words: the rule that does
// not fit is left out, and so is every rule after it, however small.
TEST(ProjectCommands, RulesInForceAreBounded) {
  auto rule = [](size_t wordLength) {
    CommandRule made;
    made.words = {std::string(wordLength, 'W')};
    return made;
  };
  RuleSet set;
  for (size_t i = 0; i < kRuleCountRoom; ++i)
    ASSERT_TRUE(addRule(set, rule(1)));
  EXPECT_FALSE(set.full);
  EXPECT_FALSE(addRule(set, rule(1)));
  EXPECT_TRUE(set.full);
  EXPECT_EQ(set.rules.size(), kRuleCountRoom);

  RuleSet bytes;
  ASSERT_TRUE(addRule(bytes, rule(kRuleBytesRoom / 2 - 1)));
  ASSERT_TRUE(addRule(bytes, rule(kRuleBytesRoom / 2 - 2)));
  EXPECT_EQ(bytes.bytes, kRuleBytesRoom - 1);
  EXPECT_FALSE(addRule(bytes, rule(1))) << "a word takes its length and one byte";
  EXPECT_TRUE(bytes.full);
  EXPECT_EQ(bytes.rules.size(), 2u);

  RuleSet exact;
  ASSERT_TRUE(addRule(exact, rule(kRuleBytesRoom - 1)));
  EXPECT_FALSE(exact.full) << "the bound itself is room enough";
  EXPECT_FALSE(addRule(exact, rule(0)));
}

// A file whose own rules go beyond the bound: one finding, in the line of the rule that did not
// fit; the rules before it work, those from it on do not.
TEST(ProjectCommands, RulesBeyondTheBoundAreAFinding) {
  Lines lines = {"FUNCTION f"};
  for (size_t i = 0; i < kRuleCountRoom; ++i)
    lines.push_back("#xcommand T" + std::to_string(i) + " => #pragma __text|x");
  lines.insert(lines.end(), {"#xcommand LATE => #pragma __text|x", "#xcommand LATER => TEXT", "T0",
                             "  IF", "ENDTEXT", "LATE", "LATER", "x()"});
  test::DrivenFile f = drive(lines, nullptr);
  std::string tail = "   T0\r\n  IF\r\n   ENDTEXT\r\n   LATE\r\n   LATER\r\n   x()\r\n";
  EXPECT_TRUE(f.output.ends_with(tail)) << f.output.substr(f.output.size() - 60);
  EXPECT_EQ(f.findings, (Lines{"too many rules in line " + std::to_string(kRuleCountRoom + 2)}));
}

TEST(ProjectCommands, RulesAreReadFromTheirText) {
  auto whole = [](std::string_view result) { return result.find("END") != std::string::npos; };
  struct RuleCase {
    const char* text;
    bool learned;
    Lines words;
    bool abbreviates;
    RuleEffect effect;
  };
  const RuleCase cases[] = {
      {"command IF <c> THEN <s> => IF <c> ; <s> ; END",
       true,
       {"IF", "THEN"},
       true,
       RuleEffect::OneLine},
      {"xcommand DEFINE WINDOW <w> [TITLE <t>] AT <r> => x", false, {}, false, RuleEffect::OneLine},
      {"xtranslate  TEMPLATE [PARAMS <p,...>] [ON <x>] => #pragma __text|a",
       true,
       {"TEMPLATE"},
       false,
       RuleEffect::OpensText},
      {"translate ENDT => # pragma __ENDTEXT ", true, {"ENDT"}, true, RuleEffect::ClosesText},
      {"xcommand ENDT2 => #pragma __endtext x", false, {}, false, RuleEffect::OneLine},
      {"xcommand TEXT2 <x> => text into <x>", true, {"TEXT2"}, false, RuleEffect::OpensText},
      {"define X => #pragma __text", false, {}, false, RuleEffect::OneLine},
      {"xcommand <x> := PAGE => #pragma __text", false, {}, false, RuleEffect::OneLine},
      {"xcommand NOARROW #pragma __text", false, {}, false, RuleEffect::OneLine},
  };
  for (const RuleCase& c : cases) {
    CommandRule rule;
    EXPECT_EQ(parseRule(c.text, whole, rule), c.learned) << c.text;
    if (!c.learned) continue;
    EXPECT_EQ(rule.words, c.words) << c.text;
    EXPECT_EQ(rule.abbreviates, c.abbreviates) << c.text;
    EXPECT_EQ(rule.effect, c.effect) << c.text;
  }
}

TEST(ProjectCommands, NamespacesHoldRoutines) {
  const Case cases[] = {
      {"routines inside a namespace start at its body's level and do not close it",
       {"NAMESPACE App", "FUNCTION f", "IF a", "ENDIF", "RETURN 1", "STATIC PROC g", "x()",
        "END NAMESPACE", "FUNCTION h", "RETURN 2"},
       {"NAMESPACE App", "   FUNCTION f", "      IF a", "      ENDIF", "      RETURN 1",
        "   STATIC PROC g", "      x()", "END NAMESPACE", "FUNCTION h", "   RETURN 2"},
       {}},
      {"WITH and DYNAMIC NAMESPACE nested, closed by a bare END; a class inside",
       {"WITH NAMESPACE A", "DYNAMIC NAMESPACE B", "CLASS T", "VAR x", "ENDCLASS",
        "METHOD m() CLASS T", "RETURN Self", "END", "END", "x()"},
       {"WITH NAMESPACE A", "   DYNAMIC NAMESPACE B", "      CLASS T", "         VAR x",
        "      ENDCLASS", "      METHOD m() CLASS T", "         RETURN Self", "   END", "END",
        "x()"},
       {}},
      {"the second compiler's RUNTIME, OPTIONAL and IMPLEMENTS NAMESPACE, closed by END",
       {"RUNTIME NAMESPACE Receipts", "PROCEDURE Header()", "? 1", "RETURN", "END",
        "optional namespace Rounding", "FUNCTION Cents( n )", "RETURN Round( n, 2 )", "END",
        "IMPLEMENTS NAMESPACE Drawer", "NAMESPACE Inner", "PROCEDURE Open()", "RETURN", "END",
        "END", "PROCEDURE Main()", "RUNTIME := 1", "OPTIONAL x", "RETURN"},
       {"RUNTIME NAMESPACE Receipts", "   PROCEDURE Header()", "      ? 1", "      RETURN", "END",
        "optional namespace Rounding", "   FUNCTION Cents( n )", "      RETURN Round( n, 2 )",
        "END", "IMPLEMENTS NAMESPACE Drawer", "   NAMESPACE Inner", "      PROCEDURE Open()",
        "         RETURN", "   END", "END", "PROCEDURE Main()", "   RUNTIME := 1", "   OPTIONAL x",
        "   RETURN"},
       {}},
      {"a structure left open is reported at the next routine, the namespace stays",
       {"NAMESPACE A", "FUNCTION f", "IF a", "FUNCTION g", "END NAMESPACE"},
       {"NAMESPACE A", "   FUNCTION f", "      IF a", "   FUNCTION g", "END NAMESPACE"},
       {"IF in line 3 not closed before line 4"}},
      {"a namespace not closed",
       {"NAMESPACE A", "FUNCTION f", "x()"},
       {"NAMESPACE A", "   FUNCTION f", "      x()"},
       {"NAMESPACE in line 1 not closed at the end"}},
  };
  for (const Case& c : cases)
    check(c, nullptr);
}

TEST(ProjectCommands, InlineCCodeIsCopiedWhole) {
  const Case cases[] = {
      {"C code up to its matching brace; strings, characters and comments passed over",
       {"FUNCTION f", "x := HB_INLINE( a, b ) {", "  int c = '}'; /* } {", " } */",
        "    const char * s = \"}\\\"}\"; // }", "  if( a ) { return b; }", "    }", "IF x",
        "ENDIF"},
       {"FUNCTION f", "   x := HB_INLINE( a, b ) {", "  int c = '}'; /* } {", " } */",
        "    const char * s = \"}\\\"}\"; // }", "  if( a ) { return b; }", "    }", "   IF x",
        "   ENDIF"},
       {}},
      {"on one line",
       {"FUNCTION f", "  y := hb_inline() { return 1; }", "IF a", "ENDIF"},
       {"FUNCTION f", "   y := hb_inline() { return 1; }", "   IF a", "   ENDIF"},
       {}},
      {"the brace on the line after a call that ends its line, or goes on with a semicolon",
       {"FUNCTION f", "IF a", "z := HB_INLINE( n )", " {", "   switch( n )", "   {",
        "      case 1: break;", "   }", " }", "ENDIF", "HB_INLINE( a, b ) ; // C below",
        "{ if( a ) b(); }", "IF b", "ENDIF"},
       {"FUNCTION f", "   IF a", "      z := HB_INLINE( n )", " {", "   switch( n )", "   {",
        "      case 1: break;", "   }", " }", "   ENDIF", "   HB_INLINE( a, b ) ; // C below",
        "{ if( a ) b(); }", "   IF b", "   ENDIF"},
       {}},
      {"a brace after a line that goes on past the call, or after another line, is no C code",
       {"FUNCTION f", "IF a", "z := HB_INLINE() + 1", "{", "x := HB_INLINE()", "", "{", "ENDIF"},
       {"FUNCTION f", "   IF a", "      z := HB_INLINE() + 1", "      {", "      x := HB_INLINE()",
        "", "      {", "   ENDIF"},
       {}},
  };
  for (const Case& c : cases)
    check(c, nullptr);
}

}  // namespace
}  // namespace zarvel::format
