// Running shell scripts that call the program, as editors, patch and pre-commit meet it.
#pragma once

#include <string>

namespace zarvel::test {

/// What one script gave.
struct ShellResult {
  int exitCode = -1;
  std::string out;  ///< standard output
  std::string err;  ///< standard error
};

/// The program under test as a shell command (behind ZARVEL_TEST_RUNNER when that is set),
/// used unquoted as $ZARVEL: its path holds no blanks.
std::string zarvelCommand();

/// Runs `/bin/sh -c script` in `folder` with standard input from /dev/null, the environment
/// variable ZARVEL holding zarvelCommand(), and standard output and error captured.
ShellResult runShell(const std::string& folder, const std::string& script);

/// True when the command is found on the PATH.
bool haveCommand(const std::string& name);

/// The word quoted for the shell.
std::string quoted(const std::string& word);

}  // namespace zarvel::test
