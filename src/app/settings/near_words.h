// The known word that a mistyped one is near, for "did you mean" in messages.
#pragma once

#include <string_view>
#include <vector>

namespace zarvel::app {

/*
** nearWord: the distance counts the letters put in, left out, changed or swapped with their
** neighbour that turn one word into the other. A word is near when that takes at most one such
** edit for a word of up to five letters, else at most two; the nearest known word counts only
** when no other is as near. Empty when none is, and for a word that is known.
*/
/// The one known word near `word`; empty when there is none.
std::string_view nearWord(std::string_view word, const std::vector<std::string_view>& known);

}  // namespace zarvel::app
