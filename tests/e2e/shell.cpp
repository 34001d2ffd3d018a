#include "e2e/shell.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "e2e/process.h"

namespace zarvel::test {
namespace {

// The longest a script may run: the slowest, an editor started under wine or the sanitizers,
// takes a few seconds.
constexpr int kScriptSeconds = 240;

// Waits for the child to end, for kScriptSeconds at most; then kills its process group and
// reaps it. False when it had to be killed.
bool waitForChild(pid_t pid, int& status) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kScriptSeconds);
  auto pause = std::chrono::microseconds(200);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(20000));
  }
  return true;
}

}  // namespace

std::string quoted(const std::string& word) {
  std::string text = "'";
  for (char c : word) {
    // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote
    // and opens them again: it's becomes 'it'\''s'.
    if (c == '\'') {
      text += "'\\''";
    } else {
      text += c;
    }
  }
  return text + "'";
}

std::string zarvelCommand() {
  const char* binary = std::getenv("ZARVEL_TEST_BINARY");
  const char* runner = std::getenv("ZARVEL_TEST_RUNNER");
  std::string command = binary != nullptr && *binary != '\0' ? binary : ZARVEL_BINARY;
  if (runner != nullptr && *runner != '\0') command = std::string(runner) + " " + command;
  return command;
}

ShellResult runShell(const std::string& folder, const std::string& script) {
  std::string outPath = folder + "/.shell-out";
  std::string errPath = folder + "/.shell-err";
  pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);  // a group of its own, so that a script that hangs is killed whole
    if (chdir(folder.c_str()) != 0) _exit(127);
    int in = open("/dev/null", O_RDONLY);
    int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    setenv("ZARVEL", zarvelCommand().c_str(), 1);
    setenv("LANG", "C.UTF-8", 1);
    execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (!waitForChild(pid, status)) {
    ADD_FAILURE() << "the script ran longer than " << kScriptSeconds
                  << " seconds and was killed: " << script;
  }
  ShellResult result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = readFile(outPath);
  result.err = readFile(errPath);
  unlink(outPath.c_str());
  unlink(errPath.c_str());
  return result;
}

bool haveCommand(const std::string& name) {
  std::string check = "command -v " + quoted(name) + " >/dev/null 2>&1";
  return std::system(check.c_str()) == 0;
}

}  // namespace zarvel::test
