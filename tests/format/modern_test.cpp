// The modern dialect through the core: layout per construct, findings with both line numbers,
// the verdict and the counters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/line.h"
#include "format/modern_scan.h"
#include "modern/drive.h"

namespace zarvel::format {
namespace {

using Lines = std::vector<std::string>;

// Changes nothing but the dialect, so the layout is the default house style, and a test sets just
// what it is about.
Options modern() {
  Options options;
  options.dialect = Dialect::Modern;
  return options;
}

// The last line gets its newline too, so the texts made here never end in an unfinished line.
std::string joined(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines)
    text += line + "\n";
  return text;
}

// The output of the lines (each given without its newline), line ends as LF.
std::string formatted(const Lines& lines, const Options& options = modern()) {
  // The whole text goes through the driver at once, since the place of a line can depend on later
  // lines: comment lines wait for the code after them. The driver writes CR LF, and the carriage
  // returns are dropped so that the result can be compared with joined lines.
  std::string out = test::driveFile(joined(lines), options).output;
  std::string plain;
  for (char c : out) {
    if (c != '\r') plain += c;
  }
  return plain;
}

struct LayoutCase {
  const char* what;
  Lines input;
  Lines expected;
  // A case that gives no layout gets the defaults, which a table of plain input and output relies
  // on.
  Layout layout{};  ///< the house style; the defaults unless given
};

// The labels have to be chosen, while directives stay where they are written unless the second
// argument says otherwise.
Layout with(CaseLabels labels, Directives directives = Directives::Keep) {
  Layout layout;
  layout.caseLabels = labels;
  layout.directives = directives;
  return layout;
}

// A case is formatted as a file of its own, from a fresh state. Its expected lines therefore show
// both where a construct puts its own lines and what level it leaves behind, which is why many
// inputs have a statement or a closer after the construct.
TEST(Modern, LayoutOfEachConstruct) {
  // By default CASE stands at the column of its DO CASE and directives keep theirs. Continuation
  // lines move as far as their first line: "x := { 1, ;" goes from column 0 to 3, so "2 }" goes
  // from 7 to 10; with a tab read as eight columns, IF goes from 8 to 3 and the line after it from
  // 11 to 6. A line with several statements is placed by its first, and the next line by the sum:
  // "IF a ; b() ; ENDIF" opens and closes, so x() stays at column 0. After #endif the IF of the
  // first branch is the one still open.
  const LayoutCase cases[] = {
      {"END followed by a word that names no structure is a library's command, not a closer",
       {"PROCEDURE Main()", "IF lShow", "DEFINE WINDOW w", "END WINDOW", "x()", "ENDIF"},
       {"PROCEDURE Main()", "   IF lShow", "      DEFINE WINDOW w", "      END WINDOW", "      x()",
        "   ENDIF"}},
      {"END DO closes a loop",
       {"FUNCTION f", "DO WHILE a", "b()", "END DO", "RETURN 1"},
       {"FUNCTION f", "   DO WHILE a", "      b()", "   END DO", "   RETURN 1"}},
      {"a METHOD, ACCESS or ASSIGN that names its class ends a declaration without ENDCLASS",
       {"CLASS Customer INHERIT DataServer", "EXPORT cName", "METHOD Init( c ) CLASS Customer",
        "SUPER:Init()", "RETURN SELF", "ACCESS Name CLASS Customer", "RETURN SELF:cName"},
       {"CLASS Customer INHERIT DataServer", "   EXPORT cName", "METHOD Init( c ) CLASS Customer",
        "   SUPER:Init()", "   RETURN SELF", "ACCESS Name CLASS Customer", "   RETURN SELF:cName"}},
      {"routine bodies one level in, routine lines at column 0",
       {"  FUNCTION Main()", "LOCAL x", "  STATIC PROC Helper", "x := 1", "stat func Other()",
        "RETURN 1", "INIT PROCEDURE Start", "QUIT"},
       {"FUNCTION Main()", "   LOCAL x", "STATIC PROC Helper", "   x := 1", "stat func Other()",
        "   RETURN 1", "INIT PROCEDURE Start", "   QUIT"}},
      {"file-level statics stay at column 0 before the first routine",
       {"   STATIC s_n := 0", "FUNCTION f", "RETURN s_n"},
       {"STATIC s_n := 0", "FUNCTION f", "   RETURN s_n"}},
      {"SWITCH like DO CASE, END SWITCH and ENDSWITCH",
       {"SWITCH n", "CASE 1", "x()", "EXIT", "OTHERWISE", "y()", "END SWITCH", "switch c",
        "case 'a'", "endswitch"},
       {"SWITCH n", "CASE 1", "   x()", "   EXIT", "OTHERWISE", "   y()", "END SWITCH", "switch c",
        "case 'a'", "endswitch"}},
      {"SWITCH with its labels indented",
       {"SWITCH n", "CASE 1", "x()", "EXIT", "OTHERWISE", "y()", "END SWITCH", "switch c",
        "case 'a'", "endswitch"},
       {"SWITCH n", "   CASE 1", "      x()", "      EXIT", "   OTHERWISE", "      y()",
        "END SWITCH", "switch c", "   case 'a'", "endswitch"},
       with(CaseLabels::Indented)},
      {"DEFAULT alone is a branch of SWITCH; DEFAULT x TO y a command",
       {"SWITCH n", "CASE 1", "DEFAULT", "DEFAULT x TO 1", "END"},
       {"SWITCH n", "CASE 1", "DEFAULT", "   DEFAULT x TO 1", "END"}},
      {"WHILE, ENDWHILE, DO WHIL, ENDD, FOR EACH, ENDFOR",
       {"WHILE a", "DO WHIL b", "FOR EACH x IN y", "FOR i := 1 TO 3", "ENDFOR", "NEXT", "ENDD",
        "ENDWHILE"},
       {"WHILE a", "   DO WHIL b", "      FOR EACH x IN y", "         FOR i := 1 TO 3",
        "         ENDFOR", "      NEXT", "   ENDD", "ENDWHILE"}},
      {"BEGIN SEQUENCE with RECOVER USING and ALWAYS",
       {"BEGIN SEQUENCE", "a()", "RECOVER USING e", "b()", "ALWAYS", "c()", "END SEQUENCE",
        "BEGIN SEQUENCE WITH {|e| Break(e)}", "ENDSEQUENCE"},
       {"BEGIN SEQUENCE", "   a()", "RECOVER USING e", "   b()", "ALWAYS", "   c()", "END SEQUENCE",
        "BEGIN SEQUENCE WITH {|e| Break(e)}", "ENDSEQUENCE"}},
      {"TRY, CATCH, FINALLY, END; WITH OBJECT",
       {"TRY", "a()", "CATCH e", "WITH OBJECT e", ":Show()", "END WITH", "FINALLY", "c()", "END"},
       {"TRY", "   a()", "CATCH e", "   WITH OBJECT e", "      :Show()", "   END WITH", "FINALLY",
        "   c()", "END"}},
      {"END OBJECT closes WITH OBJECT; END SEQUENCE and ENDSEQUENCE a TRY",
       {"TRY", "WITH OBJECT e", ":Show()", "END OBJECT", "CATCH", "b()", "END SEQUENCE", "TRY",
        "c()", "ENDSEQUENCE", "x()"},
       {"TRY", "   WITH OBJECT e", "      :Show()", "   END OBJECT", "CATCH", "   b()",
        "END SEQUENCE", "TRY", "   c()", "ENDSEQUENCE", "x()"}},
      {"a class body one level in; METHOD lines there declare, after ENDCLASS they start",
       {"CLASS TFoo FROM TBar", "DATA x INIT 0", "CLASS VAR n", "METHOD New() CONSTRUCTOR",
        "HIDDEN:", "METHOD Hide()", "ENDCLASS", "METHOD New() CLASS TFoo", "::x := 1",
        "RETURN Self", "CREATE CLASS TBaz", "VAR y", "END CLASS"},
       {"CLASS TFoo FROM TBar", "   DATA x INIT 0", "   CLASS VAR n", "   METHOD New() CONSTRUCTOR",
        "   HIDDEN:", "   METHOD Hide()", "ENDCLASS", "METHOD New() CLASS TFoo", "   ::x := 1",
        "   RETURN Self", "CREATE CLASS TBaz", "   VAR y", "END CLASS"}},
      {"classic abbreviations and a bare END closing whatever is innermost",
       {"IF a", "DO CASE", "CASE b", "c()", "OTHE", "d()", "ENDC", "WHILE e", "END", "ENDI"},
       {"IF a", "   DO CASE", "      CASE b", "         c()", "      OTHE", "         d()",
        "   ENDC", "   WHILE e", "   END", "ENDI"},
       with(CaseLabels::Indented)},
      {"DO CASE with its labels aligned",
       {"IF a", "DO CASE", "CASE b", "c()", "OTHE", "d()", "ENDC", "WHILE e", "END", "ENDI"},
       {"IF a", "   DO CASE", "   CASE b", "      c()", "   OTHE", "      d()", "   ENDC",
        "   WHILE e", "   END", "ENDI"}},
      {"several statements on a line: placed by the first, the next line by the net result",
       {"IF a ; b() ; ENDIF", "x()", "IF c ; d()", "ELSE ; e()", "ENDIF ; ENDIF"},
       {"IF a ; b() ; ENDIF", "x()", "IF c ; d()", "ELSE ; e()", "ENDIF ; ENDIF"}},
      {"continuation lines move with their first line, tabs kept in line",
       {"FUNCTION f", "x := { 1, ;", "       2 }", "\tIF a .AND. ;", "\t   b", "\ty()", "ENDIF",
        "      z := a + ; // more", " b"},
       {"FUNCTION f", "   x := { 1, ;", "          2 }", "   IF a .AND. ;", "      b", "      y()",
        "   ENDIF", "   z := a + ; // more", "b"}},
      {"semicolons in strings and comments do not continue; a continuation goes on by its own",
       {"IF a", "x := \"a;\"", "y := 'b;'", "z := [c;]", "w := 1 // d;", "v := 1 && e;",
        "u := e\"\\\";\"", "ENDIF"},
       {"IF a", "   x := \"a;\"", "   y := 'b;'", "   z := [c;]", "   w := 1 // d;",
        "   v := 1 && e;", "   u := e\"\\\";\"", "ENDIF"}},
      {"preprocessor lines at column 0, their continuations not recognised",
       {"FUNCTION f", "  #include \"x.ch\"", "   #xcommand DEF <v> TO <x> => ;",
        "            IF <v> == NIL ; <v> := <x> ; END", "IF a", "ENDIF"},
       {"FUNCTION f", "#include \"x.ch\"", "#xcommand DEF <v> TO <x> => ;",
        "         IF <v> == NIL ; <v> := <x> ; END", "   IF a", "   ENDIF"},
       with(CaseLabels::Aligned, Directives::Column0)},
      {"preprocessor lines as written, with their continuations",
       {"FUNCTION f", "  #include \"x.ch\"", "   #xcommand DEF <v> TO <x> => ;",
        "            IF <v> == NIL ; <v> := <x> ; END", "IF a", "ENDIF"},
       {"FUNCTION f", "  #include \"x.ch\"", "   #xcommand DEF <v> TO <x> => ;",
        "            IF <v> == NIL ; <v> := <x> ; END", "   IF a", "   ENDIF"}},
      {"preprocessor lines at the code's level",
       {"FUNCTION f", "IF a", "#ifdef X", "  #define Y ;", "    2", "#endif", "ENDIF"},
       {"FUNCTION f", "   IF a", "      #ifdef X", "      #define Y ;", "        2", "      #endif",
        "   ENDIF"},
       with(CaseLabels::Aligned, Directives::Code)},
      {"block comments copied whole, also the line that closes them",
       {"IF a", "  /* one", " IF x", "   two */", "  IF b /* three", "ENDIF", "*/", "ENDIF",
        "/* four */", "ENDIF"},
       {"IF a", "  /* one", " IF x", "   two */", "   IF b /* three", "ENDIF", "*/", "   ENDIF",
        "/* four */", "ENDIF"}},
      {"embedded C and TEXT INTO copied whole",
       {"FUNCTION f", "TEXT INTO c", "  IF x", "ENDTEXT", "RETURN c", "#pragma BEGINDUMP",
        "  int f( void ) {", "    return 1; }", "  #pragma ENDDUMP", "x()"},
       {"FUNCTION f", "   TEXT INTO c", "  IF x", "   ENDTEXT", "   RETURN c", "#pragma BEGINDUMP",
        "  int f( void ) {", "    return 1; }", "#pragma ENDDUMP", "   x()"}},
      {"each branch of #if from the state at #if; after #endif the first branch's",
       {"FUNCTION f", "#ifdef A", "IF a", "#elif B", "IF b", "#else", "WHILE c", "#endif", "x()",
        "ENDIF"},
       {"FUNCTION f", "#ifdef A", "   IF a", "#elif B", "   IF b", "#else", "   WHILE c", "#endif",
        "      x()", "   ENDIF"}},
      {"names that are not keywords here: variables, calls, the inline IF",
       {"IF( a, b(), c() )", "next := 1", "end++", "text := \"\"", "case[1] := 2", "Default( x )",
        "IF ++n > 1", "ENDIF", "DO Report WITH a"},
       {"IF( a, b(), c() )", "next := 1", "end++", "text := \"\"", "case[1] := 2", "Default( x )",
        "IF ++n > 1", "ENDIF", "DO Report WITH a"}},
      {"blank lines come out empty; comment lines at the level",
       {"FUNCTION f", "   ", "", "\t* note", "// note", "&& note", "NOTE note", "x()"},
       {"FUNCTION f", "", "", "   * note", "   // note", "   && note", "   NOTE note", "   x()"}},
      {"comment lines after the last routine stand at the routine's column",
       {"FUNCTION f", "   ", "", "\t* note", "// note", "&& note", "NOTE note"},
       {"FUNCTION f", "", "", "* note", "// note", "&& note", "NOTE note"}},
  };
  for (const LayoutCase& c : cases) {
    Options options = modern();
    options.layout = c.layout;
    EXPECT_EQ(formatted(c.input, options), joined(c.expected)) << c.what;
  }
}

TEST(Modern, ContinuationsNeverGoBelowColumnZeroNorPast255) {
  // The first line moves from column 6 to 0, six to the left. The same move would take "b" from 2
  // to -4, so it stops at column 0.
  EXPECT_EQ(formatted({"      x := a + ;", "  b"}), joined({"x := a + ;", "b"}));
  std::string tail(252, 'b');
  // The tail should move three to the right with its first line, but 252 characters, the newline
  // and three blanks come to 256. The prefix is cut to 254 - 253 = 1.
  EXPECT_EQ(formatted({"FUNCTION f", "x := ;", tail}),
            joined({"FUNCTION f", "   x := ;", " " + tail}));
  // Here the same tail already has three blanks. It can't move on to six, yet it keeps its three
  // and isn't pulled back to one.
  EXPECT_EQ(formatted({"FUNCTION f", "x := ;", "   " + tail}),
            joined({"FUNCTION f", "   x := ;", "   " + tail}));
}

// Multi-line code blocks: their lines keep their offset from the opening line and move with
// it; a body at or left of it goes a level in; structures inside count from the first
// statement of the body.
TEST(Modern, CodeBlocksKeepTheirOffsetFromTheOpeningLine) {
  Layout tabs;
  tabs.indentStyle = IndentStyle::Tab;
  // The opening line sets the move. In the first case it goes from column 0 to 3, so the body
  // written at 3 goes to 6 and the } from 0 to 3. "? x" is written at the column of its IF but
  // belongs one level deeper, and so it goes to 9. A body that starts at or left of the opening
  // line has no offset worth keeping: with the opening line at 3 and x() at 0, x() is put at 6,
  // and the } goes to the opening line's column wherever it was written.
  const LayoutCase cases[] = {
      {"the body one level in, its } at the opening line's column, both moving with it",
       {"FUNCTION f", "b := {|x|", "   IF x", "   ? x", "   ENDIF", "   RETURN x", "}"},
       {"FUNCTION f", "   b := {|x|", "      IF x", "         ? x", "      ENDIF", "      RETURN x",
        "   }"}},
      {"a body under the {| and a } under the body keep their columns",
       {"FUNCTION f", "   AEval( a, {|x|", "                foo( x )", "                } )"},
       {"FUNCTION f", "   AEval( a, {|x|", "                foo( x )", "                } )"}},
      {"a body at or left of the opening line goes a level in, its } to that line's column",
       {"FUNCTION f", "   b := {||", "x()", "   // note", "      }"},
       {"FUNCTION f", "   b := {||", "      x()", "      // note", "   }"}},
      {"an empty block; a } left of the opening line goes to its column",
       {"FUNCTION f", "   b := {|| /* none */", "}", "   c := {||", "      }"},
       {"FUNCTION f", "   b := {|| /* none */", "   }", "   c := {||", "      }"}},
      {"a block opened by a continuation line; the statement goes on after its }",
       {"FUNCTION f", "x := Run( a, ;", "      {|n|", "         y()", "      }, ;", "      z )",
        "w()"},
       {"FUNCTION f", "   x := Run( a, ;", "         {|n|", "            y()", "         }, ;",
        "         z )", "   w()"}},
      {"nested blocks, and a } that opens the next block",
       {"FUNCTION f", "Two( {||", "   One( {|y|", "      ? y", "   } )", "}, {||", "   x()", "} )"},
       {"FUNCTION f", "   Two( {||", "      One( {|y|", "         ? y", "      } )", "   }, {||",
        "      x()", "   } )"}},
      {"a block continued with ; is continuation lines; a { in a string or comment opens none",
       {"FUNCTION f", "  b := {|x| ;", "        x + 1 }", "  c := \"{|x|\"", "  d := 1 // {||",
        "  e()"},
       {"FUNCTION f", "   b := {|x| ;", "         x + 1 }", "   c := \"{|x|\"", "   d := 1 // {||",
        "   e()"}},
      {"a RETURN inside a block is not the routine's",
       {"FUNCTION f", "b := {||", "   RETURN 1", "}", "RETURN b"},
       {"FUNCTION f", "   b := {||", "      RETURN 1", "   }", "RETURN b"},
       [] {
         // The lambda is called on the spot, because the table needs a finished Layout as its
         // value. With a flush RETURN, the one inside the block must stay in the block's body, and
         // the one after the } goes to column 0.
         Layout flush;
         flush.routineReturn = RoutineReturn::Flush;
         return flush;
       }()},
      {"with tabs a level is a tab, from the body's first statement",
       {"FUNCTION f", "\tb := {||", "\t\tIF a", "\t\tx()", "\t\tENDIF", "\t}"},
       {"FUNCTION f", "\tb := {||", "\t\tIF a", "\t\t\tx()", "\t\tENDIF", "\t}"},
       tabs},
      {"a routine inside a block ends it",
       {"FUNCTION f", "b := {||", "x()", "FUNCTION g", "y()"},
       {"FUNCTION f", "   b := {||", "      x()", "FUNCTION g", "   y()"}},
  };
  for (const LayoutCase& c : cases) {
    Options options = modern();
    options.layout = c.layout;
    std::string once = formatted(c.input, options);
    EXPECT_EQ(once, joined(c.expected)) << c.what;
    // The expected text is itself fed in and must come out unchanged, so a block that is already
    // in shape doesn't wander further to the right with each run.
    EXPECT_EQ(formatted(c.expected, options), once) << c.what;
  }
  // A body line too long for its place goes no further than 255 characters allow.
  std::string tail(250, 'b');
  // The body is written six right of the opening line, which moves to 3, so its place would be 9.
  // With 250 characters and a newline that makes 260, so the prefix is cut to 254 - 251 = 3. The }
  // after it is placed as usual.
  EXPECT_EQ(formatted({"FUNCTION f", "b := {||", "      " + tail, "}"}),
            joined({"FUNCTION f", "   b := {||", "   " + tail, "   }"}));
}

// Structures inside a block close inside it: a closer there closes nothing outside, and its }
// reports what is left open.
TEST(Modern, StructuresInsideABlockCloseInsideIt) {
  test::DrivenFile f = test::driveFile(
      joined({"FUNCTION f", "IF a", "b := {||", "WHILE c", "}", "ENDIF", "d := {||", "ENDIF", "}"}),
      modern());
  EXPECT_EQ(f.findings, (Lines{"DO WHILE in line 4 not closed before line 5",
                               "ENDIF, ELSE or ELSEIF in line 8 closes nothing"}));
  EXPECT_EQ(f.output,
            "FUNCTION f\r\n   IF a\r\n      b := {||\r\n         WHILE c\r\n      }\r\n"
            "   ENDIF\r\n   d := {||\r\n      ENDIF\r\n   }\r\n");
}

TEST(Modern, IndentingOffRemovesLeadingBlanksOnly) {
  Options options = modern();
  // Even without indenting, a continuation moves with its first line and isn't stripped: IF goes
  // from 2 to 0, so "b" goes from 5 to 3.
  options.indentOutput = false;
  EXPECT_EQ(formatted({"FUNCTION f", "  IF a .AND. ;", "     b", "  ENDIF"}, options),
            joined({"FUNCTION f", "IF a .AND. ;", "   b", "ENDIF"}));
}

TEST(Modern, RemovedCommentsAreTheCommentLines) {
  Options options = modern();
  options.removeComments = true;
  test::DrivenFile f =
      test::driveFile(joined({"* a", "// b", "/* c */", "x := 1 // d", "&& e"}), options);
  EXPECT_EQ(f.output, "/* c */\r\nx := 1 // d\r\n");
  EXPECT_EQ(f.state.stats[kDeleted], 3);
}

// The two flags are independent. A mismatch pairs a closer with the wrong opener, which can leave
// the file balanced, and a structure left open makes it unbalanced without any mismatch.
struct FindingCase {
  Lines input;
  Lines findings;
  bool unbalanced;
  bool mismatched;
};

TEST(Modern, FindingsNameBothLines) {
  const FindingCase cases[] = {
      {{"FUNCTION f", "IF a", "WHILE b", "ENDIF", "ENDDO"},
       {"ENDIF, ELSE or ELSEIF in line 4 doesn't match DO WHILE in line 3",
        "ENDDO in line 5 doesn't match IF in line 2"},
       false,
       true},
      {{"SWITCH a", "CASE 1", "ENDCASE"},
       {"CASE, OTHERWISE or ENDCASE in line 3 doesn't match SWITCH in line 2"},
       false,
       true},
      {{"BEGIN SEQUENCE", "CATCH"},
       {"CATCH, FINALLY or ENDTRY in line 2 doesn't match BEGIN SEQUENCE in line 1",
        "TRY in line 2 not closed at the end"},
       true,
       true},
      {{"WITH OBJECT o", "ENDCLASS", "TRY", "ENDWITH"},
       {"ENDCLASS in line 2 doesn't match WITH OBJECT in line 1",
        "ENDWITH in line 4 doesn't match TRY in line 3"},
       false,
       true},
      {{"FUNCTION f", "ENDIF", "END"},
       {"ENDIF, ELSE or ELSEIF in line 2 closes nothing", "END in line 3 closes nothing"},
       true,
       false},
      {{"FUNCTION f", "IF a", "FOR i := 1 TO 2", "FUNCTION g", "IF b", "ENDIF"},
       {"FOR in line 3 not closed before line 4", "IF in line 2 not closed before line 4"},
       true,
       false},
      {{"CLASS T", "DATA x", "FUNCTION f", "x()"},
       {"CLASS in line 1 not closed before line 3"},
       true,
       false},
      {{"FUNCTION f", "#ifdef A", "IF a", "#else", "ENDDO", "#endif", "ENDIF"},
       {"ENDDO in line 5 closes nothing"},
       true,
       false},
      {{"FUNCTION f", "TEXT", "x"}, {}, true, false},
      {{"FUNCTION f", "IF a", "END", "SWITCH x", "CASE 1", "END", "FUNCTION g", "TRY", "CATCH",
        "FINALLY", "END TRY"},
       {},
       false,
       false},
      {{"FUNCTION f", "TRY", "CATCH e", "END SEQUENCE", "TRY", "ENDSEQUENCE", "WITH OBJECT o",
        "WITH OBJECT :oFont", "END OBJECT", "end object"},
       {},
       false,
       false},
      {{"FUNCTION f", "IF a", "END SEQUENCE", "WHILE b", "END OBJECT"},
       {"RECOVER, ALWAYS or ENDSEQUENCE in line 3 doesn't match IF in line 2",
        "ENDWITH in line 5 doesn't match DO WHILE in line 4"},
       false,
       true},
  };
  for (const FindingCase& c : cases) {
    test::DrivenFile f = test::driveFile(joined(c.input), modern());
    // The second line names the case when it fails, so a new case needs at least two input lines.
    EXPECT_EQ(f.findings, c.findings) << c.input[1];
    EXPECT_EQ(judgeFile(f.state, Dialect::Modern), c.unbalanced) << c.input[1];
    EXPECT_EQ(f.state.mismatchSeen, c.mismatched) << c.input[1];
  }
}

TEST(Modern, OneFaultStaysInItsRoutine) {
  // ENDIF with nothing open leaves the level as it is, where the classic dialect would sink below
  // zero and carry the error on. Hence x() is still one level in, and the IF of the next routine
  // is indented as if nothing had happened.
  std::string out =
      formatted({"FUNCTION f", "ENDIF", "ENDIF", "x()", "FUNCTION g", "IF a", "y()", "ENDIF"});
  EXPECT_EQ(out, joined({"FUNCTION f", "   ENDIF", "   ENDIF", "   x()", "FUNCTION g", "   IF a",
                         "      y()", "   ENDIF"}));
}

// The modern structures have no counters of their own but share the classic ones: SWITCH counts as
// DO CASE, DEFAULT as OTHERWISE, FOR EACH as FOR and ENDFOR as NEXT. A bare END counts for what it
// closes, so the END of the SWITCH is the one ENDCASE.
TEST(Modern, CountersOfTheClassicTable) {
  test::DrivenFile f = test::driveFile(
      joined({"SWITCH a", "CASE 1", "DEFAULT", "END", "WHILE b", "ENDWHILE", "FOR EACH x IN y",
              "ENDFOR", "IF c", "ELSEIF d", "ELSE", "END IF", "TEXT", "ENDTEXT"}),
      modern());
  FileStats& s = f.state.stats;
  EXPECT_EQ(s[kDoCases], 1);
  EXPECT_EQ(s[kCases], 1);
  EXPECT_EQ(s[kOtherwises], 1);
  EXPECT_EQ(s[kEndCases], 1);
  EXPECT_EQ(s[kDoWhiles], 1);
  EXPECT_EQ(s[kEndDos], 1);
  EXPECT_EQ(s[kFors], 1);
  EXPECT_EQ(s[kNexts], 1);
  EXPECT_EQ(s[kIfs], 1);
  EXPECT_EQ(s[kElseIfs], 1);
  EXPECT_EQ(s[kElses], 1);
  EXPECT_EQ(s[kEndIfs], 1);
  EXPECT_EQ(s[kTexts], 1);
  EXPECT_EQ(s[kEndTexts], 1);
  EXPECT_EQ(s[kMaxIndent], 0);
  EXPECT_EQ(s[kMinIndent], 0);
  // Each line of the input is counted, TEXT and ENDTEXT included.
  EXPECT_EQ(s[kTotalLines], 14);
}

struct TextPragmaCase {
  const char* what;
  Lines input;
  Lines expected;
};

// The text pragmas open a block that is copied whole like TEXT: each pragma form, closed by
// #pragma __endtext or by ENDTEXT, counted as TEXT and ENDTEXT, and no findings from what the
// text holds.
TEST(Modern, TextPragmasCopyTheirLinesWhole) {
  const TextPragmaCase cases[] = {
      {"__text with its tail, closed by #pragma __endtext",
       {"FUNCTION f", "  #pragma __text|QOut(%s)|QQOut()", "   ; if not, write to us", "  x",
        "  #pragma __endtext", "y()"},
       {"FUNCTION f", "  #pragma __text|QOut(%s)|QQOut()", "   ; if not, write to us", "  x",
        "  #pragma __endtext", "   y()"}},
      {"__stream, closed by ENDTEXT",
       {"FUNCTION f", "#pragma __stream|%s||c :=", "  <p>IF x</p>", "ENDTEXT", "RETURN c"},
       {"FUNCTION f", "#pragma __stream|%s||c :=", "  <p>IF x</p>", "   ENDTEXT", "   RETURN c"}},
      {"__cstream in capitals and with blanks after the hash",
       {"FUNCTION f", "# PRAGMA __CSTREAM|c += %s", "		ENDDO", "#  pragma __ENDTEXT",
        "x()"},
       {"FUNCTION f", "# PRAGMA __CSTREAM|c += %s", "		ENDDO", "#  pragma __ENDTEXT",
        "   x()"}},
      {"TEXT closed by #pragma __endtext",
       {"FUNCTION f", "TEXT", " NEXT", "#pragma __endtext", "x()"},
       {"FUNCTION f", "   TEXT", " NEXT", "#pragma __endtext", "   x()"}},
      {"another pragma opens nothing",
       {"FUNCTION f", "#pragma __textual", "IF a", "ENDIF"},
       {"FUNCTION f", "#pragma __textual", "   IF a", "   ENDIF"}},
  };
  for (const TextPragmaCase& c : cases) {
    // The direct run is for the findings and counters, while formatted runs the same input again
    // for the output with plain line feeds.
    test::DrivenFile f = test::driveFile(joined(c.input), modern());
    EXPECT_EQ(formatted(c.input), joined(c.expected)) << c.what;
    EXPECT_TRUE(f.findings.empty()) << c.what;
    EXPECT_FALSE(judgeFile(f.state, Dialect::Modern)) << c.what;
    EXPECT_EQ(f.state.stats[kTexts], f.state.stats[kEndTexts]) << c.what;
  }
  test::DrivenFile f =
      test::driveFile(joined({"#pragma __text|a", "#pragma __endtext", "#pragma __stream|b",
                              "ENDTEXT", "#pragma __cstream|c", "#pragma __endtext"}),
                      modern());
  EXPECT_EQ(f.state.stats[kTexts], 3);
  EXPECT_EQ(f.state.stats[kEndTexts], 3);
  // A block that never ends makes the file unbalanced, but no finding names it. The IF inside is
  // text, so it isn't reported as left open either.
  test::DrivenFile open = test::driveFile(joined({"#pragma __text|a", "IF x"}), modern());
  EXPECT_TRUE(open.findings.empty());
  EXPECT_TRUE(judgeFile(open.state, Dialect::Modern));
}

TEST(Modern, TextPragmasStandAsPreprocessorLines) {
  Lines input = {"FUNCTION f", "  #pragma __text|x", "  a", " #pragma __endtext"};
  Options options = modern();
  options.layout.directives = Directives::Column0;
  EXPECT_EQ(formatted(input, options),
            joined({"FUNCTION f", "#pragma __text|x", "  a", "#pragma __endtext"}));
  options.layout.directives = Directives::Code;
  EXPECT_EQ(formatted(input, options),
            joined({"FUNCTION f", "   #pragma __text|x", "  a", "   #pragma __endtext"}));
}

// The classic dialect copies the blocks of text pragmas too, and indents its lines again after
// the pragma that ends them.
TEST(Modern, ClassicCopiesTheBlocksOfTextPragmasToo) {
  EXPECT_EQ(formatted({"#pragma __text|x", "IF a", "x()", "ENDIF", "  #pragma __endtext", "IF b",
                       "y()", "ENDIF"},
                      Options{}),
            joined({"#pragma __text|x", "IF a", "x()", "ENDIF", "#pragma __endtext", "IF b",
                    "   y()", "ENDIF"}));
}

// Words that look like keywords but are not: IF as the inline function with a blank before
// its parenthesis, IF as a variable, and a class named like a member word.
TEST(Modern, NamesThatLookLikeKeywords) {
  // IF( ) is the function if its parenthesis runs to the end of the statement and holds two commas
  // of its own. The comma inside "( z, w )" belongs to the inner pair, and a comment behind
  // doesn't count; "(a,b,c) .AND. d" goes on after the parenthesis and "(a, b)" has one comma, so
  // both open a structure. For IF:: the assignment decides: "IF::x := 1" sets a member of a
  // variable, while "IF::oSql:nId == ID_PG" is a condition. In the same way "case++" is complete
  // as an increment, but "IF++ n = 3" still has an operand after it.
  const LayoutCase cases[] = {
      {"IF followed by a parenthesis with two commas that runs to the end is the IF() function",
       {"FUNCTION f", "if (a,b,c)", "IF ( x > 1, y(), ( z, w ) ) // note", "x()"},
       {"FUNCTION f", "   if (a,b,c)", "   IF ( x > 1, y(), ( z, w ) ) // note", "   x()"}},
      {"IF with a parenthesis that does not run to the end, or holds one comma, opens",
       {"FUNCTION f", "IF (a,b,c) .AND. d", "IF (a, b)", "x()", "ENDIF", "ENDIF"},
       {"FUNCTION f", "   IF (a,b,c) .AND. d", "      IF (a, b)", "         x()", "      ENDIF",
        "   ENDIF"}},
      {"IF::x and IF:= are variables",
       {"FUNCTION f", "IF::x := 1", "if:=2", "IF := 3", "x()"},
       {"FUNCTION f", "   IF::x := 1", "   if:=2", "   IF := 3", "   x()"}},
      {"IF, ELSEIF, WHILE and CASE right before :: or before ++ and an operand begin their "
       "statement: what follows can only be an expression",
       {"FUNCTION f", "WHILE::nTries < 3", "IF::oSql:nId == ID_PG", "x()",
        "ELSEIF::aRows[ 1 ] != 0 .AND. ::lOk", "y()", "ENDIF", "IF++ n = 3", "EXIT", "ENDIF",
        "DO CASE", "CASE::n == 1", "z()", "ENDCASE", "ENDDO"},
       {"FUNCTION f", "   WHILE::nTries < 3", "      IF::oSql:nId == ID_PG", "         x()",
        "      ELSEIF::aRows[ 1 ] != 0 .AND. ::lOk", "         y()", "      ENDIF",
        "      IF++ n = 3", "         EXIT", "      ENDIF", "      DO CASE", "      CASE::n == 1",
        "         z()", "      ENDCASE", "   ENDDO"}},
      {"an increment with nothing after it, and :: before an assignment, keep a variable",
       {"FUNCTION f", "case++", "while--", "IF::aRows[ 1 ] += 2", "IF::x := ::y == 1", "x()"},
       {"FUNCTION f", "   case++", "   while--", "   IF::aRows[ 1 ] += 2", "   IF::x := ::y == 1",
        "   x()"}},
      {"a class may be named Data, Var or Method",
       {"CLASS Data", "VAR x", "ENDCLASS", "CLASS Var FROM Base", "CLASS DATA n", "ENDCLASS",
        "CLASS Method", "ENDCLASS"},
       {"CLASS Data", "   VAR x", "ENDCLASS", "CLASS Var FROM Base", "   CLASS DATA n", "ENDCLASS",
        "CLASS Method", "ENDCLASS"}},
  };
  for (const LayoutCase& c : cases) {
    test::DrivenFile f = test::driveFile(joined(c.input), modern());
    EXPECT_EQ(formatted(c.input), joined(c.expected)) << c.what;
    // A name wrongly taken for an opener would be reported as left open at the end, even where the
    // layout happens to come out right.
    EXPECT_TRUE(f.findings.empty()) << c.what;
  }
}

// ASSIGN declares or implements an assign method only in the class commands' forms; the
// library commands ASSIGN x := y and ASSIGN GLOBAL x := y are statements of the body they
// stand in and end nothing.
TEST(Modern, AssignIsAMethodOnlyInTheFormsThatDeclareOne) {
  // Inside a class body an ASSIGN line declares and stands one level in, with or without
  // parentheses. After ENDCLASS, "ASSIGN Size CLASS Sizes" and "ASSIGN Depth( n )" start a routine
  // at column 0 by their class name or their parentheses. "ASSIGN GLOBAL nLast := 1" has neither,
  // so it is a statement of the body and the RETURN after it still belongs to the same method.
  const LayoutCase cases[] = {
      {"a library's ASSIGN commands inside structures",
       {"PROCEDURE Apply( oForm )", "IF oForm:lDark", "ASSIGN oForm:nColor := 0", "ELSE",
        "ASSIGN GLOBAL nTheme := 1", "ENDIF", "FOR i := 1 TO 3", "ASSIGN x:=i", "ASSIGN y = i",
        "NEXT", "RETURN"},
       {"PROCEDURE Apply( oForm )", "   IF oForm:lDark", "      ASSIGN oForm:nColor := 0",
        "   ELSE", "      ASSIGN GLOBAL nTheme := 1", "   ENDIF", "   FOR i := 1 TO 3",
        "      ASSIGN x:=i", "      ASSIGN y = i", "   NEXT", "   RETURN"}},
      {"the declarations in a class, and the implementations after it",
       {"CREATE CLASS Sizes", "VAR n", "ASSIGN Width( n )", "ASSIGN Title INLINE ::c := Title",
        "ASSIGN Height METHOD SetHeight", "ASSIGN Depth AS NUMERIC", "ASSIGN Size",
        "ASSIGN Name IS SetName PROTECTED", "ENDCLASS", "ASSIGN Width( n ) CLASS Sizes", "IF n > 0",
        "::n := n", "ENDIF", "RETURN n", "ASSIGN Size CLASS Sizes", "ASSIGN GLOBAL nLast := 1",
        "RETURN Self", "ASSIGN Depth( n )", "RETURN n"},
       {"CREATE CLASS Sizes", "   VAR n", "   ASSIGN Width( n )",
        "   ASSIGN Title INLINE ::c := Title", "   ASSIGN Height METHOD SetHeight",
        "   ASSIGN Depth AS NUMERIC", "   ASSIGN Size", "   ASSIGN Name IS SetName PROTECTED",
        "ENDCLASS", "ASSIGN Width( n ) CLASS Sizes", "   IF n > 0", "      ::n := n", "   ENDIF",
        "   RETURN n", "ASSIGN Size CLASS Sizes", "   ASSIGN GLOBAL nLast := 1", "   RETURN Self",
        "ASSIGN Depth( n )", "   RETURN n"}},
  };
  for (const LayoutCase& c : cases) {
    test::DrivenFile f = test::driveFile(joined(c.input), modern());
    EXPECT_EQ(formatted(c.input), joined(c.expected)) << c.what;
    EXPECT_TRUE(f.findings.empty()) << c.what;
  }
  test::DrivenFile open = test::driveFile(
      joined({"FUNCTION f", "IF a", "ASSIGN GLOBAL x := 1", "ASSIGN Width( n )", "RETURN n"}),
      modern());
  EXPECT_EQ(open.findings, Lines{"IF in line 2 not closed before line 4"});
}

// Code under #if 0 is never compiled: copied as written, with no findings, and the branch
// after it is the one that goes on after #endif.
TEST(Modern, CodeUnderIfZeroIsCopiedAsWritten) {
  // The #ifdef inside the first case has its own #endif, which must not end the skipped part;
  // otherwise " * x" would be placed as a comment. In the third case the branches of #if 0 and
  // #elif 0 are both skipped, so the first branch that counts is the one with WHILE a. Its loop is
  // the one open after #endif, and ENDDO closes it. A digit or letter behind the 0 makes it no
  // constant 0, and the branch is then formatted like any other.
  const LayoutCase cases[] = {
      {"#if 0 up to #endif, with an #if inside",
       {"FUNCTION f", "#if 0", "  IF a", "#ifdef X", "WHILE b", "#endif", " * x", "#endif", "y()"},
       {"FUNCTION f", "#if 0", "  IF a", "#ifdef X", "WHILE b", "#endif", " * x", "#endif",
        "   y()"}},
      {"#if 0 up to #else: the #else branch goes on",
       {"FUNCTION f", "  #if 0 // old", "IF a", "#else", "IF b", "#endif", "x()", "ENDIF"},
       {"FUNCTION f", "  #if 0 // old", "IF a", "#else", "   IF b", "#endif", "      x()",
        "   ENDIF"}},
      {"#if 0 up to #elif, and #elif 0 skipped too",
       {"FUNCTION f", "#if 0", "FOR i", "#elif 0", "DO CASE", "#elif X", "WHILE a", "#else",
        "WHILE b", "#endif", "x()", "ENDDO"},
       {"FUNCTION f", "#if 0", "FOR i", "#elif 0", "DO CASE", "#elif X", "   WHILE a", "#else",
        "   WHILE b", "#endif", "      x()", "   ENDDO"}},
      {"#if 00 or #if 0x is no constant 0",
       {"FUNCTION f", "#if 0x", "IF a", "#endif", "ENDIF"},
       {"FUNCTION f", "#if 0x", "   IF a", "#endif", "   ENDIF"}},
  };
  for (const LayoutCase& c : cases) {
    test::DrivenFile f = test::driveFile(joined(c.input), modern());
    EXPECT_EQ(formatted(c.input), joined(c.expected)) << c.what;
    // The skipped lines hold an IF, a FOR and a DO CASE that nothing closes, so a finding or an
    // unbalanced verdict here would mean that they had been read as code.
    EXPECT_TRUE(f.findings.empty()) << c.what;
    EXPECT_FALSE(judgeFile(f.state, Dialect::Modern)) << c.what;
  }
  Options options = modern();
  options.removeComments = true;
  // The line looks like a comment, but under #if 0 it is copied like the rest, so removing
  // comments doesn't touch it.
  EXPECT_EQ(formatted({"#if 0", "* kept", "#endif"}, options),
            joined({"#if 0", "* kept", "#endif"}));
}

TEST(Modern, ClassicRecognitionIsUntouched) {
  // The classic dialect knows none of the new structures.
  Lines input = {"FUNCTION f", "  SWITCH a", "  CASE 1", "  x()", "  END"};
  EXPECT_EQ(formatted(input, Options{}),
            joined({"FUNCTION f", "SWITCH a", "CASE 1", "x()", "END"}));
}

TEST(Modern, LinesOfAnyLengthAreReadWithinTheirView) {
  // The view ends in the middle of a string literal and before the memory behind it does. A scan
  // for the closing quote has to stop at the end of the view, not at that of the std::string.
  std::string line = "x := \"" + std::string(300000, 'a');
  FileState state;
  LineResult placed = formatLine(state, modern(), std::string_view(line).substr(0, 299999));
  EXPECT_EQ(placed.contentStart, 0u);
  // 70,000 blanks are more than a 16-bit offset can hold, so the content start must be kept in a
  // wider type. The open depth of 1 shows that the IF behind the blanks was still recognised.
  std::string tail = std::string(70000, ' ') + "IF a";
  placed = formatLine(state, modern(), tail);
  EXPECT_EQ(placed.contentStart, 70000u);
  EXPECT_EQ(state.modern.open.depth, 1);
}

}  // namespace
}  // namespace zarvel::format

namespace zarvel::format {
namespace {

// The parameter is a plain function pointer, so a lambda passed here can't capture anything. It
// gets the default layout and changes just the settings its case is about.
Options styled(void (*set)(Layout&)) {
  Options options = modern();
  set(options.layout);
  return options;
}

TEST(Modern, CommentLinesStandWhereTheirAuthorsPutThem) {
  // A comment before a closing or dividing keyword is placed by its written column. In the second
  // case CASE is at 1 and the body at 8, so comments at 2 and 3 are nearer the keyword and take
  // its level. In the third ENDIF is at 2 and the body at 6: 5 is nearer the body, and 4, half
  // way, stays in the body as well. Under an end-of-line comment the column decides too: "// one"
  // starts at 9 and its line moves one to the right, so the comments below at 9 go to 10, while
  // the one at 2 is placed at the level.
  const LayoutCase cases[] = {
      {"a comment at the column of the ELSE after it takes the ELSE's level",
       {"FUNCTION f", "  IF a", "    x()", "  // b", "  ELSE", "    y()", "  ENDIF", "RETURN 1"},
       {"FUNCTION f", "   IF a", "      x()", "   // b", "   ELSE", "      y()", "   ENDIF",
        "   RETURN 1"}},
      {"nearer the keyword than the body: a run takes the CASE's level, each line of it",
       {"FUNCTION f", " DO CASE", " CASE a", "        x()", "  // b", "   // c", " CASE c",
        "        y()", " ENDCASE", "RETURN 1"},
       {"FUNCTION f", "   DO CASE", "   CASE a", "      x()", "   // b", "   // c", "   CASE c",
        "      y()", "   ENDCASE", "   RETURN 1"}},
      {"nearer the body, or half way: the comment stays in the body",
       {"FUNCTION f", "  IF a", "      x()", "     // b", "    // c", "  ENDIF", "RETURN 1"},
       {"FUNCTION f", "   IF a", "      x()", "      // b", "      // c", "   ENDIF",
        "   RETURN 1"}},
      {"a blank line or code between the comment and the keyword keeps it in the body",
       {"FUNCTION f", "  IF a", "    x()", "  // b", "", "  ENDIF", "  IF c", "    x()", "  // d",
        "    y()", "  ENDIF", "RETURN 1"},
       {"FUNCTION f", "   IF a", "      x()", "      // b", "", "   ENDIF", "   IF c", "      x()",
        "      // d", "      y()", "   ENDIF", "   RETURN 1"}},
      {"after the opening line no body shows a column: only the keyword's column is taken",
       {"FUNCTION f", "  IF a", "  // b", "  ELSE", "   // c", "  ENDIF", "RETURN 1"},
       {"FUNCTION f", "   IF a", "   // b", "   ELSE", "      // c", "   ENDIF", "   RETURN 1"}},
      {"column 0 is left to the comments written there, even before a keyword at column 0",
       {"IF a", "  x()", "// b", "ENDIF", "FUNCTION f", "  IF a", "    x()", "// c", "  ENDIF",
        "RETURN 1"},
       {"IF a", "   x()", "   // b", "ENDIF", "FUNCTION f", "   IF a", "      x()", "      // c",
        "   ENDIF", "   RETURN 1"}},
      {"a comment before a routine still goes to the routine's column",
       {"FUNCTION f", "  x()", "  // next", "FUNCTION g", "RETURN 1"},
       {"FUNCTION f", "   x()", "// next", "FUNCTION g", "   RETURN 1"}},
      {"comment lines under an end-of-line comment move as far as its line",
       {"FUNCTION f", "  n := 1 // one", "         // two", "         && three", "  // own",
        "RETURN n"},
       {"FUNCTION f", "   n := 1 // one", "          // two", "          && three", "   // own",
        "   RETURN n"}},
      {"a comment line at another column than the comment above is placed as any other",
       {"FUNCTION f", "  n := 1 // one", "        // two", "RETURN n"},
       {"FUNCTION f", "   n := 1 // one", "   // two", "   RETURN n"}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.what);
    Options options = modern();
    options.layout = c.layout;
    EXPECT_EQ(formatted(c.input, options), joined(c.expected));
  }
}

// Whether a RETURN is the last of its routine, or whom a comment belongs to, is known only when
// the next code line or the end arrives. These cases therefore depend on the driver holding lines
// back and placing them later, with the continuation and comment lines that follow them.
TEST(ModernStyle, EachSettingPlacesItsLines) {
  struct StyleCase {
    const char* what;
    Options options;
    Lines input;
    Lines expected;
  };
  // In the case of the flush RETURN that goes on, RETURN moves from column 6 to 0. Its
  // continuations move six to the left as well: 8 becomes 2, and 3 would become -3 and stops at 0.
  // In the routine after it x() follows the RETURN, so that one isn't the last and stays in the
  // body with its continuation.
  const StyleCase cases[] = {
      {"flush bodies: a routine's lines at its column, structures in it one level in",
       styled([](Layout& l) { l.routineBody = RoutineBody::Flush; }),
       {"FUNCTION f", "   LOCAL a", "   IF a", "x()", "   ENDIF", "   RETURN a"},
       {"FUNCTION f", "LOCAL a", "IF a", "   x()", "ENDIF", "RETURN a"}},
      {"a flush RETURN: only the last one of its routine, with comments behind it",
       styled([](Layout& l) { l.routineReturn = RoutineReturn::Flush; }),
       {"FUNCTION f", "IF a", "RETURN 1", "ENDIF", "RETURN 2", "* after", "", "PROCEDURE p",
        "RETURN", "x()", "RETURN"},
       {"FUNCTION f", "   IF a", "      RETURN 1", "   ENDIF", "RETURN 2", "* after", "",
        "PROCEDURE p", "   RETURN", "   x()", "RETURN"}},
      {"RETU and RETUR are RETURN: the last one of its routine flush",
       styled([](Layout& l) { l.routineReturn = RoutineReturn::Flush; }),
       {"FUNCTION f", "IF a", "RETU 1", "ENDIF", "retu 2", "PROCEDURE p", "x()", "RETUR",
        "FUNCTION g", "RETURN::n", "FUNCTION h", "retur := 1", "RETURN retur"},
       {"FUNCTION f", "   IF a", "      RETU 1", "   ENDIF", "retu 2", "PROCEDURE p", "   x()",
        "RETUR", "FUNCTION g", "RETURN::n", "FUNCTION h", "   retur := 1", "RETURN retur"}},
      {"a flush RETURN that goes on: its lines move with it, to column 0 at the most",
       styled([](Layout& l) { l.routineReturn = RoutineReturn::Flush; }),
       {"FUNCTION f", "      RETURN a + ;", "        b + ;", "   c", "* after", "FUNCTION g",
        "RETURN 2 + ;", "3", "x()"},
       {"FUNCTION f", "RETURN a + ;", "  b + ;", "c", "* after", "FUNCTION g", "   RETURN 2 + ;",
        "   3", "   x()"}},
      {"a flush RETURN that goes on, in tabs: its lines keep their offset in columns",
       styled([](Layout& l) {
         // RETURN is written behind two tabs, which is column 16, and moves to 0. "b" behind three
         // tabs is at 24 and keeps its offset of 8, and "c" at 18 keeps 2. The offsets are written
         // as spaces, even though the style indents with tabs.
         l.routineReturn = RoutineReturn::Flush;
         l.indentStyle = IndentStyle::Tab;
       }),
       {"FUNCTION f", "      RETURN a + ;", "        b", "FUNCTION g", "\t\tRETURN ;",
        "\t\t\tb + ;", "\t\t  c"},
       {"FUNCTION f", "RETURN a + ;", "  b", "FUNCTION g", "RETURN ;", "        b + ;", "  c"}},
      {"a RETURN that goes on, followed by a preprocessor line placed as code, stays",
       styled([](Layout& l) {
         // A directive placed as code counts as a line of the body after the RETURN. The RETURN is
         // then no longer the last one, and it stays at the level with its continuation.
         l.routineReturn = RoutineReturn::Flush;
         l.directives = Directives::Code;
       }),
       {"FUNCTION f", "RETURN a + ;", "b", "#endif", "FUNCTION g"},
       {"FUNCTION f", "   RETURN a + ;", "   b", "   #endif", "FUNCTION g"}},
      {"blank lines kept as written",
       styled([](Layout& l) { l.blankLines = BlankLines::Keep; }),
       {"FUNCTION f", "  \t", "x := 1 + ;", "  2", "   ", "x()"},
       {"FUNCTION f", "  \t", "   x := 1 + ;", "     2", "   ", "   x()"}},
      {"tabs: one a level; a continuation keeps its offset in columns, tabs then spaces",
       styled([](Layout& l) { l.indentStyle = IndentStyle::Tab; }),
       {"FUNCTION f", "IF a", "  x := f( 1, ;", "         2 )", "\t\t\ty := ;", "\t\t\t\t3",
        "ENDIF"},
       {"FUNCTION f", "\tIF a", "\t\tx := f( 1, ;", "\t\t       2 )", "\t\ty := ;", "\t\t        3",
        "\tENDIF"}},
      {"tabs of four columns read a continuation's offset",
       styled([](Layout& l) {
         // Two tabs of four columns are 8 columns right of "x := ;", and this offset is written as
         // eight spaces behind the tab of the level. At the default width of eight it would be 16.
         l.indentStyle = IndentStyle::Tab;
         l.tabWidth = 4;
       }),
       {"FUNCTION f", "x := ;", "\t\t2"},
       {"FUNCTION f", "\tx := ;", "\t        2"}},
      {"comments before a class at its column; in a class body at the body's level",
       modern(),
       {"FUNCTION f", "RETURN 1", "// the class", "CLASS TFoo", "// a member", "DATA x",
        "ENDCLASS"},
       {"FUNCTION f", "   RETURN 1", "// the class", "CLASS TFoo", "   // a member", "   DATA x",
        "ENDCLASS"}},
      {"comments before code stay at the level; preprocessor lines and block comments wait "
       "with them",
       modern(),
       {"FUNCTION f", "RETURN 1", "* one", "#define X", "/* two */", "* three", "x()", "* four",
        "/*", "five", "*/", "STATIC FUNCTION g"},
       {"FUNCTION f", "   RETURN 1", "   * one", "#define X", "/* two */", "   * three", "   x()",
        "* four", "/*", "five", "*/", "STATIC FUNCTION g"}},
  };
  for (const StyleCase& c : cases) {
    EXPECT_EQ(formatted(c.input, c.options), joined(c.expected)) << c.what;
    // The raw output is used for the second pass, with its CR LF ends, so this also shows that
    // such line ends are read without changing the layout.
    std::string once = test::driveFile(joined(c.input), c.options).output;
    EXPECT_EQ(test::driveFile(once, c.options).output, once) << "second pass: " << c.what;
  }
}

// Comment lines wait for the next code line at most 1,000 lines or 1 MiB; beyond that they
// stand at the level they came at.
TEST(ModernStyle, HeldCommentsHaveALimit) {
  // With 1,000 comments the whole run is still held when FUNCTION g arrives and goes to column 0.
  // One more passes the limit, and then the whole run stands at the body's level, not just the
  // line that was too many.
  for (size_t count : {size_t{1000}, size_t{1001}}) {
    Lines input = {"FUNCTION f", "x()"};
    input.insert(input.end(), count, "* c");
    input.push_back("FUNCTION g");
    std::string out = formatted(input);
    bool atRoutine = count <= 1000;
    // The two searches look for the two possible places. Together they rule out a mixed result,
    // with part of the run at the routine's column and part in the body.
    EXPECT_EQ(out.find("   * c") == std::string::npos, atRoutine) << count;
    EXPECT_EQ(out.find("\n* c") == std::string::npos, !atRoutine) << count;
  }
  // Lines too long for a prefix stand where they are, but count with the held ones.
  std::string half = "* " + std::string(600 * 1024, 'c');
  std::string out = formatted({"FUNCTION f", "x()", "* c", half, half, "* c", "FUNCTION g"});
  // Compared as a plain truth value, since EXPECT_EQ would print both texts, more than a mebibyte
  // each, if they differed.
  EXPECT_TRUE(out ==
              joined({"FUNCTION f", "   x()", "   * c", half, half, "   * c", "FUNCTION g"}));
}

// Without a caller that holds lines, every line is placed at once.
TEST(ModernStyle, NothingIsHeldUnlessTheCallerHolds) {
  // The state is used as it is created, without asking for lines to be held. The comment is the
  // last line and would be the one to wait for more code, so it is the real test here, and there
  // must be nothing left to release at the end.
  FileState state;
  Options options = modern();
  for (std::string_view line : {"FUNCTION f\n", "x()\n", "* c\n"}) {
    LineResult placed = formatLine(state, options, line);
    EXPECT_FALSE(placed.held);
    EXPECT_EQ(placed.release, Release::None);
  }
  EXPECT_EQ(releaseAtEnd(state), Release::None);
}

}  // namespace
}  // namespace zarvel::format

namespace zarvel::format {
namespace {

// The names of each line outside strings and comments, a /* */ comment carried from line to
// line, joined by blanks.
std::string namesOf(const std::vector<std::string>& lines) {
  // One flag serves the whole list, so a comment opened in one line hides the names at the start
  // of the next. nextName sets both the flag and the length.
  std::string names;
  bool inComment = false;
  for (const std::string& line : lines) {
    size_t length = 0;
    const char* blank = "";
    // The search goes on right behind the name just found, at its start plus its length; starting
    // again at the same place would find the same name for ever.
    for (size_t at = nextName(line, 0, inComment, length); at != std::string_view::npos;
         at = nextName(line, at + length, inComment, length)) {
      names += blank + line.substr(at, length);
      blank = " ";
    }
    // The bar closes each line, also one without names, so a comment line shows up as an empty
    // part: two of them before NOTEd give "||NOTEd|".
    names += "|";
  }
  return names;
}

TEST(ModernScan, NamesOutsideStringsAndComments) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"x := f( \"a b\", 'c', [d] ) // e"}, "x f|"},
      {{"a[ i ] := b && c"}, "a i b|"},
      {{"? e\"x\\\" y\", z"}, "z|"},
      {{"n := 0x1F + 12e3 + _v2"}, "n _v2|"},
      {{"* a b", "  NOTE c", "NOTEd := 1"}, "||NOTEd|"},
      {{"a /* b", "c */ d", "/* e */ f"}, "a|d|f|"},
      {{"o:m( ::p ); q"}, "o m p q|"},
  };
  for (const auto& [lines, names] : cases)
    EXPECT_EQ(namesOf(lines), names) << lines[0];
}

}  // namespace
}  // namespace zarvel::format
