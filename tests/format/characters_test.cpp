// The characters of the source: names and the letters A to Z in either case, bytes that are no
// letters left as they are.
#include "format/characters.h"

#include <gtest/gtest.h>

namespace zarvel::format {
namespace {

TEST(Characters, OnlyTheLettersAToZChangeCase) {
  EXPECT_EQ(upperCase('a'), 'A');
  EXPECT_EQ(upperCase('z'), 'Z');
  EXPECT_EQ(lowerCase('A'), 'a');
  EXPECT_EQ(lowerCase('Z'), 'z');
  // The neighbours of the letters, and bytes above 127, are no letters.
  for (char c : {'@', '[', '`', '{', '_', '0', static_cast<char>(0xE4), static_cast<char>(0xC4)}) {
    EXPECT_EQ(upperCase(c), c) << static_cast<int>(c);
    EXPECT_EQ(lowerCase(c), c) << static_cast<int>(c);
  }
}

TEST(Characters, TextsAreTheSameButForTheCaseOfLetters) {
  struct Case {
    std::string_view a;
    std::string_view b;
    bool same;
  };
  const Case cases[] = {
      {"Content-Length", "content-length", true},
      {"FILE://", "file://", true},
      {"", "", true},
      {"abc", "abcd", false},
      // '@' and '`', '[' and '{' differ by the case bit, but are no letters.
      {"@[", "`{", false},
      {"\xC4", "\xE4", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sameLetters(c.a, c.b), c.same) << c.a << " / " << c.b;
    EXPECT_EQ(sameLetters(c.b, c.a), c.same) << c.b << " / " << c.a;
  }
}

TEST(Characters, NamesHoldLettersDigitsAndUnderscoresAndStartWithNoDigit) {
  for (char c : {'a', 'Z', '_'}) {
    EXPECT_TRUE(isNameChar(c)) << c;
    EXPECT_TRUE(isNameStart(c)) << c;
  }
  EXPECT_TRUE(isNameChar('0'));
  EXPECT_TRUE(isNameChar('9'));
  EXPECT_FALSE(isNameStart('0'));
  for (char c : {'@', '[', '`', '{', '/', ':', '-', ' ', static_cast<char>(0xE4)}) {
    EXPECT_FALSE(isNameChar(c)) << c;
    EXPECT_FALSE(isNameStart(c)) << c;
  }
}

}  // namespace
}  // namespace zarvel::format
