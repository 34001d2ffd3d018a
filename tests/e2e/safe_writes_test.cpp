// Faults that must end cleanly: each case gives the exit code, every byte of the console and
// every file of the folder afterwards. An output replaces an older one only once it is
// complete; no output overwrites another file of the run; a read error is an error; signals
// and the break key end the run with the old output whole and no temporary file left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <thread>

#include "e2e/console_text.h"
#include "e2e/process.h"
#include "e2e/shell.h"

namespace zarvel::test {
namespace {

namespace fs = std::filesystem;

const std::string kSource = "IF x\n  y\nENDIF\n";
const std::string kSourceOut = "IF x\r\n   y\r\nENDIF\r\n";
const Figures kSourceFigures = {{"IFs", 1}, {"ENDIFs", 1}, {"MAX INDENT", 1}, {"TOTAL LINES", 3}};
const std::string kOld = "old output\r\n";
const std::string kQuestion = "\rAbort ZARVEL? ";

struct Folder {
  Folder() : path(makeTempFolder()) {}
  ~Folder() { removeFolder(path); }
  std::string operator/(const std::string& name) const { return path + "/" + name; }
  std::string path;
};

// Every entry of a folder, hidden ones too: a file by its bytes, a symbolic link as "-> " and
// its target, a FIFO as "<fifo>", a folder as "<folder>".
using FolderState = std::map<std::string, std::string>;

FolderState stateOf(const std::string& folder) {
  FolderState state;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    fs::file_status status = entry.symlink_status();
    if (fs::is_symlink(status)) {
      state[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (fs::is_fifo(status)) {
      state[name] = "<fifo>";
    } else if (fs::is_directory(status)) {
      state[name] = "<folder>";
    } else {
      state[name] = readFile(entry.path().string());
    }
  }
  return state;
}

// A program of `lines` lines of 10 bytes.
std::string tenByteLines(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i)
    text += "x = 12345\n";
  return text;
}

// Runs with the reads of the files named ...`suffix` failing after `after` bytes.
RunResult runFailingReads(const std::string& folder, const std::vector<std::string>& words,
                          const std::string& suffix, size_t after) {
  setenv("LD_PRELOAD", ZARVEL_READ_FAULT, 1);
  setenv("ZARVEL_FAIL_READ_NAME", suffix.c_str(), 1);
  setenv("ZARVEL_FAIL_READ_AFTER", std::to_string(after).c_str(), 1);
  setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
  RunResult run = runProgram(folder, words, "");
  unsetenv("LD_PRELOAD");
  unsetenv("ZARVEL_FAIL_READ_NAME");
  unsetenv("ZARVEL_FAIL_READ_AFTER");
  unsetenv("ASAN_OPTIONS");
  return run;
}

struct FaultCase {
  const char* name;
  std::function<void(const Folder&)> setUp;
  std::vector<std::string> words;
  std::string failingReads;  ///< the name whose reads fail after 1 MiB (POSIX build only)
  int exitCode;
  std::string console;
  FolderState after;
  bool posixOnly;
};

const std::string kBig = tenByteLines(200000);  // 2,000,000 bytes

const FaultCase kFaultCases[] = {
    {"a symbolic link at the output name is replaced, the file it names untouched",
     [](const Folder& work) {
       writeFile(work / "a.PRG", kSource);
       writeFile(work / "other.txt", "precious\n");
       fs::create_symlink("other.txt", work / "a.OUT");
     },
     {"a"},
     "",
     0,
     kBanner + plainFile("A.PRG", "A.OUT", report(kSourceFigures)),
     {{"a.PRG", kSource}, {"a.OUT", kSourceOut}, {"other.txt", "precious\n"}},
     true},
    {"a symbolic link to nothing is replaced, nothing created where it points",
     [](const Folder& work) {
       writeFile(work / "a.PRG", kSource);
       fs::create_symlink("missing.txt", work / "a.OUT");
     },
     {"a"},
     "",
     0,
     kBanner + plainFile("A.PRG", "A.OUT", report(kSourceFigures)),
     {{"a.PRG", kSource}, {"a.OUT", kSourceOut}},
     true},
    {"an output named as the input but for the case of its letters is another file",
     [](const Folder& work) { writeFile(work / "x.out", kSource); },
     {"x.out"},
     "",
     0,
     kBanner + plainFile("X.OUT", "X.OUT", report(kSourceFigures)),
     {{"x.out", kSource}, {"x.OUT", kSourceOut}},
     true},
    {"an output that is a later input under another name (hard link)",
     [](const Folder& work) {
       writeFile(work / "a.PRG", "x\n");
       writeFile(work / "b.PRG", kSource);
       fs::create_hard_link(work / "b.PRG", work / "a.OUT");
     },
     {"a", "b"},
     "",
     2,
     kBanner + kOutputOpen,
     {{"a.PRG", "x\n"}, {"b.PRG", kSource}, {"a.OUT", kSource}},
     false},
    {"an output named as a later input",
     [](const Folder& work) {
       writeFile(work / "a.PRG", kSource);
       writeFile(work / "a.OUT", kOld);
     },
     {"a.PRG", "a.OUT"},
     "",
     2,
     kBanner + kOutputOpen,
     {{"a.PRG", kSource}, {"a.OUT", kOld}},
     false},
    {"an output that is the list file",
     [](const Folder& work) {
       writeFile(work / "jobs.OUT", "jobs\n");
       writeFile(work / "jobs.PRG", kSource);
     },
     {"@jobs.OUT"},
     "",
     2,
     kBanner + kOutputOpen,
     {{"jobs.OUT", "jobs\n"}, {"jobs.PRG", kSource}},
     false},
    {"an input whose read fails after 1 MiB keeps the old output",
     [](const Folder& work) {
       writeFile(work / "big.PRG", kBig);
       writeFile(work / "big.OUT", kOld);
     },
     {"big"},
     "big.PRG",
     1,
     kBanner + namesLine("BIG.PRG", "BIG.OUT") + cells(1048576 * 21 / 2000000) + kInputRead,
     {{"big.PRG", kBig}, {"big.OUT", kOld}},
     true},
    {"a line cut short by the failed read is not formatted: no mismatch for a half ENDDO",
     [](const Folder& work) {
       // ENDDO begins at byte 1048572, so the read that fails after 1 MiB leaves "ENDD".
       writeFile(work / "cut.PRG", "IF x\n" + tenByteLines(104856) + "y = 12\nENDDO\n");
       writeFile(work / "cut.OUT", kOld);
     },
     {"cut"},
     "cut.PRG",
     1,
     kBanner + namesLine("CUT.PRG", "CUT.OUT") + cells(20) + kInputRead,
     {{"cut.PRG", "IF x\n" + tenByteLines(104856) + "y = 12\nENDDO\n"}, {"cut.OUT", kOld}},
     true},
    {"a list file whose read fails",
     [](const Folder& work) {
       writeFile(work / "jobs.CLP", tenByteLines(400000));
       writeFile(work / "x = 12345.PRG", kSource);
     },
     {"@jobs"},
     "jobs.CLP",
     9,
     kBanner + kListRead,
     {{"jobs.CLP", tenByteLines(400000)}, {"x = 12345.PRG", kSource}},
     true},
};

TEST(SafeWrites, FaultCases) {
  for (const FaultCase& c : kFaultCases) {
    SCOPED_TRACE(c.name);
    if (c.posixOnly && testingWindowsBuild()) continue;
    Folder work;
    c.setUp(work);
    RunResult run = c.failingReads.empty()
                        ? runProgram(work.path, c.words, "")
                        : runFailingReads(work.path, c.words, c.failingReads, 1 << 20);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.output, c.console);
    EXPECT_EQ(stateOf(work.path), c.after);
  }
}

// True when the folder's entries are found by their names in any case of the letters.
bool foldsCase(const std::string& folder) {
  writeFile(folder + "/probe", "");
  bool folds = fileExists(folder + "/PROBE");
  fs::remove(folder + "/probe");
  return folds;
}

// On a folder that folds case, the output name of another case than the input is the input
// itself: refused, nothing touched. Under wine every folder folds case for the Windows build.
TEST(SafeWrites, OutputOfAnotherCaseOnAFolderThatFoldsCase) {
  Folder work;
  if (!testingWindowsBuild() && !foldsCase(work.path)) {
    GTEST_SKIP() << "no folder that folds case can be made here (no vfat, no ext4 casefold); "
                    "the Windows build meets one under wine";
  }
  writeFile(work / "x.out", kSource);
  RunResult run = runProgram(work.path, {"x.out"}, "");
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.output, kBanner + kOutputOpen);
  EXPECT_EQ(stateOf(work.path), (FolderState{{"x.out", kSource}}));
}

// As an ordinary user, in a folder the user cannot write (someone else's project, an unpacked
// archive): where the output is a file the user may write, it is written in place; a symbolic
// link planted at its name is refused, so that neither a file of the user's elsewhere is
// emptied nor a new file made where a link to nothing points.
TEST(SafeWrites, OutputInPlaceNeverThroughALink) {
  if (testingWindowsBuild()) GTEST_SKIP() << "POSIX permissions and links";
  UnprivilegedProgram program = unprivilegedProgram();
  if (program.path.empty()) GTEST_SKIP() << program.reason;
  Folder work;
  chmod(work.path.c_str(), 0755);
  // Run by root, the program runs as nobody, to whom the user's files are given; else they are
  // the user's already.
  auto giveToUser = [&](const std::string& path) {
    const uid_t nobody = 65534;
    return program.as.empty() || chown(path.c_str(), nobody, nobody) == 0;
  };
  fs::create_directories(work / "own");
  writeFile(work / "own/mine.txt", "precious\n");
  ASSERT_TRUE(giveToUser(work / "own"));
  ASSERT_TRUE(giveToUser(work / "own/mine.txt"));
  fs::create_directories(work / "proj");
  for (const char* name : {"a.PRG", "b.PRG", "c.PRG"})
    writeFile(work / ("proj/" + std::string(name)), kSource);
  fs::create_symlink("../own/mine.txt", work / "proj/a.OUT");
  fs::create_symlink("../own/new.txt", work / "proj/b.OUT");
  writeFile(work / "proj/c.OUT", kOld);
  ASSERT_TRUE(giveToUser(work / "proj/c.OUT"));
  ASSERT_EQ(chmod((work / "proj").c_str(), 0555), 0);
  struct Case {
    const char* name;
    const char* word;
    int exitCode;
    std::string console;
  };
  const Case cases[] = {
      {"a link to a file of the user's", "a", 2, kBanner + kOutputOpen},
      {"a link to nothing, in a folder the user may write", "b", 2, kBanner + kOutputOpen},
      {"a file the user may write", "c", 0,
       kBanner + plainFile("C.PRG", "C.OUT", report(kSourceFigures))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShellResult run = runShell(work.path, "cd proj && " + program.as + program.path + " " + c.word);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
    EXPECT_EQ(run.out, c.console);
  }
  EXPECT_EQ(stateOf(work / "own"), (FolderState{{"mine.txt", "precious\n"}}));
  EXPECT_EQ(stateOf(work / "proj"), (FolderState{{"a.PRG", kSource},
                                                 {"b.PRG", kSource},
                                                 {"c.PRG", kSource},
                                                 {"a.OUT", "-> ../own/mine.txt"},
                                                 {"b.OUT", "-> ../own/new.txt"},
                                                 {"c.OUT", kSourceOut}}));
  chmod((work / "proj").c_str(), 0755);
  removeFolder(program.folder);
}

// An existing output keeps its permission bits; a new one gets 0666 less the umask.
TEST(SafeWrites, PermissionsOfTheReplacedOutput) {
  if (testingWindowsBuild()) GTEST_SKIP() << "POSIX permission bits";
  Folder work;
  writeFile(work / "a.PRG", kSource);
  writeFile(work / "b.PRG", kSource);
  writeFile(work / "a.OUT", kOld);
  ASSERT_EQ(chmod((work / "a.OUT").c_str(), 0604), 0);
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(runProgram(work.path, {"a", "b"}, "").exitCode, 0);
  struct stat a {};
  struct stat b {};
  ASSERT_EQ(stat((work / "a.OUT").c_str(), &a), 0);
  ASSERT_EQ(stat((work / "b.OUT").c_str(), &b), 0);
  EXPECT_EQ(a.st_mode & 07777, 0604u);
  EXPECT_EQ(b.st_mode & 07777, 0666u & ~mask);
  EXPECT_EQ(readFile(work / "a.OUT"), kSourceOut);
}

// The bits each file the program created had at its creation, by its last name part: the lines
// that ZARVEL_CREATED_MODES notes, the umask of the run given.
std::map<std::string, mode_t> createdModes(const std::string& folder,
                                           const std::vector<std::string>& words, mode_t mask) {
  std::string log = folder + "/../" + fs::path(folder).filename().string() + ".created";
  setenv("LD_PRELOAD", ZARVEL_CREATED_MODES, 1);
  setenv("ZARVEL_CREATED_MODES", log.c_str(), 1);
  setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
  mode_t saved = umask(mask);
  RunResult run = runProgram(folder, words, "");
  umask(saved);
  unsetenv("LD_PRELOAD");
  unsetenv("ZARVEL_CREATED_MODES");
  unsetenv("ASAN_OPTIONS");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  std::map<std::string, mode_t> modes;
  std::istringstream lines(readFile(log));
  std::string octal;
  std::string name;
  while (lines >> octal >> name)
    modes[fs::path(name).filename().string()] = static_cast<mode_t>(std::stoul(octal, nullptr, 8));
  fs::remove(log);
  return modes;
}

// A file replaced by its new text, the output of a classic run or a file rewritten in place,
// is written to a temporary file that has no more rights than the file itself from the moment
// it is made, whatever the umask lets through; the file keeps its bits.
TEST(SafeWrites, TemporaryNeverOpenToMoreThanTheFile) {
  if (testingWindowsBuild()) GTEST_SKIP() << "POSIX permission bits";
  struct Case {
    const char* name;
    mode_t mode;  ///< the replaced file's bits
    mode_t mask;  ///< the umask of the run
  };
  const Case cases[] = {
      {"owner only, no umask", 0600, 0},
      {"owner only, the usual umask", 0600, 022},
      {"group may read", 0640, 0},
      {"others may read, the group not", 0604, 0},
      {"everybody, a umask that keeps others out", 0666, 077},
      {"owner may run", 0700, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool inPlace : {false, true}) {
      SCOPED_TRACE(inPlace ? "-i" : "classic run");
      Folder work;
      writeFile(work / "a.PRG", kSource);
      writeFile(work / "a.OUT", kOld);
      std::string replaced = inPlace ? "a.PRG" : "a.OUT";
      ASSERT_EQ(chmod((work / replaced).c_str(), c.mode), 0);
      std::vector<std::string> words =
          inPlace ? std::vector<std::string>{"-i", "a.PRG"} : std::vector<std::string>{"a"};
      std::map<std::string, mode_t> created = createdModes(work.path, words, c.mask);
      ASSERT_EQ(created.size(), 1u);
      EXPECT_TRUE(created.begin()->first.starts_with("." + replaced + ".zarvel-"))
          << created.begin()->first;
      EXPECT_EQ(created.begin()->second & ~c.mode, 0u)
          << std::oct << created.begin()->second << " made for a file of " << c.mode;
      struct stat after {};
      ASSERT_EQ(stat((work / replaced).c_str(), &after), 0);
      EXPECT_EQ(after.st_mode & 07777, c.mode);
      EXPECT_EQ(stateOf(work.path).size(), 2u);
    }
  }
}

// A group other than the user's own that a folder can be given: any where the user may give
// files away (root), else one of the user's other groups; -1 when there is none.
gid_t otherGroup() {
  if (geteuid() == 0) return getegid() + 4242;
  std::vector<gid_t> groups(static_cast<size_t>(std::max(getgroups(0, nullptr), 0)));
  groups.resize(
      static_cast<size_t>(std::max(getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
  for (gid_t group : groups) {
    if (group != getegid()) return group;
  }
  return static_cast<gid_t>(-1);
}

// Gives the folder a default ACL of the three entries its bits stand for (owner, group and
// others, each read 4, write 2, run 1), written as the kernel keeps it; false where the file
// system has no ACLs.
bool setDefaultAcl(const std::string& folder, uint16_t owner, uint16_t group, uint16_t others) {
  struct Entry {
    uint16_t tag;
    uint16_t rights;
    uint32_t id;
  };
  struct {
    uint32_t version = 2;
    Entry entries[3];
  } acl{2, {{0x01, owner, ~0u}, {0x04, group, ~0u}, {0x20, others, ~0u}}};
  return setxattr(folder.c_str(), "system.posix_acl_default", &acl, sizeof acl, 0) == 0;
}

// Where a new file of the folder would get another group or other bits than the file it
// replaces (a folder whose new files take its group, one whose default ACL gives them no rights
// for the group or others), the file replaced keeps its group and bits all the same.
TEST(SafeWrites, ReplacedFileKeepsGroupAndBitsWhereNewFilesGetOthers) {
  if (testingWindowsBuild()) GTEST_SKIP() << "POSIX groups and ACLs";
  struct Case {
    const char* name;
    std::function<bool(const std::string& folder)> setUp;  ///< false: cannot be made here
  };
  const Case cases[] = {
      {"a folder whose new files take its group",
       [](const std::string& folder) {
         gid_t group = otherGroup();
         return group != static_cast<gid_t>(-1) &&
                chown(folder.c_str(), static_cast<uid_t>(-1), group) == 0 &&
                chmod(folder.c_str(), 02775) == 0;
       }},
      {"a folder whose default ACL gives new files nothing for the group and others",
       [](const std::string& folder) { return setDefaultAcl(folder, 07, 0, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool inPlace : {false, true}) {
      SCOPED_TRACE(inPlace ? "-i" : "classic run");
      Folder work;
      if (!c.setUp(work.path)) {
        std::cout << "[  SKIPPED ] " << c.name << ": cannot be made here\n";
        continue;
      }
      writeFile(work / "a.PRG", kSource);
      writeFile(work / "a.OUT", kOld);
      std::string replaced = inPlace ? "a.PRG" : "a.OUT";
      ASSERT_EQ(chown((work / replaced).c_str(), static_cast<uid_t>(-1), getegid()), 0);
      ASSERT_EQ(chmod((work / replaced).c_str(), 0644), 0);
      std::vector<std::string> words =
          inPlace ? std::vector<std::string>{"-i", "a.PRG"} : std::vector<std::string>{"a"};
      mode_t saved = umask(022);
      RunResult run = runProgram(work.path, words, "");
      umask(saved);
      EXPECT_EQ(run.exitCode, 0) << run.output;
      struct stat after {};
      ASSERT_EQ(stat((work / replaced).c_str(), &after), 0);
      EXPECT_EQ(after.st_mode & 07777, 0644u);
      EXPECT_EQ(after.st_gid, getegid());
      EXPECT_EQ(stateOf(work.path).size(), 2u);
    }
  }
}

// A small file system that fills up: the write of the output fails during the pass (the
// output is larger than a block) or only when it is closed; the old output stays whole.
TEST(SafeWrites, FullDiskKeepsTheOldOutput) {
  if (testingWindowsBuild()) GTEST_SKIP() << "mounts a tmpfs";
  struct Case {
    const char* name;
    int lines;  ///< of the input; its output is 11 bytes a line
  };
  for (const Case& c : {Case{"during the pass", 60000}, Case{"at close", 15000}}) {
    SCOPED_TRACE(c.name);
    Folder work;
    std::string disk = work / "disk";
    fs::create_directory(disk);
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=2m") != 0) {
      GTEST_SKIP() << "no tmpfs can be mounted here";
    }
    std::string input = tenByteLines(c.lines);
    writeFile(disk + "/f.PRG", input);
    writeFile(disk + "/f.OUT", kOld);
    // Leave about 120 KiB free.
    writeFile(disk + "/filler", std::string(2 * 1024 * 1024 - input.size() - 120 * 1024, 'f'));
    RunResult run = runProgram(disk, {"f"}, "");
    FolderState after = stateOf(disk);
    umount(disk.c_str());
    EXPECT_EQ(run.exitCode, 3);
    std::string start = kBanner + namesLine("F.PRG", "F.OUT");
    EXPECT_TRUE(run.output.starts_with(start)) << run.output;
    EXPECT_TRUE(run.output.ends_with(kOutputWrite)) << run.output;
    after.erase("filler");
    EXPECT_EQ(after, (FolderState{{"f.PRG", input}, {"f.OUT", kOld}}));
  }
}

// --- Signals and the break key in the middle of a pass ---

// The program started in `folder` with standard input from `input` (a descriptor the child
// takes), its standard output collected through a pipe.
struct Started {
  pid_t pid = -1;
  int out = -1;
  std::string console;  ///< what was read of standard output so far
};

Started start(const std::string& folder, const std::vector<std::string>& words, int input) {
  int out[2];
  if (pipe(out) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    if (chdir(folder.c_str()) != 0) _exit(127);
    dup2(input, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    std::vector<char*> argv{const_cast<char*>(ZARVEL_BINARY)};
    for (const std::string& word : words)
      argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    signal(SIGINT, SIG_DFL);
    execv(ZARVEL_BINARY, argv.data());
    _exit(127);
  }
  close(out[1]);
  return {pid, out[0], {}};
}

// Reads the console until `text` has come (the program writes out its console text before
// it waits for a key); false when the program ended before.
bool readUntil(Started& started, const std::string& text) {
  char buffer[4096];
  while (started.console.find(text) == std::string::npos) {
    ssize_t got = read(started.out, buffer, sizeof buffer);
    if (got <= 0) return false;
    started.console.append(buffer, static_cast<size_t>(got));
  }
  return true;
}

// Reads the rest of the console and waits for the end: the exit status, 128 + signal when
// killed.
RunResult finish(Started& started) {
  RunResult result;
  result.output = started.console;
  char buffer[65536];
  ssize_t got;
  while ((got = read(started.out, buffer, sizeof buffer)) > 0)
    result.output.append(buffer, static_cast<size_t>(got));
  close(started.out);
  int status = 0;
  waitpid(started.pid, &status, 0);
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

// Waits until `ready` holds, for at most 20 seconds; false when it never did.
bool waitUntil(const std::function<bool()>& ready) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!ready()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// The names of the folder's temporary outputs.
std::vector<std::string> temporaries(const std::string& folder) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (name.starts_with(".f.OUT.zarvel-")) names.push_back(name);
  }
  return names;
}

bool temporaryHoldsLines(const std::string& folder) {
  std::vector<std::string> names = temporaries(folder);
  return !names.empty() && fs::file_size(folder + "/" + names.front()) > 0;
}

// Standard input for a case: /dev/null, or a pipe holding `keys` and then closed.
int standardInput(bool devNull, const std::string& keys) {
  if (devNull) return open("/dev/null", O_RDONLY);
  int in[2];
  if (pipe(in) != 0) return -1;
  [[maybe_unused]] ssize_t put = write(in[1], keys.data(), keys.size());
  close(in[1]);
  return in[0];
}

void writeAll(int fd, const std::string& bytes) {
  [[maybe_unused]] ssize_t put = write(fd, bytes.data(), bytes.size());
}

struct SignalCase {
  const char* name;
  int signal;
  bool devNull;      ///< standard input /dev/null, else a pipe holding `keys`
  std::string keys;  ///< the answer to the break question
  int exitCode;
  bool completes;  ///< the pass goes on to the end after the signal
};

// The input f.PRG is a FIFO that the test feeds: the first part, then the signal once the
// temporary output holds lines, then (when the run goes on) the rest.
TEST(SafeWrites, SignalsInTheMiddleOfAPass) {
  if (testingWindowsBuild()) GTEST_SKIP() << "POSIX signals and FIFOs";
  const SignalCase cases[] = {
      {"SIGKILL", SIGKILL, true, "", 128 + SIGKILL, false},
      {"SIGTERM", SIGTERM, true, "", 128 + SIGTERM, false},
      {"SIGHUP", SIGHUP, true, "", 128 + SIGHUP, false},
      {"SIGQUIT", SIGQUIT, true, "", 128 + SIGQUIT, false},
      {"break with standard input at its end (/dev/null)", SIGINT, true, "", 6, false},
      {"break with standard input an exhausted pipe", SIGINT, false, "", 6, false},
      {"break answered no through a pipe", SIGINT, false, "n", 0, true},
  };
  const std::string first = tenByteLines(60000);
  const std::string rest = tenByteLines(40000);
  const std::string whole = first + rest;
  const std::string output = crlf(whole);
  for (const SignalCase& c : cases) {
    SCOPED_TRACE(c.name);
    Folder work;
    ASSERT_EQ(mkfifo((work / "f.PRG").c_str(), 0600), 0);
    writeFile(work / "f.OUT", kOld);
    int input = standardInput(c.devNull, c.keys);
    Started run = start(work.path, {"f"}, input);
    close(input);
    int feed = open((work / "f.PRG").c_str(), O_WRONLY);  // waits for the program to open it
    ASSERT_GE(feed, 0);
    writeAll(feed, first);
    ASSERT_TRUE(waitUntil([&] { return temporaryHoldsLines(work.path); }));
    kill(run.pid, c.signal);
    if (c.completes) writeAll(feed, rest);
    close(feed);
    RunResult result = finish(run);
    EXPECT_EQ(result.exitCode, c.exitCode);
    std::string names = kBanner + namesLine("F.PRG", "F.OUT");
    FolderState after = stateOf(work.path);
    if (c.signal == SIGKILL) {
      // Only the temporary file, named as such, may be left beside the old output.
      EXPECT_EQ(temporaries(work.path).size(), 1u);
      for (const std::string& name : temporaries(work.path))
        after.erase(name);
    }
    if (c.completes) {
      EXPECT_EQ(result.output,
                names + kQuestion + "n\r\n\r" + cells(21) + report({{"TOTAL LINES", 100000}}));
      EXPECT_EQ(after, (FolderState{{"f.PRG", "<fifo>"}, {"f.OUT", output}}));
    } else {
      if (c.signal == SIGINT) {
        EXPECT_EQ(result.output, names + kQuestion + kAborted);
      }
      EXPECT_EQ(after, (FolderState{{"f.PRG", "<fifo>"}, {"f.OUT", kOld}}));
    }
  }
}

// True once the process waits in the open of a FIFO for its writer.
bool waitsForWriter(pid_t pid) {
  return readFile("/proc/" + std::to_string(pid) + "/wchan") == "wait_for_partner";
}

// A break while the open of a FIFO input waits for a writer is answered at once; after a no
// the open waits again.
TEST(SafeWrites, BreakWhileOpeningAFifo) {
  if (testingWindowsBuild()) GTEST_SKIP() << "POSIX signals and FIFOs";
  const SignalCase cases[] = {
      {"standard input at its end (/dev/null)", SIGINT, true, "", 6, false},
      {"answered no through a pipe", SIGINT, false, "n", 0, true},
  };
  for (const SignalCase& c : cases) {
    SCOPED_TRACE(c.name);
    Folder work;
    ASSERT_EQ(mkfifo((work / "f.PRG").c_str(), 0600), 0);
    int input = standardInput(c.devNull, c.keys);
    Started run = start(work.path, {"f"}, input);
    close(input);
    ASSERT_TRUE(waitUntil([&] { return waitsForWriter(run.pid); }));
    kill(run.pid, SIGINT);
    ASSERT_TRUE(readUntil(run, kQuestion));
    if (c.completes) {
      int feed = open((work / "f.PRG").c_str(), O_WRONLY);
      writeAll(feed, kSource);
      close(feed);
    }
    RunResult result = finish(run);
    EXPECT_EQ(result.exitCode, c.exitCode);
    if (c.completes) {
      EXPECT_EQ(result.output, kBanner + kQuestion + "n\r\n\r" +
                                   plainFile("F.PRG", "F.OUT", report(kSourceFigures)));
      EXPECT_EQ(stateOf(work.path), (FolderState{{"f.PRG", "<fifo>"}, {"f.OUT", kSourceOut}}));
    } else {
      EXPECT_EQ(result.output, kBanner + kQuestion + kAborted);
      EXPECT_EQ(stateOf(work.path), (FolderState{{"f.PRG", "<fifo>"}}));
    }
  }
}

// How many times `text` occurs in `within`.
size_t occurrences(const std::string& within, const std::string& text) {
  size_t count = 0;
  for (size_t at = within.find(text); at != std::string::npos; at = within.find(text, at + 1))
    ++count;
  return count;
}

// Sends `count` breaks in the middle of a pass, `gap` apart (none: as fast as they go), while
// the input FIFO waits for its rest; the rest follows when the run is to go on.
RunResult breaksInThePass(const Folder& work, int input, int count, std::chrono::microseconds gap,
                          bool goesOn) {
  const std::string first = tenByteLines(60000);
  Started run = start(work.path, {"f"}, input);
  close(input);
  int feed = open((work / "f.PRG").c_str(), O_WRONLY);
  writeAll(feed, first);
  EXPECT_TRUE(waitUntil([&] { return temporaryHoldsLines(work.path); }));
  for (int i = 0; i < count; ++i) {
    if (i > 0) {
      auto until = std::chrono::steady_clock::now() + gap;
      while (std::chrono::steady_clock::now() < until) {
      }
    }
    kill(run.pid, SIGINT);
  }
  if (goesOn) writeAll(feed, tenByteLines(40000));
  close(feed);
  return finish(run);
}

// Breaks that come while the first is being answered are dropped: none ends the program by
// the signal, which would leave the temporary output beside the old one.
TEST(SafeWrites, BreaksCloseTogether) {
  if (testingWindowsBuild()) GTEST_SKIP() << "POSIX signals and FIFOs";
  const std::string names = kBanner + namesLine("F.PRG", "F.OUT");
  struct Case {
    const char* name;
    int runs;
    int breaks;
    std::chrono::microseconds gap;
  };
  const Case cases[] = {
      {"a storm of 150 breaks", 10, 150, std::chrono::microseconds(0)},
      {"two breaks 20 microseconds apart", 30, 2, std::chrono::microseconds(20)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < c.runs; ++i) {
      Folder work;
      ASSERT_EQ(mkfifo((work / "f.PRG").c_str(), 0600), 0);
      writeFile(work / "f.OUT", kOld);
      // Standard input at its end answers the one question yes.
      RunResult result = breaksInThePass(work, open("/dev/null", O_RDONLY), c.breaks, c.gap, false);
      ASSERT_EQ(result.exitCode, 6) << "run " << i;
      EXPECT_EQ(result.output, names + kQuestion + kAborted);
      EXPECT_EQ(stateOf(work.path), (FolderState{{"f.PRG", "<fifo>"}, {"f.OUT", kOld}}));
    }
  }
}

// A storm of breaks, each question answered no: the pass goes on to its end every time.
TEST(SafeWrites, StormOfBreaksAnsweredNo) {
  if (testingWindowsBuild()) GTEST_SKIP() << "POSIX signals and FIFOs";
  const std::string output = crlf(tenByteLines(100000));
  for (int i = 0; i < 5; ++i) {
    Folder work;
    ASSERT_EQ(mkfifo((work / "f.PRG").c_str(), 0600), 0);
    writeFile(work / "f.OUT", kOld);
    RunResult result = breaksInThePass(work, standardInput(false, std::string(400, 'n')), 150,
                                       std::chrono::microseconds(0), true);
    ASSERT_EQ(result.exitCode, 0) << "run " << i;
    size_t questions = occurrences(result.output, kQuestion);
    EXPECT_GE(questions, 1u);
    EXPECT_EQ(occurrences(result.output, kQuestion + "n\r\n\r"), questions);
    EXPECT_TRUE(result.output.ends_with(report({{"TOTAL LINES", 100000}}))) << result.output;
    EXPECT_EQ(stateOf(work.path), (FolderState{{"f.PRG", "<fifo>"}, {"f.OUT", output}}));
  }
}

}  // namespace
}  // namespace zarvel::test
