// Console services common to every platform: the text stream on standard output, the
// shared input buffer of standard input, and the dispatch of the break key.
#include "system/console.h"

#include <array>
#include <cstring>

#include "platform.h"
#include "system/textfile.h"

namespace zarvel::system {
namespace {

// Code page 437 glyphs of the bytes 0x80 to 0xFF, as UTF-8.
constexpr std::array<const char*, 128> kCodePage437 = {
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",
    "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",
    "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "\u00A0"};

// The byte's glyph in plain ASCII, as tree draws without a locale: the corners and joints of
// boxes '+', their lines '-' and '|', blocks and shades '#'; any other glyph '?'.
char asciiGlyph(unsigned char byte) {
  if (byte == 0xB3 || byte == 0xBA) return '|';
  if (byte == 0xC4 || byte == 0xCD) return '-';
  if ((byte >= 0xB0 && byte <= 0xB2) || (byte >= 0xDB && byte <= 0xDF) || byte == 0xFE) {
    return '#';
  }
  if (byte >= 0xB4 && byte <= 0xDA) return '+';
  return '?';
}

struct ConsoleState {
  bool terminal = false;
  bool utf8 = false;
  bool ascii = false;
  size_t outLength = 0;
  std::array<char, 64 * 1024> out;
  size_t inStart = 0;
  size_t inEnd = 0;
  bool inputEnded = false;
  bool inputFile = false;  ///< standard input is a regular file, read in blocks
  size_t pastEnd = 0;      ///< bytes read from the Ctrl-Z that ended the input on
  bool endGiven = false;   ///< a read has given the end of the input
  std::array<char, 4096> in;
  BreakAction breakAction = BreakAction::Default;
  BreakHandler breakHandler = nullptr;
  bool muted = false;
};

ConsoleState state;

void putRaw(const char* bytes, size_t length) {
  if (state.muted) return;
  if (state.outLength + length > state.out.size()) flushConsole();
  if (length > state.out.size()) {
    platform::writeStdout(bytes, length);
    return;
  }
  std::memcpy(state.out.data() + state.outLength, bytes, length);
  state.outLength += length;
}

// One byte of the stream: a line feed becomes CR LF; a byte of the program's own text above
// 127 shows as its code page 437 glyph on a UTF-8 terminal, and as its ASCII likeness on a
// terminal without a locale.
void putByte(unsigned char byte, bool ownText) {
  if (byte == '\n') {
    putRaw("\r\n", 2);
  } else if (ownText && state.ascii && byte >= 0x80) {
    char plain = asciiGlyph(byte);
    putRaw(&plain, 1);
  } else if (ownText && state.utf8 && byte >= 0x80) {
    const char* glyph = kCodePage437[byte - 0x80];
    putRaw(glyph, std::strlen(glyph));
  } else {
    char plain = static_cast<char>(byte);
    putRaw(&plain, 1);
  }
}

void putValue(std::string_view text) {
  for (char c : text)
    putByte(static_cast<unsigned char>(c), false);
}

void putPadding(size_t count) {
  for (size_t i = 0; i < count; ++i)
    putRaw(" ", 1);
}

// Decimal digits of a signed number into buffer (at least 21 bytes); returns their count.
size_t formatNumber(int64_t number, char* buffer) {
  std::array<char, 24> digits;
  uint64_t magnitude =
      number < 0 ? 0 - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
  size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude > 0);
  size_t length = 0;
  if (number < 0) buffer[length++] = '-';
  while (count > 0)
    buffer[length++] = digits[--count];
  return length;
}

void putField(std::string_view text, size_t width, bool leftAligned) {
  size_t padding = text.size() < width ? width - text.size() : 0;
  if (!leftAligned) putPadding(padding);
  putValue(text);
  if (leftAligned) putPadding(padding);
}

// Writes one conversion starting after its "%"; returns the format position after it.
size_t putConversion(std::string_view format, size_t at, const TextArg*& next, const TextArg* end) {
  bool leftAligned = at < format.size() && format[at] == '-';
  if (leftAligned) ++at;
  size_t width = 0;
  while (at < format.size() && format[at] >= '0' && format[at] <= '9') {
    width = width * 10 + static_cast<size_t>(format[at++] - '0');
  }
  if (at >= format.size()) return at;
  char conversion = format[at++];
  if (conversion == '%') {
    putRaw("%", 1);
  } else if (next != end) {
    const TextArg& value = *next++;
    if (conversion == 's' && value.isText) {
      putField(value.text, width, leftAligned);
    } else if (conversion == 'd' && !value.isText) {
      std::array<char, 24> digits;
      putField({digits.data(), formatNumber(value.number, digits.data())}, width, leftAligned);
    }
  }
  return at;
}

void finishWrite() {
  if (state.terminal) flushConsole();
  pollBreak();
}

// Reads more of standard input into the shared buffer; a Ctrl-Z ends the input for good.
void fillInput(platform::InputMode mode) {
  if (state.inStart == state.inEnd) {
    state.inStart = 0;
    state.inEnd = 0;
  } else if (state.in.size() - state.inEnd < 256) {
    std::memmove(state.in.data(), state.in.data() + state.inStart, state.inEnd - state.inStart);
    state.inEnd -= state.inStart;
    state.inStart = 0;
  }
  int64_t got =
      platform::readStdin(state.in.data() + state.inEnd, state.in.size() - state.inEnd, mode);
  if (got < 0) {
    pollBreak();
    return;
  }
  if (got == 0) {
    state.inputEnded = true;
    return;
  }
  const char* fresh = state.in.data() + state.inEnd;
  const void* stop = std::memchr(fresh, kCtrlZ, static_cast<size_t>(got));
  if (stop != nullptr) {
    size_t before = static_cast<size_t>(static_cast<const char*>(stop) - fresh);
    state.inEnd += before;
    state.pastEnd = static_cast<size_t>(got) - before;
    state.inputEnded = true;
    return;
  }
  state.inEnd += static_cast<size_t>(got);
}

// Once an answer is taken from a regular file, the bytes read past it go back to the file, so
// that whoever reads it next finds them, as a pipe read one byte at a time leaves them. The
// Ctrl-Z that ended the input counts as taken once a read gave the end; else it goes back too.
void giveBackInput() {
  if (!state.inputFile) return;
  size_t ahead = state.inEnd - state.inStart + state.pastEnd;
  if (state.endGiven && state.pastEnd > 0) --ahead;
  if (ahead == 0 || !platform::unreadStdin(static_cast<int64_t>(ahead))) return;
  state.inStart = 0;
  state.inEnd = 0;
  state.pastEnd = 0;
  state.inputEnded = state.endGiven;
}

// The next byte of standard input, kKeyEnd at its end, -1 once an abort is requested.
int nextInputByte() {
  for (;;) {
    if (state.muted) return -1;
    if (state.inStart < state.inEnd) return static_cast<unsigned char>(state.in[state.inStart++]);
    if (state.inputEnded) {
      state.endGiven = true;
      return kKeyEnd;
    }
    fillInput(platform::InputMode::Key);
  }
}

}  // namespace

void startConsole() {
  platform::start();
  state.terminal = platform::stdoutIsTerminal();
  state.utf8 = platform::stdoutShowsUtf8();
  state.inputFile = platform::stdinIsFile();
  state.ascii = platform::stdoutShowsAsciiOnly();
}

void writeText(std::string_view format, std::initializer_list<TextArg> values) {
  const TextArg* next = values.begin();
  size_t at = 0;
  while (at < format.size()) {
    char c = format[at++];
    if (c == '%') {
      at = putConversion(format, at, next, values.end());
    } else {
      putByte(static_cast<unsigned char>(c), true);
    }
  }
  finishWrite();
}

void writeChar(unsigned char byte) {
  putByte(byte, true);
  finishWrite();
}

void putConsoleChar(unsigned char byte) {
  putByte(byte, true);
  if (state.terminal) flushConsole();
}

int readKey() {
  flushConsole();
  int key = nextInputByte();
  giveBackInput();
  return key;
}

std::string shownText(std::string_view text) {
  std::string shown(text);
  if (!state.terminal) return shown;
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  }
  return shown;
}

size_t readLine(std::string& line) {
  flushConsole();
  line.clear();
  for (;;) {
    if (state.muted) {
      line.clear();
      break;
    }
    size_t held = state.inEnd - state.inStart;
    const char* start = state.in.data() + state.inStart;
    const void* found = std::memchr(start, '\n', held);
    size_t take =
        found == nullptr ? held : static_cast<size_t>(static_cast<const char*>(found) - start) + 1;
    line.append(start, take);
    state.inStart += take;
    if (found != nullptr) break;
    if (state.inputEnded && state.inStart == state.inEnd) {
      state.endGiven = true;
      break;
    }
    fillInput(platform::InputMode::Line);
  }
  giveBackInput();
  if (line.size() >= 2 && line.ends_with("\r\n")) line.erase(line.size() - 2, 1);
  return line.size();
}

bool personAtConsole() {
  return platform::stdinIsTerminal() && state.terminal;
}

bool setBreakHandler(BreakAction action, BreakHandler handler) {
  int mode = action == BreakAction::Default ? 0 : action == BreakAction::Ignore ? 1 : 2;
  if (!platform::setBreakMode(mode)) return false;
  state.breakAction = action;
  state.breakHandler = handler;
  return true;
}

void pollBreak() {
  if (!platform::consumeBreak()) return;
  if (state.breakAction != BreakAction::Handler || state.breakHandler == nullptr) return;
  BreakHandler handler = state.breakHandler;
  // Ignored while the handler runs, never back at the default action in between: a second
  // break close behind the first must not end the program. One that came before the switch
  // is dropped with it.
  setBreakHandler(BreakAction::Ignore);
  platform::consumeBreak();
  handler();
}

void flushConsole() {
  if (state.outLength == 0) return;
  platform::writeStdout(state.out.data(), state.outLength);
  state.outLength = 0;
}

void requestAbort() {
  flushConsole();
  state.muted = true;
}

bool abortRequested() {
  return state.muted;
}

void finishConsole() {
  state.muted = false;
  flushConsole();
  platform::restoreTerminal();
}

}  // namespace zarvel::system
