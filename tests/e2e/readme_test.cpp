// The integrations as the README gives them, taken from its own text and run for real: the vim
// lines and the formatexpr for gq, the VS Code problem matchers read against real --check
// output, and the pre-commit hook of a repository's own. A test whose client is not installed
// is skipped.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "e2e/process.h"
#include "e2e/shell.h"

namespace zarvel::test {
namespace {

// The README's code block that follows the first paragraph holding `lead` and ends with
// `ending`: its lines less their four blanks of indentation, the empty lines between them kept.
std::string readmeBlock(const std::string& lead, const std::string& ending) {
  // Gives "" when the README no longer holds the lead or the ending, so a caller's check of the
  // block's content fails rather than the test running on nothing.
  std::string readme = readFile(std::string(ZARVEL_SOURCE_DIR) + "/README.md");
  size_t at = readme.find(lead);
  if (at == std::string::npos) return "";
  // The ending counts only where an empty line and an indented line follow it, so the same words
  // in running text are passed over. The search starts at the lead, which keeps earlier blocks
  // out.
  size_t start = readme.find(ending + "\n\n    ", at);
  if (start == std::string::npos) return "";
  // Skips the ending and its two line feeds but not the four blanks, since the loop tells a line
  // of the block by them.
  start += ending.size() + 2;
  std::string block;
  while (start < readme.size()) {
    size_t end = readme.find('\n', start);
    std::string line = readme.substr(start, end - start);
    // An empty line belongs to the block only when the next line is indented too; otherwise it
    // falls through to the break and ends the block.
    if (line.empty() && readme.compare(end + 1, 4, "    ") == 0) {
      block += "\n";
    } else if (line.starts_with("    ")) {
      block += line.substr(4) + "\n";
    } else {
      break;
    }
    start = end + 1;
  }
  return block;
}

// A script prefix that puts a `zarvel` running the program under test on the PATH.
const char kZarvelOnPath[] =
    "mkdir -p bin && printf '#!/bin/sh\\nexec %s \"$@\"\\n' \"$ZARVEL\" >bin/zarvel && "
    "chmod +x bin/zarvel && export PATH=\"$PWD/bin:$PATH\"; ";

TEST(Readme, OpensWithTheCommandsToBuildAndToTest) {
  std::string readme = readFile(std::string(ZARVEL_SOURCE_DIR) + "/README.md");
  std::vector<std::string> blocks;
  // Two blocks are enough: the test fixes which commands a reader meets first, and later blocks
  // may change freely.
  for (size_t at = readme.find("\n\n    "); at != std::string::npos && blocks.size() < 2;
       at = readme.find("\n\n    ", at + 1)) {
    // The 6 skips two line feeds and four blanks. Only the block's first line is taken, up to its
    // line feed.
    blocks.push_back(readme.substr(at + 6, readme.find('\n', at + 6) - at - 6));
  }
  EXPECT_EQ(blocks,
            (std::vector<std::string>{"bash scripts/example.sh",
                                      "bash scripts/install-deps.sh && bash scripts/test.sh"}));
}

// The quick start's commands, one after the other, on a small code base with the quick start's
// .editorconfig: its section takes the names in either case, and the files come out as it says.
TEST(Readme, QuickStartOnACodeBase) {
  std::string commands =
      readmeBlock("Then, at the top of the code base", "hidden folders are left out):");
  std::string settings = readmeBlock("The project's settings go in", "need `Prg` added):");
  // These checks also catch an empty block, and they make sure the settings still hold what the
  // files and expected texts below depend on.
  ASSERT_NE(settings.find("[*.{prg,PRG,ch,CH,hb,HB}]"), std::string::npos) << settings;
  ASSERT_NE(settings.find("zarvel_case_labels = indented"), std::string::npos) << settings;
  std::string work = makeTempFolder();
  runShell(work, "mkdir -p sub include");
  writeFile(work + "/.editorconfig", settings);
  writeFile(work + "/MAIN.PRG", "PROCEDURE Main\nDO CASE\nCASE a\nx()\nENDCASE\nRETURN\n");
  writeFile(work + "/sub/util.prg", "FUNCTION f\n  IF a\n  y := 2\n  ENDIF\nRETURN y\n");
  writeFile(work + "/include/defs.CH", "#define X 1\n");
  writeFile(work + "/include/lib.hb", "x\n");
  struct Step {
    std::string command;
    int exitCode;
  };
  std::vector<Step> steps;
  // The exit code due from each command line, in order. The commands share one folder, so each
  // finds the files as the one before left them.
  const std::vector<int> codes = {4, 4, 0, 0};
  size_t start = 0;
  for (size_t line = 0; start < commands.size(); ++line) {
    size_t end = commands.find('\n', start);
    // A command beyond the four listed gets -1, but the size check after the loop stops the test
    // before any command runs.
    steps.push_back({commands.substr(start, end - start), line < codes.size() ? codes[line] : -1});
    start = end + 1;
  }
  ASSERT_EQ(steps.size(), codes.size()) << commands;
  for (const Step& step : steps) {
    // Each command gets its own shell, so the PATH prefix has to be given every time; its mkdir -p
    // allows for the bin folder being there already.
    ShellResult run = runShell(work, kZarvelOnPath + step.command);
    EXPECT_EQ(run.exitCode, step.exitCode) << step.command << "\n" << run.out << run.err;
  }
  // CASE stands one level inside DO CASE, and x() one deeper at nine blanks, which shows that the
  // indented case labels of the settings were applied.
  EXPECT_EQ(readFile(work + "/MAIN.PRG"),
            "PROCEDURE Main\n   DO CASE\n      CASE a\n         x()\n   ENDCASE\n   RETURN\n");
  EXPECT_EQ(readFile(work + "/sub/util.prg"),
            "FUNCTION f\n   IF a\n      y := 2\n   ENDIF\n   RETURN y\n");
  // Neither file has structures that would show the setting in its text, so the style is asked for
  // instead: grep counts one matching line per file, 2 in all.
  ShellResult shown = runShell(
      work, "$ZARVEL --show-style include/defs.CH include/lib.hb | grep -c 'labels = indented'");
  EXPECT_EQ(shown.out, "2\n");
  removeFolder(work);
}

TEST(Readme, VimFilterReadsTheEditorConfigOfTheBuffer) {
  if (!haveCommand("vim")) GTEST_SKIP() << "vim is not installed";
  std::string lines = readmeBlock("vim: filter the buffer",
                                  "applies), and load\nthe findings "
                                  "into the quickfix list (the default "
                                  "`errorformat` reads them):");
  ASSERT_TRUE(lines.starts_with(":%!")) << lines;
  // Drops the colon, because vim's -c takes the command without it, and the line feed: in ":%!x\n"
  // the line feed is at 4, so the three characters "%!x" remain.
  std::string filter = lines.substr(1, lines.find('\n') - 1);
  std::string work = makeTempFolder();
  // Two blanks rather than the usual three, so the result can only be right if the settings for
  // the buffer's file were found.
  writeFile(work + "/.editorconfig", "[*.prg]\nindent_size = 2\n");
  writeFile(work + "/m.prg", "IF a\nx\nENDIF\n");
  ShellResult run = runShell(work, kZarvelOnPath + std::string("vim -Es -N -u NONE -i NONE -c ") +
                                       test::quoted(filter) + " -c 'w! out.prg' -c 'qa!' m.prg");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(readFile(work + "/out.prg"), "IF a\n  x\nENDIF\n");
  removeFolder(work);
}

TEST(Readme, VimFormatsTheSelectedLinesWithGq) {
  if (!haveCommand("vim")) GTEST_SKIP() << "vim is not installed";
  std::string script = readmeBlock("For `gq` on selected", "put this in your vimrc:");
  ASSERT_NE(script.find("formatexpr=ZarvelFormat()"), std::string::npos) << script;
  std::string work = makeTempFolder();
  writeFile(work + "/format.vim", script);
  writeFile(work + "/m.prg", "IF a\nx\n  DO WHILE b\ny\nENDDO\nENDIF\n");
  struct Case {
    const char* keys;
    std::string after;
  };
  // Lines outside the selection keep their blanks, yet selected ones are indented by the nesting
  // of the whole file: in the second case y gets six blanks although the DO WHILE above it stays
  // at two.
  const std::vector<Case> cases = {
      {"3GVjgq", "IF a\nx\n   DO WHILE b\n      y\nENDDO\nENDIF\n"},
      {"4Ggqq", "IF a\nx\n  DO WHILE b\n      y\nENDDO\nENDIF\n"},
      {"ggVGgq", "IF a\n   x\n   DO WHILE b\n      y\n   ENDDO\nENDIF\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // The script is sourced before the file is opened, as a vimrc would be. The result goes to
    // out.prg, so m.prg is unchanged for the next case.
    ShellResult run = runShell(
        work, kZarvelOnPath +
                  std::string("vim -Es -N -u NONE -i NONE -c 'source format.vim' "
                              "-c 'e m.prg' -c ") +
                  test::quoted(std::string("normal! ") + c.keys) + " -c 'w! out.prg' -c 'qa!'");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(readFile(work + "/out.prg"), c.after);
  }
  removeFolder(work);
}

// The problems VS Code makes of each line with the matchers: "FILE:LINE SEVERITY MESSAGE".
std::vector<std::string> problemsOf(const nlohmann::json& matchers, const std::string& output) {
  std::vector<std::string> problems;
  size_t start = 0;
  while (start < output.size()) {
    size_t end = output.find('\n', start);
    std::string line = output.substr(start, end - start);
    start = end + 1;
    int matched = 0;
    for (const nlohmann::json& matcher : matchers) {
      const nlohmann::json& pattern = matcher["pattern"];
      std::smatch groups;
      std::string regexp = pattern["regexp"];
      // The whole line has to match, so a pattern that covers just a part of it finds nothing
      // here.
      if (!std::regex_match(line, groups, std::regex(regexp))) continue;
      ++matched;
      // The pattern's entries are numbers of groups in its expression; an entry it lacks gives an
      // empty text.
      auto group = [&](const char* key) {
        return pattern.contains(key) ? groups[pattern[key].get<size_t>()].str() : std::string();
      };
      // A severity captured from the line comes first, then the matcher's fixed one, then "error".
      std::string severity =
          pattern.contains("severity") ? group("severity") : matcher.value("severity", "error");
      // A pattern of kind "file" has no line to point to, so "-" stands in its place, as in
      // "a.prg:- warning would be re-indented".
      bool fileKind = pattern.value("kind", "location") == "file";
      problems.push_back(group("file") + ":" + (fileKind ? "-" : group("line")) + " " + severity +
                         " " + group("message"));
    }
    // Two matchers claiming one line would show the same finding twice. A line that none claims,
    // such as a summary, is simply no problem.
    EXPECT_LE(matched, 1) << line;
  }
  return problems;
}

TEST(Readme, VsCodeProblemMatchersReadTheCheckOutput) {
  std::string text = readmeBlock("VS Code: tasks", "shows the findings as you type.");
  // Checked first because parse throws on text that is not JSON, an empty block included.
  ASSERT_TRUE(nlohmann::json::accept(text)) << text;
  nlohmann::json tasks = nlohmann::json::parse(text)["tasks"];
  const nlohmann::json& check = tasks[0];
  ASSERT_EQ(check["label"], "zarvel check");
  std::string work = makeTempFolder();
  runShell(work, "mkdir sub");
  writeFile(work + "/a.prg", "IF a\nx\n  DO WHILE b\nENDIF\n");
  // The blank in the name tests that the matchers' file group takes in the whole path.
  writeFile(work + "/sub/b 2.prg", "TEXT\nx\n");
  writeFile(work + "/sub/ok.prg", "IF a\n   x\nENDIF\n");
  // Standard error is joined in, so the summary passes through the matchers too and must not
  // become a problem.
  ShellResult run = runShell(work, kZarvelOnPath + check["command"].get<std::string>() + " 2>&1");
  EXPECT_EQ(run.exitCode, 4);
  EXPECT_EQ(problemsOf(check["problemMatcher"], run.out),
            (std::vector<std::string>{
                "a.prg:4 error ENDIF, ELSE or ELSEIF doesn't match DO WHILE in line 3",
                "a.prg:1 error IF is not closed",
                "a.prg:- warning would be re-indented",
                "sub/b 2.prg:- error non-balanced control structures (TEXTs 1, ENDTEXTs 0)",
            }));
  // The quotes keep a path with blanks one word once VS Code has put it in.
  const nlohmann::json& format = tasks[1];
  EXPECT_EQ(format["command"], "zarvel -i \"${file}\"");
  removeFolder(work);
}

TEST(Readme, PreCommitRunsTheLocalHook) {
  if (!haveCommand("pre-commit") || !haveCommand("git")) {
    GTEST_SKIP() << "pre-commit or git is not installed";
  }
  std::string config =
      readmeBlock("pre-commit: with zarvel installed", "so that one summary\nends the output:");
  ASSERT_NE(config.find("repo: local"), std::string::npos) << config;
  ASSERT_NE(config.find("--exclude=vendor/"), std::string::npos) << config;
  std::string work = makeTempFolder();
  writeFile(work + "/config.yaml", config);
  // Ten files outside vendor need work: bad.PRG, lib.HB and b1.prg to b8.prg. Adding them to the
  // index is enough for --all-files to find them, without a commit.
  std::string setUp =
      "set -e; git init -q repo; cp config.yaml repo/.pre-commit-config.yaml; "
      "printf 'IF a\\n   x\\nENDIF\\n' >repo/good.prg; printf 'IF a\\nx\\nENDIF\\n' >repo/bad.PRG; "
      "printf 'x\\n' >repo/notes.txt; mkdir repo/vendor; cp repo/bad.PRG repo/vendor/lib.prg; "
      "cp repo/bad.PRG repo/lib.HB; cp repo/bad.PRG repo/vendor/defs.ch; "
      "for n in 1 2 3 4 5 6 7 8; do cp repo/bad.PRG repo/b$n.prg; done; git -C repo add .";
  ASSERT_EQ(runShell(work, setUp).exitCode, 0);
  // The cache is placed in the test's folder, leaving the user's own alone, and is removed with
  // it. PWD is read before the cd, so it lies beside the repository, not in it.
  std::string run = kZarvelOnPath + std::string(
                                        "export PRE_COMMIT_HOME=\"$PWD/cache\"; cd repo; "
                                        "pre-commit run ");
  ShellResult good = runShell(work, run + "--files good.prg notes.txt");
  EXPECT_EQ(good.exitCode, 0) << good.out << good.err;
  ShellResult bad = runShell(work, run + "--all-files");
  // This is pre-commit's own code for a failed hook, not the exit code of zarvel.
  EXPECT_EQ(bad.exitCode, 1) << bad.out << bad.err;
  EXPECT_NE(bad.out.find("bad.PRG: would be re-indented"), std::string::npos) << bad.out;
  EXPECT_NE(bad.out.find("lib.HB: would be re-indented"), std::string::npos) << bad.out;
  EXPECT_EQ(bad.out.find("good.prg"), std::string::npos) << bad.out;
  EXPECT_EQ(bad.out.find("vendor"), std::string::npos) << bad.out;  // left out by its args
  // One run over all the files, however many processors pre-commit could share them out to.
  EXPECT_NE(bad.out.find("\nzarvel: 10 files would be re-indented\n"), std::string::npos)
      << bad.out;
  // The first and last places agree only when there is a single summary; several batches would
  // each print one. The check before it proves that there is one at all.
  EXPECT_EQ(bad.out.find("zarvel: "), bad.out.rfind("zarvel: ")) << bad.out;
  removeFolder(work);
}

}  // namespace
}  // namespace zarvel::test
