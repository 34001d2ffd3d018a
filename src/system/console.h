// Console and keyboard services: the program's only way to the user.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace zarvel::system {

/// Prepares the console once, before anything is written.
void startConsole();

/// One value substituted into a writeText format: a text for "%s" or a number for "%d".
struct TextArg {
  TextArg(std::string_view value) : isText(true), text(value) {}
  TextArg(const char* value) : isText(true), text(value) {}
  TextArg(int64_t value) : isText(false), number(value) {}
  TextArg(int value) : isText(false), number(value) {}

  bool isText;
  std::string_view text;
  int64_t number = 0;
};

/// Writes the format to standard output with its values substituted ("%s", "%d", widths such
/// as "%-11s" and "%5d", "%%"); every line feed goes out as carriage return plus line feed.
/// The text is complete on a terminal when the call returns. Notices the break key.
void writeText(std::string_view format, std::initializer_list<TextArg> values = {});

/// Writes one byte to standard output as a text stream (line feed as CR LF). Notices the break.
void writeChar(unsigned char byte);

/// Writes one byte straight to the console after everything written before it. Never notices
/// the break key.
void putConsoleChar(unsigned char byte);

/// What readKey gives at the end of a redirected input.
constexpr int kKeyEnd = -2;

/// Waits for one key and returns its byte without echo; Enter arrives as 13. At the end of a
/// redirected input it returns kKeyEnd; -1 once an abort is requested. When standard input is
/// not a terminal, no byte past the key is taken from it. Notices the break key, also while
/// waiting.
int readKey();

/// The text as it may be shown: when standard output is a terminal, each byte below 32 and the
/// byte 127 as "?", so that a name cannot send the terminal control sequences; else unchanged.
std::string shownText(std::string_view text);

/// Reads one line of standard input into `line`, through its first line feed, whatever its
/// length (carriage return plus line feed arrives as line feed), and returns its length; 0 at
/// the end of input or once an abort is requested. A byte 0x1A ends the input for good. When
/// standard input is not a terminal, no byte past the line is taken from it, so that whoever
/// reads it next finds the rest. Notices the break.
size_t readLine(std::string& line);

/// True when standard input and standard output are both terminals: a person sits there.
bool personAtConsole();

/// What the break key does: end the program, nothing, or call a handler.
enum class BreakAction { Default, Ignore, Handler };

/// The handler run when the break key is noticed; the setting is Ignore when it starts, so that
/// further breaks are dropped until the handler sets it again.
using BreakHandler = void (*)();

/// Sets what the break key does from now on. Returns false when the platform refuses.
bool setBreakHandler(BreakAction action, BreakHandler handler = nullptr);

/// Runs the break handler when the break key was pressed since the last look. The file pass
/// calls it once per line; the console operations above call it themselves.
void pollBreak();

/// Writes out all buffered standard output.
void flushConsole();

/// Asks the whole run to end (the user chose to abort): every loop of the program sees it
/// between two steps and ends with code 6. From now on console text is dropped, and key and
/// line reads give nothing at once, so that nothing more reaches the screen.
void requestAbort();

/// True once requestAbort was called, until finishConsole: the run is to end.
bool abortRequested();

/// Writes out standard output and puts the terminal back, at the end of the program; console
/// text is no longer dropped, so that the last message can be written.
void finishConsole();

}  // namespace zarvel::system
