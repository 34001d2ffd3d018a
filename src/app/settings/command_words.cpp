#include "app/settings/command_words.h"

#include <algorithm>
#include <cstdint>

namespace zarvel::app {
namespace {

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

// Position behind the program's own name: through its closing quote when it begins with
// one, else up to the first blank or tab. Backslashes have no meaning in it.
size_t skipProgramName(std::string_view line) {
  if (!line.empty() && line.front() == '"') {
    size_t close = line.find('"', 1);
    return close == std::string_view::npos ? line.size() : close + 1;
  }
  size_t at = 0;
  while (at < line.size() && !isBlank(line[at]))
    ++at;
  return at;
}

// Consumes the backslashes starting at `at` into the word, with the double quote that may
// follow them; returns the position behind what was taken.
size_t consumeBackslashes(std::string_view line, size_t at, CommandWord& word, bool& inQuotes) {
  size_t run = 0;
  while (at + run < line.size() && line[at + run] == '\\')
    ++run;
  bool beforeQuote = at + run < line.size() && line[at + run] == '"';
  word.text.append(beforeQuote ? run / 2 : run, '\\');
  at += run;
  if (!beforeQuote) return at;
  if (run % 2 == 1) {
    word.text.push_back('"');
  } else {
    inQuotes = !inQuotes;
    word.quoted = true;
  }
  return at + 1;
}

// Markers of the wildcards in a translated pattern, beyond every character's value.
constexpr uint32_t kStar = 0x200000;      // any run of characters
constexpr uint32_t kDosStar = 0x200001;   // any run that leaves the name's last dot unmatched
constexpr uint32_t kDosQuery = 0x200002;  // one character; none before a dot or at the end
constexpr uint32_t kDosDot = 0x200003;    // a dot, or nothing at the end of the name

// The capital of a lower-case letter of the Latin, Greek and Cyrillic alphabets; any other
// character unchanged.
uint32_t foldCase(uint32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c < 0xE0) return c;
  if (c <= 0xFE) return c == 0xF7 ? c : c - 32;
  if (c == 0xFF) return 0x178;
  bool evenCapital = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177);
  if (evenCapital) return c & ~1u;
  bool oddCapital = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
  if (oddCapital) return (c & 1u) == 0 ? c - 1 : c;
  if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return c - 32;
  if (c >= 0x430 && c <= 0x44F) return c - 32;
  if (c >= 0x450 && c <= 0x45F) return c - 80;
  return c;
}

// Decodes the UTF-8 character at `at` and moves behind it; a byte that does not begin a
// well-formed sequence stands for itself, as a value beyond every character's.
uint32_t decodeCharacter(std::string_view text, size_t& at) {
  auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  uint8_t lead = byte(at);
  size_t length = lead < 0x80   ? 1
                  : lead < 0xC2 ? 0
                  : lead < 0xE0 ? 2
                  : lead < 0xF0 ? 3
                  : lead < 0xF5 ? 4
                                : 0;
  bool whole = length > 0 && at + length <= text.size();
  for (size_t i = 1; whole && i < length; ++i)
    whole = (byte(at + i) & 0xC0) == 0x80;
  if (!whole) return 0x110000 + byte(at++);
  uint32_t value = length == 1 ? lead : lead & (0x7Fu >> length);
  for (size_t i = 1; i < length; ++i)
    value = (value << 6) | (byte(at + i) & 0x3Fu);
  at += length;
  return value;
}

std::vector<uint32_t> foldedCharacters(std::string_view text) {
  std::vector<uint32_t> characters;
  for (size_t at = 0; at < text.size();)
    characters.push_back(foldCase(decodeCharacter(text, at)));
  return characters;
}

// The pattern with its wildcards translated as Windows does: every "?" is a DOS query, a
// "*" before a dot a DOS star, and a dot before a wildcard or at the end a DOS dot.
std::vector<uint32_t> translatePattern(std::string_view pattern) {
  std::vector<uint32_t> tokens = foldedCharacters(pattern);
  for (size_t i = 0; i < tokens.size(); ++i) {
    uint32_t next = i + 1 < tokens.size() ? tokens[i + 1] : 0;
    if (tokens[i] == '?') {
      tokens[i] = kDosQuery;
    } else if (tokens[i] == '*') {
      tokens[i] = next == '.' ? kDosStar : kStar;
    } else if (tokens[i] == '.' && (next == 0 || next == '?' || next == '*')) {
      tokens[i] = kDosDot;
    }
  }
  return tokens;
}

// A name being matched: its folded characters and the position of its last dot (the count
// of characters when it has none).
struct NameMatch {
  std::vector<uint32_t> chars;
  size_t lastDot = 0;
};

// Fills the row of one token from the row of the next token (rest) and the row behind the run
// of DOS queries the token may begin (afterQueries), from the name's end to its start.
void fillRow(const NameMatch& name, uint32_t token, uint8_t* row, const uint8_t* rest,
             const uint8_t* afterQueries) {
  size_t count = name.chars.size();
  for (size_t n = count + 1; n-- > 0;) {
    bool more = n < count;
    bool dot = more && name.chars[n] == '.';
    switch (token) {
      case kStar:
        row[n] = rest[n] || (more && row[n + 1]);
        break;
      case kDosStar:
        row[n] = rest[n] || (more && (name.lastDot == count || n < name.lastDot) && row[n + 1]);
        break;
      case kDosQuery:
        row[n] = !more || dot ? afterQueries[n] : rest[n + 1];
        break;
      case kDosDot:
        row[n] = !more ? rest[n] : dot && rest[n + 1];
        break;
      default:
        row[n] = more && name.chars[n] == token && rest[n + 1];
    }
  }
}

// Appends what the word becomes to words: the matching entries (never "." or ".."), each
// behind the word's drive and directory part, in ascending byte order, when the word holds
// "*" or "?" and no grouping quote; else, or when nothing matches, the word as written.
void expandWord(const CommandWord& word, DirectoryLister list, std::vector<std::string>& words) {
  const std::string& text = word.text;
  size_t cut = directoryPartLength(text);
  bool wild = !word.quoted && text.find_first_of("*?") != std::string::npos;
  bool streamColon = cut > 0 && text[cut - 1] == ':' && cut != 2;
  std::vector<std::string> names;
  std::string directory = text.substr(0, cut);
  if (!wild || streamColon || !list(directory, names)) {
    words.push_back(text);
    return;
  }
  std::string_view pattern = std::string_view(text).substr(cut);
  std::erase_if(names, [&](const std::string& name) {
    return name == "." || name == ".." || !matchesPattern(pattern, name);
  });
  if (names.empty()) {
    words.push_back(text);
    return;
  }
  std::sort(names.begin(), names.end());
  for (const std::string& name : names)
    words.push_back(directory + name);
}

}  // namespace

std::vector<CommandWord> splitCommandLine(std::string_view line) {
  std::vector<CommandWord> words;
  size_t at = skipProgramName(line);
  for (;;) {
    while (at < line.size() && isBlank(line[at]))
      ++at;
    if (at == line.size()) return words;
    CommandWord word;
    bool inQuotes = false;
    while (at < line.size() && (inQuotes || !isBlank(line[at]))) {
      if (line[at] == '\\') {
        at = consumeBackslashes(line, at, word, inQuotes);
      } else if (line[at] == '"') {
        inQuotes = !inQuotes;
        word.quoted = true;
        ++at;
      } else {
        word.text.push_back(line[at++]);
      }
    }
    words.push_back(std::move(word));
  }
}

bool matchesPattern(std::string_view pattern, std::string_view name) {
  std::vector<uint32_t> tokens = translatePattern(pattern);
  NameMatch match{foldedCharacters(name)};
  size_t count = match.chars.size();
  match.lastDot = count;
  for (size_t n = 0; n < count; ++n) {
    if (match.chars[n] == '.') match.lastDot = n;
  }
  // Row p tells for each n whether the tokens from p on match the characters from n on; the
  // rows are filled from the pattern's end, the row past it matching only the empty rest.
  size_t width = count + 1;
  std::vector<uint8_t> rows((tokens.size() + 1) * width, 0);
  rows[tokens.size() * width + count] = 1;
  for (size_t p = tokens.size(); p-- > 0;) {
    size_t queriesEnd = p;
    while (queriesEnd < tokens.size() && tokens[queriesEnd] == kDosQuery)
      ++queriesEnd;
    fillRow(match, tokens[p], &rows[p * width], &rows[(p + 1) * width], &rows[queriesEnd * width]);
  }
  return rows[0] != 0;
}

size_t directoryPartLength(std::string_view word) {
  size_t last = word.find_last_of("\\/:");
  return last == std::string_view::npos ? 0 : last + 1;
}

std::vector<std::string> expandCommandLine(std::string_view line, DirectoryLister list) {
  std::vector<std::string> words;
  for (const CommandWord& word : splitCommandLine(line))
    expandWord(word, list, words);
  return words;
}

}  // namespace zarvel::app
