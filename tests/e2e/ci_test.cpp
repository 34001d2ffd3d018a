// The modes as CI jobs meet them: the summary of --check, findings as GitHub workflow commands
// and as a SARIF log (checked by Microsoft's SARIF validator when it is installed), runs that
// go on past an unreadable file, folder walks with --exclude and named files with
// --force-exclude, and walked names without "./".
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/process.h"
#include "e2e/shell.h"

namespace zarvel::test {
namespace {

// Runs the program through a shell in scratch folders and compares its exit code, standard output
// and standard error with literal text. A test builds its files, puts "$ZARVEL" and the options
// into a command line, runs it with the scratch folder as current folder, and removes that folder
// at the end. The three texts below are shared by the tests, so a change to one of them shifts the
// expected counts and line numbers in many places. Many tests are tables of cases whose command
// words go into SCOPED_TRACE, which names the failing case. Across the tables, 0 means nothing to
// report and 4 means a change or a finding.
constexpr char kTidy[] = "IF a\n   x = 1\nENDIF\n";
// Differs from kTidy only in the three spaces before the body, so rewriting this text in place has
// to give kTidy exactly; the -i and patch tests compare against that.
constexpr char kUntidy[] = "IF a\nx = 1\nENDIF\n";
constexpr char kMessy[] = "IF a\n   x = 1\n   DO WHILE b\n   ENDIF\n";  // two findings, no change

// A scratch folder holding the files, folders made as needed.
std::string folderWith(const std::vector<std::pair<std::string, std::string>>& files) {
  std::string work = makeTempFolder();
  for (const auto& [name, content] : files) {
    // Walks the slashes from left to right because mkdir makes one level at a time:
    // "src/gen/deep/d.prg" makes src, then src/gen, then src/gen/deep. A name without a slash
    // skips the loop.
    for (size_t slash = name.find('/'); slash != std::string::npos;
         slash = name.find('/', slash + 1)) {
      // The result is ignored on purpose of the loop: a folder made for an earlier file in the
      // list makes mkdir fail with EEXIST, which is harmless here.
      mkdir((work + "/" + name.substr(0, slash)).c_str(), 0755);
    }
    writeFile(work + "/" + name, content);
  }
  // The caller owns the folder and hands it to removeFolder when done.
  return work;
}

TEST(Ci, CheckEndsWithASummaryOnStandardError) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> files;
    std::string words;
    int exitCode;
    // Compared with the whole of standard error, so an empty string demands that nothing is
    // printed there.
    std::string summary;
  };
  // In the four-file case a.prg brings two findings and c.prg one, hence "3 findings in 2 files",
  // while b.prg and d.prg are the two to re-indent. The last case holds two commands: the first
  // discards all its output, so what is compared comes from --stdout, which prints its findings on
  // standard error and ends without a summary.
  const std::vector<Case> cases = {
      {{{"a.prg", kTidy}, {"b.prg", kTidy}}, "--check a.prg b.prg", 0, ""},
      {{{"a.prg", kUntidy}}, "--check a.prg", 4, "zarvel: 1 file would be re-indented\n"},
      {{{"a.prg", kUntidy}, {"b.prg", kUntidy}},
       "--check a.prg b.prg",
       4,
       "zarvel: 2 files would be re-indented\n"},
      {{{"a.prg", kMessy}}, "--check a.prg", 4, "zarvel: 2 findings in 1 file\n"},
      {{{"a.prg", "ENDIF\n"}, {"b.prg", kTidy}},
       "--check a.prg b.prg",
       4,
       "zarvel: 1 finding in 1 file\n"},
      {{{"a.prg", kMessy}, {"b.prg", kUntidy}, {"c.prg", "IF a\n"}, {"d.prg", kUntidy}},
       "--check a.prg b.prg c.prg d.prg",
       4,
       "zarvel: 2 files would be re-indented; 3 findings in 2 files\n"},
      {{{"a.prg", "ENDIF\n  x\n"}},
       "--check a.prg",
       4,
       "zarvel: 1 file would be re-indented; 1 finding in 1 file\n"},
      {{{"a.prg", kMessy}, {"b.prg", kUntidy}}, "-q --check a.prg b.prg", 4, ""},
      {{{"a.prg", kMessy}, {"b.prg", kUntidy}},
       "--diff a.prg b.prg >/dev/null 2>&1; "
       "$ZARVEL --stdout a.prg b.prg >/dev/null",
       4,
       "a.prg:4: error: ENDIF, ELSE or ELSEIF doesn't match DO WHILE in line 3\n"
       "a.prg:1: error: IF is not closed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    std::string work = folderWith(c.files);
    // With --check the findings themselves go to standard output, so dropping it leaves the
    // summary alone to compare. The redirection binds to the last command in the words only.
    ShellResult run = runShell(work, "$ZARVEL " + c.words + " >/dev/null");
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.err, c.summary);
    removeFolder(work);
  }
}

TEST(Ci, GithubWorkflowCommands) {
  // A comma, a colon and a percent sign have a meaning of their own in a workflow command, so the
  // first name must come out with %2C, %3A and %25. The third file has two ELSEs for one IF, a
  // finding about the file as a whole.
  std::string work = folderWith({{"src/a,b:c%.prg", kMessy},
                                 {"src/u.prg", kUntidy},
                                 {"src/t.prg", "IF a\nELSE\nELSE\nENDIF\n"}});
  ShellResult check =
      runShell(work, "$ZARVEL --check --dialect=classic --findings-format=github src");
  EXPECT_EQ(check.exitCode, 4);
  EXPECT_EQ(check.out,
            "::error file=src/a%2Cb%3Ac%25.prg,line=4::ENDIF, ELSE or ELSEIF doesn't match DO "
            "WHILE in line 3\n"
            "::error file=src/a%2Cb%3Ac%25.prg,line=1::IF is not closed\n"
            "::error file=src/t.prg::non-balanced control structures (ELSEs 2, IFs 1)\n"
            "::warning file=src/u.prg::would be re-indented\n");
  // The summary stays plain text in this format: two findings in the first file and one in t.prg
  // make three in two files, and u.prg counts only as a change.
  EXPECT_EQ(check.err, "zarvel: 1 file would be re-indented; 3 findings in 2 files\n");
  // The other modes print them on standard error, as they print GNU lines.
  ShellResult diff =
      runShell(work, "$ZARVEL --diff --dialect=classic --findings-format=github src/t.prg");
  EXPECT_EQ(diff.exitCode, 4);
  // The layout of t.prg is already right, so there is no diff to print and the exit code 4 above
  // comes from the finding alone.
  EXPECT_EQ(diff.out, "");
  EXPECT_EQ(diff.err, "::error file=src/t.prg::non-balanced control structures (ELSEs 2, IFs 1)\n");
  // Naming gnu gives the same line that --check prints when no format is named.
  ShellResult gnu = runShell(work, "$ZARVEL --check --findings-format=gnu src/u.prg");
  EXPECT_EQ(gnu.out, "src/u.prg: would be re-indented\n");
  removeFolder(work);
}

// On POSIX a '\\', a ':' and a byte of no UTF-8 character are characters of a name like any
// other: SARIF percent-encodes them, a folder named "C:" no drive; GitHub's commands escape the
// byte.
TEST(Ci, NamesOfEveryByte) {
  // Skips before the folder is made, so there is nothing to remove.
  if (testingWindowsBuild()) GTEST_SKIP() << "POSIX names";
  // The first name holds one backslash, doubled only for C++. The escape \xFF ends at the dot
  // because a dot is no hex digit; a letter from a to f there would be read as part of it.
  std::string work = folderWith({{"C:/a\\b.prg", kUntidy}, {"src/\xFF.prg", kUntidy}});
  // Single quotes keep the shell from taking the backslash as an escape.
  ShellResult github = runShell(work, "$ZARVEL --check --findings-format=github src 'C:/a\\b.prg'");
  EXPECT_EQ(github.exitCode, 4);
  // Arguments are reported in command-line order, so src comes before C:. The backslash is left as
  // it is in this format, while the colon is escaped.
  EXPECT_EQ(github.out,
            "::warning file=src/%FF.prg::would be re-indented\n"
            "::warning file=C%3A/a\\b.prg::would be re-indented\n");
  ShellResult sarif = runShell(work, "$ZARVEL --check --findings-format=sarif src 'C:/a\\b.prg'");
  EXPECT_EQ(sarif.exitCode, 4);
  // The parser throws on a string that is not valid UTF-8, so a raw FF byte in the log would fail
  // the test here, before the URIs are compared.
  nlohmann::json log = nlohmann::json::parse(sarif.out);
  std::vector<std::string> uris;
  for (const nlohmann::json& result : log["runs"][0]["results"]) {
    const nlohmann::json& artifact = result["locations"][0]["physicalLocation"]["artifactLocation"];
    uris.push_back(artifact["uri"].get<std::string>() + " " +
                   artifact["uriBaseId"].get<std::string>());
  }
  // The slash between folders stays, the backslash becomes %5C and the colon %3A. An unescaped
  // colon in the first part of a relative URI would make "C" read as a scheme.
  EXPECT_EQ(uris, (std::vector<std::string>{"src/%FF.prg %SRCROOT%", "C%3A/a%5Cb.prg %SRCROOT%"}));
  removeFolder(work);
}

// Microsoft's SARIF validator, from its npm package, with the schema the package ships; empty
// when it is not installed.
std::string sarifValidator() {
  ShellResult root = runShell("/tmp", "npm root -g 2>/dev/null");
  // Covers both npm itself being absent and npm printing no folder; the caller takes the empty
  // string as the sign to skip.
  if (root.exitCode != 0 || root.out.empty()) return "";
  // The output ends with a newline that must not get into the path. Should there be none, find
  // gives npos and substr keeps the whole text.
  std::string folder =
      root.out.substr(0, root.out.find('\n')) + "/@microsoft/sarif-multitool-linux";
  return fileExists(folder + "/Sarif.Multitool") ? folder : "";
}

TEST(Ci, SarifLogForCodeScanning) {
  std::string work = folderWith({{"src/a b.prg", kMessy},
                                 {"src/ü.prg", kUntidy},
                                 {"src/ok.prg", kTidy},
                                 {"in.txt", "ENDDO\n"},
                                 {"form.prg", "BEGINFORM\n   ENDIF\nENDFORM\n"}});
  // Three runs write three logs. The first must fail because of its findings: if it returned 0,
  // "exit 9" would end the shell at once and the exit code below would be wrong. The code checked
  // is that of the last run.
  ShellResult run =
      runShell(work,
               "$ZARVEL --check --findings-format=sarif src - <in.txt >log.sarif && "
               "exit 9; $ZARVEL --check --findings-format=sarif --stdin-name=x/in.prg "
               "<in.txt >named.sarif; $ZARVEL -q --check --findings-format=sarif "
               "--block-commands=BeginForm:EndForm form.prg >form.sarif");
  EXPECT_EQ(run.exitCode, 4);
  // The first line is from the run over src and standard input: ü.prg is the change, "a b.prg" has
  // two findings and standard input one. The second line is from the run with --stdin-name, and
  // the third run prints none because of -q.
  EXPECT_EQ(run.err,
            "zarvel: 1 file would be re-indented; 3 findings in 2 files\n"
            "zarvel: 1 finding in 1 file\n");
  std::string text = readFile(work + "/log.sarif");
  // ASSERT ends the test with the text shown, where the parse that follows would throw.
  ASSERT_TRUE(nlohmann::json::accept(text)) << text;  // one JSON document, nothing else
  nlohmann::json log = nlohmann::json::parse(text);
  EXPECT_EQ(log["version"], "2.1.0");
  const nlohmann::json& sarifRun = log["runs"][0];
  EXPECT_EQ(sarifRun["tool"]["driver"]["name"], "zarvel");
  EXPECT_EQ(sarifRun["tool"]["driver"]["version"], "3.8");
  std::vector<std::string> ruleIds;
  for (const nlohmann::json& rule : sarifRun["tool"]["driver"]["rules"])
    ruleIds.push_back(rule["id"]);
  // The order counts, because results point into this table by index. The table lists every rule,
  // including those with no result in this log, such as more-not-closed.
  EXPECT_EQ(ruleIds, (std::vector<std::string>{"mismatched-closer", "closer-without-opener",
                                               "not-closed", "more-not-closed", "non-balanced",
                                               "would-reindent", "too-many-rules"}));
  // Each result as "LEVEL RULE URI:LINE MESSAGE", and a mismatch's opener after it as
  // "[URI:LINE MESSAGE]", where code scanning shows it beside the finding.
  auto resultsOf = [&](const nlohmann::json& sarifResults) {
    std::vector<std::string> results;
    // Turns one location into "URI:LINE MESSAGE". A result about a whole file has no region and
    // gets "-" for its line. A related location has its own message, whereas the main one has none
    // here and the caller adds the message of the result.
    auto place = [](const nlohmann::json& location) {
      const nlohmann::json& where = location["physicalLocation"];
      EXPECT_EQ(where["artifactLocation"]["uriBaseId"], "%SRCROOT%");
      std::string line = where.contains("region") ? where["region"]["startLine"].dump() : "-";
      return where["artifactLocation"]["uri"].get<std::string>() + ":" + line + " " +
             (location.contains("message") ? location["message"]["text"].get<std::string>() : "");
    };
    for (const nlohmann::json& result : sarifResults) {
      // A result names its rule twice, by index and by id, and the two must agree.
      EXPECT_EQ(ruleIds[result["ruleIndex"].get<size_t>()], result["ruleId"]);
      std::string line = result["level"].get<std::string>() + " " +
                         result["ruleId"].get<std::string>() + " " + place(result["locations"][0]) +
                         result["message"]["text"].get<std::string>();
      // Most results have no related locations; the default is then a null value, over which the
      // loop runs zero times.
      for (const nlohmann::json& related : result.value("relatedLocations", nlohmann::json()))
        line += " [" + place(related) + "]";
      results.push_back(line);
    }
    return results;
  };
  // The names are percent-encoded as UTF-8, so the space gives %20 and ü gives %C3%BC. ok.prg
  // yields no result, and standard input comes last because "-" follows src on the command line.
  EXPECT_EQ(resultsOf(sarifRun["results"]),
            (std::vector<std::string>{
                "error mismatched-closer src/a%20b.prg:4 ENDIF, ELSE or ELSEIF doesn't match DO "
                "WHILE in line 3 [src/a%20b.prg:3 DO WHILE opened here]",
                "error not-closed src/a%20b.prg:1 IF is not closed",
                "warning would-reindent src/%C3%BC.prg:- would be re-indented",
                "error closer-without-opener stdin:1 ENDDO without an open structure"}));
  // A project's block command is named as its setting writes it, as in the message.
  EXPECT_EQ(resultsOf(nlohmann::json::parse(readFile(work + "/form.sarif"))["runs"][0]["results"]),
            (std::vector<std::string>{
                "error mismatched-closer form.prg:2 ENDIF, ELSE or ELSEIF doesn't match BeginForm "
                "in line 1 [form.prg:1 BeginForm opened here]",
                "error closer-without-opener form.prg:3 EndForm without an open structure",
                "warning would-reindent form.prg:- would be re-indented"}));
  // A plain text search, so it also depends on the space after the colon in the written log.
  EXPECT_NE(readFile(work + "/named.sarif").find("\"uri\": \"x/in.prg\""), std::string::npos);

  std::string validator = sarifValidator();
  // Comes after all checks that need no outside tool, so a machine without the validator still
  // runs those.
  if (validator.empty())
    GTEST_SKIP() << "the SARIF Multitool (npm @microsoft/sarif-multitool-linux) "
                    "is not installed";
  for (const char* file : {"log.sarif", "named.sarif", "form.sarif"}) {
    SCOPED_TRACE(file);
    // The variable lets .NET start without the ICU libraries. The paths are quoted because the npm
    // folder may contain characters special to the shell.
    ShellResult valid = runShell(
        work, "DOTNET_SYSTEM_GLOBALIZATION_INVARIANT=1 " + quoted(validator + "/Sarif.Multitool") +
                  " validate -j " + quoted(validator + "/sarif-2.1.0.json") + " " + file);
    EXPECT_EQ(valid.exitCode, 0) << valid.out << valid.err;
    // Both the exit code and the printed text are checked, so an error that is only printed fails
    // the test too.
    EXPECT_EQ(valid.out.find(": error"), std::string::npos) << valid.out;
  }
  removeFolder(work);
}

TEST(Ci, SarifOnlyWithCheck) {
  std::string work = makeTempFolder();
  // The folder is empty, so a.prg does not exist: exit code 64 instead of 1 shows that the options
  // are judged before a file is opened.
  ShellResult run = runShell(work, "$ZARVEL --diff --findings-format=sarif a.prg");
  EXPECT_EQ(run.exitCode, 64);
  EXPECT_EQ(run.err,
            "zarvel: --findings-format=sarif is written only with --check\n"
            "Try 'zarvel --help'.\n");
  ShellResult bad = runShell(work, "$ZARVEL --check --findings-format=xml a.prg");
  EXPECT_EQ(bad.exitCode, 64);
  EXPECT_EQ(bad.err,
            "zarvel: bad findings format in '--findings-format=xml' (gnu, github or sarif)\n"
            "Try 'zarvel --help'.\n");
  removeFolder(work);
}

// --check, --diff and -i report a file they cannot read and go on with the others; the first
// error's code ends the run. --stdout stops at it.
TEST(Ci, UnreadableFileAmongManyIsReportedAndTheOthersChecked) {
  std::string work = folderWith({{"a.prg", kUntidy}, {"c.prg", kUntidy}, {"t.prg", kTidy}});
  ShellResult check = runShell(work, "$ZARVEL --check a.prg b.prg c.prg d.prg");
  // The changes in a.prg and c.prg alone would give 4; the code of the read error wins over it.
  EXPECT_EQ(check.exitCode, 1);
  EXPECT_EQ(check.out, "a.prg: would be re-indented\nc.prg: would be re-indented\n");
  EXPECT_EQ(check.err,
            "zarvel: b.prg: No such file or directory\n"
            "zarvel: d.prg: No such file or directory\n"
            "zarvel: 2 files would be re-indented\n");
  ShellResult tidy = runShell(work, "$ZARVEL --check b.prg t.prg");
  // The file that can be read has nothing to report, and the run still does not pass.
  EXPECT_EQ(tidy.exitCode, 1);
  ShellResult diff = runShell(work, "$ZARVEL --diff b.prg a.prg");
  EXPECT_EQ(diff.exitCode, 1);
  EXPECT_TRUE(diff.out.starts_with("--- a.prg\n+++ a.prg\n")) << diff.out;
  EXPECT_EQ(diff.err, "zarvel: b.prg: No such file or directory\n");
  ShellResult stdout = runShell(work, "$ZARVEL --stdout b.prg a.prg");
  EXPECT_EQ(stdout.exitCode, 1);
  // b.prg comes first, so empty output shows that a.prg was not reached.
  EXPECT_EQ(stdout.out, "");
  removeFolder(work);
}

// A file whose read fails halfway is reported as such, and the files after it are checked.
TEST(Ci, FileThatFailsToReadAmongManyIsReportedAndTheOthersChecked) {
  if (testingWindowsBuild()) GTEST_SKIP() << "reads made to fail by a preloaded library";
  std::string work = folderWith({{"a.prg", kUntidy}, {"b.prg", kUntidy}, {"c.prg", kUntidy}});
  for (const char* mode : {"--check", "--diff"}) {
    SCOPED_TRACE(mode);
    // The preloaded library is told by the two variables which file's reads fail and when.
    // AddressSanitizer would refuse to start with another library loaded ahead of its runtime,
    // hence verify_asan_link_order=0. The assignments stand before the command, so they apply to
    // that command only.
    ShellResult run = runShell(work, std::string("LD_PRELOAD=") + ZARVEL_READ_FAULT +
                                         " ZARVEL_FAIL_READ_NAME=b.prg ZARVEL_FAIL_READ_AFTER=4 "
                                         "ASAN_OPTIONS=verify_asan_link_order=0 $ZARVEL " +
                                         mode + " a.prg b.prg c.prg");
    EXPECT_EQ(run.exitCode, 1);
    bool check = std::string_view(mode) == "--check";
    // Only --check ends with a summary, and it counts a.prg and c.prg but not the file that was
    // read in part.
    EXPECT_EQ(run.err, std::string("zarvel: Error reading input file: b.prg\n") +
                           (check ? "zarvel: 2 files would be re-indented\n" : ""));
    EXPECT_NE(run.out.find("a.prg"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("c.prg"), std::string::npos) << run.out;
    // No verdict and no diff may come from the part of b.prg that was read.
    EXPECT_EQ(run.out.find("b.prg"), std::string::npos) << run.out;
  }
  ShellResult rewrite = runShell(work, std::string("LD_PRELOAD=") + ZARVEL_READ_FAULT +
                                           " ZARVEL_FAIL_READ_NAME=b.prg ZARVEL_FAIL_READ_AFTER=4 "
                                           "ASAN_OPTIONS=verify_asan_link_order=0 $ZARVEL "
                                           "-i a.prg b.prg c.prg");
  EXPECT_EQ(rewrite.exitCode, 1);
  EXPECT_EQ(rewrite.err, "zarvel: Error reading input file: b.prg\nzarvel: 2 files re-indented\n");
  EXPECT_EQ(readFile(work + "/a.prg"), kTidy);
  // The file must keep its full text: writing back only what was read before the error would lose
  // the rest.
  EXPECT_EQ(readFile(work + "/b.prg"), kUntidy);
  EXPECT_EQ(readFile(work + "/c.prg"), kTidy);
  removeFolder(work);
}

// -i goes on past a file it cannot read or rewrite, and ends with the first error's code.
TEST(Ci, InPlaceGoesOnPastAFileItCannotTake) {
  if (testingWindowsBuild()) GTEST_SKIP() << "POSIX FIFOs";
  std::string work = folderWith({{"a.prg", kUntidy}, {"c.prg", kUntidy}});
  // A name under a file names no missing file: it is one that cannot be opened.
  ShellResult run = runShell(work, "mkfifo f.prg; $ZARVEL -i a.prg nosuch f.prg a.prg/b c.prg");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  // "nosuch" is reported as typed, but a.prg/b with an extension added. The FIFO fails as an
  // output file, and both a.prg and c.prg around the failures are still rewritten.
  EXPECT_EQ(run.err,
            "zarvel: nosuch: No such file or directory\n"
            "zarvel: Couldn't open output file: f.prg\n"
            "zarvel: Couldn't open input file: a.prg/b.PRG\n"
            "zarvel: 2 files re-indented\n");
  EXPECT_EQ(readFile(work + "/a.prg"), kTidy);
  EXPECT_EQ(readFile(work + "/c.prg"), kTidy);
  // The FIFO made by the first run is still there. Its error now comes before that of nosuch, so
  // the run ends with 2 where the one above ended with 1.
  ShellResult fifoFirst = runShell(work, "$ZARVEL -i f.prg nosuch a.prg");
  EXPECT_EQ(fifoFirst.exitCode, 2);
  removeFolder(work);
}

// -i ends with what it did: the files re-indented, and those that would change but keep their
// text because of findings; a part that is zero is left out, -q prints none.
TEST(Ci, InPlaceEndsWithASummary) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> files;
    std::string words;
    int exitCode;
    std::string summary;
  };
  // Both texts start after the count, so the cases can put "1 file " before them when this part
  // stands alone, or just "1 " when it follows the re-indented part.
  const std::string heldOne = "left as it is because of findings (--force rewrites it)\n";
  const std::string heldMany = "left as they are because of findings (--force rewrites them)\n";
  // "IF a\nx\n" needs a change and has a finding, so it is held back. In the case with m.prg that
  // file is in neither count, since kMessy has findings but needs no change. With --force both
  // files are rewritten, yet the finding still gives exit code 4.
  const std::vector<Case> cases = {
      {{{"a.prg", kTidy}}, "-i a.prg", 0, ""},
      {{{"a.prg", kUntidy}}, "-i a.prg", 0, "zarvel: 1 file re-indented\n"},
      {{{"a.prg", kUntidy}, {"b.prg", kUntidy}, {"t.prg", kTidy}},
       "-i a.prg b.prg t.prg",
       0,
       "zarvel: 2 files re-indented\n"},
      {{{"a.prg", "IF a\nx\n"}}, "-i a.prg", 4, "zarvel: 1 file " + heldOne},
      {{{"a.prg", "IF a\nx\n"}, {"b.prg", "ENDIF\n  x\n"}},
       "-i a.prg b.prg",
       4,
       "zarvel: 2 files " + heldMany},
      {{{"a.prg", kUntidy}, {"b.prg", "IF a\nx\n"}, {"m.prg", kMessy}},
       "-i a.prg b.prg m.prg",
       4,
       "zarvel: 1 file re-indented; 1 " + heldOne},
      {{{"a.prg", kUntidy}, {"b.prg", kUntidy}, {"c.prg", "IF a\nx\n"}, {"d.prg", "IF a\nx\n"}},
       "-i a.prg b.prg c.prg d.prg",
       4,
       "zarvel: 2 files re-indented; 2 " + heldMany},
      {{{"a.prg", kUntidy}, {"b.prg", "IF a\nx\n"}},
       "-i --force a.prg b.prg",
       4,
       "zarvel: 2 files re-indented\n"},
      {{{"a.prg", kUntidy}, {"b.prg", "IF a\nx\n"}}, "-i -q a.prg b.prg", 4, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    std::string work = folderWith(c.files);
    ShellResult run = runShell(work, "$ZARVEL " + c.words);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, "");
    // The findings come first, the summary last.
    size_t summary = run.err.rfind("zarvel: ");
    // Takes the text from the last "zarvel: " to the end, so anything printed after the summary
    // fails the comparison. Without such a text the summary counts as empty, as for a tidy file or
    // -q.
    EXPECT_EQ(summary == std::string::npos ? "" : run.err.substr(summary), c.summary) << run.err;
    removeFolder(work);
  }
}

// A folder that holds no program file to take says so on standard error, and the run passes:
// a mistyped path in CI is seen.
TEST(Ci, AFolderWithNothingToCheckSaysSo) {
  // folderWith makes folders only on the way to a file, so the empty folder needs a .keep, which
  // is no program file.
  std::string work = folderWith({{"empty/.keep", ""},
                                 {"docs/notes.txt", "x\n"},
                                 {"src/a.prg", kTidy},
                                 {"src/gen/b.prg", kTidy}});
  struct Case {
    std::string words;
    int exitCode;
    std::string err;
  };
  // The folder is named as it was typed, "./src/" included. One whose files are all excluded gets
  // the message, but one that --force-exclude leaves out as a whole does not.
  const std::vector<Case> cases = {
      {"--check empty", 0, "zarvel: no files to check under empty\n"},
      {"--check docs src", 0, "zarvel: no files to check under docs\n"},
      {"--check --exclude='*.prg' ./src/", 0, "zarvel: no files to check under ./src/\n"},
      {"--diff empty", 0, "zarvel: no files to check under empty\n"},
      {"-i empty", 0, "zarvel: no files to check under empty\n"},
      {"--check -q empty", 0, ""},
      {"--check src", 0, ""},
      {"--check --force-exclude --exclude=docs docs", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    ShellResult run = runShell(work, "$ZARVEL " + c.words);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.err);
  }
  removeFolder(work);
}

// --exclude reads its patterns as .gitignore does: with no slash at any depth, with a trailing
// slash folders only, with a leading "/" or "./" or a slash inside anchored at the folder named.
TEST(Ci, ExcludeLeavesWalkedFilesOut) {
  // old.prg is a folder with the name of a program file; it tells patterns for folders only from
  // those that match files too.
  std::string work = folderWith({{"src/a.prg", kUntidy},
                                 {"src/b.prg", kUntidy},
                                 {"src/gen/c.prg", kUntidy},
                                 {"src/gen/deep/d.prg", kUntidy},
                                 {"src/lib/gen/e.prg", kUntidy},
                                 {"src/old.prg/f.prg", kUntidy}});
  struct Case {
    std::string words;
    std::string names;
  };
  const std::vector<Case> cases = {
      {"src",
       "src/a.prg src/b.prg src/gen/c.prg src/gen/deep/d.prg src/lib/gen/e.prg src/old.prg/f.prg"},
      {"--exclude='*.prg' src", ""},
      {"--exclude=gen src", "src/a.prg src/b.prg src/old.prg/f.prg"},
      {"--exclude=gen/ src", "src/a.prg src/b.prg src/old.prg/f.prg"},
      {"--exclude='*.prg/' src",
       "src/a.prg src/b.prg src/gen/c.prg src/gen/deep/d.prg src/lib/gen/e.prg"},
      {"--exclude=d.prg --exclude=lib src", "src/a.prg src/b.prg src/gen/c.prg src/old.prg/f.prg"},
      {"--exclude=/gen src", "src/a.prg src/b.prg src/lib/gen/e.prg src/old.prg/f.prg"},
      {"--exclude=./gen/ src", "src/a.prg src/b.prg src/lib/gen/e.prg src/old.prg/f.prg"},
      {"--exclude='gen/*.prg' src",
       "src/a.prg src/b.prg src/gen/deep/d.prg src/lib/gen/e.prg src/old.prg/f.prg"},
      {"--exclude='**/gen' src", "src/a.prg src/b.prg src/old.prg/f.prg"},
      {"--exclude='src/*' src",
       "src/a.prg src/b.prg src/gen/c.prg src/gen/deep/d.prg src/lib/gen/e.prg src/old.prg/f.prg"},
      // Run on ".", as a .gitignore user writes them.
      {"--exclude=gen .", "src/a.prg src/b.prg src/old.prg/f.prg"},
      {"--exclude=gen/ ./", "src/a.prg src/b.prg src/old.prg/f.prg"},
      {"--exclude=./src/gen .", "src/a.prg src/b.prg src/lib/gen/e.prg src/old.prg/f.prg"},
      {"--exclude=/src .", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    // sed cuts each line down to its name and xargs joins the names with spaces. With no names at
    // all echo still runs once and prints an empty line, which is what the cases with empty names
    // expect. The exit code is that of the pipe's end, so it is not checked here.
    ShellResult run = runShell(
        work, "$ZARVEL --check " + c.words + " | sed 's/: would be re-indented//' | xargs echo");
    EXPECT_EQ(run.out, c.names + "\n");
  }
  removeFolder(work);
}

// Named files are left out only with --force-exclude (pre-commit names every file it checks),
// matched by their path from the current folder as they are opened; a named folder that
// matches is left out whole.
TEST(Ci, ForceExcludeLeavesNamedFilesOut) {
  std::string work = folderWith(
      {{"src/a.prg", kUntidy}, {"src/gen/c.prg", kUntidy}, {"src/lib/gen/e.prg", kUntidy}});
  struct Case {
    std::string words;
    std::string out;
  };
  const std::string a = "src/a.prg: would be re-indented\n";
  const std::string c = "src/gen/c.prg: would be re-indented\n";
  const std::string e = "src/lib/gen/e.prg: would be re-indented\n";
  std::vector<Case> cases = {
      {"--exclude='*' src/gen/c.prg src/a.prg", c + a},
      {"--force-exclude src/gen/c.prg src/a.prg", c + a},
      {"--force-exclude --exclude=gen/ src/gen/c.prg src/a.prg src/lib/gen/e.prg", a},
      {"--force-exclude --exclude=/src/gen ./src/gen/c.prg src/lib/gen/e.prg", e},
      {"--force-exclude --exclude='src/*/' src/gen/c.prg src/a.prg src/lib/gen/e.prg", a},
      {"--force-exclude --exclude='a.*' src/a src/gen/c.prg", c},
      {"--force-exclude --exclude=lib src src/lib", a + c},
      {"--force-exclude --exclude=src src", ""},
      {"--force-exclude --exclude=src - <src/a.prg", "<stdin>: would be re-indented\n"},
  };
  if (testingWindowsBuild()) {
    // Windows names: a '\\' separates folders, and the letters match in any case.
    const std::string aShown = "src\\a.prg: would be re-indented\n";
    const std::string cShown = "src\\gen\\c.prg: would be re-indented\n";
    const std::string eShown = "src\\lib\\gen\\e.prg: would be re-indented\n";
    cases.push_back(
        {"--force-exclude --exclude=gen/ 'src\\gen\\c.prg' 'src\\a.prg' 'src\\lib\\gen\\e.prg'",
         aShown});
    cases.push_back(
        {"--force-exclude --exclude=/SRC/Gen '.\\src\\gen\\c.prg' 'src\\lib\\gen\\e.prg'", eShown});
    cases.push_back({"--force-exclude --exclude=A.PRG 'SRC\\A.prg' 'src\\gen\\c.prg'", cShown});
    cases.push_back({"--exclude=LIB --exclude='*.PRG' src", ""});
    // A walk prints its names with "/" on Windows as well, hence a and not aShown; only names
    // typed with a backslash are shown with one.
    cases.push_back({"--exclude=C.PRG --exclude=Lib src", a});
  } else {
    // POSIX names: letters match in their own case only.
    cases.push_back({"--force-exclude --exclude=A.PRG src/a.prg", a});
    cases.push_back({"--exclude=LIB --exclude=C.PRG src", a + c + e});
  }
  for (const Case& test : cases) {
    SCOPED_TRACE(test.words);
    ShellResult run = runShell(work, "$ZARVEL --check " + test.words);
    EXPECT_EQ(run.out, test.out);
    // Every file here is untidy, so each file checked prints a line: empty output means that none
    // was checked, which passes.
    EXPECT_EQ(run.exitCode, test.out.empty() ? 0 : 4);
  }
  removeFolder(work);
}

// `zarvel --diff .` gives names without "./", so the diff applies with git apply -p0 as with
// patch -p0, and every other line names the files the same way.
TEST(Ci, WalkedNamesCarryNoLeadingDot) {
  // The second file has both a finding and a change, so it tests the names in both kinds of line.
  std::string work = folderWith({{"a.prg", kUntidy}, {"sub/b.prg", "IF a\nx\nENDDO\n"}});
  const std::string all =
      "a.prg: would be re-indented\nsub/b.prg:3: error: ENDDO doesn't match IF in line 1\n"
      "sub/b.prg: would be re-indented\n";
  ShellResult check = runShell(work, "$ZARVEL --check .; $ZARVEL --check ./");
  EXPECT_EQ(check.out, all + all);
  ShellResult below = runShell(work, "$ZARVEL --check ./sub");
  EXPECT_EQ(
      below.out,
      "sub/b.prg:3: error: ENDDO doesn't match IF in line 1\nsub/b.prg: would be re-indented\n");
  // The exit code of the diff is saved before head runs, since head would replace it with its own.
  ShellResult diff =
      runShell(work, "$ZARVEL --diff . >d.patch; status=$?; head -2 d.patch; exit $status");
  EXPECT_EQ(diff.exitCode, 4);
  EXPECT_EQ(diff.out, "--- a.prg\n+++ a.prg\n");
  EXPECT_EQ(diff.err, "sub/b.prg:3: error: ENDDO doesn't match IF in line 1\n");
  struct Tool {
    const char* name;
    const char* apply;
  };
  // -p0 strips no folder from the names, so the patch applies only if they are relative to the
  // folder walked.
  for (const Tool& tool :
       {Tool{"git", "git apply -p0 ../d.patch"}, Tool{"patch", "patch -p0 --quiet <../d.patch"}}) {
    SCOPED_TRACE(tool.name);
    // Unlike the SARIF validator, these tools are required: without one the test fails and is not
    // skipped.
    ASSERT_TRUE(haveCommand(tool.name)) << "the tests need " << tool.name;
    // Each tool gets a fresh copy, so the second does not meet files already patched by the first,
    // and the originals stay untidy.
    ShellResult apply = runShell(work, std::string("rm -rf copy && mkdir copy && cp -r a.prg sub "
                                                   "copy/ && cd copy && ") +
                                           tool.apply);
    EXPECT_EQ(apply.exitCode, 0) << apply.out << apply.err;
    EXPECT_EQ(readFile(work + "/copy/a.prg"), kTidy);
    // --diff includes a file despite its finding, and the patch indents its body.
    EXPECT_EQ(readFile(work + "/copy/sub/b.prg"), "IF a\n   x\nENDDO\n");
  }
  removeFolder(work);
}

// A pattern of many runs over long names is answered: one name left out, the other checked.
TEST(Ci, ExcludeOfManyRunsOverLongNames) {
  // The names are 201 and 204 bytes long, within the usual limit of 255 for one name.
  const std::string as(200, 'a');
  std::string work =
      folderWith({{"src/" + as + "b/x.prg", kUntidy}, {"src/" + as + ".prg", kUntidy}});
  // The first folder name ends in b, so it matches and x.prg goes with it. The other name has no
  // b, so the match must fail, and there are about 2.5 billion ways to place the five a's among
  // 200 letters: a matcher that tried them all would stall here.
  ShellResult run = runShell(work, "$ZARVEL --check --exclude='**a**a**a**a**a**b' src");
  EXPECT_EQ(run.exitCode, 4) << run.err;
  EXPECT_EQ(run.out, "src/" + as + ".prg: would be re-indented\n");
  EXPECT_EQ(run.err, "zarvel: 1 file would be re-indented\n");
  removeFolder(work);
}

}  // namespace
}  // namespace zarvel::test
