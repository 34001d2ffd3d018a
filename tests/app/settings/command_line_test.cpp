/*
 * Runs parseCommandLine and checks both the plain fields of CommandLine and its settings, which
 * stay empty optionals until a word sets them. That lets resolveOptions lay the given settings
 * over a set of defaults, and commandsOf collect the project's commands from them. Errors come
 * back as text in the result, and an empty text means the words were accepted. The tables name the
 * failing row through a trace of one of its words.
 */
#include "app/settings/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/settings/file_options.h"

namespace zarvel::app {
namespace {

struct SoundCase {
  std::vector<std::string> words;
  Mode mode;
  std::vector<std::string> names;
};

// The mode words may be repeated but not mixed, and with none the mode is Classic. "--" turns the
// rest into names, so "--check" after it selects nothing. A lone "-" is a name too, accepted here
// with --diff and --stdout.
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
    // The first row has no words, so front() can't be called on it.
    SCOPED_TRACE(c.words.empty() ? std::string("(none)") : c.words.front());
    EXPECT_EQ(line.error, "");
    EXPECT_EQ(line.mode, c.mode);
    EXPECT_EQ(line.names, c.names);
  }
}

TEST(Options, Values) {
  // The options are given together to show that none disturbs another. "-j" takes the next word as
  // its number, so "4" must not turn up among the names.
  CommandLine line = parseCommandLine({"--indent=0", "--line-ends=lf", "--dialect=modern",
                                       "--no-indent", "--remove-comments", "-q", "--force",
                                       "--stdin-name=src/a.prg", "-j", "4", "--stdout"});
  EXPECT_EQ(line.error, "");
  EXPECT_EQ(line.settings.indentWidth, 0);
  EXPECT_TRUE(line.settings.indentWidth.has_value());
  EXPECT_EQ(line.settings.lineEnds, LineEnds::Lf);
  EXPECT_EQ(line.settings.dialect, format::Dialect::Modern);
  // An empty optional is unequal to false, so this passes only if --no-indent stored a value.
  // Testing the optional itself for truth would ask whether it is filled, not what it holds.
  EXPECT_EQ(line.settings.indentOutput, false);
  EXPECT_TRUE(line.settings.indentOutput.has_value());
  EXPECT_EQ(line.settings.removeComments, true);
  EXPECT_TRUE(line.settings.removeComments.has_value());
  EXPECT_TRUE(line.quiet);
  EXPECT_TRUE(line.force);
  EXPECT_EQ(line.stdinName, "src/a.prg");
  EXPECT_EQ(line.jobs, 4);
  EXPECT_TRUE(line.names.empty());

  struct Case {
    std::vector<std::string> words;
    int64_t jobs;
    uint8_t width;
    // Empty when no --line-ends word was given, which differs from an explicit Keep.
    std::optional<LineEnds> ends;
  };
  const std::vector<Case> cases = {
      {{"-j7"}, 7, 3, std::nullopt},
      {{"--jobs=1"}, 1, 3, std::nullopt},
      {{"--indent=8"}, 0, 8, std::nullopt},
      {{"--line-ends=crlf"}, 0, 3, LineEnds::Crlf},
      {{"--line-ends=keep"}, 0, 3, LineEnds::Keep},
  };
  for (const Case& c : cases) {
    CommandLine parsed = parseCommandLine(c.words);
    SCOPED_TRACE(c.words.front());
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.jobs, c.jobs);
    // The parsed width may be empty, so it is resolved over the default options first: "-j7"
    // leaves it unset and 3 comes from the defaults, while "--indent=8" wins over them.
    EXPECT_EQ(resolveOptions({&parsed.settings}, format::Options{}).options.indentWidth, c.width);
    EXPECT_EQ(parsed.settings.lineEnds, c.ends);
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

// The messages are compared in full, the quoted word included, so any change of wording has to be
// made here as well.
TEST(Options, UsageErrors) {
  // A near miss of a long option gets a suggestion, which keeps the value only if the option takes
  // one: "--indnet=2" suggests "--indent=2", but "--quite=1" suggests "--quiet". "--xyz" is close
  // to nothing, and "-chek" with its single dash gets none. The bad values of the project settings
  // come with --dialect=modern, since the classic dialect refuses those options. An extension list
  // may hold no empty part, leading dot, double dot, blank, star or slash. Excludes and extensions
  // need a mode, so without one they are errors even when well formed.
  const std::vector<BadCase> cases = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--chekc"}, "unknown option '--chekc'; did you mean '--check'?"},
      {{"--indnet=2"}, "unknown option '--indnet=2'; did you mean '--indent=2'?"},
      {{"--quiet=1"}, "unknown option '--quiet=1'"},
      {{"--quite=1"}, "unknown option '--quite=1'; did you mean '--quiet'?"},
      {{"--lsd"}, "unknown option '--lsd'; did you mean '--lsp'?"},
      {{"--dif"}, "unknown option '--dif'; did you mean '--diff'?"},
      {{"--xyz"}, "unknown option '--xyz'"},
      {{"-chek"}, "unknown option '-chek'"},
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
      {{"--dialect=modern", "--block-commands=MENU"},
       "bad block commands in '--block-commands=MENU' (OPEN:CLOSE,..., each one or two words)"},
      {{"--dialect=modern", "--verbatim-commands=A B"},
       "bad verbatim commands in '--verbatim-commands=A B' (WORD,...)"},
      {{"--dialect=modern", "-I"}, "option '-I' needs a folder"},
      {{"--dialect=modern", "--include-dir="}, "bad folder in '--include-dir='"},
      {{"--block-commands"}, "option '--block-commands' needs a value: --block-commands=VALUE"},
      {{"--check", "--exclude=/"}, "bad pattern in '--exclude=/'"},
      {{"--check", "--exclude=./"}, "bad pattern in '--exclude=./'"},
      {{"--exclude=gen", "a.prg"}, "--exclude and --force-exclude are taken only by the modes"},
      {{"--force-exclude", "a.prg"}, "--exclude and --force-exclude are taken only by the modes"},
      {{"--extensions=prg", "a.prg"}, "--extensions is taken only by the modes"},
      {{"--extensions"}, "option '--extensions' needs a value: --extensions=VALUE"},
      {{"--check", "--extensions="}, "bad extensions in '--extensions=' (EXT,..., as prg,hb)"},
      {{"--check", "--extensions=prg,"},
       "bad extensions in '--extensions=prg,' (EXT,..., as prg,hb)"},
      {{"--check", "--extensions=.prg"},
       "bad extensions in '--extensions=.prg' (EXT,..., as prg,hb)"},
      {{"--check", "--extensions=tar..gz"},
       "bad extensions in '--extensions=tar..gz' (EXT,..., as prg,hb)"},
      {{"--check", "--extensions=prg, hb"},
       "bad extensions in '--extensions=prg, hb' (EXT,..., as prg,hb)"},
      {{"--check", "--extensions=*"}, "bad extensions in '--extensions=*' (EXT,..., as prg,hb)"},
      {{"--check", "--extensions=sub/prg"},
       "bad extensions in '--extensions=sub/prg' (EXT,..., as prg,hb)"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.words.front());
    EXPECT_EQ(parseCommandLine(c.words).error, c.error);
  }
}

// A folder walk takes .prg, .hb and .ch unless told; the first --extensions replaces the set,
// later ones add to it, each ending kept once in small letters.
TEST(Options, ExtensionsOfTheFolderWalks) {
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> extensions;
  };
  // In the third row "PRG,Hb" first replaces the built-in set with prg and hb; then "ch,prg" adds
  // ch, and prg is already there. The result keeps the order of first mention. An ending may
  // itself hold a dot, an underscore or a dash, as "tar.gz", "x_1" and "a-b" show.
  const std::vector<Case> cases = {
      {{"--check", "."}, {"prg", "hb", "ch"}},
      {{"--check", "--extensions=prg", "."}, {"prg"}},
      {{"--check", "--extensions=PRG,Hb", "--extensions=ch,prg", "."}, {"prg", "hb", "ch"}},
      {{"-i", "--extensions=tar.gz,x_1,a-b", "."}, {"tar.gz", "x_1", "a-b"}},
      {{"--lsp", "--extensions=prg"}, {"prg"}},
  };
  for (const Case& c : cases) {
    // The second word is traced because the first is just the mode, so a row needs at least two
    // words.
    SCOPED_TRACE(c.words[1]);
    CommandLine line = parseCommandLine(c.words);
    EXPECT_EQ(line.error, "");
    EXPECT_EQ(line.extensions, c.extensions);
  }
}

// The project's commands and include folders are settings of the modern dialect: in the classic
// one each is a usage error.
TEST(Options, ProjectCommandsInTheModernDialectOnly) {
  // The dialect comes after the options that depend on it, so they can't be refused until the
  // whole line has been read. "-I" takes its folder from the next word or attached, and the
  // folders of both spellings land in one list in the order given.
  CommandLine line =
      parseCommandLine({"--check", "--verbatim-commands=TEMPLATE,blocks",
                        "--block-commands=MENU:ENDMENU, Begin Page : End Page", "-I", "inc",
                        "-Iinc2", "--include-dir=inc 3", "--dialect=modern", "a.prg"});
  EXPECT_EQ(line.error, "");
  format::ProjectCommands commands = commandsOf({&line.settings});
  // Verbatim words are stored in capitals, whatever their case on the command line.
  EXPECT_EQ(commands.verbatim, (std::vector<std::string>{"TEMPLATE", "BLOCKS"}));
  // Stops the test here if a pair is lost, because the lines below index the second one.
  ASSERT_EQ(commands.blocks.size(), 2u);
  EXPECT_EQ(commands.blocks[1].open, "Begin Page");
  EXPECT_EQ(commands.blocks[1].close, "End Page");
  // The blanks around the comma and colon are trimmed. The open and close texts keep their case,
  // while closeWords holds the closing command split into words and in capitals.
  EXPECT_EQ(commands.blocks[1].closeWords, (std::vector<std::string>{"END", "PAGE"}));
  EXPECT_EQ(line.settings.includeDirs, (std::vector<std::string>{"inc", "inc2", "inc 3"}));
  EXPECT_EQ(line.names, (std::vector<std::string>{"a.prg"}));
  for (const char* word : {"--verbatim-commands=T", "--block-commands=A:B", "-Iinc"}) {
    const std::string notTaken = "'" + std::string(word) + "' is not taken by the classic dialect";
    EXPECT_EQ(parseCommandLine({"--check", "--dialect=classic", word, "a.prg"}).error, notTaken);
    // With neither a mode nor a dialect the classic dialect applies, so the message is the same as
    // when it is named.
    EXPECT_EQ(parseCommandLine({word, "a.prg"}).error, notTaken);
    // With a mode but no dialect word the parser accepts the setting; only the explicit classic
    // above is refused.
    EXPECT_EQ(parseCommandLine({"--check", word, "a.prg"}).error, "");
  }
}

}  // namespace
}  // namespace zarvel::app
