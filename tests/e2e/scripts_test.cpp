// The set-up scripts on a machine that lacks packages: scripts/example.sh installs what the
// build needs when run as root, names it otherwise, and shows the output of a step that fails.
// The machine is played by stand-ins for dpkg, id, apt-get and cmake on the PATH.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "e2e/process.h"
#include "e2e/shell.h"

namespace zarvel::test {
namespace {

// A copy of the scripts in `work`, and stand-ins in work/bin: dpkg knows no package named in
// $MISSING, id gives $USER_ID, apt-get logs its words to apt.log, cmake fails with a message.
void setUpMachine(const std::string& work) {
  std::string source = quoted(std::string(ZARVEL_SOURCE_DIR));
  std::string setUp =
      "set -e; mkdir bin scripts examples; cp " + source + "/scripts/example.sh " + source +
      "/scripts/install-deps.sh scripts/; "
      "printf '#!/bin/sh\\ncase \" $MISSING \" in *\" $2 \"*) exit 1;; esac\\n' >bin/dpkg; "
      "printf '#!/bin/sh\\necho \"$USER_ID\"\\n' >bin/id; "
      "printf '#!/bin/sh\\necho \"$*\" >>\"$LOG\"\\n' >bin/apt-get; "
      "printf '#!/bin/sh\\necho \"CMake Error: the compiler is broken\"\\nexit 3\\n' >bin/cmake; "
      "chmod +x bin/*";
  ASSERT_EQ(runShell(work, setUp).exitCode, 0);
}

std::string onMachine(const std::string& userId, const std::string& missing) {
  return "export PATH=\"$PWD/bin:$PATH\" LOG=\"$PWD/apt.log\" USER_ID=" + userId +
         " MISSING=" + quoted(missing) + "; bash scripts/example.sh";
}

TEST(Scripts, ExampleNamesTheMissingBuildPackagesToAnyoneButRoot) {
  std::string work = makeTempFolder();
  setUpMachine(work);
  ShellResult run = runShell(work, onMachine("1000", "clang pkg-config libeditorconfig-dev"));
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "Missing packages; as root, run:\n  apt-get install pkg-config "
            "libeditorconfig-dev\n");
  EXPECT_FALSE(fileExists(work + "/apt.log"));
  removeFolder(work);
}

TEST(Scripts, ExampleAsRootInstallsOnlyTheBuildPackagesAndShowsAFailingStep) {
  std::string work = makeTempFolder();
  setUpMachine(work);
  ShellResult run = runShell(work, onMachine("0", "libgtest-dev vim libeditorconfig-dev"));
  EXPECT_EQ(readFile(work + "/apt.log"),
            "-o DPkg::Lock::Timeout=600 update\n"
            "-o DPkg::Lock::Timeout=600 install -y --no-install-recommends libeditorconfig-dev\n");
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_NE(run.err.find("CMake Error: the compiler is broken\n"), std::string::npos) << run.err;
  removeFolder(work);
}

}  // namespace
}  // namespace zarvel::test
