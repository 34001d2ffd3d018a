/*
 * Measures a word against each known one with editDistance, capped just past the allowed limit,
 * and keeps the smallest distance together with whether a different word shares it.
 */
#include "app/settings/near_words.h"

#include <algorithm>
#include <cstddef>

namespace zarvel::app {
namespace {

// The edits (put in, left out, changed, swapped with the next) from one word to the other,
// counted up to `most` + 1.
size_t editDistance(std::string_view a, std::string_view b, size_t most) {
  size_t gap = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
  // Each edit changes the length by at most one, so the gap alone can rule a word out.
  if (gap > most) return most + 1;
  // Rows i - 2, i - 1 and i of the distance table; a swap looks two rows back.
  std::vector<size_t> before(b.size() + 1);
  std::vector<size_t> row(b.size() + 1);
  std::vector<size_t> next(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j)
    row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    next[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
      next[j] = std::min({row[j] + 1, next[j - 1] + 1, row[j - 1] + cost});
      // "ab" to "ba" costs before[0] + 1 = 1 here, where changes alone give 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        next[j] = std::min(next[j], before[j - 2] + 1);
      }
    }
    before.swap(row);
    row.swap(next);
  }
  return std::min(row[b.size()], most + 1);
}

}  // namespace

std::string_view nearWord(std::string_view word, const std::vector<std::string_view>& known) {
  size_t most = word.size() <= 5 ? 1 : 2;
  std::string_view nearest;
  size_t best = most + 1;
  bool tied = false;
  for (std::string_view candidate : known) {
    size_t distance = editDistance(word, candidate, most);
    if (distance == 0) return {};
    if (distance < best) {
      best = distance;
      nearest = candidate;
      tied = false;
    } else if (distance == best && distance <= most && candidate != nearest) {
      // A word listed twice in `known` does not tie with itself.
      tied = true;
    }
  }
  return tied || best > most ? std::string_view() : nearest;
}

}  // namespace zarvel::app
