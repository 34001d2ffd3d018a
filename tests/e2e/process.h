// Running the built program as users meet it: in a folder of its own, through pipes or a
// pseudo-terminal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zarvel::test {

/// What one run of the program gave.
struct RunResult {
  int exitCode = -1;   ///< the exit status, or 128 + signal when killed
  std::string output;  ///< every byte written to standard output
};

/// Runs the program in `folder` with the words, feeding `input` to its standard input. The
/// program is ZARVEL_TEST_BINARY when that is set, run behind ZARVEL_TEST_RUNNER (as in
/// "wine zarvel.exe") when that is set.
RunResult runProgram(const std::string& folder, const std::vector<std::string>& words,
                     const std::string& input);

/// True when the program under test is the Windows build (run under wine).
bool testingWindowsBuild();

/// The absolute path as the program under test writes it: under wine, the Windows form of the
/// same file (drive Z:, backslashes); otherwise as it is.
std::string shownPath(const std::string& path);

/// Runs the Windows build in `folder` on a raw command line, the program's name followed by
/// `tail` exactly as typed, feeding `input` to its standard input. The line goes through a
/// batch file, so `tail` must hold none of % ^ & | < > outside double quotes.
RunResult runCommandLine(const std::string& folder, const std::string& tail,
                         const std::string& input);

/// A new empty folder under the system's temporary folder.
std::string makeTempFolder();

/// The program as a user without the rights of root runs it: the user running the tests, or,
/// when that is root, nobody through setpriv, on a copy of the program in a folder of its own
/// under the system's temporary folder, which nobody may enter when every folder above it lets
/// other users in (the program under test may lie where only its owner may go, as in a clone
/// in a private folder).
struct UnprivilegedProgram {
  std::string as;      ///< the shell words that run what follows as that user ("" the same user)
  std::string path;    ///< the program, a word for the shell; empty when it cannot be run so
  std::string folder;  ///< the copy's folder, for removeFolder; empty when there is no copy
  std::string reason;  ///< why the program cannot be run so
};

/// The program under test as a user without the rights of root runs it.
UnprivilegedProgram unprivilegedProgram();

/// Removes a folder and everything in it.
void removeFolder(const std::string& folder);

/// The whole content of a file; empty when it cannot be read.
std::string readFile(const std::string& path);

/// True when the path exists.
bool fileExists(const std::string& path);

/// Writes the bytes to the file, creating it.
void writeFile(const std::string& path, const std::string& bytes);

/// The program running in a pseudo-terminal.
struct PtySession {
  int master = -1;
  int pid = -1;
  std::string raw;   ///< every byte the terminal received so far
  std::string seen;  ///< what the terminal showed so far: raw without control sequences
};

/// The text of terminal bytes without their control sequences; a cursor move forward stands for
/// as many blanks. A console that draws its screen (as wine's does) writes the blanks of a text
/// as such moves and wraps each character in sequences that hide the cursor.
std::string shownText(const std::string& raw);

/// Starts the program in `folder` on a fresh pseudo-terminal (stdin and stdout both on it).
PtySession startInPty(const std::string& folder, const std::vector<std::string>& words);

/// Runs `/bin/sh -c script` in `folder` on a fresh pseudo-terminal, with the program's path in
/// the environment variable ZARVEL.
PtySession startScriptInPty(const std::string& folder, const std::string& script);

/// Types the bytes at the terminal at once: a line for a line read or a shell (the terminal
/// holds it until it is read), or the break key.
void typeKeys(PtySession& session, const std::string& keys);

/// Waits until the terminal is in the program's key mode (no line editing, no echo), as while
/// it waits for a key, or the seconds pass; true when it is. Under wine the terminal is in that
/// mode from the start.
bool waitForKeyMode(PtySession& session, double seconds = 10);

/// Types keys that answer a wait for a key once the terminal is in key mode: typed before the
/// program has switched to it, a key would be echoed and held by the terminal's line mode.
/// Fails the test when the terminal never gets there.
void typeAnswerKeys(PtySession& session, const std::string& keys);

/// Waits until the session's process runs the program and catches SIGINT again, as it does
/// once a break key will be asked about (it ignores the key while the question is shown), or
/// the seconds pass; true when it does. Linux builds only.
bool waitForBreakArmed(PtySession& session, double seconds = 10);

/// The bytes the session's process has read so far (its rchar on Linux), -1 when unknown.
int64_t bytesRead(const PtySession& session);

/// Waits until the session's process runs the program (a script has exec'd it), has read at
/// least `read` bytes and waits in poll for more input, or the seconds pass; true when it does.
/// Linux builds only.
bool waitForInputWait(PtySession& session, int64_t read = 0, double seconds = 10);

/// Reads what the terminal shows until `text` has appeared after position `from` of `seen`, or
/// the seconds pass; true when it appeared.
bool waitFor(PtySession& session, const std::string& text, size_t from = 0, double seconds = 10);

/// Waits for the program to end, reading what is left, and returns its exit status.
int waitForExit(PtySession& session, double seconds = 10);

}  // namespace zarvel::test
