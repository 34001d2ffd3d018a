#include "app/pipeline/held_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zarvel::app {
namespace {

// What one line handed over by placeHeldLines shows: its text, its prefix and its note.
struct Handed {
  std::string text;
  size_t prefix = 0;
  int note = 0;
  bool operator==(const Handed&) const = default;
};

std::vector<Handed> release(HeldLines<int>& held, format::Release how) {
  std::vector<Handed> handed;
  placeHeldLines(held, how, [&](std::string_view text, const format::LineResult& placed, int note) {
    // The padding behind each text can be read.
    size_t end = static_cast<size_t>(text.data() - held.text.data()) + text.size();
    EXPECT_LE(end + system::kPadding, held.text.size());
    handed.push_back({std::string(text), placed.prefix, note});
  });
  return handed;
}

format::LineResult placedAt(size_t prefix, size_t atRoutine) {
  format::LineResult placed;
  placed.held = true;
  placed.prefix = prefix;
  placed.atRoutine.prefix = atRoutine;
  return placed;
}

TEST(HeldLines, HandedOverInOrderWholeAndPlacedAsTheReleaseSays) {
  HeldLines<int> held;
  holdBack(held, "* one\n", placedAt(3, 0), 1);
  holdBack(held, "* a long", placedAt(3, 0), 2);
  appendToLastHeld(held, " line\n");
  EXPECT_TRUE(release(held, format::Release::None).empty());
  ASSERT_EQ(held.lines.size(), 2u) << "no release keeps the lines";
  EXPECT_EQ(release(held, format::Release::AtRoutine),
            (std::vector<Handed>{{"* one\n", 0, 1}, {"* a long line\n", 0, 2}}));
  EXPECT_TRUE(held.lines.empty());
  EXPECT_TRUE(held.text.empty());

  holdBack(held, "", placedAt(6, 0), 7);  // a holder that keeps the texts elsewhere
  EXPECT_EQ(release(held, format::Release::AtLevel), (std::vector<Handed>{{"", 6, 7}}));
}

}  // namespace
}  // namespace zarvel::app
