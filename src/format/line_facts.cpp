#include "format/line_facts.h"

namespace zarvel::format {
namespace {

void append(Word& word, char c) {
  // Characters beyond kWordRoom are dropped, so a longer word is held as its beginning only.
  if (word.length < kWordRoom) word.text[word.length++] = upperCase(c);
}

// The words as readWords takes them: split at blanks and tabs, the second only after DO.
void scanWordCharacter(LineFacts& facts, char c) {
  bool blank = isBlank(c);
  switch (facts.wordState) {
    case 0:
      if (!blank) append(facts.words.first, c), facts.wordState = 1;
      break;
    case 1:
      if (!blank) {
        append(facts.words.first, c);
      } else {
        facts.wordState = facts.words.first.view() == "DO" ? 2 : 4;
      }
      break;
    case 2:
      if (!blank) append(facts.words.second, c), facts.wordState = 3;
      break;
    case 3:
      if (blank) {
        facts.wordState = 4;
      } else {
        append(facts.words.second, c);
      }
      break;
    default:
      break;
  }
}

void scanCharacter(LineFacts& facts, char c) {
  ++facts.length;
  if (c == '\n') {
    facts.ended = true;
    return;
  }
  // Tested before afterStar is renewed, so a star and a slash split between two calls still count.
  if (facts.afterStar && c == '/') facts.commentEnd = true;
  facts.afterStar = c == '*';
  if (facts.inLeadingBlanks && isBlank(c)) {
    ++facts.leadingBlanks;
  } else {
    facts.inLeadingBlanks = false;
    scanPragma(facts.pragma, c);
  }
  scanWordCharacter(facts, c);
}

}  // namespace

void scanLine(LineFacts& facts, std::string_view bytes) {
  for (char c : bytes) {
    if (facts.ended) return;
    if (facts.pendingReturn) {
      facts.pendingReturn = false;
      // "ab" with CR LF has length 3, the CR dropped; in "ab", CR, "c" the CR counts and the
      // length is 4.
      if (c != '\n') scanCharacter(facts, '\r');
    }
    if (c == '\r') {
      facts.pendingReturn = true;
    } else {
      scanCharacter(facts, c);
    }
  }
}

void endLineScan(LineFacts& facts) {
  if (facts.pendingReturn && !facts.ended) scanCharacter(facts, '\r');
  facts.pendingReturn = false;
}

}  // namespace zarvel::format
