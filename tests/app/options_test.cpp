/*
 * Runs parseCommandLine on words given without the program's name and checks the CommandLine it
 * returns. Sound words must leave the error text empty and fill in the mode, the names and the
 * option values. Bad words must give one exact message in that same field, so a caller can tell
 * the two outcomes apart by whether it is empty. The cases sit in tables, and a trace of the first
 * word tells which row failed.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zarvel::app {
namespace {

struct SoundCase {
  std::vector<std::string> words;
  Mode mode;
  std::vector<std::string> names;
};

// Without a mode word the mode is Classic, and giving the same mode twice is no conflict. After
// "--" the words are names even if they look like options, so "--", "-x.prg", "--check" stays
// Classic with two names. "./-x.prg" needs no "--" because it does not begin with a dash.
TEST(Options, ModesAndNames) {
  const std::vector<SoundCase> cases = {
      {{}, Mode::Classic, {}},
      {{"main", "@jobs"}, Mode::Classic, {"main", "@jobs"}},
      {{"--check", "a.prg"}, Mode::Check, {"a.prg"}},
      {{"--diff", "-"}, Mode::Diff, {"-"}},
      {{"--stdout"}, Mode::Stdout, {}},
      {{"-i", "x"}, Mode::InPlace, {"x"}},
      {{"--in-place", "x"}, Mode::InPlace, {"x"}},
      {{"--check", "--check", "x"}, Mode::Check, {"x"}},
      {{"--", "-x.prg", "--check"}, Mode::Classic, {"-x.prg", "--check"}},
      {{"--stdout", "--", "-"}, Mode::Stdout, {"-"}},
      {{"./-x.prg"}, Mode::Classic, {"./-x.prg"}},
  };
  for (const SoundCase& c : cases) {
    CommandLine line = parseCommandLine(c.words);
    // The first case has no words, and front() on an empty vector is undefined, hence the stand-by
    // text.
    SCOPED_TRACE(c.words.empty() ? std::string("(none)") : c.words.front());
    EXPECT_EQ(line.error, "");
    EXPECT_EQ(line.mode, c.mode);
    EXPECT_EQ(line.names, c.names);
  }
}

TEST(Options, Values) {
  // "-j" and "4" are two words here: the number is taken from the next word, which the empty name
  // list below confirms.
  CommandLine line = parseCommandLine({"--indent=0", "--line-ends=lf", "--dialect=modern",
                                       "--no-indent", "--remove-comments", "-q", "--force",
                                       "--stdin-name=src/a.prg", "-j", "4", "--stdout"});
  EXPECT_EQ(line.error, "");
  EXPECT_EQ(line.format.indentWidth, 0);
  // Zero is a valid width, so the value alone can't show that the option was given; the flag does.
  EXPECT_TRUE(line.widthGiven);
  EXPECT_EQ(line.lineEnds, LineEnds::Lf);
  EXPECT_EQ(line.format.dialect, format::Dialect::Modern);
  EXPECT_FALSE(line.format.indentOutput);
  EXPECT_TRUE(line.indentGiven);
  EXPECT_TRUE(line.format.removeComments);
  EXPECT_TRUE(line.commentsGiven);
  EXPECT_TRUE(line.quiet);
  EXPECT_TRUE(line.force);
  EXPECT_EQ(line.stdinName, "src/a.prg");
  EXPECT_EQ(line.jobs, 4);
  EXPECT_TRUE(line.names.empty());

  struct Case {
    std::vector<std::string> words;
    // 0 where the words hold no job count; likewise width 3 and LineEnds::Default are what stays
    // when an option is absent.
    int64_t jobs;
    uint8_t width;
    LineEnds ends;
  };
  const std::vector<Case> cases = {
      {{"-j7"}, 7, 3, LineEnds::Default},           {{"--jobs=1"}, 1, 3, LineEnds::Default},
      {{"--indent=8"}, 0, 8, LineEnds::Default},    {{"--line-ends=crlf"}, 0, 3, LineEnds::Crlf},
      {{"--line-ends=keep"}, 0, 3, LineEnds::Keep},
  };
  for (const Case& c : cases) {
    CommandLine parsed = parseCommandLine(c.words);
    SCOPED_TRACE(c.words.front());
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.jobs, c.jobs);
    EXPECT_EQ(parsed.format.indentWidth, c.width);
    EXPECT_EQ(parsed.lineEnds, c.ends);
  }
  EXPECT_TRUE(parseCommandLine({"-h"}).help);
  EXPECT_TRUE(parseCommandLine({"--help"}).help);
  EXPECT_TRUE(parseCommandLine({"-V"}).version);
  EXPECT_TRUE(parseCommandLine({"--version"}).version);
}

struct BadCase {
  std::vector<std::string> words;
  std::string error;
};

// Whole messages are compared, so a change of wording must be made here too. "--indent=" has an
// empty value and is a bad indent, while "--indent" has none and gets a different message.
TEST(Options, UsageErrors) {
  const std::vector<BadCase> cases = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"-x.prg"}, "unknown option '-x.prg'"},
      {{"--check", "--diff"},
       "only one of --check, --diff, --stdout and -i can be given, not also --diff"},
      {{"-i", "--stdout", "a"},
       "only one of --check, --diff, --stdout and -i can be given, not also --stdout"},
      {{"--indent=9"}, "bad indent in '--indent=9' (it must be 0 to 8)"},
      {{"--indent=-1"}, "bad indent in '--indent=-1' (it must be 0 to 8)"},
      {{"--indent="}, "bad indent in '--indent=' (it must be 0 to 8)"},
      {{"--indent=2x"}, "bad indent in '--indent=2x' (it must be 0 to 8)"},
      {{"--indent"}, "option '--indent' needs a value: --indent=VALUE"},
      {{"--line-ends=cr"}, "bad line ends in '--line-ends=cr' (crlf, lf or keep)"},
      {{"--dialect=dbase"}, "bad dialect in '--dialect=dbase' (classic or modern)"},
      {{"--jobs=0"}, "bad number of jobs in '--jobs=0' (it must be 1 or more)"},
      {{"-j"}, "option '-j' needs a number"},
      {{"-j", "x"}, "bad number of jobs in '-j x' (it must be 1 or more)"},
      {{"--stdin-name="}, "bad name in '--stdin-name='"},
      {{"--check=yes"}, "unknown option '--check=yes'"},
      {{"-"}, "'-' (standard input) is read only with --stdout, --check or --diff"},
      {{"-i", "-"}, "'-' (standard input) is read only with --stdout, --check or --diff"},
      {{"-i"}, "-i needs the names of the files to rewrite"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.words.front());
    EXPECT_EQ(parseCommandLine(c.words).error, c.error);
  }
}

}  // namespace
}  // namespace zarvel::app
