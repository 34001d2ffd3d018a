/*
 * Checks how addName reads a list file named by a word that starts with "@". The bytes are written
 * to a scratch file, addName fills a FileList from it, and the names are compared in file order.
 */
#include "app/pipeline/file_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "test_support.h"

namespace zarvel::app {
namespace {

using namespace std::string_literals;

// The scratch name already has a dot, so it is opened as it stands. The check does not stop the
// test, so the file is removed even when addName fails.
std::vector<std::string> namesFromList(const std::string& bytes) {
  FileList list;
  std::string path = test::scratchPath("list.CLP");
  test::writeBytes(path, bytes);
  EXPECT_EQ(addName(list, "@" + path), kExitOk);
  std::remove(path.c_str());
  return list.names;
}

using Names = std::vector<std::string>;

// Empty lines give no name, but a line of blanks does, and "@x" inside a list stays a plain name.
TEST(ListFile, EachLineIsOneName) {
  EXPECT_EQ(namesFromList(""), Names{});
  EXPECT_EQ(namesFromList("\n\r\n\n"), Names{});
  EXPECT_EQ(namesFromList("a\r\nb\nc"), (Names{"a", "b", "c"}));
  EXPECT_EQ(namesFromList("  \n@x\n"), (Names{"  ", "@x"}));
  EXPECT_EQ(namesFromList(std::string(127, 'n') + "\n"), Names{std::string(127, 'n')});
  EXPECT_EQ(namesFromList(std::string(300, 'm') + "\n"), Names{std::string(300, 'm')});
  EXPECT_EQ(namesFromList(std::string(300'000, 'l')), Names{std::string(300'000, 'l')});
  EXPECT_EQ(namesFromList("\xEF\xBB\xBF"
                          "first\nsecond\n"),
            (Names{"first", "second"}));
  // The byte order mark is dropped only at the start of the file. The literal is split because "b"
  // is a hex digit and would otherwise join the escape.
  EXPECT_EQ(namesFromList("a\n\xEF\xBB\xBF"
                          "b\n"),
            (Names{"a",
                   "\xEF\xBB\xBF"
                   "b"}));
  EXPECT_EQ(namesFromList(std::string(127, 'k') + "\n\n"), Names{std::string(127, 'k')});
  // Ctrl-Z ends the list even in mid-line: "z" is kept, "after" is not. The s suffix keeps the
  // zero byte and what follows it.
  EXPECT_EQ(namesFromList("a\0b\nz\x1a"
                          "after\n"s),
            (Names{"a\0b"s, "z"}));
}

TEST(ListFile, EveryNameOfALongListIsKept) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i)
    bytes += "f" + std::to_string(i) + "\n";
  Names names = namesFromList(bytes);
  ASSERT_EQ(names.size(), 1000u);
  EXPECT_EQ(names.back(), "f999");
}

// ".CLP" is added only when the name has no dot, so the ".missing" name is tried as given and
// fails to open.
TEST(ListFile, NameWithoutDotGetsClp) {
  FileList list;
  std::string base = test::scratchPath("jobs");
  test::writeBytes(base + ".CLP", "x\n");
  EXPECT_EQ(addName(list, "@" + base), kExitOk);
  EXPECT_EQ(list.listFileName, base + ".CLP");
  EXPECT_EQ(list.names.size(), 1u);
  EXPECT_EQ(addName(list, "@" + base + ".missing"), kExitListOpen);
  std::remove((base + ".CLP").c_str());
}

}  // namespace
}  // namespace zarvel::app
