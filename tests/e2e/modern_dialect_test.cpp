// The modern dialect as users meet it: the built program on files in a scratch folder, with its
// exit code, both output streams and the files afterwards compared byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

#include "e2e/process.h"
#include "e2e/shell.h"

namespace zarvel::test {
namespace {

constexpr char kKey[] =
    "-----BEGIN RSA PRIVATE KEY-----\r\n"
    "MIIBOgIBAAJBAKj34GkxFhD90vcNLYLInFEX6Ppy1tPf9Cnzj4p4WGeKLs1Pt8Qu\r\n"
    "  KUpRKfFLfRYC9AIKjbJTWit+CqvjWYzvQwECAwEAAQJAIJLixBy2qpFoS4DSmoEm\r\n"
    "\to5W4Rc6+Z0rUVt1oe0uMQRPjkSNW2aE7e9pLdtQWyvxSmCf4qX1nUJaeF2fJuVYS\r\n"
    "-----END RSA PRIVATE KEY-----\r\n";

// A key embedded with a text pragma comes out byte for byte, and the lines around it are
// indented; the file has no findings, so -i rewrites it.
TEST(ModernDialect, TextPragmaKeepsAnEmbeddedKey) {
  std::string work = makeTempFolder();
  std::string input = std::string("FUNCTION Key()\r\nLOCAL c\r\n  #pragma __cstream|c := %s\r\n") +
                      kKey + "#pragma __endtext\r\nRETURN c\r\n";
  std::string expected =
      std::string("FUNCTION Key()\r\n   LOCAL c\r\n  #pragma __cstream|c := %s\r\n") + kKey +
      "#pragma __endtext\r\n   RETURN c\r\n";
  writeFile(work + "/key.prg", input);
  ShellResult run = runShell(work, "$ZARVEL -i --dialect=modern key.prg");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "zarvel: 1 file re-indented\n");
  EXPECT_EQ(readFile(work + "/key.prg"), expected);
  run = runShell(work, "$ZARVEL --check --dialect=modern key.prg");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
  writeFile(work + "/key.prg", input);
  run = runShell(work, "$ZARVEL --dialect=modern key.prg </dev/null");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(readFile(work + "/key.OUT"), expected);
  EXPECT_EQ(run.out.find("alanced"), std::string::npos) << run.out;
  removeFolder(work);
}

// A program whose commands come from a header: a verbatim command, its closer and a one-line
// statement.
constexpr char kUsesHeader[] =
    "#include \"web.ch\"\n"
    "FUNCTION Page()\n"
    "TEMPLATE\n"
    "  <p>IF a</p>\n"
    "ENDTEMPLATE\n"
    "IF a THEN b()\n"
    "RETURN NIL\n";

constexpr char kHeader[] =
    "#xcommand TEMPLATE => #pragma __cstream|AP(%s)\r\n"
    "#xcommand ENDTEMPLATE => #pragma __endtext\r\n"
    "#command IF <c> THEN <s> => ;\r\n"
    "   IF <c> ; <s> ; END\r\n";

constexpr char kFormattedWithHeader[] =
    "#include \"web.ch\"\n"
    "FUNCTION Page()\n"
    "   TEMPLATE\n"
    "  <p>IF a</p>\n"
    "   ENDTEMPLATE\n"
    "   IF a THEN b()\n"
    "   RETURN NIL\n";

// Without the header's rules: TEMPLATE is a statement and the IF is left open.
constexpr char kFormattedWithoutHeader[] =
    "#include \"web.ch\"\n"
    "FUNCTION Page()\n"
    "   TEMPLATE\n"
    "   <p>IF a</p>\n"
    "   ENDTEMPLATE\n"
    "   IF a THEN b()\n"
    "      RETURN NIL\n";

struct HeaderCase {
  const char* what;
  std::vector<std::pair<std::string, std::string>> files;  ///< beside a.prg in the folder
  std::string program;                                     ///< a.prg
  std::string words;
  int exitCode;
  std::string out;
};

std::string angled(std::string program) {
  program.replace(program.find("\"web.ch\""), 8, "<web.ch>");
  return program;
}

// Headers are found beside the file, then in the include folders, in any case of their names;
// <name> only in the include folders; a header not found is no error.
TEST(ModernDialect, HeadersGiveTheirRules) {
  const std::string notClosed = "s/a.prg:6: error: IF is not closed\n";
  const std::vector<HeaderCase> cases = {
      {"beside the file", {{"web.ch", kHeader}}, kUsesHeader, "", 0, kFormattedWithHeader},
      {"beside the file, in another case",
       {{"WEB.CH", kHeader}},
       kUsesHeader,
       "",
       0,
       kFormattedWithHeader},
      {"not found", {}, kUsesHeader, "", 4, std::string(kFormattedWithoutHeader)},
      {"in -I DIR", {{"inc/web.ch", kHeader}}, kUsesHeader, "-I s/inc", 0, kFormattedWithHeader},
      {"in the second --include-dir",
       {{"i2/web.ch", kHeader}},
       kUsesHeader,
       "--include-dir=s/i1 --include-dir=s/i2",
       0,
       kFormattedWithHeader},
      {"<name> in -I DIR",
       {{"inc/web.ch", kHeader}},
       angled(kUsesHeader),
       "-Is/inc",
       0,
       angled(kFormattedWithHeader)},
      {"<name> not beside the file",
       {{"web.ch", kHeader}},
       angled(kUsesHeader),
       "",
       4,
       angled(kFormattedWithoutHeader)},
      {"in zarvel_include_path, relative to the file's folder",
       {{".editorconfig", "root = true\n[*]\nzarvel_include_path = none;inc\n"},
        {"inc/web.ch", kHeader}},
       angled(kUsesHeader),
       "",
       0,
       angled(kFormattedWithHeader)},
      {"-I wins over zarvel_include_path",
       {{".editorconfig", "root = true\n[*]\nzarvel_include_path = inc\n"},
        {"inc/web.ch", kHeader}},
       angled(kUsesHeader),
       "-I s/none",
       4,
       angled(kFormattedWithoutHeader)},
      {"through a header it includes",
       {{"inc/web.ch", "#include \"more.ch\"\n"}, {"inc/more.ch", kHeader}},
       angled(kUsesHeader),
       "-I s/inc",
       0,
       angled(kFormattedWithHeader)},
      {"a header that includes itself",
       {{"web.ch", std::string("#include \"web.ch\"\n") + kHeader}},
       kUsesHeader,
       "",
       0,
       kFormattedWithHeader},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string work = makeTempFolder();
    mkdir((work + "/s").c_str(), 0755);
    for (const auto& [name, bytes] : c.files) {
      if (name.find('/') != std::string::npos) {
        mkdir((work + "/s/" + name.substr(0, name.find('/'))).c_str(), 0755);
      }
      writeFile(work + "/s/" + name, bytes);
    }
    writeFile(work + "/s/a.prg", c.program);
    ShellResult run = runShell(work, "$ZARVEL --stdout --dialect=modern " + c.words + " s/a.prg");
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.exitCode == 0 ? "" : notClosed);
    removeFolder(work);
  }
}

// Only regular files of at most 4 MiB are read as headers, and at most 16 deep.
TEST(ModernDialect, HeadersThatAreNotRead) {
  if (testingWindowsBuild()) GTEST_SKIP() << "POSIX FIFOs";
  std::string work = makeTempFolder();
  writeFile(work + "/a.prg", kUsesHeader);
  ShellResult run = runShell(work, "mkfifo web.ch && $ZARVEL --stdout --dialect=modern a.prg");
  EXPECT_EQ(run.exitCode, 4);
  EXPECT_EQ(run.out, kFormattedWithoutHeader);
  run = runShell(work, "rm web.ch && mkdir web.ch && $ZARVEL --stdout --dialect=modern a.prg");
  EXPECT_EQ(run.out, kFormattedWithoutHeader);
  runShell(work, "rmdir web.ch");
  std::string big = std::string(kHeader) + std::string(4 * 1024 * 1024 - sizeof(kHeader) + 1, '\n');
  writeFile(work + "/web.ch", big);
  run = runShell(work, "$ZARVEL --stdout --dialect=modern a.prg");
  EXPECT_EQ(run.out, kFormattedWithHeader) << "exactly 4 MiB";
  writeFile(work + "/web.ch", big + "\n");
  run = runShell(work, "$ZARVEL --stdout --dialect=modern a.prg");
  EXPECT_EQ(run.out, kFormattedWithoutHeader) << "one byte more";
  // web.ch includes h1.ch, which includes h2.ch, ... : the rules of h15.ch, the 16th header,
  // are read; those of h16.ch, the 17th, are not.
  for (int depth : {15, 16}) {
    writeFile(work + "/web.ch", "#include \"h1.ch\"\n");
    for (int i = 1; i < depth; ++i) {
      writeFile(work + "/h" + std::to_string(i) + ".ch",
                "#include \"h" + std::to_string(i + 1) + ".ch\"\n");
    }
    writeFile(work + "/h" + std::to_string(depth) + ".ch", kHeader);
    run = runShell(work, "$ZARVEL --stdout --dialect=modern a.prg");
    EXPECT_EQ(run.out, depth == 15 ? kFormattedWithHeader : kFormattedWithoutHeader) << depth;
  }
  removeFolder(work);
}

// A header of `count` rules that open text blocks, T0 up to T<count-1>.
std::string manyRules(size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i)
    text += "#xcommand T" + std::to_string(i) + " => #pragma __text|x\n";
  return text;
}

// Writes the files of a case under `folder`, making the folders their names hold.
void writeFiles(const std::string& folder,
                const std::vector<std::pair<std::string, std::string>>& files) {
  for (const auto& [name, bytes] : files) {
    for (size_t slash = name.find('/'); slash != std::string::npos;
         slash = name.find('/', slash + 1)) {
      mkdir((folder + "/" + name.substr(0, slash)).c_str(), 0755);
    }
    writeFile(folder + "/" + name, bytes);
  }
}

// A header is known by the file it is: a header that includes itself under every spelling of
// its name, a header included by several headers and a long chain of headers that each include
// the next three times are each read once, and a file takes each header's rules once, by
// whatever name; they come out as with one plain header, at once and in little memory.
TEST(ModernDialect, HeadersAreKnownByTheFileTheyAre) {
  std::string spellings;
  for (int i = 1; i <= 24; ++i) {
    std::string dots;
    for (int j = 0; j < i; ++j)
      dots += "./";
    spellings += "#include \"" + dots + "web.ch\"\n";
  }
  std::vector<std::pair<std::string, std::string>> chain = {
      {"web.ch", "#include \"h1.ch\"\n#include \"h1.ch\"\n#include \"h1.ch\"\n"}};
  for (int i = 1; i < 15; ++i) {
    std::string next = "#include \"h" + std::to_string(i + 1) + ".ch\"\n";
    chain.push_back({"h" + std::to_string(i) + ".ch", next + next + next});
  }
  chain.push_back({"h15.ch", kHeader});
  // 3,000 rules taken twice would be more than the rules in force can hold.
  const std::string big = manyRules(3000) + kHeader;
  const std::string twice = "#include \"web.ch\"\n";
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    std::string program;  // behind the #include "web.ch" of kUsesHeader
    std::string link;     // a shell command run in the folder before
  };
  const std::vector<Case> cases = {
      {"a header that includes itself under 24 spellings",
       {{"web.ch", spellings + kHeader}},
       "",
       ""},
      {"16 headers, each including the next three times", chain, "", ""},
      {"a big header included again by other spellings",
       {{"web.ch", big}},
       "#include \"./web.ch\"\n#include \"sub/../web.ch\"\n#include \"WEB.CH\"\n",
       ""},
      {"a big header included by two headers and by a link to it",
       {{"web.ch", "#include \"a.ch\"\n#include \"b.ch\"\n"},
        {"a.ch", "#include \"big.ch\"\n"},
        {"b.ch", "#include \"big.ch\"\n#include \"link.ch\"\n"},
        {"big.ch", big}},
       twice,
       "ln -s big.ch link.ch"},
      {"a big header and a header that includes it and itself",
       {{"web.ch", "#include \"big.ch\"\n#include \"web.ch\"\n"}, {"big.ch", big}},
       "#include \"big.ch\"\n" + twice,
       ""},
  };
  for (const Case& c : cases) {
    if (testingWindowsBuild() && !c.link.empty()) continue;
    SCOPED_TRACE(c.what);
    std::string work = makeTempFolder();
    writeFiles(work, c.files);
    mkdir((work + "/sub").c_str(), 0755);
    if (!c.link.empty()) runShell(work, c.link);
    std::string program = std::string(kUsesHeader).insert(17, c.program);
    writeFile(work + "/a.prg", program);
    ShellResult run = runShell(work, "$ZARVEL --stdout --dialect=modern a.prg");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, std::string(kFormattedWithHeader).insert(17, c.program));
    EXPECT_EQ(run.err, "");
    run = runShell(work, "$ZARVEL --check a.prg");
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_EQ(run.out, "a.prg: would be re-indented\n");
    removeFolder(work);
  }
}

const std::string kTooManyRules =
    "too many preprocessor rules: those from here on are not learned (at most 4096 rules, "
    "1024 KiB of words, from 1024 headers)";

// The rules in force in a file are bounded: 4096 rules, 1 MiB of their words, from 1024
// headers. Where the bound is met, a finding names the line, and the rules from there on are
// not learned; the modes print it as any finding and -i leaves the file as it is.
TEST(ModernDialect, RulesInForceAreBounded) {
  // T0, the first rule, and TLAST, the last one, open text blocks; TLAST's lines show whether
  // it was learned.
  auto program = [](const std::string& head) {
    return head + "FUNCTION f()\nT0\n  <a>\nENDTEXT\nTLAST\n  <b>\n#pragma __endtext\nRETURN NIL\n";
  };
  auto formatted = [](const std::string& head, bool lastLearned) {
    return head + "FUNCTION f()\n   T0\n  <a>\n   ENDTEXT\n   TLAST\n" +
           (lastLearned ? "  <b>\n" : "   <b>\n") + "#pragma __endtext\n   RETURN NIL\n";
  };
  const std::string last = "#xcommand TLAST => #pragma __text|x\n";
  // i0.ch (with T0) to i1023.ch, and last.ch: 1025 headers.
  std::vector<std::pair<std::string, std::string>> headers = {{"inc/last.ch", last}};
  std::string includes;
  for (int i = 0; i < 1024; ++i) {
    std::string name = "inc/i" + std::to_string(i) + ".ch";
    headers.push_back({name, i == 0 ? manyRules(1) : ""});
    includes += "#include \"" + name + "\"\n";
  }
  const std::string includeLast = "#include \"inc/last.ch\"\n";
  const std::string lessOne = includes.substr(0, includes.rfind("#include"));
  // A word of 65,000 letters counts 65,001 bytes: 16 of them and T0 and TLAST fit in 1 MiB.
  std::string words = manyRules(1);
  for (int i = 0; i < 16; ++i)
    words += "#xcommand W" + std::string(64999, static_cast<char>('A' + i)) + " => TEXT\n";
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    std::string head;  // the lines before the program's
    int findingLine;   // 0: none
  };
  const std::vector<Case> cases = {
      {"4096 rules in a header", {{"r.ch", manyRules(4095) + last}}, "#include \"r.ch\"\n", 0},
      {"4097 rules in a header", {{"r.ch", manyRules(4096) + last}}, "#include \"r.ch\"\n", 1},
      {"4097 rules of the file's own", {}, manyRules(4096) + last, 4097},
      {"the file's rules, then a header's",
       {{"r.ch", manyRules(96) + last}},
       manyRules(4000) + "#include \"r.ch\"\n",
       4001},
      {"1024 headers", headers, lessOne + includeLast, 0},
      {"1025 headers", headers, includes + includeLast, 1025},
      {"words of 1 MiB", {{"w.ch", words + last}}, "#include \"w.ch\"\n", 0},
      {"words of more than 1 MiB",
       {{"w.ch", words + "#xcommand X" + std::string(9000, 'X') + " => TEXT\n" + last}},
       "#include \"w.ch\"\n",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string work = makeTempFolder();
    writeFiles(work, c.files);
    writeFile(work + "/a.prg", program(c.head));
    std::string expected = formatted(c.head, c.findingLine == 0);
    std::string finding = c.findingLine == 0 ? ""
                                             : "a.prg:" + std::to_string(c.findingLine) +
                                                   ": error: " + kTooManyRules + "\n";
    ShellResult run = runShell(work, "$ZARVEL --stdout a.prg");
    EXPECT_EQ(run.exitCode, c.findingLine == 0 ? 0 : 4);
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.err, finding);
    run = runShell(work, "$ZARVEL --check a.prg");
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_EQ(run.out, finding + "a.prg: would be re-indented\n");
    EXPECT_EQ(run.err, std::string("zarvel: 1 file would be re-indented") +
                           (c.findingLine == 0 ? "" : "; 1 finding in 1 file") + "\n");
    run = runShell(work, "$ZARVEL -i a.prg");
    EXPECT_EQ(run.exitCode, c.findingLine == 0 ? 0 : 4);
    EXPECT_EQ(run.err, finding + (c.findingLine == 0 ? "zarvel: 1 file re-indented\n"
                                                     : "zarvel: 1 file left as it is because of "
                                                       "findings (--force rewrites it)\n"));
    EXPECT_EQ(readFile(work + "/a.prg"), c.findingLine == 0 ? expected : program(c.head));
    removeFolder(work);
  }
}

// The project's settings belong to the modern dialect: as options in the classic one they are
// usage errors, also where .editorconfig chooses the classic dialect; its .editorconfig
// properties are not read there. A value that a property cannot take is named once, with its
// file.
TEST(ModernDialect, ProjectSettingsOfTheModernDialectOnly) {
  std::string work = makeTempFolder();
  writeFile(work + "/a.prg", "FUNCTION f\nMENU m\nx()\nENDMENU\n");
  writeFile(work + "/b.prg", "FUNCTION f\nMENU m\nx()\nENDMENU\n");
  for (const char* option :
       {"--block-commands=MENU:ENDMENU", "--verbatim-commands=T", "-I x", "--include-dir=x"}) {
    for (const char* words : {"--check --dialect=classic ", ""}) {
      ShellResult run = runShell(work, std::string("$ZARVEL ") + words + option + " a.prg");
      EXPECT_EQ(run.exitCode, 64) << option;
      EXPECT_EQ(run.err, std::string("zarvel: '") + option +
                             "' is not taken by the classic dialect\nTry 'zarvel --help'.\n");
    }
  }
  writeFile(work + "/.editorconfig", "root = true\n[*]\nzarvel_block_commands = MENU:ENDMENU\n");
  ShellResult run = runShell(work, "$ZARVEL --stdout --dialect=classic a.prg");
  EXPECT_EQ(run.out, "FUNCTION f\nMENU m\nx()\nENDMENU\n");
  run = runShell(work, "$ZARVEL --stdout a.prg");
  EXPECT_EQ(run.out, "FUNCTION f\n   MENU m\n      x()\n   ENDMENU\n");
  run = runShell(work, "$ZARVEL --stdout --block-commands= a.prg");
  EXPECT_EQ(run.out, "FUNCTION f\n   MENU m\n   x()\n   ENDMENU\n");
  writeFile(work + "/.editorconfig", "root = true\n[*]\nzarvel_dialect = classic\n");
  run = runShell(work, "$ZARVEL --stdout --block-commands=MENU:ENDMENU a.prg");
  EXPECT_EQ(run.exitCode, 64);
  EXPECT_EQ(run.err,
            "zarvel: a.prg: '--block-commands=MENU:ENDMENU' is not taken by the classic dialect\n");
  writeFile(work + "/.editorconfig", "root = true\n[*]\nzarvel_block_commands = MENU\n");
  run = runShell(work, "$ZARVEL --stdout a.prg b.prg");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "zarvel: " + shownPath(work + "/.editorconfig") +
                         ": bad value 'MENU' for zarvel_block_commands "
                         "(OPEN:CLOSE,..., each one or two words); the default is used\n");
  removeFolder(work);
}

std::string withoutLeadingBlanks(const std::string& text) {
  std::string out;
  bool lead = true;
  for (char c : text) {
    if (lead && (c == ' ' || c == '\t')) continue;
    lead = c == '\n';
    out += c;
  }
  return out;
}

// The programs of tests/modern/commands, with the settings their project gives, spelt out and,
// where the program has its own house style, read by --style=infer: each comes out as
// expected, again unchanged, and differs from its input in leading blanks only.
TEST(ModernDialect, ProgramsWithTheProjectsCommands) {
  const std::string folder = std::string(ZARVEL_SOURCE_DIR) + "/tests/modern/commands";
  struct Program {
    std::string name;
    std::string settings;
    std::string style;  ///< the house style spelt out, which --style=infer reads as well
  };
  const std::string menus =
      "'--block-commands=MENU:ENDMENU,CONTEXT MENU:ENDMENU,"
      "BEGIN PAGE:END PAGE'";
  const std::vector<Program> programs = {
      {"gui_menus", "'--block-commands=MENU:ENDMENU,BEGIN PAGE:END PAGE' -I include", ""},
      {"web_blocks", "--verbatim-commands=TEMPLATE,BLOCKS", ""},
      {"gui_windows", "-I include", "--indent=2"},
      {"shared_menus", menus, "--indent=4"},
  };
  std::string work = makeTempFolder();
  for (const Program& program : programs) {
    std::vector<std::string> styles = {program.style};
    if (!program.style.empty()) styles.push_back("--style=infer");
    for (const std::string& style : styles) {
      SCOPED_TRACE(program.name + " " + style);
      std::string command = "$ZARVEL --stdout --dialect=modern " + program.settings + " " + style;
      ShellResult run = runShell(folder, command + " " + program.name + ".prg");
      EXPECT_EQ(run.exitCode, 0);
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(run.out, readFile(folder + "/expected/" + program.name + ".out"));
      EXPECT_EQ(withoutLeadingBlanks(run.out),
                withoutLeadingBlanks(readFile(folder + "/" + program.name + ".prg")));
      writeFile(work + "/again.prg", run.out);
      ShellResult again = runShell(folder, command + " " + work + "/again.prg");
      EXPECT_EQ(again.out, run.out);
    }
  }
  removeFolder(work);
}

// A GUI library's block commands come from the header that defines their closers, whether it
// lies beside the file or in a folder of -I: the window holds its main menu, which holds a
// popup, and a stray closer is a finding that names it as the header writes it.
TEST(ModernDialect, BlockCommandsOfTheHeaders) {
  const std::string header =
      "#xcommand DEFINE WINDOW <w> [ TITLE <t> ] => _Window( <\"w\">, <t> )\n"
      "#xcommand END WINDOW => _EndWindow()\n"
      "#xcommand DEFINE MAIN MENU => _MainMenu()\n"
      "#xcommand END MENU => _EndMenu()\n"
      "#xcommand DEFINE POPUP <c> => _Popup( <c> )\n"
      "#xcommand END POPUP => _EndPopup()\n"
      "#xcommand MENUITEM <c> [ ACTION <a> ] => _Item( <c>, <{a}> )\n";
  const std::string program =
      "#include \"gui.ch\"\nPROCEDURE Main()\nDEFINE WINDOW w TITLE \"Stock\"\n"
      "DEFINE MAIN MENU\nDEFINE POPUP \"&File\"\nMENUITEM \"E&xit\" ACTION w.Release\n"
      "END POPUP\nEND MENU\nEND WINDOW\nRETURN\n";
  const std::string formatted =
      "#include \"gui.ch\"\nPROCEDURE Main()\n   DEFINE WINDOW w TITLE \"Stock\"\n"
      "      DEFINE MAIN MENU\n         DEFINE POPUP \"&File\"\n"
      "            MENUITEM \"E&xit\" ACTION w.Release\n         END POPUP\n      END MENU\n"
      "   END WINDOW\n   RETURN\n";
  std::string work = makeTempFolder();
  mkdir((work + "/inc").c_str(), 0755);
  mkdir((work + "/app").c_str(), 0755);
  writeFile(work + "/inc/gui.ch", header);
  writeFile(work + "/a.prg", program);
  writeFile(work + "/gui.ch", header);
  writeFile(work + "/app/b.prg", program);
  for (const char* run : {"a.prg", "-I inc app/b.prg"}) {
    ShellResult result = runShell(work, std::string("$ZARVEL --stdout ") + run);
    EXPECT_EQ(result.exitCode, 0) << run;
    EXPECT_EQ(result.err, "") << run;
    EXPECT_EQ(result.out, formatted) << run;
  }
  ShellResult without = runShell(work, "$ZARVEL --stdout app/b.prg");
  EXPECT_EQ(without.exitCode, 0);
  EXPECT_NE(without.out.find("\n   DEFINE MAIN MENU\n   DEFINE POPUP"), std::string::npos)
      << "without the header the lines are statements";
  // A closer with none of its openers open stays a statement, as an opener may be written in a
  // form the header's rules do not show; with one open further out, it is a mismatch.
  writeFile(work + "/app/b.prg", program + "END POPUP\nDEFINE WINDOW x\nIF a\nEND WINDOW\n");
  ShellResult stray = runShell(work, "$ZARVEL --check -I inc app/b.prg");
  EXPECT_EQ(stray.exitCode, 4);
  EXPECT_EQ(stray.out,
            "app/b.prg:14: error: END WINDOW doesn't match IF in line 13\n"
            "app/b.prg:12: error: DEFINE WINDOW is not closed\n"
            "app/b.prg: would be re-indented\n");
  removeFolder(work);
}

// A --block-commands value or zarvel_block_commands property that names an opener twice: the
// first is used, and the second is named on standard error, the run going on as it would.
TEST(ModernDialect, AnOpenerNamedTwiceIsNamed) {
  std::string work = makeTempFolder();
  writeFile(work + "/a.prg", "FUNCTION f\nMENU m\nx()\nENDMENU\nRETURN 1\n");
  const std::string formatted = "FUNCTION f\n   MENU m\n      x()\n   ENDMENU\n   RETURN 1\n";
  ShellResult run =
      runShell(work, "$ZARVEL --stdout '--block-commands=MENU:ENDMENU,menu:END MENU' a.prg");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, formatted);
  EXPECT_EQ(run.err,
            "zarvel: opener 'menu' named twice in "
            "'--block-commands=MENU:ENDMENU,menu:END MENU'; the first is used\n");
  writeFile(work + "/.editorconfig",
            "root = true\n[*]\nzarvel_block_commands = MENU:ENDMENU,Menu:END MENU\n");
  run = runShell(work, "$ZARVEL --stdout a.prg");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, formatted);
  EXPECT_EQ(run.err, "zarvel: " + shownPath(work + "/.editorconfig") +
                         ": opener 'Menu' named twice in zarvel_block_commands; the first is "
                         "used\n");
  run = runShell(work, "$ZARVEL --show-style a.prg");
  EXPECT_NE(run.out.find("zarvel_block_commands = MENU:ENDMENU\n"), std::string::npos);
  removeFolder(work);
}

struct ContinuationCase {
  const char* name;
  const char* options;
  const char* first;     ///< leading blanks of the statement's first line, which ends in ;
  const char* next;      ///< leading blanks of the line that continues it
  const char* firstOut;  ///< those of the first line as written out
  const char* nextOut;   ///< and of the continuation
};

// A continued statement's next line moves by as many columns as its first line did, each
// leading tab of either line counted to the next multiple of --tab-width (or of tab_width in
// .editorconfig); where the first line does not move, the next stays as written. The output
// is formatted already.
TEST(ModernDialect, ContinuationsKeepTheirColumnsPastTabs) {
  const ContinuationCase cases[] = {
      {"a tab, then spaces under the operand", "--tab-width=4", "\t", "\t     ", "   ", "        "},
      {"a tab, then spaces, tabs of eight", "--tab-width=8", "\t", "\t     ", "   ", "        "},
      {"a tab, aligned in spaces at four", "--tab-width=4", "\t", "         ", "   ", "        "},
      {"a tab, aligned in spaces at eight", "", "\t", "             ", "   ", "        "},
      {"spaces for tabs of four read at eight", "--tab-width=8", "\t", "         ", "   ", "    "},
      {"one tab more, at four", "--tab-width=4", "\t", "\t\t", "   ", "       "},
      {"one tab more, at eight", "--tab-width=8", "\t", "\t\t", "   ", "           "},
      {"spaces and a tab in both, at four", "--tab-width=4", "  \t", "  \t     ", "   ",
       "        "},
      {"spaces and a tab in both, at eight", "--tab-width=8", "  \t", "  \t     ", "   ",
       "        "},
      {"spaces, and a tab in the next, at four", "--tab-width=4", "    ", "\t  ", "   ", "     "},
      {"spaces, and a tab in the next, at eight", "--tab-width=8", "    ", "\t  ", "   ",
       "         "},
      {"never left of column 0", "--tab-width=8", "\t\t\t", "\t", "   ", ""},
      {"the first line in place", "--tab-width=4", "   ", "\t ", "   ", "\t "},
      {"tab indentation, spaces read at four", "--indent-style=tab --tab-width=4", "    ",
       "         ", "\t", "         "},
      {"tab indentation, spaces read at eight", "--indent-style=tab --tab-width=8", "    ",
       "         ", "\t", "\t     "},
  };
  std::string work = makeTempFolder();
  for (const ContinuationCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string input =
        std::string("FUNCTION f()\n") + c.first + "x := a + ;\n" + c.next + "b\nRETURN x\n";
    std::string expected = std::string("FUNCTION f()\n") + c.firstOut + "x := a + ;\n" + c.nextOut +
                           "b\n" + c.firstOut + "RETURN x\n";
    writeFile(work + "/f.prg", input);
    std::string command = std::string("$ZARVEL ") + c.options;
    ShellResult run = runShell(work, command + " --stdout f.prg");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.err, "");
    writeFile(work + "/f.prg", expected);
    EXPECT_EQ(runShell(work, command + " --check f.prg").exitCode, 0);
  }
  // A routine's last RETURN that goes to the routine's column takes its next line as far.
  writeFile(work + "/f.prg", "FUNCTION f()\n\tRETURN a + ;\n               b\n");
  for (auto [width, next] : {std::pair{"8", "       b\n"}, std::pair{"4", "           b\n"}}) {
    ShellResult run = runShell(work, std::string("$ZARVEL --routine-return=flush --tab-width=") +
                                         width + " --stdout f.prg");
    EXPECT_EQ(run.out, std::string("FUNCTION f()\nRETURN a + ;\n") + next) << width;
  }
  writeFile(work + "/.editorconfig", "root = true\n[*]\ntab_width = 4\n");
  writeFile(work + "/f.prg", "FUNCTION f()\n\tx := a + ;\n         b\nRETURN x\n");
  ShellResult run = runShell(work, "$ZARVEL --stdout f.prg");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "FUNCTION f()\n   x := a + ;\n        b\n   RETURN x\n");
  removeFolder(work);
}

// Inside a namespace a routine stands one level in, and what goes to the routine's column goes
// there: the comment lines just before a routine, and under --routine-return=flush the RETURN
// that ends it, with the line it goes on in. The output is formatted again as it is, also with
// its layout inferred from it.
TEST(ModernDialect, HeldLinesInANamespaceGoToTheRoutinesColumn) {
  const std::string input =
      "NAMESPACE App\n// the total\n  // of a\nFUNCTION Total( a )\nLOCAL n := 0\nRETURN n\n"
      "// next\nFUNCTION Sum( a )\nRETURN a + ;\n       1\nEND NAMESPACE\n";
  struct Case {
    const char* options;
    const char* expected;
  };
  const Case cases[] = {
      {"",
       "NAMESPACE App\n   // the total\n   // of a\n   FUNCTION Total( a )\n      LOCAL n := 0\n"
       "      RETURN n\n   // next\n   FUNCTION Sum( a )\n      RETURN a + ;\n             1\n"
       "END NAMESPACE\n"},
      {" --routine-return=flush",
       "NAMESPACE App\n   // the total\n   // of a\n   FUNCTION Total( a )\n      LOCAL n := 0\n"
       "   RETURN n\n   // next\n   FUNCTION Sum( a )\n      RETURN a + ;\n             1\n"
       "END NAMESPACE\n"},
      {" --routine-body=flush",
       "NAMESPACE App\n   // the total\n   // of a\n   FUNCTION Total( a )\n   LOCAL n := 0\n"
       "   RETURN n\n   // next\n   FUNCTION Sum( a )\n   RETURN a + ;\n          1\n"
       "END NAMESPACE\n"},
      {" --routine-return=flush --indent-style=tab",
       "NAMESPACE App\n\t// the total\n\t// of a\n\tFUNCTION Total( a )\n\t\tLOCAL n := 0\n"
       "\tRETURN n\n\t// next\n\tFUNCTION Sum( a )\n\t\tRETURN a + ;\n\t\t       1\n"
       "END NAMESPACE\n"},
  };
  std::string work = makeTempFolder();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    std::string command = std::string("$ZARVEL --dialect=modern") + c.options;
    writeFile(work + "/n.prg", input);
    ShellResult run = runShell(work, command + " --stdout n.prg");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, c.expected);
    EXPECT_EQ(run.err, "");
    writeFile(work + "/n.prg", c.expected);
    run = runShell(work, command + " --check n.prg");
    EXPECT_EQ(run.exitCode, 0) << run.out;
    run = runShell(work, "$ZARVEL --dialect=modern --style=infer --check n.prg");
    EXPECT_EQ(run.exitCode, 0) << run.out;
  }
  // Between routines in a namespace, the last RETURN goes to the routine's column as it does
  // between routines outside one.
  writeFile(work + "/n.prg",
            "NAMESPACE App\nFUNCTION f()\nRETURN a + ;\n       b\nFUNCTION g()\n"
            "RETURN 1\nEND NAMESPACE\n");
  ShellResult run =
      runShell(work, "$ZARVEL --dialect=modern --routine-return=flush --stdout n.prg");
  EXPECT_EQ(run.out,
            "NAMESPACE App\n   FUNCTION f()\n   RETURN a + ;\n          b\n   FUNCTION g()\n"
            "      RETURN 1\nEND NAMESPACE\n");
  removeFolder(work);
}

// An ENDTEXT that closes no TEXT, as where the project's own command opened the text, gets a
// hint once in the run: how such a command is declared. Declared, the text is copied whole.
TEST(ModernDialect, AnEndTextThatClosesNoTextGetsAHintOnce) {
  std::string work = makeTempFolder();
  const std::string page = "TEMPLATE cHtml\n<p>\nENDTEXT\n";
  writeFile(work + "/t.prg", page);
  writeFile(work + "/u.prg", page);
  writeFile(work + "/v.prg", "TEXT\nx\nENDTEXT\nENDTEXT\n");
  const std::string found = ": error: non-balanced control structures (TEXTs 0, ENDTEXTs 1)\n";
  const std::string hint =
      ": hint: ENDTEXT closes no TEXT; declare the project's command that opens the text with "
      "--verbatim-commands=WORD (or zarvel_verbatim_commands in .editorconfig)\n";
  struct Case {
    std::string words;
    int exitCode;
    std::string out;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"--check t.prg u.prg", 4, "t.prg" + found + "u.prg" + found,
       "zarvel: t.prg:3" + hint + "zarvel: 2 findings in 2 files\n"},
      {"--check v.prg t.prg", 4,
       "v.prg: error: non-balanced control structures (TEXTs 1, ENDTEXTs 2)\nt.prg" + found,
       "zarvel: v.prg:4" + hint + "zarvel: 2 findings in 2 files\n"},
      {"--stdout -q t.prg", 4, page, ""},
      {"--check --dialect=classic t.prg", 4, "t.prg" + found, "zarvel: 1 finding in 1 file\n"},
      {"--check --verbatim-commands=TEMPLATE t.prg u.prg", 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    ShellResult run = runShell(work, "$ZARVEL " + c.words);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
  removeFolder(work);
}

// A finding about a closer with nothing open, or an opener never closed, says nothing of a TEXT
// left open: the verdict's finding still names the TEXT counts, in either dialect.
TEST(ModernDialect, AnOpenTextIsNamedBesideFindingsOfOtherStructures) {
  std::string work = makeTempFolder();
  writeFile(work + "/a.prg", "ENDIF\nTEXT\nx\n");
  writeFile(work + "/b.prg", "IF x\nTEXT\nx\n");
  const std::string text = ": error: non-balanced control structures (TEXTs 1, ENDTEXTs 0)\n";
  for (const char* dialect : {"modern", "classic"}) {
    SCOPED_TRACE(dialect);
    ShellResult run =
        runShell(work, std::string("$ZARVEL --check --dialect=") + dialect + " a.prg b.prg");
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_EQ(run.out, "a.prg:1: error: ENDIF without an open structure\na.prg" + text +
                           "b.prg:1: error: IF is not closed\nb.prg" + text +
                           "b.prg: would be re-indented\n");
    EXPECT_EQ(run.err, "zarvel: 1 file would be re-indented; 4 findings in 2 files\n");
  }
  removeFolder(work);
}

}  // namespace
}  // namespace zarvel::test
