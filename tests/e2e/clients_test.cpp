// The programs that call zarvel in real use, run for real: patch applying --diff output, vim
// filtering a buffer and reading --check output as its quickfix list, and pre-commit running
// the hooks of .pre-commit-hooks.yaml. A test whose client is not installed is skipped.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "e2e/process.h"
#include "e2e/shell.h"

namespace zarvel::test {
namespace {

// A long program with changes near each other (one hunk) and far apart (several hunks).
std::string longProgram() {
  std::string text;
  for (int i = 0; i < 40; ++i)
    text += "x" + std::to_string(i) + " = " + std::to_string(i) + "\n";
  text += "IF a\ny\nz\nENDIF\n";
  for (int i = 0; i < 5; ++i)
    text += "w" + std::to_string(i) + "\n";
  text += "DO WHILE b\n  v\nENDDO\n";
  for (int i = 0; i < 40; ++i)
    text += "u" + std::to_string(i) + "\n";
  return text + "FOR i\nt\nNEXT";
}

// Lines that recur near each other, so that the diff aligns some changes a line away from
// where their lines pair up.
std::string recurringProgram() {
  return "x\n\nIF a\n      x\n   ENDIF\n   IF a\n\n      x\nENDIF\n   x\nENDIF\nIF a\n\n\nENDIF\n"
         "IF a\n   IF a\n   ENDIF\n   x\n   ENDIF\nx\n\nIF a\n   x\n   x\n   IF a\n   \n"
         "   IF a\n   \nENDIF\n";
}

struct PatchCase {
  const char* title;
  std::string content;
  std::string options;
};

TEST(Clients, PatchAppliesTheDiffAndGivesTheInPlaceResult) {
  if (!haveCommand("patch")) GTEST_SKIP() << "patch is not installed";
  // The names come as given: --- a.prg and +++ a.prg, applied in the folder with patch -p0.
  const std::vector<PatchCase> cases = {
      {"LF", "IF a\nx\nENDIF\n", ""},
      {"CR LF", "IF a\r\nx\r\n  ELSE\r\ny\r\nENDIF\r\n", ""},
      {"Ctrl-Z tail", "IF a\r\nx\r\nENDIF\x1a tail\r\nmore", ""},
      {"no last line end", "IF a\nx\nENDIF", ""},
      {"long, hunks near and far", longProgram(), ""},
      {"comments removed", "* head\nIF a\n* c\nx\nENDIF\n* end\n", "--remove-comments"},
      {"other width and line ends", "IF a\r\nx\r\nENDIF\r\n", "--indent=1 --line-ends=lf"},
      {"only line ends change", "a\r\nb\r\n", "--line-ends=lf"},
  };
  for (const PatchCase& c : cases) {
    SCOPED_TRACE(c.title);
    std::string work = makeTempFolder();
    mkdir((work + "/patched").c_str(), 0755);
    writeFile(work + "/a.prg", c.content);
    writeFile(work + "/patched/a.prg", c.content);
    ShellResult diff = runShell(work, "$ZARVEL --diff " + c.options + " a.prg >d.patch");
    EXPECT_EQ(diff.exitCode, 4) << diff.err;
    if (haveCommand("diff")) {
      // The hunks are those GNU diff chooses for the same two texts.
      ShellResult gnu = runShell(work, "$ZARVEL --stdout " + c.options +
                                           " a.prg >new.txt; diff -u a.prg new.txt | sed 1,2d");
      EXPECT_EQ("--- a.prg\n+++ a.prg\n" + gnu.out, readFile(work + "/d.patch"));
    }
    // With no fuzz: every hunk's context is whole, as patch needs it to apply the hunk where
    // it stands.
    ShellResult patch = runShell(work, "cd patched && patch -p0 -F0 --quiet <../d.patch");
    EXPECT_EQ(patch.exitCode, 0) << patch.out << patch.err;
    ShellResult rewrite = runShell(work, "$ZARVEL -i --force " + c.options + " a.prg");
    EXPECT_EQ(rewrite.exitCode, 0) << rewrite.err;
    EXPECT_EQ(readFile(work + "/patched/a.prg"), readFile(work + "/a.prg"));
    EXPECT_NE(readFile(work + "/a.prg"), c.content);
    removeFolder(work);
  }
}

// Programs made of a few lines at a few depths, so that context lines recur close to the
// changes: every hunk of --diff applies with no fuzz and gives the result of --stdout.
TEST(Clients, PatchWithoutFuzzTakesEveryHunkWhereLinesRecur) {
  if (!haveCommand("patch")) GTEST_SKIP() << "patch is not installed";
  const std::vector<std::string> stock = {"IF a", "ENDIF",   "   IF a", "   ENDIF", "x",
                                          "   x", "      x", "   ",     "",         "* c"};
  std::string work = makeTempFolder();
  uint64_t seed = 12345;
  auto next = [&](uint64_t below) {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    return (seed >> 33) % below;
  };
  std::string script = "set -e; ";
  for (int file = 0; file < 60; ++file) {
    std::string text = file == 0 ? recurringProgram() : "";
    for (uint64_t line = 0, lines = file == 0 ? 0 : 20 + next(60); line < lines; ++line)
      text += stock[next(stock.size())] + "\n";
    std::string name = "p" + std::to_string(file) + ".prg";
    writeFile(work + "/" + name, text);
    std::string options = file % 3 == 0 ? "--remove-comments" : "--dialect=modern";
    // --diff exits 4 when the file would change.
    script += "cp " + name + " a.prg; { $ZARVEL --diff " + options +
              " a.prg >d.patch || test $? = 4; }; patch -p0 -F0 --quiet <d.patch; "
              "$ZARVEL --stdout -q " +
              options + " " + name + " >want.prg || test $? = 4; cmp a.prg want.prg; ";
  }
  ShellResult run = runShell(work, script + "echo done");
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(run.out, "done\n");
  if (haveCommand("diff")) {
    // The first program's hunks are those GNU diff chooses, three lines of context and all.
    ShellResult ours = runShell(work, "$ZARVEL --diff --dialect=modern p0.prg | sed 1,2d");
    ShellResult gnu = runShell(
        work,
        "$ZARVEL -q --stdout --dialect=modern p0.prg >new.txt; diff -u p0.prg new.txt | sed 1,2d");
    EXPECT_EQ(ours.out, gnu.out);
    EXPECT_NE(ours.out.find("@@ -1,14 +1,14 @@\n"), std::string::npos) << ours.out;
  }
  removeFolder(work);
}

// Routines of a body two blanks in, each with a RETURN inside an IF and one that ends it.
std::string routinesProgram(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += "PROCEDURE P" + std::to_string(i) +
            "\n\n  IF a\n    RETURN\n  ENDIF\n\n  Open()\n\n  Say( 1, ;\n       2 )\n  Close()\n"
            "\n  RETURN\n\n";
  }
  return text;
}

struct ShortCase {
  const char* title;
  std::string content;
  std::string options;
  int changed;       // '-' and '+' lines of the shortest diff
  bool gnuShortest;  // diff -u finds it too
};

// Where a line the run moves becomes the same text as another line of the file (a RETURN moved
// out as deep as a nested one, an ENDIF as deep as the next), the diff pairs those lines and is
// as short as any: as many changed lines as diff --minimal, and as diff -u where diff -u finds
// the shortest, never more; patch applies it with no fuzz.
TEST(Clients, DiffIsAsShortAsAnyWhereAShiftPairsEqualText) {
  if (!haveCommand("patch") || !haveCommand("diff")) GTEST_SKIP() << "patch or diff is missing";
  const std::vector<ShortCase> cases = {
      {"closers one level too deep",
       "IF a\n      IF b\n         IF c\n            x()\n"
       "         ENDIF\n      ENDIF\nENDIF\n",
       "", 8, true},
      {"a routine's RETURN moved out as far as a nested one",
       "\n  IF a\n    RETURN\n  ENDIF\n\n  Open()\n\n  Say( 1, ;\n          2 )\n  Close()\n\n"
       "  RETURN\n\nIF b\n\n  c := 1\n  d := 2\n\n  IF e\n    f()\n  ENDIF\n\n  g()\n\n  IF h\n"
       "    i()\n    j()\nk()\n",
       "--indent=2", 18, true},
      {"bodies made flush between blank lines",
       "PROCEDURE Main\n\n  IF a\n    RETURN\n  ENDIF\n\n  Open()\n\n  Say( 1, ;\n       2 )\n"
       "  Close()\n\n  RETURN\n\nPROCEDURE Two\n\n  c := 1\n  d := 2\n\n  IF e\n    f()\n"
       "  ENDIF\n\n  g()\n\n  IF h\n    i()\n    j()\n  ENDIF\nk()\n",
       "--routine-body=flush", 36, false},
      {"sixty routines made four blanks deep", routinesProgram(60), "--indent=4", 960, false},
  };
  auto changedLines = [](const std::string& diff) {
    int count = 0;
    size_t at = diff.find("\n@@");  // past the name lines
    for (; at != std::string::npos; at = diff.find('\n', at + 1)) {
      count += diff.compare(at + 1, 1, "-") == 0 || diff.compare(at + 1, 1, "+") == 0;
    }
    return count;
  };
  for (const ShortCase& c : cases) {
    SCOPED_TRACE(c.title);
    std::string work = makeTempFolder();
    mkdir((work + "/patched").c_str(), 0755);
    writeFile(work + "/a.prg", c.content);
    writeFile(work + "/patched/a.prg", c.content);
    ShellResult ours = runShell(work, "$ZARVEL --diff -q " + c.options + " a.prg");
    EXPECT_EQ(ours.exitCode, 4) << ours.err;
    ShellResult gnu = runShell(
        work, "$ZARVEL -q --stdout " + c.options + " a.prg >new.txt; diff -u a.prg new.txt");
    ShellResult least = runShell(work, "diff --minimal -u a.prg new.txt");
    EXPECT_EQ(changedLines(ours.out), c.changed) << ours.out;
    EXPECT_EQ(changedLines(least.out), c.changed);
    if (c.gnuShortest) {
      EXPECT_EQ(changedLines(gnu.out), c.changed);
    } else {
      EXPECT_GT(changedLines(gnu.out), c.changed);
    }
    writeFile(work + "/d.patch", ours.out);
    ShellResult patch = runShell(work, "cd patched && patch -p0 -F0 --quiet <../d.patch");
    EXPECT_EQ(patch.exitCode, 0) << patch.out << patch.err;
    EXPECT_EQ(readFile(work + "/patched/a.prg"), readFile(work + "/new.txt"));
    removeFolder(work);
  }
}

TEST(Clients, VimFiltersABufferThroughStdout) {
  if (!haveCommand("vim")) GTEST_SKIP() << "vim is not installed";
  std::string work = makeTempFolder();
  writeFile(work + "/m.prg", "IF a\nx\n  DO WHILE b\nENDIF\n");
  ShellResult run = runShell(work,
                             "vim -Es -N -u NONE -i NONE -c '%!$ZARVEL -q --stdout -' "
                             "-c 'w! out.prg' -c 'qa!' m.prg");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // vim's :%! merges standard error into the text; -q keeps the findings out of it.
  EXPECT_EQ(readFile(work + "/out.prg"), "IF a\n   x\n   DO WHILE b\n   ENDIF\n");
  removeFolder(work);
}

TEST(Clients, VimQuickfixListJumpsToEachFinding) {
  if (!haveCommand("vim")) GTEST_SKIP() << "vim is not installed";
  std::string work = makeTempFolder();
  writeFile(work + "/m.prg", "IF a\nx\n  DO WHILE b\nENDIF\n");
  writeFile(work + "/n.prg", "x\nENDDO\n");
  ShellResult run = runShell(
      work,
      "$ZARVEL --check m.prg n.prg >errs.txt; "
      "vim -Es -N -u NONE -i NONE -c 'cfile errs.txt' -c 'call writefile(map(filter(getqflist(),"
      " {_, e -> e.valid}), {_, e -> bufname(e.bufnr) . \":\" . e.lnum . \" \" . e.text}), "
      "\"qf.txt\")' -c 'qa!'");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(readFile(work + "/qf.txt"),
            "m.prg:4  error: ENDIF, ELSE or ELSEIF doesn't match DO WHILE in line 3\n"
            "m.prg:1  error: IF is not closed\n"
            "n.prg:2  error: ENDDO without an open structure\n");
  removeFolder(work);
}

// pre-commit runs the hooks of the project's .pre-commit-hooks.yaml from a scratch copy of it,
// on a scratch repository with a formatted and an unformatted file, with no network.
TEST(Clients, PreCommitRunsTheHooks) {
  if (!haveCommand("pre-commit") || !haveCommand("git")) {
    GTEST_SKIP() << "pre-commit or git is not installed";
  }
  std::string work = makeTempFolder();
  std::string setUp =
      "set -e; mkdir bin hooks repo; printf '#!/bin/sh\\nexec %s \"$@\"\\n' \"$ZARVEL\" "
      ">bin/zarvel; chmod +x bin/zarvel; "
      "git init -q hooks; cp " +
      quoted(std::string(ZARVEL_SOURCE_DIR) + "/.pre-commit-hooks.yaml") +
      " hooks/; git -C hooks add .; "
      "git -C hooks -c user.email=t@t -c user.name=t commit -qm hooks; "
      "git init -q repo; printf 'IF a\\n   x\\nENDIF\\n' >repo/good.prg; "
      "printf 'IF a\\nx\\nENDIF\\n' >repo/bad.PRG; cp repo/bad.PRG bad.orig; "
      "cp repo/bad.PRG repo/defs.Ch; cp repo/bad.PRG repo/notes.txt; "
      "for n in 1 2 3 4 5 6 7 8; do cp repo/bad.PRG repo/b$n.prg; done; git -C repo add .";
  ASSERT_EQ(runShell(work, setUp).exitCode, 0);
  std::string run =
      "export PATH=\"$PWD/bin:$PATH\" PRE_COMMIT_HOME=\"$PWD/cache\"; cd repo; "
      "pre-commit try-repo ../hooks ";
  ShellResult good = runShell(work, run + "zarvel --files good.prg");
  EXPECT_EQ(good.exitCode, 0) << good.out << good.err;
  ShellResult bad = runShell(work, run + "zarvel --all-files");
  EXPECT_EQ(bad.exitCode, 1) << bad.out << bad.err;
  EXPECT_NE(bad.out.find("bad.PRG: would be re-indented"), std::string::npos) << bad.out;
  EXPECT_NE(bad.out.find("defs.Ch: would be re-indented"), std::string::npos) << bad.out;
  EXPECT_EQ(bad.out.find("good.prg"), std::string::npos) << bad.out;
  EXPECT_EQ(bad.out.find("notes.txt"), std::string::npos) << bad.out;
  // Each hook runs once over all the files: one summary.
  EXPECT_NE(bad.out.find("\nzarvel: 10 files would be re-indented\n"), std::string::npos)
      << bad.out;
  EXPECT_EQ(bad.out.find("zarvel: "), bad.out.rfind("zarvel: ")) << bad.out;
  ShellResult fix = runShell(work, run + "zarvel-in-place --all-files");
  EXPECT_EQ(fix.exitCode, 1) << fix.out << fix.err;  // pre-commit fails when files change
  EXPECT_EQ(readFile(work + "/repo/bad.PRG"), "IF a\n   x\nENDIF\n");
  EXPECT_EQ(readFile(work + "/repo/defs.Ch"), "IF a\n   x\nENDIF\n");
  EXPECT_EQ(readFile(work + "/repo/notes.txt"), "IF a\nx\nENDIF\n");
  ShellResult again = runShell(work, run + "zarvel --all-files");
  EXPECT_EQ(again.exitCode, 0) << again.out << again.err;
  removeFolder(work);
}

// The bash completion offers the options, their values and the program files.
TEST(Clients, BashCompletesOptionsValuesAndNames) {
  if (!haveCommand("bash")) GTEST_SKIP() << "bash is not installed";
  std::string work = makeTempFolder();
  for (const char* file : {"/main.PRG", "/lib.Hb", "/defs.CH", "/notes.txt", "/make.hbp"}) {
    writeFile(work + file, "");
  }
  struct Case {
    std::string words;
    std::string offered;
  };
  const std::vector<Case> cases = {
      {"zarvel --li", "--line-ends= --lines="},
      {"zarvel --line-", "--line-ends="},
      {"zarvel --findings-format=g", "gnu github"},
      {"zarvel --line-ends=", "crlf lf keep"},
      {"zarvel --dialect=m", "modern"},
      {"zarvel --ch", "--check"},
      {"zarvel -i m", "main.PRG"},
      {"zarvel --check l", "lib.Hb"},
      {"zarvel d", "defs.CH"},
      {"zarvel n", ""},
      {"zarvel --ext", "--extensions="},
      {"zarvel --case-l", "--case-labels="},
      {"zarvel --directives=", "keep column0 code"},
      {"zarvel --style=i", "infer"},
      {"zarvel --show", "--show-style"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    ShellResult run = runShell(
        work,
        "exec bash -c " +
            quoted(". " + quoted(std::string(ZARVEL_SOURCE_DIR) + "/doc/zarvel.bash-completion") +
                   "; COMP_WORDS=(" + c.words + "); COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); " +
                   "_zarvel 2>/dev/null; echo \"${COMPREPLY[*]}\""));
    EXPECT_EQ(run.out, c.offered + "\n") << run.err;
  }
  removeFolder(work);
}

}  // namespace
}  // namespace zarvel::test
