// The modes of today's workflows as users meet them: the built program on files in a scratch
// folder, with its exit code, both output streams and the files afterwards compared.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "e2e/process.h"
#include "e2e/shell.h"

namespace zarvel::test {
namespace {

constexpr char kTidy[] = "IF a\n   x = 1\nENDIF\n";
constexpr char kUntidy[] = "IF a\nx = 1\nENDIF\n";
constexpr char kUntidyDos[] = "IF a\r\nx = 1\r\nENDIF\r\n";
constexpr char kTidyDos[] = "IF a\r\n   x = 1\r\nENDIF\r\n";
constexpr char kMessy[] = "IF a\nx = 1\n  DO WHILE b\ny\nENDIF\nENDDO\n";
constexpr char kMessyFound[] =
    ":5: error: ENDIF, ELSE or ELSEIF doesn't match DO WHILE in line 3\n"
    "@:6: error: ENDDO doesn't match IF in line 1\n";

// The finding lines of kMessy for the file `name`.
std::string messyFound(const std::string& name) {
  std::string text = name + kMessyFound;
  text.replace(text.find('@'), 1, name);
  return text;
}

struct ModeCase {
  const char* title;
  std::string file;     ///< the name of the one input file
  std::string content;  ///< its bytes
  std::string words;    ///< the command words, as typed at a shell
  std::string input;    ///< standard input
  int exitCode;
  std::string out;
  std::string err;
  std::string after;  ///< the input file's bytes afterwards
};

std::vector<ModeCase> modeCases() {
  const std::string messyIndented = "IF a\n   x = 1\n   DO WHILE b\n      y\n   ENDIF\nENDDO\n";
  return {
      {"check tidy", "a.prg", kTidy, "--check a.prg", "", 0, "", "", kTidy},
      {"check untidy", "a.prg", kUntidy, "--check a.prg", "", 4, "a.prg: would be re-indented\n",
       "zarvel: 1 file would be re-indented\n", kUntidy},
      {"check findings on stdout", "a.prg", kMessy, "--check a.prg", "", 4,
       messyFound("a.prg") + "a.prg: would be re-indented\n",
       "zarvel: 1 file would be re-indented; 2 findings in 1 file\n", kMessy},
      {"check quiet", "a.prg", kMessy, "-q --check a.prg", "", 4, "a.prg: would be re-indented\n",
       "", kMessy},
      {"check completes the name", "main.PRG", kUntidy, "--check main", "", 4,
       "main.PRG: would be re-indented\n", "zarvel: 1 file would be re-indented\n", kUntidy},
      {"in place finds the name in any case", "main.prg", kUntidy, "-i main", "", 0, "",
       "zarvel: 1 file re-indented\n", kTidy},
      {"a byte order mark goes ahead of the first line, which is read after it", "a.prg",
       std::string("\xEF\xBB\xBF") + kUntidy, "--stdout a.prg", "", 0,
       std::string("\xEF\xBB\xBF") + kTidy, "", std::string("\xEF\xBB\xBF") + kUntidy},
      {"check a DOS file with Ctrl-Z", "a.prg", std::string(kTidyDos) + "\x1a\x1a junk\nx",
       "--check a.prg", "", 0, "", "", std::string(kTidyDos) + "\x1a\x1a junk\nx"},
      {"check another line end", "a.prg", kTidy, "--check --line-ends=crlf a.prg", "", 4,
       "a.prg: would be re-indented\n", "zarvel: 1 file would be re-indented\n", kTidy},
      {"check standard input", "a.prg", kTidy, "--check", kUntidy, 4,
       "<stdin>: would be re-indented\n", "zarvel: 1 file would be re-indented\n", kTidy},
      {"check a lone CASE", "a.prg", "CASE\n", "--check --dialect=classic a.prg", "", 4,
       "a.prg:1: error: CASE without an open structure\n", "zarvel: 1 finding in 1 file\n",
       "CASE\n"},
      {"the modes read the modern dialect unless told", "a.prg", "CASE\n", "--check a.prg", "", 4,
       "a.prg:1: error: CASE without an open structure\na.prg:1: error: DO CASE is not closed\n",
       "zarvel: 2 findings in 1 file\n", "CASE\n"},
      {"check open structures", "a.prg", "IF a\nFOR i\n", "--check a.prg", "", 4,
       "a.prg:2: error: FOR is not closed\na.prg:1: error: IF is not closed\n"
       "a.prg: would be re-indented\n",
       "zarvel: 1 file would be re-indented; 2 findings in 1 file\n", "IF a\nFOR i\n"},
      {"check two ELSEs", "a.prg", "IF a\nELSE\nELSE\nENDIF\n", "--check --dialect=classic a.prg",
       "", 4, "a.prg: error: non-balanced control structures (ELSEs 2, IFs 1)\n",
       "zarvel: 1 finding in 1 file\n", "IF a\nELSE\nELSE\nENDIF\n"},
      {"stdout DOS", "a.prg", kUntidyDos, "--stdout a.prg", "", 0, kTidyDos, "", kUntidyDos},
      {"stdout to LF", "a.prg", kUntidyDos, "--stdout --line-ends=lf a.prg", "", 0, kTidy, "",
       kUntidyDos},
      {"stdout keeps the tail after Ctrl-Z", "a.prg", std::string(kUntidyDos) + "\x1a tail\n",
       "--stdout a.prg", "", 0, std::string(kTidyDos) + "\x1a tail\n", "",
       std::string(kUntidyDos) + "\x1a tail\n"},
      {"stdout findings on stderr", "a.prg", kMessy, "--stdout a.prg", "", 4, messyIndented,
       messyFound("a.prg"), kMessy},
      {"stdout standard input named", "a.prg", kTidy, "--stdout --stdin-name=src/m.prg -", kMessy,
       4, messyIndented, messyFound("src/m.prg"), kTidy},
      {"stdout indent 2, comments removed", "a.prg", "IF a\n* note\nx\nENDIF\n",
       "--stdout --indent=2 --remove-comments a.prg", "", 0, "IF a\n  x\nENDIF\n", "",
       "IF a\n* note\nx\nENDIF\n"},
      {"stdout no indent", "a.prg", kTidy, "--stdout --no-indent a.prg", "", 0, kUntidy, "", kTidy},
      {"stdout no last line end", "a.prg", "IF a\nx", "--stdout a.prg", "", 4, "IF a\n   x",
       "a.prg:1: error: IF is not closed\n", "IF a\nx"},
      {"stdout TEXT block", "a.prg", "IF a\nTEXT\n  kept\nENDTEXT\nENDIF\n", "--stdout a.prg", "",
       0, "IF a\n   TEXT\n  kept\n   ENDTEXT\nENDIF\n", "", "IF a\nTEXT\n  kept\nENDTEXT\nENDIF\n"},
      {"in place", "a.prg", kUntidyDos, "-i a.prg", "", 0, "", "zarvel: 1 file re-indented\n",
       kTidyDos},
      {"in place keeps the tail", "a.prg", std::string(kUntidy) + "\x1a\x01\x02",
       "--in-place a.prg", "", 0, "", "zarvel: 1 file re-indented\n",
       std::string(kTidy) + "\x1a\x01\x02"},
      {"in place leaves a file with findings", "a.prg", kMessy, "-i a.prg", "", 4, "",
       messyFound("a.prg") +
           "zarvel: 1 file left as it is because of findings (--force rewrites it)\n",
       kMessy},
      {"in place of a tidy file", "a.prg", kTidy, "-i a.prg", "", 0, "", "", kTidy},
      {"in place forced", "a.prg", kMessy, "-i --force -q a.prg", "", 4, "", "", messyIndented},
      {"diff", "a.prg", kUntidy, "--diff a.prg", "", 4,
       "--- a.prg\n+++ a.prg\n@@ -1,3 +1,3 @@\n IF a\n-x = 1\n+   x = 1\n ENDIF\n", "", kUntidy},
      {"diff tidy", "a.prg", kTidy, "--diff a.prg", "", 0, "", "", kTidy},
      {"diff without last line end", "a.prg", "IF a\nx\nENDIF", "--diff a.prg", "", 4,
       "--- a.prg\n+++ a.prg\n@@ -1,3 +1,3 @@\n IF a\n-x\n+   x\n ENDIF\n"
       "\\ No newline at end of file\n",
       "", "IF a\nx\nENDIF"},
      {"missing input", "a.prg", kTidy, "--check b.prg", "", 1, "",
       "zarvel: b.prg: No such file or directory\n", kTidy},
      {"missing input, .PRG added", "a.prg", kTidy, "--check nosuchdir", "", 1, "",
       "zarvel: nosuchdir: No such file or directory\n", kTidy},
      {"missing list file", "a.prg", kTidy, "--check @jobs", "", 9, "",
       "zarvel: Couldn't open .CLP file: jobs.CLP\n", kTidy},
      {"a long line keeps its place", "a.prg", "IF a\n" + std::string(300, 'x') + "\nENDIF\n",
       "--check a.prg", "", 0, "", "", "IF a\n" + std::string(300, 'x') + "\nENDIF\n"},
      {"a line as long as the prefix allows", "a.prg", "IF a\n" + std::string(251, 'x') + "\n",
       "--stdout -q a.prg", "", 4, "IF a\n   " + std::string(251, 'x') + "\n", "",
       "IF a\n" + std::string(251, 'x') + "\n"},
      {"a name after --", "-x.prg", kUntidy, "--check -- -x.prg", "", 4,
       "-x.prg: would be re-indented\n", "zarvel: 1 file would be re-indented\n", kUntidy},
  };
}

TEST(Modes, RunAsTheTableSays) {
  for (const ModeCase& c : modeCases()) {
    SCOPED_TRACE(c.title);
    std::string work = makeTempFolder();
    writeFile(work + "/" + c.file, c.content);
    writeFile(work + "/.stdin", c.input);
    ShellResult run = runShell(work, "$ZARVEL " + c.words + " <.stdin");
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(readFile(work + "/" + c.file), c.after);
    removeFolder(work);
  }
}

TEST(Modes, UsageErrorsReadAndWriteNothing) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"--bogus a.prg", "unknown option '--bogus'"},
      {"--check --diff a.prg",
       "only one of --check, --diff, --stdout and -i can be given, not "
       "also --diff"},
      {"-i", "-i needs the names of the files to rewrite"},
      {"--lsp -i", "--lsp takes neither a mode nor names"},
      {"-i --lsp", "--lsp takes neither a mode nor names"},
      {"--lsp --in-place", "--lsp takes neither a mode nor names"},
      {"-", "'-' (standard input) is read only with --stdout, --check or --diff"},
      {"--indent=12 a.prg", "bad indent in '--indent=12' (it must be 0 to 8)"},
      {"-i --line-ends=dos a.prg", "bad line ends in '--line-ends=dos' (crlf, lf or keep)"},
      {"--dialect=x a.prg", "bad dialect in '--dialect=x' (classic or modern)"},
      {"--jobs=0 a.prg", "bad number of jobs in '--jobs=0' (it must be 1 or more)"},
      {"--check --extensions=.prg .", "bad extensions in '--extensions=.prg' (EXT,..., as prg,hb)"},
      {"-i --extensions=prg,,hb .",
       "bad extensions in '--extensions=prg,,hb' (EXT,..., as prg,hb)"},
      {"--extensions=prg a.prg", "--extensions is taken only by the modes"},
  };
  for (const auto& [words, problem] : cases) {
    SCOPED_TRACE(words);
    std::string work = makeTempFolder();
    writeFile(work + "/a.prg", kUntidy);
    ShellResult run = runShell(work, "$ZARVEL " + words);
    EXPECT_EQ(run.exitCode, 64);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "zarvel: " + problem + "\nTry 'zarvel --help'.\n");
    EXPECT_EQ(readFile(work + "/a.prg"), kUntidy);
    EXPECT_FALSE(fileExists(work + "/a.OUT"));
    removeFolder(work);
  }
}

TEST(Modes, HelpAndVersion) {
  std::string work = makeTempFolder();
  for (const char* words : {"-h", "--help"}) {
    ShellResult run = runShell(work, std::string("$ZARVEL ") + words);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.starts_with("Usage: zarvel [OPTION]... [NAME]...\n")) << run.out;
    for (const char* part : {"--check", "--diff", "--stdout", "--in-place", "--case-labels=",
                             "--style=fixed|infer", "--show-style", "Exit status", "64"}) {
      EXPECT_NE(run.out.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(run.err, "");
  }
  for (const char* words : {"-V", "--version"}) {
    ShellResult run = runShell(work, std::string("$ZARVEL ") + words);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "zarvel 3.8\nLicence: MIT <https://opensource.org/licenses/MIT>\n");
  }
  removeFolder(work);
}

// A folder stands for the .prg, .hb and .ch files under it, in any case and in byte order,
// hidden folders left out; --extensions changes the set, and names given are taken whatever
// they end in.
TEST(Modes, FoldersGiveTheirProgramFiles) {
  std::string work = makeTempFolder();
  for (const char* folder : {"/src", "/src/sub", "/src/.git", "/src/b", "/src/x.prg"}) {
    mkdir((work + folder).c_str(), 0755);
  }
  for (const char* file :
       {"/src/b.PRG", "/src/a.prg", "/src/sub/c.Prg", "/src/.git/d.prg", "/src/b/e.prg",
        "/src/notes.txt", "/src/lib.hb", "/src/DEFS.CH", "/src/sub/f.Hb", "/src/sub/g.cH",
        "/src/make.hbp", "/src/x.c", "/src/prg", "/src/chprg", "/src/t.tar.gz", "/src/u.gz"}) {
    writeFile(work + file, kUntidy);
  }
  struct Case {
    std::string words;
    std::vector<std::string> files;
  };
  const std::vector<Case> cases = {
      {"src",
       {"src/DEFS.CH", "src/a.prg", "src/b.PRG", "src/b/e.prg", "src/lib.hb", "src/sub/c.Prg",
        "src/sub/f.Hb", "src/sub/g.cH"}},
      {"--extensions=prg src", {"src/a.prg", "src/b.PRG", "src/b/e.prg", "src/sub/c.Prg"}},
      {"--extensions=CH --extensions=Hb src",
       {"src/DEFS.CH", "src/lib.hb", "src/sub/f.Hb", "src/sub/g.cH"}},
      {"--extensions=tar.gz,hbp src", {"src/make.hbp", "src/t.tar.gz"}},
      {"--extensions=hb src src/x.c", {"src/lib.hb", "src/sub/f.Hb", "src/x.c"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    std::string out;
    for (const std::string& file : c.files)
      out += file + ": would be re-indented\n";
    ShellResult run = runShell(work, "$ZARVEL --check " + c.words);
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_EQ(run.out, out);
    EXPECT_EQ(run.err,
              "zarvel: " + std::to_string(c.files.size()) + " files would be re-indented\n");
  }
  // -i rewrites what the walk takes and nothing else.
  ShellResult run = runShell(work, "$ZARVEL -i --extensions=ch src");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(readFile(work + "/src/DEFS.CH"), kTidy);
  EXPECT_EQ(readFile(work + "/src/sub/g.cH"), kTidy);
  EXPECT_EQ(readFile(work + "/src/lib.hb"), kUntidy);
  EXPECT_EQ(readFile(work + "/src/chprg"), kUntidy);
  removeFolder(work);
}

TEST(Modes, ListFilesNameTheInputs) {
  std::string work = makeTempFolder();
  writeFile(work + "/a.prg", kUntidy);
  writeFile(work + "/b.prg", kTidy);
  writeFile(work + "/jobs.CLP", "b.prg\na.prg\n");
  ShellResult run = runShell(work, "$ZARVEL -i @jobs");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(readFile(work + "/a.prg"), kTidy);
  removeFolder(work);
}

// -i replaces the file with a new one: its permissions stay, a symbolic link's target is what
// is replaced, and another hard link keeps the old text; an unchanged file is not touched.
TEST(Modes, InPlaceReplacesTheFileSafely) {
  if (testingWindowsBuild()) GTEST_SKIP() << "POSIX permissions and links";
  std::string work = makeTempFolder();
  writeFile(work + "/a.prg", kUntidy);
  chmod((work + "/a.prg").c_str(), 0640);
  symlink("a.prg", (work + "/link.prg").c_str());
  link((work + "/a.prg").c_str(), (work + "/hard.prg").c_str());
  writeFile(work + "/tidy.prg", kTidy);
  struct stat before {};
  stat((work + "/tidy.prg").c_str(), &before);
  ShellResult run = runShell(work, "$ZARVEL -i link.prg tidy.prg");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(readFile(work + "/a.prg"), kTidy);
  EXPECT_EQ(readFile(work + "/hard.prg"), kUntidy);
  struct stat info {};
  lstat((work + "/link.prg").c_str(), &info);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  stat((work + "/a.prg").c_str(), &info);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  struct stat after {};
  stat((work + "/tidy.prg").c_str(), &after);
  EXPECT_EQ(before.st_ino, after.st_ino);
  EXPECT_EQ(runShell(work, "ls").out, "a.prg\nhard.prg\nlink.prg\ntidy.prg\n");
  removeFolder(work);
}

TEST(Modes, EditorConfigGivesWidthAndLineEnds) {
  struct Case {
    std::string config;
    std::string words;
    std::string out;
  };
  const std::string four = "IF a\n    x = 1\nENDIF\n";
  const std::vector<Case> cases = {
      {"[*.prg]\nindent_size = 2\nend_of_line = crlf\n", "--stdout s/a.prg",
       "IF a\r\n  x = 1\r\nENDIF\r\n"},
      {"[*.prg]\nindent_size = 2\n", "--stdout --indent=4 --line-ends=lf s/a.prg", four},
      {"[*.prg]\nindent_size = tab\nend_of_line = cr\n", "--stdout s/a.prg", kTidy},
      {"[*.prg]\nindent_size = 9\n", "--stdout s/a.prg", kTidy},
      {"[*.txt]\nindent_size = 1\n", "--stdout s/a.prg", kTidy},
      {"[*.prg]\nindent_size = 1\n", "--stdout --stdin-name=s/x.prg - <s/a.prg",
       "IF a\n x = 1\nENDIF\n"},
      {"[*.prg]\nindent_size = 1\n", "--stdout - <s/a.prg", kTidy},
      {"[*.prg]\nindent_size = 1\n", "--check s", "s/a.prg: would be re-indented\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config + c.words);
    std::string work = makeTempFolder();
    mkdir((work + "/s").c_str(), 0755);
    writeFile(work + "/s/.editorconfig", "root = true\n" + c.config);
    writeFile(work + "/s/a.prg", kUntidy);
    ShellResult run = runShell(work, "$ZARVEL " + c.words);
    EXPECT_EQ(run.out, c.out);
    removeFolder(work);
  }
}

// One run over files of several folders: each file takes the settings files above its own
// folder, however its name reaches it, whichever folders the run went through before.
TEST(Modes, EditorConfigOfEachFolderInOneRun) {
  std::string work = makeTempFolder();
  for (const char* folder : {"/s", "/s/u", "/t"})
    mkdir((work + folder).c_str(), 0755);
  writeFile(work + "/s/.editorconfig", "root = true\n[*.prg]\nindent_size = 2\n");
  writeFile(work + "/s/u/.editorconfig", "[b.prg]\nindent_size = 4\n");
  const std::vector<std::string> names = {"t/a.prg",   "s/a.prg",      "s/u/a.prg",
                                          "s/u/b.prg", "t/../s/c.prg", "t/b.prg"};
  for (const std::string& name : names)
    writeFile(work + "/" + name, kUntidy);
  std::string words;
  for (const std::string& name : names)
    words += " " + name;
  ShellResult run = runShell(work, "$ZARVEL -i" + words);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::string two = "IF a\n  x = 1\nENDIF\n";
  const std::string four = "IF a\n    x = 1\nENDIF\n";
  const std::vector<std::string> expected = {kTidy, two, two, four, two, kTidy};
  for (size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(readFile(work + "/" + names[i]), expected[i]) << names[i];
  removeFolder(work);
}

// A settings file that is no regular file is not read: a FIFO named .editorconfig in a folder
// above (anyone may make one in /tmp) would block every run below it until someone writes to
// it, and a device may never end. The settings then come from no file, the nearer one too.
TEST(Modes, SettingsFileThatIsNoRegularFile) {
  if (testingWindowsBuild()) GTEST_SKIP() << "POSIX FIFOs";
  struct Case {
    const char* name;
    std::string setUp;  ///< makes the .editorconfig of the folder above s/
  };
  const Case cases[] = {
      {"a FIFO that nobody writes", "mkfifo .editorconfig"},
      {"a link to a device that never ends", "ln -s /dev/zero .editorconfig"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string work = makeTempFolder();
    mkdir((work + "/s").c_str(), 0755);
    writeFile(work + "/s/.editorconfig", "[*.prg]\nindent_size = 2\n");
    writeFile(work + "/s/a.prg", kUntidy);
    for (const char* words : {"--stdout s/a.prg", "--check s/a.prg", "-i s/a.prg"}) {
      SCOPED_TRACE(words);
      ShellResult run = runShell(work, c.setUp + " 2>/dev/null; timeout 10 $ZARVEL " + words);
      bool check = std::string_view(words).starts_with("--check");
      EXPECT_EQ(run.exitCode, check ? 4 : 0) << run.err;
      bool inPlace = std::string_view(words).starts_with("-i");
      EXPECT_EQ(run.err, check     ? "zarvel: 1 file would be re-indented\n"
                         : inPlace ? "zarvel: 1 file re-indented\n"
                                   : "");
    }
    EXPECT_EQ(readFile(work + "/s/a.prg"), kTidy);
    removeFolder(work);
  }
}

// -i rewrites regular files only: a FIFO (its read would wait for a writer), a link to one and a
// device are refused with code 2 before anything is opened, and stay as they were.
TEST(Modes, InPlaceRefusesWhatIsNoRegularFile) {
  if (testingWindowsBuild()) GTEST_SKIP() << "POSIX FIFOs and devices";
  struct Case {
    const char* name;
    std::string setUp;
    std::string check;  ///< a shell test that the files are still as they were
  };
  const Case cases[] = {
      {"a FIFO", "mkfifo p.prg", "test -p p.prg"},
      {"a link to a FIFO", "mkfifo q && ln -s q p.prg", "test -p q && test -L p.prg"},
      {"a link to a device", "ln -s /dev/null p.prg", "test -L p.prg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string work = makeTempFolder();
    ShellResult run = runShell(work, c.setUp + " && timeout 10 $ZARVEL -i p.prg");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "zarvel: Couldn't open output file: p.prg\n");
    // As it was, and no temporary file beside it.
    EXPECT_EQ(runShell(work, c.check + " && ! ls -A | grep -q zarvel-").exitCode, 0);
    removeFolder(work);
  }
}

// True once the process waits in the open of a FIFO for its writer.
bool waitsForWriter(int pid) {
  return readFile("/proc/" + std::to_string(pid) + "/wchan") == "wait_for_partner";
}

// The break key while the open of a FIFO input or list file waits for a writer ends the run as
// it does at any other point, never as a file that cannot be opened.
TEST(Modes, BreakWhileOpeningAFifo) {
  if (testingWindowsBuild()) GTEST_SKIP() << "POSIX terminal and FIFOs";
  struct Case {
    std::string words;
    std::string fifo;
  };
  const Case cases[] = {
      {"--check f.prg", "f.prg"},
      {"--diff f.prg", "f.prg"},
      {"--stdout f.prg", "f.prg"},
      {"--check @f", "f.CLP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    std::string work = makeTempFolder();
    ASSERT_EQ(mkfifo((work + "/" + c.fifo).c_str(), 0600), 0);
    PtySession session = startScriptInPty(work, "exec $ZARVEL " + c.words);
    for (int wait = 0; wait < 2000 && !waitsForWriter(session.pid); ++wait)
      usleep(5000);
    ASSERT_TRUE(waitsForWriter(session.pid));
    typeKeys(session, "\x03");
    EXPECT_EQ(waitForExit(session), 6);
    EXPECT_NE(session.seen.find("zarvel: aborted\r\n"), std::string::npos) << session.seen;
    EXPECT_EQ(session.seen.find("Couldn't open"), std::string::npos) << session.seen;
    removeFolder(work);
  }
}

// On Windows the settings apply to names written with backslashes and drive letters too.
TEST(Modes, EditorConfigOnWindowsNames) {
  if (!testingWindowsBuild()) GTEST_SKIP() << "Windows command lines";
  std::string work = makeTempFolder();
  mkdir((work + "/s").c_str(), 0755);
  writeFile(work + "/s/.editorconfig", "root = true\n[*.prg]\nindent_size = 2\n");
  writeFile(work + "/s/a.prg", kUntidy);
  RunResult run = runCommandLine(work, "--stdout s\\a.prg", "");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "IF a\n  x = 1\nENDIF\n");
  removeFolder(work);
}

// The classic mode takes the options too, and skips the questions they answer.
TEST(Modes, ClassicModeTakesTheOptions) {
  struct Case {
    std::string words;
    std::string input;
    std::string output;
  };
  const std::vector<Case> cases = {
      {"--no-indent a.prg", "", "IF a\r\n* c\r\nx = 1\r\nENDIF\r\n"},
      {"--indent=1 --line-ends=lf a.prg", "", "IF a\n * c\n x = 1\nENDIF\n"},
      {"--line-ends=keep a.prg", "", "IF a\n   * c\n   x = 1\nENDIF\n"},
      {"--remove-comments a.prg", "", "IF a\r\n   x = 1\r\nENDIF\r\n"},
      {"--no-indent --remove-comments", "a.prg\n\n", "IF a\r\nx = 1\r\nENDIF\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    std::string work = makeTempFolder();
    writeFile(work + "/a.prg", "IF a\n* c\n  x = 1\nENDIF\n");
    writeFile(work + "/.stdin", c.input);
    ShellResult run = runShell(work, "$ZARVEL " + c.words + " <.stdin");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.starts_with("ZARVEL 3.8 (8086)\r")) << run.out;
    EXPECT_EQ(run.out.find("Indent output file"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Remove comments"), std::string::npos) << run.out;
    EXPECT_EQ(readFile(work + "/a.OUT"), c.output);
    removeFolder(work);
  }
}

// With kept line ends (the modes' default) each line keeps its own line end, a run of CRs
// before its LF included, as the language server keeps it: only leading blanks and tabs change,
// in --stdout, -i and --diff, and a second run changes nothing. The classic run's kept line end
// is its first line's, written on every line.
TEST(Modes, KeptLineEndsAreEachLinesOwn) {
  struct Case {
    const char* title;
    std::string content;
    std::string output;   // of the modes
    std::string classic;  // of the classic run with --line-ends=keep
  };
  const std::vector<Case> cases = {
      {"LF first, CR LF here and there, no last line end",
       "IF a\nx\r\nDO WHILE b\r\ny\n  ENDDO\r\nENDIF",
       "IF a\n   x\r\n   DO WHILE b\r\n      y\n   ENDDO\r\nENDIF",
       "IF a\n   x\n   DO WHILE b\n      y\n   ENDDO\nENDIF"},
      {"LF first, runs of CRs before LF", "a\nIF b\r\r\nx\r\nENDIF\r\r\n",
       "a\nIF b\r\r\n   x\r\nENDIF\r\r\n", "a\nIF b\n   x\nENDIF\n"},
      {"CR LF first, LF alone later", "IF a\r\nx\n  y\r\r\nENDIF\n",
       "IF a\r\n   x\n   y\r\r\nENDIF\n", "IF a\r\n   x\r\n   y\r\r\nENDIF\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::string work = makeTempFolder();
    writeFile(work + "/a.prg", c.content);
    writeFile(work + "/b.prg", c.content);
    for (const char* options : {"", "--line-ends=keep "}) {
      ShellResult once = runShell(work, "$ZARVEL -q --stdout " + std::string(options) + "a.prg");
      EXPECT_EQ(once.out, c.output) << options;
    }
    writeFile(work + "/once.prg", c.output);
    EXPECT_EQ(runShell(work, "$ZARVEL -q --stdout once.prg").out, c.output);
    runShell(work, "$ZARVEL -q --diff a.prg >d.patch; patch -s -p0 <d.patch");
    EXPECT_EQ(readFile(work + "/a.prg"), c.output);
    ShellResult inPlace = runShell(work, "$ZARVEL -q -i b.prg");
    EXPECT_EQ(inPlace.exitCode, 0) << inPlace.err;
    EXPECT_EQ(readFile(work + "/b.prg"), c.output);
    writeFile(work + "/c.prg", c.content);
    ShellResult classic = runShell(work, "$ZARVEL --line-ends=keep c.prg");
    EXPECT_EQ(classic.exitCode, 0);
    EXPECT_EQ(readFile(work + "/c.OUT"), c.classic);
    removeFolder(work);
  }
  // The diff shows the lines whose leading blanks change and nothing of the line ends.
  std::string work = makeTempFolder();
  writeFile(work + "/a.prg", "IF a\r\nx\nENDIF\r\n");
  ShellResult diff = runShell(work, "$ZARVEL -q --diff a.prg");
  EXPECT_EQ(diff.exitCode, 4);
  EXPECT_EQ(diff.out, "--- a.prg\n+++ a.prg\n@@ -1,3 +1,3 @@\n IF a\r\n-x\n+   x\n ENDIF\r\n");
  removeFolder(work);
}

// What is written reads back as it was read: a run of CRs just before a LF is one line end
// wherever LF alone is written, and a byte order mark behind the leading blanks of the first
// line written goes ahead of it as the file's own. Each output, in the modes and in the
// classic run, has the exact bytes given and comes out unchanged from a second run with the
// same options.
TEST(Modes, OutputsComeBackUnchangedFromASecondRun) {
  struct Case {
    const char* title;
    std::string content;
    std::string options;
    std::string output;
  };
  const std::string mark = "\xEF\xBB\xBF";
  const std::vector<Case> cases = {
      {"CR CR LF to LF", "x\r\r\n", "--line-ends=lf", "x\n"},
      {"the CRs are no part of the words", "IF a\r\r\nx\r\r\r\nENDIF\r\r\n", "--line-ends=lf",
       "IF a\n   x\nENDIF\n"},
      {"kept CR LF ends keep the other CRs as text", "a\r\r\nx\r\n", "--line-ends=keep",
       "a\r\r\nx\r\n"},
      {"CR LF ends keep the other CRs as text", "IF a\r\r\nx\r\nENDIF\r\r\n",
       "--line-ends=crlf --dialect=classic", "IF a\r\r\n   x\r\n   ENDIF\r\r\n"},
      {"CR LF ends, the modern dialect", "IF a\r\r\nx\r\nENDIF\r\r\n",
       "--line-ends=crlf --dialect=modern", "IF a\r\r\n   x\r\nENDIF\r\r\n"},
      {"CRs elsewhere are text", "a\rb\r\r\nc\r", "--line-ends=lf", "a\rb\nc\r"},
      {"TEXT block lines lose their CRs too", "TEXT\r\n  raw\r\r\nENDTEXT\n", "--line-ends=lf",
       "TEXT\n  raw\nENDTEXT\n"},
      {"a mark behind a blank", " " + mark + "IF a\nx\nENDIF\n", "--line-ends=lf",
       mark + "IF a\n   x\nENDIF\n"},
      {"a mark behind blanks before a comment", " \t" + mark + "* note\nx\n",
       "--line-ends=lf --remove-comments", mark + "x\n"},
      {"a mark behind a removed comment", "* c\n" + mark + "IF a\nx\nENDIF\n",
       "--line-ends=lf --remove-comments", mark + "IF a\n   x\nENDIF\n"},
      {"a mark after a written line is text", "x\n " + mark + "IF a\n", "--line-ends=lf",
       "x\n" + mark + "IF a\n"},
      {"a mark alone", " " + mark, "--line-ends=lf", mark},
      {"a mark in the modern dialect", " " + mark + "FUNCTION f\nx\n",
       "--line-ends=lf --dialect=modern", mark + "FUNCTION f\n   x\n"},
      {"a mark behind a comment held for a routine", "* c\n " + mark + "FUNCTION f\nx\n",
       "--line-ends=lf --dialect=modern", "* c\n" + mark + "FUNCTION f\nx\n"},
      {"a mark behind a removed comment held for a routine", "* c\n " + mark + "FUNCTION f\nx\n",
       "--line-ends=lf --dialect=modern --remove-comments", mark + "FUNCTION f\n   x\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    std::string work = makeTempFolder();
    writeFile(work + "/a.prg", c.content);
    ShellResult once = runShell(work, "$ZARVEL -q --stdout " + c.options + " a.prg >once.txt");
    EXPECT_EQ(once.err, "");
    EXPECT_EQ(readFile(work + "/once.txt"), c.output);
    runShell(work, "$ZARVEL -q --stdout " + c.options + " - <once.txt >twice.txt");
    EXPECT_EQ(readFile(work + "/twice.txt"), c.output);
    ShellResult classic =
        runShell(work, "$ZARVEL " + c.options + " a.prg && cp a.OUT b.prg && $ZARVEL " + c.options +
                           " b.prg");
    EXPECT_EQ(classic.exitCode, 0);
    EXPECT_EQ(readFile(work + "/a.OUT"), c.output);
    EXPECT_EQ(readFile(work + "/b.OUT"), c.output);
    removeFolder(work);
  }
}

// The line end kept from the first line is read with the lines themselves: a FIFO, which
// can be read only once, keeps every line.
TEST(Modes, KeptLineEndsFromAFifo) {
  if (testingWindowsBuild()) GTEST_SKIP() << "POSIX FIFOs";
  std::string work = makeTempFolder();
  ShellResult run = runShell(work,
                             "mkfifo f.prg && (printf 'IF a\\nx\\nENDIF\\n' > f.prg &) && "
                             "$ZARVEL --line-ends=keep f.prg");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(readFile(work + "/f.OUT"), "IF a\n   x\nENDIF\n");
  removeFolder(work);
}

// The modern dialect in the classic run: routine bodies one level in, continuation lines moved
// with their statement, a continuation longer than any output line kept whole.
TEST(Modes, ClassicModeReadsTheModernDialect) {
  std::string work = makeTempFolder();
  std::string longer(300, 'b');
  writeFile(work + "/a.prg", "FUNCTION f\nx := a + ;\n  " + longer + "\nRETURN x\n");
  ShellResult run = runShell(work, "$ZARVEL --dialect=modern a.prg </dev/null");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(readFile(work + "/a.OUT"),
            "FUNCTION f\r\n   x := a + ;\r\n  " + longer + "\r\n   RETURN x\r\n");
  removeFolder(work);
}

// As a user without rights: a folder that refuses a temporary file leaves -i's file whole (it
// is never written in place), and a folder that cannot be read is an error, not an empty one.
TEST(Modes, FoldersThatRefuseAreErrors) {
  if (testingWindowsBuild()) GTEST_SKIP() << "needs POSIX permissions";
  UnprivilegedProgram program = unprivilegedProgram();
  if (program.path.empty()) GTEST_SKIP() << program.reason;
  std::string work = makeTempFolder();
  chmod(work.c_str(), 0755);
  const std::string withoutRights = program.as + program.path + " ";
  ShellResult locked = runShell(work,
                                "mkdir lockd && printf 'IF x\\ny\\nENDIF\\n' > lockd/w.prg && "
                                "chmod 666 lockd/w.prg && chmod 555 lockd && " +
                                    withoutRights + "-i lockd/w.prg");
  EXPECT_EQ(locked.exitCode, 2) << locked.err;
  EXPECT_EQ(locked.err, "zarvel: Couldn't open output file: lockd/w.prg\n");
  EXPECT_EQ(readFile(work + "/lockd/w.prg"), "IF x\ny\nENDIF\n");
  ShellResult hidden = runShell(work,
                                "mkdir -p t/a t/b && printf 'IF x\\ny\\nENDIF\\n' > t/a/x.prg && "
                                "cp t/a/x.prg t/b/y.prg && chmod 000 t/b && " +
                                    withoutRights + "--check t");
  EXPECT_EQ(hidden.exitCode, 1);
  EXPECT_EQ(hidden.err, "zarvel: Couldn't open input file: t\n");
  runShell(work, "chmod 755 lockd t/b");
  removeFolder(work);
  removeFolder(program.folder);
}

// A name with a blank is quoted in the diff headers as diff -u quotes it, so patch finds it.
TEST(Modes, DiffQuotesNamesWithBlanks) {
  if (!haveCommand("patch")) GTEST_SKIP() << "needs patch";
  std::string work = makeTempFolder();
  writeFile(work + "/my file.prg", kUntidy);
  ShellResult run = runShell(work, "$ZARVEL --diff 'my file.prg' > d.patch; patch -p0 < d.patch");
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_TRUE(
      readFile(work + "/d.patch").starts_with("--- \"my file.prg\"\n+++ \"my file.prg\"\n"));
  EXPECT_EQ(readFile(work + "/my file.prg"), kTidy);
  removeFolder(work);
}

struct StreamCase {
  const char* title;
  std::string script;  ///< run in a folder holding a.prg (kUntidy), b.prg and found.prg
  int exitCode;
  std::string out;
  std::string err;
};

const std::string kWriteFailed = "zarvel: Error writing standard output\n";
const std::string kHelpWanted = "zarvel: unknown option '--bogus'\nTry 'zarvel --help'.\n";

// Standard output that cannot take what is written ends the run at the first failed write,
// with code 3 and a message that names standard output, never an input; a standard output
// closed at start is a console that shows nothing.
TEST(Modes, UnwritableStandardOutputEndsWithCode3) {
  if (testingWindowsBuild()) GTEST_SKIP() << "no /dev/full under wine";
  const StreamCase cases[] = {
      {"--stdout", "$ZARVEL --stdout a.prg >/dev/full", 3, "", kWriteFailed},
      {"--check", "$ZARVEL --check a.prg >/dev/full", 3, "", kWriteFailed},
      {"--diff", "$ZARVEL --diff a.prg >/dev/full", 3, "", kWriteFailed},
      {"--check stops at the first file", "$ZARVEL --check a.prg b.prg >/dev/full", 3, "",
       kWriteFailed},
      {"--check with only a finding to print", "$ZARVEL --check found.prg >/dev/full", 3, "",
       kWriteFailed},
      {"--stdout of a large input", "$ZARVEL --stdout - < big.prg >/dev/full", 3, "", kWriteFailed},
      {"--help", "$ZARVEL --help >/dev/full", 3, "", kWriteFailed},
      {"-h", "$ZARVEL -h >/dev/full", 3, "", kWriteFailed},
      {"--version", "$ZARVEL --version >/dev/full", 3, "", kWriteFailed},
      {"-V", "$ZARVEL -V >/dev/full", 3, "", kWriteFailed},
      {"--help into a closed standard output", "$ZARVEL --help >&-", 0, "", ""},
      {"--version into a closed standard output", "$ZARVEL --version >&-", 0, "", ""},
      {"--stdout into a closed standard output", "$ZARVEL --stdout a.prg >&-", 0, "", ""},
      {"a usage error", "$ZARVEL --bogus >/dev/full", 64, "", kHelpWanted},
      {"a usage error beside --help", "$ZARVEL --help --bogus >/dev/full", 64, "", kHelpWanted},
      {"--stdout into a pipe closed early",
       "yes 'x = 1' | { $ZARVEL -q --stdout - 2>err; echo $? >rc; } | head -c 20; "
       "echo; cat rc err",
       0, "x = 1\nx = 1\nx = 1\nx \n3\n" + kWriteFailed, ""},
      {"--stdout of a large file into a pipe closed early",
       "{ $ZARVEL --stdout big.prg 2>err; echo $? >rc; } | head -c 10; echo; cat rc err", 0,
       "IF a\n   x \n3\n" + kWriteFailed, ""},
  };
  std::string work = makeTempFolder();
  writeFile(work + "/a.prg", kUntidy);
  writeFile(work + "/b.prg", kUntidy);
  writeFile(work + "/found.prg", "IF a\n");
  std::string big;
  while (big.size() < 8'000'000)
    big += kUntidy;
  writeFile(work + "/big.prg", big);
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.title);
    // Bounded: a run that reads on after its standard output is gone is ended.
    ShellResult run = runShell(work, "timeout 60 sh -c " + quoted(c.script));
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
  removeFolder(work);
}

TEST(Modes, BreakEndsTheRunAtOnce) {
  if (testingWindowsBuild()) GTEST_SKIP() << "POSIX terminal";
  std::string work = makeTempFolder();
  PtySession session = startScriptInPty(work, "exec $ZARVEL --stdout -");
  ASSERT_TRUE(waitForInputWait(session)) << "the program never waited for its input";
  int64_t before = bytesRead(session);
  typeKeys(session, "IF a\r");
  ASSERT_TRUE(waitForInputWait(session, before + 5)) << "the program never took the line";
  typeKeys(session, "\x03");
  EXPECT_EQ(waitForExit(session), 6);
  EXPECT_NE(session.seen.find("zarvel: aborted"), std::string::npos) << session.seen;
  EXPECT_EQ(session.seen.find("Abort ZARVEL?"), std::string::npos) << session.seen;
  removeFolder(work);
}

// A break typed right behind a line flushes the terminal's input, so the line that woke the
// program may be gone when it reads: the read must not wait for more with the break already
// taken. The window is short, so the race is run many times; each run is bounded.
TEST(Modes, BreakRightBehindALineEndsTheRun) {
  if (testingWindowsBuild()) GTEST_SKIP() << "POSIX terminal";
  std::string work = makeTempFolder();
  int hung = 0;
  for (int round = 0; round < 400; ++round) {
    PtySession session = startScriptInPty(work, "exec $ZARVEL --stdout -");
    ASSERT_TRUE(waitForInputWait(session)) << "the program never waited for its input";
    typeKeys(session, "IF a\r\x03");
    if (waitForExit(session, 5) != 6) ++hung;
  }
  EXPECT_EQ(hung, 0);
  removeFolder(work);
}

}  // namespace
}  // namespace zarvel::test
