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

// Puts CRLF after each line, the last one included, so an expected list must account for the whole
// output byte for byte. An empty string in the list becomes a bare CRLF, and an empty list gives
// an empty text.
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
  // MENU and CONTEXT MENU name the same closer on purpose: ENDMENU has to close whichever of the
  // two is innermost, and the nested menu case below relies on that.
  commands.blocks = {block("MENU", "ENDMENU"), block("BEGIN PAGE", "END PAGE"),
                     block("CONTEXT MENU", "ENDMENU")};
  return commands;
}

// Runs one file through the formatter in the Modern dialect. The options hold only the caller's
// pointer, so the ProjectCommands must live until the call returns. A null pointer means no
// settings and no header source, which leaves the rules written in the file itself.
test::DrivenFile drive(const Lines& lines, const ProjectCommands* commands) {
  Options options;
  options.dialect = Dialect::Modern;
  options.commands = commands;
  return test::driveFile(joined(lines), options);
}

// One layout example. An empty findings list is a demand too: the lists are compared whole and in
// order, so an unexpected finding fails the case.
struct Case {
  const char* what;
  Lines input;
  Lines expected;
  Lines findings;
};

// Checks a case in two passes. The first formats the input and compares text and findings; the
// second formats the expected text and must give the same output, so a layout that shifts when
// formatted again is caught. Findings of the second pass are not compared. A header source is
// therefore asked twice for each include.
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
      {"two openers share ENDMENU; the built-in MENU TO, an assignment, a call and a send open "
       "nothing",
       {"FUNCTION f", "MENU oBar", "CONTEXT MENU oCtx", "MENU TO nChoice", "Menu := x", "Menu( x )",
        "Menu:x", "menu:Add( 1 )", "ENDMENU", "ENDMENU"},
       {"FUNCTION f", "   MENU oBar", "      CONTEXT MENU oCtx", "         MENU TO nChoice",
        "         Menu := x", "         Menu( x )", "         Menu:x", "         menu:Add( 1 )",
        "      ENDMENU", "   ENDMENU"},
       {}},
      {"a shared closer still mismatches another block",
       {"FUNCTION f", "CONTEXT MENU o", "END PAGE"},
       {"FUNCTION f", "   CONTEXT MENU o", "   END PAGE"},
       {"END PAGE in line 3 doesn't match CONTEXT MENU in line 2"}},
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
  // Counts what the commands add to the statistics. TEMPLATE and its ENDTEXT count as one text and
  // one end of text, while MENU and ENDMENU must not show up among the IF, ENDIF or DO WHILE
  // counts although they indent like such blocks.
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
  // No settings are passed, so what these cases recognise beyond the language comes from the
  // directives in their own lines.
  for (const Case& c : cases)
    check(c, nullptr);
}

// Headers as the program would give them: by name, with the rules a header of that name holds.
struct Shelf {
  std::map<std::string, std::vector<CommandRule>> headers;
  // Requests in the order they came, including those for names the shelf does not hold.
  std::vector<std::string> asked;
};

void shelfRules(void* context, std::string_view name, bool angled, RuleSet& rules) {
  auto& shelf = *static_cast<Shelf*>(context);
  shelf.asked.push_back(std::string(angled ? "<" : "\"") + std::string(name));
  // The map compares std::string keys and has no transparent comparator, so the view has to be
  // turned into a string for the search.
  auto found = shelf.headers.find(std::string(name));
  if (found == shelf.headers.end()) return;
  // The rules go in by the header's own order. The result of addRule is ignored here: a rule that
  // no longer fits is marked in the set itself, through its full flag.
  for (const CommandRule& rule : found->second)
    addRule(rules, rule);
}

// The predicate handed to parseRule when no text should count as a structure of the language. It
// answers no to everything, so the rules in these tests are judged without that knowledge.
bool noStructure(std::string_view) {
  return false;
}

// The same BLOCKS and ENDTEXT lines stand before and after the include. Before it BLOCKS is a
// plain statement; after it the rule from web.ch makes it open a text, so the IF line keeps its
// two spaces and opens no block.
TEST(ProjectCommands, RulesOfHeadersCountFromTheIncludeOn) {
  Shelf shelf;
  CommandRule rule;
  // The rule text is given without the leading # of the directive. ASSERT stops the test here, as
  // an unparsed rule on the shelf would make the later failures misleading.
  ASSERT_TRUE(parseRule("xcommand BLOCKS => #pragma __stream|%s", noStructure, rule));
  shelf.headers["web.ch"] = {rule};
  ProjectCommands commands;
  // The commands keep a bare pointer to the shelf, so the shelf has to outlive each run that uses
  // them.
  commands.headers = {shelfRules, &shelf};
  check({"rules from the included header",
         {"FUNCTION f", "BLOCKS", "ENDTEXT", "#include \"web.ch\"", "#include <none.ch>", "BLOCKS",
          "  IF", "ENDTEXT"},
         {"FUNCTION f", "   BLOCKS", "   ENDTEXT", "#include \"web.ch\"", "#include <none.ch>",
          "   BLOCKS", "  IF", "   ENDTEXT"},
         {}},
        &commands);
  // Two includes and two passes in check make four requests. A change to the number of passes
  // there changes this list.
  EXPECT_EQ(shelf.asked,
            (std::vector<std::string>{"\"web.ch", "<none.ch", "\"web.ch", "<none.ch"}));
}

// The rules in force are bounded in number and in the bytes of their words: the rule that does
// not fit is left out, and so is every rule after it, however small.
TEST(ProjectCommands, RulesInForceAreBounded) {
  // Makes a rule of a single word with the given length. It takes wordLength + 1 bytes of the
  // room, which the sums below build on.
  auto rule = [](size_t wordLength) {
    CommandRule made;
    made.words = {std::string(wordLength, 'W')};
    return made;
  };
  RuleSet set;
  // Fills the set to its limit by number. The rules are all alike, so this also shows that equal
  // rules are counted separately and not merged. At two bytes each they must stay within the byte
  // room, or the ASSERT would fail early.
  for (size_t i = 0; i < kRuleCountRoom; ++i)
    ASSERT_TRUE(addRule(set, rule(1)));
  // Reaching the limit does not set the flag; the first refused rule does. That lets a caller tell
  // a set that is exactly used up from one that has lost rules.
  EXPECT_FALSE(set.full);
  EXPECT_FALSE(addRule(set, rule(1)));
  EXPECT_TRUE(set.full);
  EXPECT_EQ(set.rules.size(), kRuleCountRoom);

  RuleSet bytes;
  // The two words take kRuleBytesRoom / 2 and kRuleBytesRoom / 2 - 1 bytes, together one less than
  // the room. The sum checked below comes out only when the room is an even number, because of the
  // integer division.
  ASSERT_TRUE(addRule(bytes, rule(kRuleBytesRoom / 2 - 1)));
  ASSERT_TRUE(addRule(bytes, rule(kRuleBytesRoom / 2 - 2)));
  EXPECT_EQ(bytes.bytes, kRuleBytesRoom - 1);
  // One byte is left and a word of one letter needs two, so the rule is refused. Counting letters
  // alone would have let it in.
  EXPECT_FALSE(addRule(bytes, rule(1))) << "a word takes its length and one byte";
  EXPECT_TRUE(bytes.full);
  EXPECT_EQ(bytes.rules.size(), 2u);

  RuleSet exact;
  // A word of kRuleBytesRoom - 1 letters takes exactly the whole room and is accepted. After it
  // even an empty word is refused, because it still needs its one byte.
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
  // T0 still opens a text, as the IF line with its own two spaces shows. LATE and LATER are plain
  // statements: had either opened a text, the lines after it would have lost their indentation.
  // The tail is 52 bytes long, so the 60 bytes printed on failure cover it.
  std::string tail = "   T0\r\n  IF\r\n   ENDTEXT\r\n   LATE\r\n   LATER\r\n   x()\r\n";
  EXPECT_TRUE(f.output.ends_with(tail)) << f.output.substr(f.output.size() - 60);
  EXPECT_EQ(f.findings, (Lines{"too many rules in line " + std::to_string(kRuleCountRoom + 2)}));
}

// Reads single rules and checks what is kept of them. Words inside optional clauses are left out,
// so DEFINE WINDOW <w> [TITLE <t>] AT <r> gives DEFINE, WINDOW and AT. The command and translate
// forms allow abbreviations, the x-forms do not. A clause without its closing bracket, a pattern
// that starts with a marker and a rule without an arrow are not learned.
TEST(ProjectCommands, RulesAreReadFromTheirText) {
  // Stands in for the real check of the language's structures: any text containing END in capitals
  // passes as a whole structure. This is what makes the IF ... THEN rule, whose result ends in
  // END, a OneLine rule.
  auto whole = [](std::string_view result) { return result.find("END") != std::string::npos; };
  // When learned is false the fields after it are mere fillers and are not compared.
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
      {"xcommand DEFINE WINDOW <w> [TITLE <t>] AT <r> => x",
       true,
       {"DEFINE", "WINDOW", "AT"},
       false,
       RuleEffect::Block},
      {"xtranslate DEFINE WINDOW <w> => x", false, {}, false, RuleEffect::OneLine},
      {"xcommand SET WINDOW <w> TOPMOST => x", false, {}, false, RuleEffect::OneLine},
      {"xcommand ENDIF => x", false, {}, false, RuleEffect::OneLine},
      {"xcommand END WITH => x", false, {}, false, RuleEffect::OneLine},
      {"xcommand MENU [OF <w> => x", false, {}, false, RuleEffect::OneLine},
      {"xtranslate  TEMPLATE [PARAMS <p,...>] [ON <x>] => #pragma __text|a",
       true,
       {"TEMPLATE"},
       false,
       RuleEffect::OpensText},
      {"translate ENDT => # pragma __ENDTEXT ", true, {"ENDT"}, true, RuleEffect::ClosesText},
      {"xcommand ENDT2 => #pragma __endtext x", true, {"ENDT2"}, false, RuleEffect::Block},
      {"xcommand TEXT2 <x> => text into <x>", true, {"TEXT2"}, false, RuleEffect::OpensText},
      {"define X => #pragma __text", false, {}, false, RuleEffect::OneLine},
      {"xcommand <x> := PAGE => #pragma __text", false, {}, false, RuleEffect::OneLine},
      {"xcommand NOARROW #pragma __text", false, {}, false, RuleEffect::OneLine},
  };
  for (const RuleCase& c : cases) {
    CommandRule rule;
    EXPECT_EQ(parseRule(c.text, whole, rule), c.learned) << c.text;
    // Nothing is expected of the contents of a rule that was not learned, so the comparisons stop
    // here.
    if (!c.learned) continue;
    EXPECT_EQ(rule.words, c.words) << c.text;
    EXPECT_EQ(rule.abbreviates, c.abbreviates) << c.text;
    EXPECT_EQ(rule.effect, c.effect) << c.text;
  }
}

// The lead of a #command or #xcommand rule (its words up to the first marker or clause) tells
// what it closes or may open: END W and ENDW close W (no structure of the language), DEFINE ...
// W ..., BEGIN ... W and W alone open W, a qualifier and W only where W alone opens too.
TEST(ProjectCommands, BlockRulesTakeTheirRolesFromTheirLead) {
  // An empty closes or opens means that the rule has no such role. The lead keeps the letter case
  // of the rule text, since findings quote it, while the opened names are compared in capitals.
  struct RoleCase {
    const char* text;
    const char* lead;
    const char* closes;
    Lines opens;
    bool qualified;
  };
  // Runs of blanks and tabs in a lead shrink to one space: "define  main\tmenu" becomes "define
  // main menu" and opens MAIN and MENU. DEFINE WINDOW TEMPLATE likewise opens two names, so that
  // an END for either can match. END PAGE OF closes PAGE alone, the OF being no part of the name.
  const RoleCase cases[] = {
      {"xcommand END WINDOW => x", "END WINDOW", "WINDOW", {}, false},
      {"command ENDMENU => x", "ENDMENU", "MENU", {}, false},
      {"xcommand END PAGE OF <o> => x", "END PAGE OF", "PAGE", {}, false},
      {"xcommand DEFINE WINDOW TEMPLATE [AT <r>] => x",
       "DEFINE WINDOW TEMPLATE",
       "",
       {"WINDOW", "TEMPLATE"},
       false},
      {"xcommand define  main\tmenu [OF <w>] => x",
       "define main menu",
       "",
       {"MAIN", "MENU"},
       false},
      {"xcommand BEGIN PAGE <c> OF <o> => x", "BEGIN PAGE", "", {"PAGE"}, false},
      {"xcommand MENU [OF <w>] [TITLE <t>] => x", "MENU", "", {"MENU"}, false},
      {"xcommand CONTEXT MENU <o> => x", "CONTEXT MENU", "", {"MENU"}, true},
  };
  for (const RoleCase& c : cases) {
    CommandRule rule;
    ASSERT_TRUE(parseRule(c.text, noStructure, rule)) << c.text;
    EXPECT_EQ(rule.effect, RuleEffect::Block) << c.text;
    EXPECT_EQ(rule.lead, c.lead) << c.text;
    EXPECT_EQ(rule.closes, c.closes) << c.text;
    EXPECT_EQ(rule.opens, c.opens) << c.text;
    EXPECT_EQ(rule.qualified, c.qualified) << c.text;
  }
}

// A line fits a block rule only as the preprocessor would match it: literal words and marks in
// their places, one expression a marker, the optional clauses in any order and again, nothing
// left over; a statement that goes on in the next line may stop where the pattern goes on.
TEST(ProjectCommands, LinesFitTheWholePatternOfABlockRule) {
  // goesOn says that the statement continues in the next line, so the text given here is only its
  // beginning.
  struct FitCase {
    const char* rule;
    const char* line;
    bool goesOn;
    bool fits;
  };
  const char* menu = "xcommand MENU [ OF <w> ] [ TITLE <t> ] => x";
  // The marker <main: MAIN, CHILD> takes one of the listed words and nothing else. This is why a
  // window line ending in MODAL does not fit while one ending in MAIN or CHILD does.
  const char* window =
      "xcommand DEFINE WINDOW <w> AT <r>, <c> [ WIDTH <n> ] [ <main: MAIN, CHILD> ] "
      "[ ON INIT <i> ] [ FONT <f,...> ] => x";
  // Continuation works both ways. DEFINE WINDOW w fits when more is to come, because the pattern
  // still needs AT. DEFINE TIMER t with more to come does not fit a pattern that ends after <n>,
  // since nothing could take the rest, but fits once an optional INTERVAL clause or a <*x*> marker
  // follows. MENU OF a b fails because <w> takes one expression and b is left over.
  const FitCase cases[] = {
      {menu, "MENU", false, true},
      {menu, "menu TITLE \"&File\" OF oWnd", false, true},
      {menu, "MENU OF oWnd:oBar TITLE Upper( c ) + \"]\"", false, true},
      {menu, "MENU TO choice", false, false},
      {menu, "MENU( x )", false, false},
      {menu, "MENU OF a b", false, false},
      {menu, "MENU OF", false, false},
      {menu, "MENU OF", true, true},
      {window, "DEFINE WINDOW w AT 0, 0 WIDTH 100 MAIN", false, true},
      {window, "DEFINE WINDOW w AT 0, 0 MAIN WIDTH 100 ON INIT Start( .T., [x] )", false, true},
      {window, "DEFINE WINDOW w AT 0, 0 FONT \"Arial\", 9 CHILD", false, true},
      {window, "DEFINE WINDOW w AT 0, 0 MODAL", false, false},
      {window, "DEFINE WINDOW w AT 0", false, false},
      {window, "DEFINE WINDOW w", false, false},
      {window, "DEFINE WINDOW w", true, true},
      {"xcommand DEFINE TIMER <n> => x", "DEFINE TIMER t", true, false},
      {"xcommand DEFINE TIMER <n>; INTERVAL <i> ; => x", "DEFINE TIMER t INTERVAL 9", false, true},
      {"xcommand DEFINE TIMER <n> [ INTERVAL <i> ] => x", "DEFINE TIMER t", true, true},
      {"xcommand DEFINE TIMER <n> [ INTERVAL <i> ] => x", "DEFINE TIMER t INTERVAL", true, true},
      {"xcommand DEFINE TIMER <n> <*x*> => x", "DEFINE TIMER t", true, true},
      {window, "DEFINE WINDOW w AT -1 * n, a[ 2 ]++ WIDTH { 1, 2 }[ 1 ]", false, true},
      {"xcommand BUTTON <r>, <c> ID <b> => x", "BUTTON 1, 2 ID b", false, true},
      {"xcommand BUTTON <r>, <c> ID <b> => x", "BUTTON 1 ID b", false, false},
      {"xcommand POPUP <*x*> => x", "POPUP whatever ( it is", false, true},
      {"xcommand ITEM <!n!> [ := <v> ] => x", "ITEM n := 3", false, true},
      {"xcommand ITEM <!n!> [ := <v> ] => x", "ITEM 3", false, false},
      {"command DEFINE WINDOW <w> => x", "DEFI WIND w", false, true},
  };
  for (const FitCase& c : cases) {
    CommandRule rule;
    ASSERT_TRUE(parseRule(c.rule, noStructure, rule)) << c.rule;
    // The bounds passed below are offsets into this view; 0 to its size offers the whole line to
    // the pattern.
    std::string_view line = c.line;
    EXPECT_EQ(fitsPattern(rule, line, 0, line.size(), c.goesOn), c.fits) << c.line;
  }
}

// Header rules for a GUI library: windows, menus, popups and pages, with a timer and a SET
// that open nothing.
Shelf guiShelf() {
  const char* rules[] = {
      "xcommand DEFINE WINDOW <w> [ AT <r>, <c> ] [ TITLE <t> ] [ <m: MAIN> ] => _Win( <w> )",
      "xcommand DEFINE WINDOW TEMPLATE [ AT <r>, <c> ] => _Win()",
      "xcommand END WINDOW => _EndWin()",
      "xcommand DEFINE MAIN MENU [ OF <w> ] => _Menu()",
      "xcommand DEFINE CONTEXT MENU [ OF <w> ] => _Menu()",
      "xcommand DEFINE MAINMENU [ OF <w> ] => _Menu()",
      "xcommand END MENU => _EndMenu()",
      "xcommand DEFINE POPUP <c> [ NAME <n> ] => _Popup( <c> )",
      "xcommand END POPUP => _EndPopup()",
      "xcommand MENUITEM <c> [ ACTION <a> ] => _Item( <c> )",
      "xcommand DEFINE TIMER <t> [ INTERVAL <i> ] => _Timer( <t> )",
      "xcommand SET WINDOW <w> TOPMOST => _Top( <w> )",
      "xcommand ACTIVATE WINDOW <w,...> => _Activate( <w> )",
      "xcommand MENU [ OF <w> ] [ TITLE <t> ] => _Begin()",
      "xcommand CONTEXT MENU <o> => _Context()",
      "command ENDMENU => _End()",
      "xcommand BEGIN PAGE <c> OF <o> => _Page( <c> )",
      "xcommand END PAGE OF <o> => _EndPage( <o> )",
      "xcommand DEFINE BUTTON <n> => _Button( <n> )",
      "xcommand END BUTTON => _EndButton()",
  };
  Shelf shelf;
  for (const char* text : rules) {
    CommandRule rule;
    // A text that parseRule does not learn is passed over silently. The list also holds commands
    // that open and close nothing, such as SET WINDOW ... TOPMOST, so a refusal is no failure
    // here.
    if (parseRule(text, noStructure, rule)) shelf.headers["gui.ch"].push_back(rule);
  }
  // A toolbar's one-line BUTTON, from another header than END BUTTON.
  CommandRule button;
  // EXPECT is used because ASSERT leaves the function with a plain return, which does not compile
  // in one that returns a Shelf.
  EXPECT_TRUE(
      parseRule("xcommand BUTTON <n> [ CAPTION <c> ] => _Tool( <n> )", noStructure, button));
  // Gives this rule another origin than the rules above, which keep the default. Both kinds arrive
  // through the same gui.ch, so the origin alone keeps END BUTTON from making BUTTON an opener;
  // DEFINE BUTTON shares the closer's origin and does open a block.
  button.origin = 7;
  shelf.headers["gui.ch"].push_back(button);
  return shelf;
}

TEST(ProjectCommands, BlockCommandsAreLearnedFromTheHeaders) {
  const Case cases[] = {
      {"a window holding a main menu with a popup; a timer and a SET are one statement each",
       {"#include \"gui.ch\"", "FUNCTION f", "DEFINE WINDOW w ;", "AT 0, 0 TITLE 'x' MAIN",
        "DEFINE MAIN MENU", "DEFINE POPUP '&File'", "MENUITEM 'Open' ACTION Open()", "END POPUP",
        "END MENU", "DEFINE TIMER t INTERVAL 9", "SET WINDOW w TOPMOST", "END WINDOW",
        "ACTIVATE WINDOW w", "RETURN 1"},
       {"#include \"gui.ch\"", "FUNCTION f", "   DEFINE WINDOW w ;", "   AT 0, 0 TITLE 'x' MAIN",
        "      DEFINE MAIN MENU", "         DEFINE POPUP '&File'",
        "            MENUITEM 'Open' ACTION Open()", "         END POPUP", "      END MENU",
        "      DEFINE TIMER t INTERVAL 9", "      SET WINDOW w TOPMOST", "   END WINDOW",
        "   ACTIVATE WINDOW w", "   RETURN 1"},
       {}},
      {"several openers share a closer; MENU TO and a call of MENU open nothing; a bare END",
       {"#include \"gui.ch\"", "FUNCTION f", "define window template", "DEFINE CONTEXT MENU",
        "END MENU", "DEFINE MAINMENU", "END MENU", "end window", "MENU OF oWnd",
        "CONTEXT MENU oCtx", "ENDM", "MENU TO nChoice", "Menu( x )", "ENDMENU",
        "BEGIN PAGE 'a' OF oTab", "x()", "END", "RETURN 1"},
       {"#include \"gui.ch\"", "FUNCTION f", "   define window template",
        "      DEFINE CONTEXT MENU", "      END MENU", "      DEFINE MAINMENU", "      END MENU",
        "   end window", "   MENU OF oWnd", "      CONTEXT MENU oCtx", "      ENDM",
        "      MENU TO nChoice", "      Menu( x )", "   ENDMENU", "   BEGIN PAGE 'a' OF oTab",
        "      x()", "   END", "   RETURN 1"},
       {}},
      {"findings name the commands as their rules write them; a closer none of whose openers "
       "is open is one statement",
       {"#include \"gui.ch\"", "FUNCTION f", "DEFINE WINDOW w", "DEFINE POPUP 'a'", "END MENU",
        "END WINDOW", "END POPUP", "END PAGE OF oTab", "DEFINE MAIN MENU", "FUNCTION g",
        "RETURN 1"},
       {"#include \"gui.ch\"", "FUNCTION f", "   DEFINE WINDOW w", "      DEFINE POPUP 'a'",
        "         END MENU", "      END WINDOW", "      END POPUP", "      END PAGE OF oTab",
        "      DEFINE MAIN MENU", "FUNCTION g", "   RETURN 1"},
       {"END WINDOW in line 6 doesn't match DEFINE POPUP in line 4",
        "DEFINE MAIN MENU in line 9 not closed before line 10",
        "DEFINE WINDOW in line 3 not closed before line 10"}},
      {"an opener counts with the closer of its own header only",
       {"#include \"gui.ch\"", "FUNCTION f", "DEFINE BUTTON b", "BUTTON t CAPTION 'x'",
        "END BUTTON", "RETURN 1"},
       {"#include \"gui.ch\"", "FUNCTION f", "   DEFINE BUTTON b", "      BUTTON t CAPTION 'x'",
        "   END BUTTON", "   RETURN 1"},
       {}},
      {"before the header is included, the words are no commands",
       {"FUNCTION f", "DEFINE WINDOW w", "x()", "END WINDOW", "#include \"gui.ch\"", "RETURN 1"},
       {"FUNCTION f", "   DEFINE WINDOW w", "   x()", "   END WINDOW", "#include \"gui.ch\"",
        "   RETURN 1"},
       {}},
  };
  // Must stay alive through the loop, as the commands point to it. The rules take effect in each
  // case from its #include line, which is why the last case can use DEFINE WINDOW before it as a
  // plain statement.
  Shelf shelf = guiShelf();
  ProjectCommands commands;
  commands.headers = {shelfRules, &shelf};
  for (const Case& c : cases)
    check(c, &commands);
}

// A routine is not a block that END closes: in the nested case the METHOD is still current when
// the two bare ENDs come, yet they close B and then A. A new routine falls back to the level of
// the namespace body and not to column zero. The word before NAMESPACE matters only together with
// it, so RUNTIME := 1 and OPTIONAL x remain statements.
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

// The line holding the call is indented like other code, while the C lines after it keep their own
// spacing up to the matching brace. In the string "}\"}" the escaped quote must not end the
// string, or the brace behind it would be counted. The IF after each block shows that normal
// layout resumes. An empty line between call and brace breaks the link, and the brace is then
// indented as an ordinary line.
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
