// House styles as users meet them: each file of tests/modern/styles formatted by the built
// program with --style=infer, with its settings spelt out as options and in .editorconfig, and
// --show-style; the settings' bad values and the dialects that take them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/process.h"
#include "e2e/shell.h"

namespace zarvel::test {
namespace {

namespace fs = std::filesystem;

const fs::path kStyles = fs::path(ZARVEL_SOURCE_DIR) / "tests" / "modern" / "styles";

// The stems of the .prg files found when the tests are registered, so a new .prg becomes a case by
// itself; it needs a .style and an .out file of the same stem beside it.
std::vector<std::string> styleNames() {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(kStyles)) {
    if (entry.path().extension() == ".prg") names.push_back(entry.path().stem().string());
  }
  // A directory is listed in no set order; sorting keeps the number that gtest gives each case the
  // same from run to run.
  std::sort(names.begin(), names.end());
  return names;
}

// The .editorconfig lines without their comment lines.
std::string settingsOf(const std::string& lines) {
  std::string settings;
  for (size_t at = 0; at < lines.size();) {
    size_t end = lines.find('\n', at);
    std::string line = lines.substr(at, end - at);
    at = end + 1;
    if (!line.starts_with('#')) settings += line + "\n";
  }
  return settings;
}

// The options that say what the .editorconfig lines say.
std::string optionsOf(const std::string& lines) {
  std::string options;
  std::string settings = settingsOf(lines);
  for (size_t at = 0; at < settings.size();) {
    size_t end = settings.find('\n', at);
    std::string line = settings.substr(at, end - at);
    at = end + 1;
    size_t equals = line.find(" = ");
    std::string name = line.substr(0, equals);
    std::string value = line.substr(equals + 3);
    if (name == "indent_size") {
      name = "indent";
    } else if (name.starts_with("zarvel_")) {
      name = name.substr(7);
    }
    for (char& c : name) {
      if (c == '_') c = '-';
    }
    options += " --" + name + "=" + value;
  }
  return options;
}

// The lines --show-style ends with where no project command or include folder is set.
constexpr char kNoCommands[] =
    "zarvel_verbatim_commands =\nzarvel_block_commands =\nzarvel_include_path =\n";

class HouseStyle : public testing::TestWithParam<std::string> {};

TEST_P(HouseStyle, InferredSpeltOutAndShown) {
  std::string name = GetParam() + ".prg";
  std::string style = readFile((kStyles / (GetParam() + ".style")).string());
  std::string expected = readFile((kStyles / (GetParam() + ".out")).string());
  std::string work = makeTempFolder();
  writeFile(work + "/" + name, readFile((kStyles / name).string()));
  ShellResult inferred = runShell(work, "$ZARVEL --stdout --style=infer " + name);
  EXPECT_EQ(inferred.exitCode, 0);
  EXPECT_EQ(inferred.out, expected);
  EXPECT_EQ(inferred.err, "");
  EXPECT_EQ(runShell(work, "$ZARVEL --stdout" + optionsOf(style) + " " + name).out, expected);
  EXPECT_EQ(runShell(work, "$ZARVEL --show-style --style=infer " + name).out,
            "[" + name + "]\n" + style + kNoCommands);
  EXPECT_EQ(runShell(work, "$ZARVEL --show-style --style=infer - <" + name).out,
            "[<stdin>]\n" + style + kNoCommands);
  EXPECT_EQ(runShell(work, "$ZARVEL --stdout --style=infer - <" + name).out, expected);
  // The output keeps its settings and is formatted again as it is (its lines indented, it
  // shows the width a file with no line indented did not).
  writeFile(work + "/again.prg", expected);
  EXPECT_EQ(runShell(work, "$ZARVEL --show-style --style=infer again.prg").out,
            "[again.prg]\n" + settingsOf(style) + kNoCommands);
  ShellResult again = runShell(work, "$ZARVEL --check --style=infer again.prg");
  EXPECT_EQ(again.exitCode, 0) << again.out;
  writeFile(work + "/.editorconfig", "root = true\n[*.prg]\n" + style);
  EXPECT_EQ(runShell(work, "$ZARVEL --stdout " + name).out, expected);
  writeFile(work + "/.editorconfig", "root = true\n[*.prg]\nzarvel_style = infer\n");
  EXPECT_EQ(runShell(work, "$ZARVEL --stdout " + name).out, expected);
  removeFolder(work);
}

INSTANTIATE_TEST_SUITE_P(Styles, HouseStyle, testing::ValuesIn(styleNames()));

// The run without a mode writes in the modern dialect what the modes write with the defaults,
// comment lines held back before routines included.
TEST(HouseStyles, TheRunWithoutAModeLaysOutAsTheModes) {
  std::string work = makeTempFolder();
  for (const std::string& name : styleNames()) {
    SCOPED_TRACE(name);
    writeFile(work + "/" + name + ".prg", readFile((kStyles / (name + ".prg")).string()));
    // The file is named without its extension here, and the result lands in a .OUT file with CRLF
    // line ends, which is why the --stdout run it is compared with asks for crlf.
    EXPECT_EQ(runShell(work, "$ZARVEL --dialect=modern " + name + " </dev/null").exitCode, 0);
    EXPECT_EQ(readFile(work + "/" + name + ".OUT"),
              runShell(work, "$ZARVEL --stdout --line-ends=crlf " + name + ".prg").out);
  }
  // A held line longer than the pass can hold is kept whole.
  std::string longer = "// " + std::string(300'000, 'c');
  // The comment lines stand between a body line and the next routine. They must come out at column
  // 0 and in order, though x() before them is indented by 3.
  writeFile(work + "/long.prg", "FUNCTION f\nx()\n* c\n" + longer + "\n* d\nFUNCTION g\n");
  EXPECT_EQ(runShell(work, "$ZARVEL --dialect=modern long </dev/null").exitCode, 0);
  // Compared inside EXPECT_TRUE, since EXPECT_EQ would print the 300,000 characters on a failure.
  EXPECT_TRUE(readFile(work + "/long.OUT") ==
              "FUNCTION f\r\n   x()\r\n* c\r\n" + longer + "\r\n* d\r\nFUNCTION g\r\n");
  removeFolder(work);
}

TEST(HouseStyles, SettingsThatCannotBeTaken) {
  struct Case {
    std::string words;
    std::string err;
  };
  // The first five have a bad or missing value; the last three have good values that do not fit
  // the mode or dialect they are given with.
  const std::vector<Case> cases = {
      {"--stdout --case-labels=sideways a.prg",
       "bad value in '--case-labels=sideways' (indented or aligned)"},
      {"--stdout --directives=top a.prg",
       "bad value in '--directives=top' (keep, column0 or code)"},
      {"--stdout --style=guess a.prg", "bad value in '--style=guess' (infer or fixed)"},
      {"--stdout --tab-width=0 a.prg", "bad tab width in '--tab-width=0' (it must be 1 to 16)"},
      {"--stdout --routine-body a.prg",
       "option '--routine-body' needs a value: --routine-body=VALUE"},
      {"--indent-style=tab a.prg", "'--indent-style=tab' is taken only by the modes"},
      {"--check --dialect=classic --blank-lines=keep a.prg",
       "'--blank-lines=keep' is not taken by the classic dialect"},
      {"--show-style --check a.prg", "'--show-style' formats nothing: not with a mode"},
  };
  std::string work = makeTempFolder();
  // The source exists, so the refusal comes from the options and not from a missing file.
  writeFile(work + "/a.prg", "IF a\nx\nENDIF\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    ShellResult run = runShell(work, "$ZARVEL " + c.words);
    EXPECT_EQ(run.exitCode, 64);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "zarvel: " + c.err + "\nTry 'zarvel --help'.\n");
  }
  removeFolder(work);
}

TEST(HouseStyles, EditorConfigValuesThatCannotBeTakenAreNamedOnce) {
  std::string work = makeTempFolder();
  fs::create_directories(work + "/s/t");
  writeFile(work + "/s/.editorconfig",
            "root = true\n[*.prg]\nindent_size = 100\nindent_style = tabs\n"
            "zarvel_case_labels = Sideways\n");
  writeFile(work + "/s/t/.editorconfig", "[*.prg]\nzarvel_dialect = new\n");
  writeFile(work + "/s/t/a.prg", "DO CASE\nCASE a\nx\nENDCASE\n");
  writeFile(work + "/s/t/b.prg", "DO CASE\nCASE a\nx\nENDCASE\n");
  ShellResult run = runShell(work, "$ZARVEL --stdout s/t/a.prg s/t/b.prg");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out,
            std::string("DO CASE\nCASE a\n   x\nENDCASE\n") + "DO CASE\nCASE a\n   x\nENDCASE\n");
  std::string top = shownPath(work + "/s/.editorconfig");
  std::string near = shownPath(work + "/s/t/.editorconfig");
  EXPECT_EQ(run.err, "zarvel: " + top +
                         ": bad value '100' for indent_size (0 to 8 or tab); the default is used\n"
                         "zarvel: " +
                         top +
                         ": bad value 'tabs' for indent_style (space or tab); the default is "
                         "used\n"
                         "zarvel: " +
                         top +
                         ": bad value 'Sideways' for zarvel_case_labels (indented or aligned); "
                         "the default is used\n"
                         "zarvel: " +
                         near +
                         ": bad value 'new' for zarvel_dialect (classic or modern); the default "
                         "is used\n")
      << run.err;
  removeFolder(work);
}

// A routine's last RETURN that goes on in further lines goes to the routine's column with them,
// and the output is a fixed point.
TEST(HouseStyles, AReturnThatGoesOnEndsItsRoutine) {
  std::string work = makeTempFolder();
  writeFile(work + "/a.prg",
            "FUNCTION f\n   x()\n      RETURN a + ;\n         b\n// g\nFUNCTION g\n"
            "   RETURN a + ;\n      b\n#define X\n");
  const std::string flush =
      "FUNCTION f\n   x()\nRETURN a + ;\n   b\n// g\nFUNCTION g\nRETURN a + ;\n   b\n#define X\n";
  ShellResult run = runShell(work, "$ZARVEL --stdout --routine-return=flush a.prg");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, flush);
  EXPECT_EQ(run.err, "");
  // A preprocessor line placed as code shows that the RETURN is not the last one.
  run = runShell(work, "$ZARVEL --stdout --routine-return=flush --directives=code a.prg");
  EXPECT_EQ(run.out,
            "FUNCTION f\n   x()\nRETURN a + ;\n   b\n// g\nFUNCTION g\n   RETURN a + ;\n"
            "      b\n   #define X\n");
  writeFile(work + "/b.prg", flush);
  run = runShell(work, "$ZARVEL --check --routine-return=flush b.prg");
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_EQ(run.out, "");
  removeFolder(work);
}

// The style read from a file is read again from the output, which is formatted again as it is:
// lines measured by the levels they would stand at, what preprocessor lines placed as code do
// to a RETURN, and the settings that nothing shows.
TEST(HouseStyles, TheStyleReadIsAFixedPoint) {
  struct Case {
    const char* words;
    const char* input;
    const char* output;
  };
  const Case cases[] = {
      {"--case-labels=indented", "DO CASE\n   x()\nENDCASE\n", "DO CASE\n      x()\nENDCASE\n"},
      {"--directives=code",
       "FUNCTION f\n   x()\nRETURN 1\n#define X\nFUNCTION g\n   y()\nRETURN 2\n",
       "FUNCTION f\n   x()\n   RETURN 1\n   #define X\nFUNCTION g\n   y()\nRETURN 2\n"},
      {"", "FUNCTION f\n\tIF a\n\t\tx()\n\tENDIF\n  y()\n",
       "FUNCTION f\n\tIF a\n\t\tx()\n\tENDIF\n\ty()\n"},
      {"", "PROCEDURE p\nx()\n   RETURN\n", "PROCEDURE p\nx()\nRETURN\n"},
      {"--indent=0", "FUNCTION f\n  x()\n   RETURN 1\n", "FUNCTION f\nx()\nRETURN 1\n"},
      // Where lines end in LF alone, the CRs before a LF are line end: the line is empty, and
      // keeps its own line end.
      {"", "FUNCTION f\n   x()\n\r\r\n  ", "FUNCTION f\n   x()\n\r\r\n"},
  };
  std::string work = makeTempFolder();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.words) + " " + c.input);
    std::string words = std::string(" --style=infer ") + c.words + " ";
    writeFile(work + "/a.prg", c.input);
    ShellResult run = runShell(work, "$ZARVEL --stdout" + words + "a.prg");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, c.output);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(runShell(work, "$ZARVEL --stdout" + words + "- <a.prg").out, c.output);
    writeFile(work + "/b.prg", run.out);
    ShellResult again = runShell(work, "$ZARVEL --check" + words + "b.prg");
    EXPECT_EQ(again.exitCode, 0) << again.out;
    EXPECT_EQ(again.out, "");
    std::string style = runShell(work, "$ZARVEL --show-style" + words + "a.prg").out;
    EXPECT_EQ(runShell(work, "$ZARVEL --show-style" + words + "b.prg").out,
              "[b.prg]" + style.substr(style.find('\n')));
  }
  removeFolder(work);
}

struct ShownCase {
  const char* title;
  std::string settings;  // the lines of the .editorconfig beside src/, under [*.prg]
  std::string options;
  std::string shown;  // what --show-style prints after the house style and indent_size
};

// --show-style prints every setting in force as the run uses it: the tab width EditorConfig
// takes from indent_size where no tab_width is set, the project's commands, the include folders
// from the file's folder (as zarvel_include_path reads them) and a line end written on every
// line. Its lines, as the file's .editorconfig, give the same settings again.
TEST(HouseStyles, ShowStyleShowsEverySettingInForce) {
  const std::string style =
      "zarvel_dialect = modern\nzarvel_case_labels = aligned\nzarvel_routine_body = indented\n"
      "zarvel_routine_return = body\nzarvel_directives = keep\nzarvel_blank_lines = empty\n"
      "indent_style = space\n";
  const std::vector<ShownCase> cases = {
      {"the defaults", "", "", "indent_size = 3\ntab_width = 8\n" + std::string(kNoCommands)},
      {"tab_width follows indent_size", "indent_size = 2\n", "",
       "indent_size = 2\ntab_width = 2\n" + std::string(kNoCommands)},
      {"an option's indent leaves the tab width", "", "--indent=2",
       "indent_size = 2\ntab_width = 8\n" + std::string(kNoCommands)},
      {"tab_width set, and an option over it", "indent_size = 2\ntab_width = 4\n", "--tab-width=6",
       "indent_size = 2\ntab_width = 6\n" + std::string(kNoCommands)},
      {"the project's commands and folders",
       "zarvel_verbatim_commands = Html, sql\n"
       "zarvel_block_commands = BeginForm:EndForm, BEGIN MENU : END MENU\n"
       "zarvel_include_path = inc;/opt/x/include\nend_of_line = crlf\n",
       "",
       "indent_size = 3\ntab_width = 8\nzarvel_verbatim_commands = HTML,SQL\n"
       "zarvel_block_commands = BeginForm:EndForm,BEGIN MENU:END MENU\n"
       "zarvel_include_path = inc;/opt/x/include\nend_of_line = crlf\n"},
      {"options over them; folders from the current folder",
       "zarvel_verbatim_commands = Html\nzarvel_include_path = inc\nend_of_line = crlf\n",
       "--verbatim-commands=Dump -I hdr -I src/own --line-ends=lf",
       "indent_size = 3\ntab_width = 8\nzarvel_verbatim_commands = DUMP\n"
       "zarvel_block_commands =\nzarvel_include_path = ../hdr;own\nend_of_line = lf\n"},
  };
  for (const ShownCase& c : cases) {
    SCOPED_TRACE(c.title);
    std::string work = makeTempFolder();
    mkdir((work + "/src").c_str(), 0755);
    writeFile(work + "/.editorconfig", "root = true\n[*.prg]\n" + c.settings);
    writeFile(work + "/src/a.prg", "x\n");
    ShellResult shown = runShell(work, "$ZARVEL --show-style " + c.options + " src/a.prg");
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    EXPECT_EQ(shown.err, "");
    EXPECT_EQ(shown.out, "[src/a.prg]\n" + style + c.shown);
    writeFile(work + "/.editorconfig", "root = true\n" + shown.out);
    ShellResult again = runShell(work, "$ZARVEL --show-style src/a.prg");
    EXPECT_EQ(again.out, shown.out);
    EXPECT_EQ(again.err, "");
    removeFolder(work);
  }
}

// A file with structures but no line indented shows no width: --show-style says so in a
// comment line where the width was to be read from the file, which .editorconfig passes over.
TEST(HouseStyles, ShowStyleSaysWhereNoLineShowsTheWidth) {
  struct Case {
    const char* title;
    std::string settings;  // the lines of the .editorconfig under [*.prg]
    std::string options;
    std::string width;  // the lines shown for the width
  };
  const std::string note = "# indent_size is not inferred: no line is indented\n";
  const std::vector<Case> cases = {
      {"inferred", "", "--style=infer", note + "indent_size = 3\n"},
      {"inferred, from .editorconfig", "zarvel_style = infer\n", "", note + "indent_size = 3\n"},
      {"the width given", "", "--style=infer --indent=2", "indent_size = 2\n"},
      {"the width in .editorconfig", "indent_size = 4\ntab_width = 8\n", "--style=infer",
       "indent_size = 4\n"},
      {"tabs, which show no width", "", "--style=infer --indent-style=tab", "indent_size = 3\n"},
      {"the fixed style", "", "", "indent_size = 3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::string work = makeTempFolder();
    writeFile(work + "/.editorconfig", "root = true\n[*.prg]\n" + c.settings);
    writeFile(work + "/a.prg", "FUNCTION f\nIF a\nx()\nENDIF\nRETURN 1\n");
    ShellResult shown = runShell(work, "$ZARVEL --show-style " + c.options + " a.prg");
    EXPECT_EQ(shown.exitCode, 0) << shown.err;
    size_t from = shown.out.find("\nindent_style = ");
    size_t to = shown.out.find("tab_width = ");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    from = shown.out.find('\n', from + 1) + 1;
    EXPECT_EQ(shown.out.substr(from, to - from), c.width);
    writeFile(work + "/.editorconfig", "root = true\n" + shown.out);
    ShellResult again = runShell(work, "$ZARVEL --show-style a.prg");
    EXPECT_EQ(again.err, "");
    std::string settings = shown.out;
    if (size_t at = settings.find(note); at != std::string::npos) settings.erase(at, note.size());
    EXPECT_EQ(again.out, settings);
    removeFolder(work);
  }
}

// The tab width shown is the one the run measures tabs with: a continuation under tab
// indentation keeps its offset in columns of that width.
TEST(HouseStyles, TheTabWidthShownIsTheOneUsed) {
  std::string work = makeTempFolder();
  writeFile(work + "/.editorconfig", "root = true\n[*.prg]\nindent_style = tab\nindent_size = 3\n");
  writeFile(work + "/a.prg", "IF a\nIF b\n\tx := Max( 1, ;\n           2 )\nENDIF\nENDIF\n");
  EXPECT_NE(runShell(work, "$ZARVEL --show-style a.prg").out.find("\ntab_width = 3\n"),
            std::string::npos);
  ShellResult run = runShell(work, "$ZARVEL --stdout a.prg");
  EXPECT_EQ(run.out, "IF a\n\tIF b\n\t\tx := Max( 1, ;\n\t\t        2 )\n\tENDIF\nENDIF\n");
  EXPECT_EQ(runShell(work, "$ZARVEL --stdout --tab-width=3 a.prg").out, run.out);
  EXPECT_EQ(runShell(work, "$ZARVEL --stdout --tab-width=8 a.prg").out,
            "IF a\n\tIF b\n\t\tx := Max( 1, ;\n\t\t   2 )\n\tENDIF\nENDIF\n");
  removeFolder(work);
}

// EditorConfig values are taken in any case; a zarvel_ property of no such name is named once
// in the run with its file, and with the one it is near, if any.
TEST(HouseStyles, EditorConfigWordsInAnyCaseAndUnknownPropertiesNamed) {
  std::string work = makeTempFolder();
  writeFile(work + "/.editorconfig",
            "root = true\n[*.prg]\nzarvel_style = Infer\nzarvel_dialect = Modern\n"
            "zarvel_routine_body = FLUSH\nend_of_line = CRLF\nZarvel_Sytle = fixed\n"
            "zarvel_colour = red\n");
  writeFile(work + "/a.prg", "FUNCTION f\nDO CASE\n  CASE a\n    x\nENDCASE\n");
  writeFile(work + "/b.prg", "FUNCTION f\r\nDO CASE\r\n    CASE a\r\n        x\r\nENDCASE\r\n");
  ShellResult run = runShell(work, "$ZARVEL --show-style a.prg b.prg");
  EXPECT_EQ(run.exitCode, 0);
  const std::string settings =
      "zarvel_dialect = modern\nzarvel_case_labels = indented\nzarvel_routine_body = flush\n"
      "zarvel_routine_return = flush\nzarvel_directives = keep\nzarvel_blank_lines = empty\n"
      "indent_style = space\n";
  EXPECT_EQ(run.out, "[a.prg]\n" + settings + "indent_size = 2\ntab_width = 8\n" + kNoCommands +
                         "end_of_line = crlf\n[b.prg]\n" + settings +
                         "indent_size = 4\ntab_width = 8\n" + kNoCommands + "end_of_line = crlf\n");
  std::string file = shownPath(work + "/.editorconfig");
  EXPECT_EQ(run.err, "zarvel: " + file +
                         ": unknown property 'zarvel_sytle' left out; did you mean "
                         "'zarvel_style'?\n"
                         "zarvel: " +
                         file + ": unknown property 'zarvel_colour' left out\n");
  ShellResult check = runShell(work, "$ZARVEL --check -q a.prg b.prg 2>/dev/null");
  EXPECT_EQ(check.out, "a.prg: would be re-indented\n");  // CR LF taken as crlf
  removeFolder(work);
}

TEST(HouseStyles, TheClassicDialectTakesNone) {
  std::string work = makeTempFolder();
  writeFile(work + "/.editorconfig",
            "root = true\n[*.prg]\nzarvel_dialect = classic\nzarvel_case_labels = sideways\n"
            "zarvel_routine_body = flush\n");
  writeFile(work + "/a.prg", "FUNCTION f\nDO CASE\nCASE a\nx\nENDCASE\n");
  ShellResult run = runShell(work, "$ZARVEL --stdout a.prg");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "FUNCTION f\nDO CASE\n   CASE a\n      x\nENDCASE\n");
  EXPECT_EQ(run.err, "");
  run = runShell(work, "$ZARVEL --stdout --case-labels=aligned a.prg");
  EXPECT_EQ(run.exitCode, 64);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "zarvel: a.prg: '--case-labels=aligned' is not taken by the classic dialect\n");
  EXPECT_EQ(runShell(work, "$ZARVEL --show-style a.prg").out,
            "[a.prg]\nzarvel_dialect = classic\nindent_size = 3\n");
  // The run without a mode reads no .editorconfig and stays classic.
  writeFile(work + "/.editorconfig", "root = true\n[*.prg]\nzarvel_dialect = modern\n");
  EXPECT_EQ(runShell(work, "$ZARVEL a.prg </dev/null").exitCode, 0);
  EXPECT_EQ(readFile(work + "/a.OUT"),
            "FUNCTION f\r\nDO CASE\r\n   CASE a\r\n      x\r\nENDCASE\r\n");
  removeFolder(work);
}

}  // namespace
}  // namespace zarvel::test
