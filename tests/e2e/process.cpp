#include "e2e/process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#ifndef ZARVEL_BINARY
#error "ZARVEL_BINARY must name the program under test"
#endif

namespace zarvel::test {
namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string programUnderTest() {
  std::string chosen = environment("ZARVEL_TEST_BINARY");
  return chosen.empty() ? ZARVEL_BINARY : chosen;
}

// Runs the words in the folder, behind the runner (such as wine) when one is set.
[[noreturn]] void execWords(const std::string& folder, std::vector<std::string> words) {
  if (chdir(folder.c_str()) != 0) _exit(127);
  std::string runner = environment("ZARVEL_TEST_RUNNER");
  if (!runner.empty()) words.insert(words.begin(), runner);
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  argv.push_back(nullptr);
  setenv("LANG", "C.UTF-8", 1);
  // As from a shell's prompt, also when the tests themselves were started with SIGINT ignored.
  signal(SIGINT, SIG_DFL);
  execvp(argv[0], argv.data());
  _exit(127);
}

[[noreturn]] void execProgram(const std::string& folder, const std::vector<std::string>& words) {
  std::vector<std::string> command{programUnderTest()};
  command.insert(command.end(), words.begin(), words.end());
  execWords(folder, command);
}

int statusOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

bool testingWindowsBuild() {
  return programUnderTest().ends_with(".exe");
}

namespace {

// The longest one run of the program may take: the slowest, a large file under the sanitizers
// or wine, takes some seconds.
constexpr int kRunSeconds = 240;

// Runs the child through pipes: input from a file, standard output collected.
template <typename Exec>
RunResult runPiped(const std::string& folder, const std::string& input, Exec exec) {
  std::string inputPath = folder + "/../stdin-" + std::to_string(getpid());
  writeFile(inputPath, input);
  int out[2];
  if (pipe(out) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    setpgid(0, 0);  // a group of its own, so that a run that hangs is killed whole
    int in = open(inputPath.c_str(), O_RDONLY);
    dup2(in, 0);
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    exec();
  }
  close(out[1]);
  RunResult result;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kRunSeconds);
  char buffer[65536];
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd ready{out[0], POLLIN, 0};
    int polled = left.count() > 0 ? poll(&ready, 1, static_cast<int>(left.count())) : 0;
    if (polled < 0 && errno == EINTR) continue;
    if (polled == 0) {
      ADD_FAILURE() << "the program ran longer than " << kRunSeconds << " seconds and was killed";
      kill(-pid, SIGKILL);
      kill(pid, SIGKILL);
      break;
    }
    ssize_t got = read(out[0], buffer, sizeof buffer);
    if (got <= 0) break;
    result.output.append(buffer, static_cast<size_t>(got));
  }
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.exitCode = statusOf(status);
  std::filesystem::remove(inputPath);
  return result;
}

// A Windows path of the same file for the Windows build under wine, whose drive Z: is the
// root of the file system.
std::string windowsPath(const std::string& path) {
  std::string converted = "Z:" + std::filesystem::absolute(path).string();
  for (char& c : converted) {
    if (c == '/') c = '\\';
  }
  return converted;
}

}  // namespace

std::string shownPath(const std::string& path) {
  return testingWindowsBuild() ? windowsPath(path) : path;
}

RunResult runProgram(const std::string& folder, const std::vector<std::string>& words,
                     const std::string& input) {
  return runPiped(folder, input, [&] { execProgram(folder, words); });
}

RunResult runCommandLine(const std::string& folder, const std::string& tail,
                         const std::string& input) {
  // The command interpreter hands the batch file's line to the program exactly as written.
  std::string batch = folder + "/../command-" + std::to_string(getpid()) + ".bat";
  writeFile(batch, "@\"" + windowsPath(programUnderTest()) + "\" " + tail + "\r\n");
  RunResult result = runPiped(folder, input, [&] {
    execWords(folder, {"cmd", "/c", windowsPath(batch)});
  });
  std::filesystem::remove(batch);
  return result;
}

std::string makeTempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zarvel-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  return pattern;
}

namespace {

// True when other users may enter every folder from the root down to the path.
bool othersMayEnter(std::filesystem::path path) {
  for (path = std::filesystem::absolute(path);; path = path.parent_path()) {
    std::error_code error;
    auto permissions = std::filesystem::status(path, error).permissions();
    if (error ||
        (permissions & std::filesystem::perms::others_exec) == std::filesystem::perms::none) {
      return false;
    }
    if (path == path.root_path()) return true;
  }
}

// Lets every user read and run (a file) or enter (a folder) what the path names.
bool openToAll(const std::string& path, std::error_code& error) {
  using std::filesystem::perms;
  std::filesystem::permissions(path,
                               perms::owner_all | perms::group_read | perms::group_exec |
                                   perms::others_read | perms::others_exec,
                               error);
  return !error;
}

}  // namespace

UnprivilegedProgram unprivilegedProgram() {
  UnprivilegedProgram program;
  if (geteuid() != 0) {
    program.path = programUnderTest();
    return program;
  }
  if (std::system("command -v setpriv >/dev/null 2>&1") != 0) {
    program.reason = "no setpriv to run the program as nobody";
    return program;
  }
  std::string folder = makeTempFolder();
  std::string temporary = std::filesystem::path(folder).parent_path().string();
  std::string copy = folder + "/zarvel";
  std::error_code error;
  if (!othersMayEnter(temporary)) {
    program.reason = "the user nobody cannot enter the temporary folder " + temporary;
  } else if (!std::filesystem::copy_file(programUnderTest(), copy, error) ||
             !openToAll(copy, error) || !openToAll(folder, error)) {
    program.reason = "no copy of the program for nobody: " + error.message();
  } else {
    program.as = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    program.path = copy;
    program.folder = folder;
    return program;
  }
  removeFolder(folder);
  return program;
}

void removeFolder(const std::string& folder) {
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

bool fileExists(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

void writeFile(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string shownText(const std::string& raw) {
  std::string text;
  size_t at = 0;
  while (at < raw.size()) {
    if (raw[at] != '\x1b') {
      text.push_back(raw[at++]);
      continue;
    }
    if (at + 1 < raw.size() && raw[at + 1] == '[') {
      size_t end = at + 2;
      while (end < raw.size() && (raw[end] < 0x40 || raw[end] > 0x7E))
        ++end;
      if (end == raw.size()) break;  // the rest of the sequence is still to come
      if (raw[end] == 'C') {
        int count = std::atoi(raw.substr(at + 2, end - at - 2).c_str());
        text.append(static_cast<size_t>(count > 0 ? count : 1), ' ');
      }
      at = end + 1;
    } else if (at + 1 < raw.size() && raw[at + 1] == ']') {
      size_t end = raw.find('\a', at);
      if (end == std::string::npos) break;
      at = end + 1;
    } else {
      at += 2;
    }
  }
  return text;
}

namespace {

// Wine's console switches the terminal to raw input only some time after it has shown the
// first text; keys typed before that would pass the line discipline (Enter turned into a line
// feed, echoed twice). Its terminal starts raw, but Ctrl-C still raises SIGINT, which wine
// turns into the console's break.
void rawTerminal() {
  termios mode{};
  if (tcgetattr(STDIN_FILENO, &mode) != 0) return;
  cfmakeraw(&mode);
  mode.c_lflag |= ISIG;
  tcsetattr(STDIN_FILENO, TCSANOW, &mode);
}

// A terminal throws away the text it has not shown yet when Ctrl-C is typed; this one keeps
// it, so that the tests see every byte the program wrote, however close to the key.
void keepTextAtBreak() {
  termios mode{};
  if (tcgetattr(STDIN_FILENO, &mode) != 0) return;
  mode.c_lflag |= NOFLSH;
  tcsetattr(STDIN_FILENO, TCSANOW, &mode);
}

[[noreturn]] void execScript(const std::string& folder, const std::string& script) {
  if (chdir(folder.c_str()) != 0) _exit(127);
  setenv("LANG", "C.UTF-8", 1);
  setenv("ZARVEL", programUnderTest().c_str(), 1);
  signal(SIGINT, SIG_DFL);
  execl("/bin/sh", "sh", "-c", script.c_str(), static_cast<char*>(nullptr));
  _exit(127);
}

// Forks onto a fresh pseudo-terminal of 40 rows and 100 columns; the child runs `child`.
template <typename Child>
PtySession forkOnPty(Child child) {
  PtySession session;
  winsize size{};
  size.ws_row = 40;
  size.ws_col = 100;
  pid_t pid = forkpty(&session.master, nullptr, nullptr, &size);
  if (pid == 0) child();
  session.pid = pid;
  fcntl(session.master, F_SETFL, fcntl(session.master, F_GETFL) | O_NONBLOCK);
  return session;
}

}  // namespace

PtySession startInPty(const std::string& folder, const std::vector<std::string>& words) {
  return forkOnPty([&] {
    if (!environment("ZARVEL_TEST_RUNNER").empty()) rawTerminal();
    keepTextAtBreak();
    execProgram(folder, words);
  });
}

PtySession startScriptInPty(const std::string& folder, const std::string& script) {
  return forkOnPty([&] { execScript(folder, script); });
}

void typeKeys(PtySession& session, const std::string& keys) {
  [[maybe_unused]] ssize_t put = write(session.master, keys.data(), keys.size());
}

namespace {

// Reads what is there within the milliseconds; false once the terminal has closed.
bool readSome(PtySession& session, int milliseconds) {
  pollfd wait{session.master, POLLIN, 0};
  if (poll(&wait, 1, milliseconds) <= 0) return true;
  char buffer[4096];
  ssize_t got = read(session.master, buffer, sizeof buffer);
  if (got <= 0) return false;
  session.raw.append(buffer, static_cast<size_t>(got));
  session.seen = shownText(session.raw);
  return true;
}

// Polls the condition every few milliseconds, reading what the terminal shows meanwhile, until
// it holds or the seconds pass.
template <typename Condition>
bool pollUntil(PtySession& session, double seconds, Condition holds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (!holds()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    if (!readSome(session, 2)) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace

bool waitForKeyMode(PtySession& session, double seconds) {
  return pollUntil(session, seconds, [&] {
    termios mode{};
    // The master reports the mode of its terminal, which the program sets on its side.
    return tcgetattr(session.master, &mode) == 0 && (mode.c_lflag & (ICANON | ECHO)) == 0;
  });
}

void typeAnswerKeys(PtySession& session, const std::string& keys) {
  if (!waitForKeyMode(session)) ADD_FAILURE() << "the terminal never went into key mode";
  typeKeys(session, keys);
}

namespace {

// True when the session's process runs the program under test itself, not a shell before it.
bool runsTheProgram(const PtySession& session) {
  std::error_code error;
  static const std::filesystem::path program =
      std::filesystem::canonical(programUnderTest(), error);
  return std::filesystem::read_symlink("/proc/" + std::to_string(session.pid) + "/exe", error) ==
         program;
}

}  // namespace

bool waitForBreakArmed(PtySession& session, double seconds) {
  return pollUntil(session, seconds, [&] {
    if (!runsTheProgram(session)) return false;
    std::string status = readFile("/proc/" + std::to_string(session.pid) + "/status");
    size_t at = status.find("\nSigCgt:\t");
    if (at == std::string::npos) return false;
    unsigned long long caught = std::strtoull(status.c_str() + at + 9, nullptr, 16);
    return (caught & (1ull << (SIGINT - 1))) != 0;
  });
}

int64_t bytesRead(const PtySession& session) {
  std::string io = readFile("/proc/" + std::to_string(session.pid) + "/io");
  return io.starts_with("rchar: ") ? std::atoll(io.c_str() + 7) : -1;
}

bool waitForInputWait(PtySession& session, int64_t read, double seconds) {
  return pollUntil(session, seconds, [&] {
    // The shell before it waits too: the process must run the program by now.
    if (!runsTheProgram(session) || bytesRead(session) < read) return false;
    std::string wchan = readFile("/proc/" + std::to_string(session.pid) + "/wchan");
    return wchan == "do_sys_poll" || wchan.starts_with("poll_schedule_timeout");
  });
}

bool waitFor(PtySession& session, const std::string& text, size_t from, double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (session.seen.find(text, from) != std::string::npos) return true;
    if (!readSome(session, 50)) break;
  }
  return session.seen.find(text, from) != std::string::npos;
}

int waitForExit(PtySession& session, double seconds) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  for (;;) {
    readSome(session, 20);
    pid_t done = waitpid(session.pid, &status, WNOHANG);
    if (done == session.pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(session.pid, SIGKILL);
      waitpid(session.pid, &status, 0);
      break;
    }
  }
  while (readSome(session, 20) && session.seen.size() < (1u << 24)) {
    pollfd wait{session.master, POLLIN, 0};
    if (poll(&wait, 1, 0) <= 0) break;
  }
  close(session.master);
  return statusOf(status);
}

}  // namespace zarvel::test
