// The modern dialect as users meet it: the built program on files in a scratch folder, with its
// exit code, both output streams and the files afterwards compared byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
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
  EXPECT_EQ(run.err, "");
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
    if (testingWindowsBuild() && c.files.size() > 1 && c.files[0].first == ".editorconfig")
      continue;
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
  if (!testingWindowsBuild()) {
    EXPECT_EQ(run.out, "FUNCTION f\n   MENU m\n      x()\n   ENDMENU\n");
  }
  run = runShell(work, "$ZARVEL --stdout --block-commands= a.prg");
  EXPECT_EQ(run.out, "FUNCTION f\n   MENU m\n   x()\n   ENDMENU\n");
  if (!testingWindowsBuild()) {
    writeFile(work + "/.editorconfig", "root = true\n[*]\nzarvel_dialect = classic\n");
    run = runShell(work, "$ZARVEL --stdout --block-commands=MENU:ENDMENU a.prg");
    EXPECT_EQ(run.exitCode, 64);
    EXPECT_EQ(
        run.err,
        "zarvel: a.prg: '--block-commands=MENU:ENDMENU' is not taken by the classic dialect\n");
    writeFile(work + "/.editorconfig", "root = true\n[*]\nzarvel_block_commands = MENU\n");
    run = runShell(work, "$ZARVEL --stdout a.prg b.prg");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "zarvel: " + work +
                           "/.editorconfig: bad value 'MENU' for zarvel_block_commands "
                           "(OPEN:CLOSE,..., each one or two words); the default is used\n");
  }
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

// The programs of tests/modern/commands, with the settings their project gives: each comes out
// as expected, again unchanged, and differs from its input in leading blanks only.
TEST(ModernDialect, ProgramsWithTheProjectsCommands) {
  const std::string folder = std::string(ZARVEL_SOURCE_DIR) + "/tests/modern/commands";
  struct Program {
    std::string name;
    std::string settings;
  };
  const std::vector<Program> programs = {
      {"gui_menus", "'--block-commands=MENU:ENDMENU,BEGIN PAGE:END PAGE' -I include"},
      {"web_blocks", "--verbatim-commands=TEMPLATE,BLOCKS"},
  };
  std::string work = makeTempFolder();
  for (const Program& program : programs) {
    SCOPED_TRACE(program.name);
    std::string command = "$ZARVEL --stdout --dialect=modern " + program.settings + " ";
    ShellResult run = runShell(folder, command + program.name + ".prg");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, readFile(folder + "/expected/" + program.name + ".out"));
    EXPECT_EQ(withoutLeadingBlanks(run.out),
              withoutLeadingBlanks(readFile(folder + "/" + program.name + ".prg")));
    writeFile(work + "/again.prg", run.out);
    ShellResult again = runShell(folder, command + work + "/again.prg");
    EXPECT_EQ(again.out, run.out);
  }
  removeFolder(work);
}

}  // namespace
}  // namespace zarvel::test
