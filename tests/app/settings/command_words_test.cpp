#include "app/settings/command_words.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace zarvel::app {
namespace {

using Words = std::vector<std::string>;

struct SplitCase {
  std::string line;
  Words words;
  std::vector<bool> quoted;
};

TEST(CommandWords, SplitsAtBlanksWithQuotesAndBackslashes) {
  const SplitCase cases[] = {
      {"zarvel", {}, {}},
      {"zarvel   \t ", {}, {}},
      {"zarvel a b", {"a", "b"}, {false, false}},
      {"zarvel\ta \t  b\t", {"a", "b"}, {false, false}},
      {R"("C:\Program Files\zarvel.exe" a)", {"a"}, {false}},
      {R"(C:\tools\zarvel.exe sub\main.prg)", {R"(sub\main.prg)"}, {false}},
      {R"(zarvel "my file.prg" x)", {"my file.prg", "x"}, {true, false}},
      {R"(zarvel a"b c"d)", {"ab cd"}, {true}},
      {R"(zarvel "")", {""}, {true}},
      {R"(zarvel "a b)", {"a b"}, {true}},
      // Before a quote: an even run is halved and the quote groups, an odd run is halved and
      // the quote is kept. Backslashes anywhere else stay as typed.
      {R"(zarvel a\\"b c")", {R"(a\b c)"}, {true}},
      {R"(zarvel a\"b c)", {R"(a"b)", "c"}, {false, false}},
      {R"(zarvel a\\\"b)", {R"(a\"b)"}, {false}},
      {R"(zarvel a\\\\"b")", {R"(a\\b)"}, {true}},
      {R"(zarvel a\\b\ c\)", {R"(a\\b\)", R"(c\)"}, {false, false}},
      {R"(zarvel "a\"b")", {R"(a"b)"}, {true}},
      {R"(zarvel \"*.prg\")", {R"("*.prg")"}, {false}},
      {R"(zarvel "*.prg")", {"*.prg"}, {true}},
      {"zarvel \xC3\xA9t\xC3\xA9.prg", {"\xC3\xA9t\xC3\xA9.prg"}, {false}},
  };
  for (const SplitCase& c : cases) {
    std::vector<CommandWord> split = splitCommandLine(c.line);
    Words texts;
    std::vector<bool> quoted;
    for (const CommandWord& word : split) {
      texts.push_back(word.text);
      quoted.push_back(word.quoted);
    }
    EXPECT_EQ(texts, c.words) << c.line;
    EXPECT_EQ(quoted, c.quoted) << c.line;
  }
}

struct MatchCase {
  const char* pattern;
  const char* name;
  bool matches;
};

TEST(CommandWords, MatchesNamesAsWindowsDoes) {
  const MatchCase cases[] = {
      {"*.prg", "main.prg", true},
      {"*.prg", "MAIN.PRG", true},
      {"*.PRG", "Main.Prg", true},
      {"*.prg", "main.prgx", false},
      {"*.prg", "main.pr", false},
      {"*.prg", "a.b.prg", true},
      {"*.prg", ".prg", true},
      {"*.prg", "prg", false},
      {"*", "anything.at.all", true},
      {"*", "noext", true},
      {"*.*", "noext", true},
      {"*.*", "a.b", true},
      {"*.", "noext", true},
      {"*.", "a.b", false},
      {"a?.prg", "ab.prg", true},
      {"a?.prg", "a.prg", true},
      {"a?.prg", "abc.prg", false},
      {"a?.prg", "b1.prg", false},
      {"??", "a", true},
      {"??", "abc", false},
      {"?", "", true},
      {"m*n.prg", "main.prg", true},
      {"m*n.prg", "mai.prg", false},
      {"*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaac", false},
      {"*.tar*", "x.tar.gz", true},
      {"*b*", "a.b.c", true},
      {"main.prg", "MAIN.PRG", true},
      {"main.prg", "main.prg ", false},
      {"\xC3\xA9t\xC3\xA9.*", "\xC3\x89T\xC3\x89.PRG", true},  // é and É
      {"\xD0\xB4*", "\xD0\x94OM.PRG", true},                   // Cyrillic д and Д
      {"?.prg", "\xC3\xA9.prg", true},                         // one letter, two bytes
      {"?.prg", "\xE9.prg", true},                             // a stray byte is one too
      {"\xE9*", "\xC9X", false},                               // stray bytes never fold
  };
  for (const MatchCase& c : cases) {
    EXPECT_EQ(matchesPattern(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
  }
}

// A directory tree for the expansion: the names of each listed directory part, as given to
// the lister; a part missing from it cannot be read.
const std::map<std::string, Words>& fakeTree() {
  static const std::map<std::string, Words> tree = {
      {"", {".", "..", "b.prg", "A.PRG", "a1.prg", "sub", "notes.txt", "ab.PRG", "\xC3\xA9.prg"}},
      {"sub\\", {".", "..", "x.prg", "Y.PRG", "deeper"}},
      {"sub/", {".", "..", "x.prg", "Y.PRG", "deeper"}},
      {"C:", {".", "..", "c.prg"}},
      {"C:\\dos\\", {".", "..", "z.prg"}},
  };
  return tree;
}

bool listFake(const std::string& directory, Words& names) {
  auto found = fakeTree().find(directory);
  if (found == fakeTree().end()) return false;
  names = found->second;
  return true;
}

struct ExpandCase {
  std::string line;
  Words words;
};

TEST(CommandWords, ExpandsWildcardsInAscendingByteOrder) {
  const ExpandCase cases[] = {
      {"z *.prg", {"A.PRG", "a1.prg", "ab.PRG", "b.prg", "\xC3\xA9.prg"}},
      {"z a?.prg", {"A.PRG", "a1.prg", "ab.PRG"}},
      {"z sub\\*.PRG", {"sub\\Y.PRG", "sub\\x.prg"}},
      {"z sub/*", {"sub/Y.PRG", "sub/deeper", "sub/x.prg"}},
      {"z s*", {"sub"}},
      {"z *", {"A.PRG", "a1.prg", "ab.PRG", "b.prg", "notes.txt", "sub", "\xC3\xA9.prg"}},
      {"z C:*.prg", {"C:c.prg"}},
      {"z C:\\dos\\*.prg", {"C:\\dos\\z.prg"}},
      // As written: no match, a grouping quote, an unreadable directory, a colon that is not
      // a drive's, and a wildcard only in the directory part.
      {"z *.bak", {"*.bak"}},
      {"z \"*.prg\"", {"*.prg"}},
      {"z \"a\"?.prg", {"a?.prg"}},
      {"z none\\*.prg", {"none\\*.prg"}},
      {"z ab:*.prg", {"ab:*.prg"}},
      {"z :*.prg", {":*.prg"}},
      {"z s*\\x.prg", {"s*\\x.prg"}},
      // An escaped quote does not group, so the word still expands; when it finds nothing the
      // quote stays a character of it.
      {"z \\\"*.prg", {"\"*.prg"}},
      // Words keep their order; plain words and list-file words pass unchanged.
      {"z b.prg *.txt @list main", {"b.prg", "notes.txt", "@list", "main"}},
  };
  for (const ExpandCase& c : cases)
    EXPECT_EQ(expandCommandLine(c.line, listFake), c.words) << c.line;
}

TEST(CommandWords, DirectoryPartEndsAtLastSeparator) {
  const std::pair<const char*, size_t> cases[] = {
      {"main.prg", 0}, {"sub\\m.prg", 4}, {"a/b\\c", 4}, {"C:m", 2}, {"C:\\x\\", 5}, {"x:y:z", 4},
  };
  for (const auto& [word, length] : cases)
    EXPECT_EQ(directoryPartLength(word), length) << word;
}

}  // namespace
}  // namespace zarvel::app
