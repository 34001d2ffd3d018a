#include "app/settings/near_words.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace zarvel::app {
namespace {

TEST(NearWords, OneKnownWordWithinAFewEdits) {
  const std::vector<std::string_view> known = {"--check", "--diff",  "--lsp",
                                               "--lines", "--style", "--stdout"};
  struct Case {
    std::string_view word;
    std::string_view near;
  };
  const std::vector<Case> cases = {
      {"--chek", "--check"},     // a letter left out
      {"--checkk", "--check"},   // put in
      {"--chuck", "--check"},    // changed
      {"--cxxxk", ""},           // three edits
      {"--cehck", "--check"},    // two letters swapped
      {"--ls", "--lsp"},         // a short word: one edit
      {"--l", ""},               // two edits from a short word
      {"--stdxxt", "--stdout"},  // two edits for a longer word
      {"--lsd", "--lsp"},
      {"--check", ""},  // the word is known
      {"--styot", ""},  // as near to --style as to --stdout
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(nearWord(c.word, known), c.near) << c.word;
  }
  EXPECT_EQ(nearWord("--chek", {}), "");
}

}  // namespace
}  // namespace zarvel::app
