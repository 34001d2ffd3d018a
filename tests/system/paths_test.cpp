/*
 * Checks how files are told apart and where the last part of a path begins. The identity tests
 * work on scratch files they create and remove themselves.
 */
#include "system/paths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "test_support.h"

namespace zarvel::system {
namespace {

using namespace std::string_literals;

TEST(Paths, IdentityTellsOneFileFromAnother) {
  std::string first = test::scratchPath("identity_first");
  std::string second = test::scratchPath("identity_second");
  test::writeBytes(first, "a");
  test::writeBytes(second, "a");
  // Both files hold the same byte, so equal contents must not make two identities equal.
  FileIdentity one = fileIdentity(first);
  EXPECT_TRUE(one.exists);
  EXPECT_EQ(fileIdentity(first), one);
  EXPECT_NE(fileIdentity(second), one);
  std::remove(first.c_str());
  std::remove(second.c_str());
  EXPECT_FALSE(fileIdentity(first).exists);
}

// A NUL byte ends no name early: the name holding it stands for no file, not for its head.
TEST(Paths, NameWithNulStandsForNoFile) {
  // The s suffix below keeps the NUL in the appended text; a plain literal would end there and
  // leave the name of the file that does exist.
  std::string path = test::scratchPath("identity_nul");
  test::writeBytes(path, "a");
  EXPECT_FALSE(fileIdentity(path + "\0tail"s).exists);
  std::remove(path.c_str());
}

TEST(Paths, LastPartStartsAfterTheFolders) {
  EXPECT_EQ(lastPartStart("a.prg"), 0u);
  EXPECT_EQ(lastPartStart("sub/a.prg"), 4u);
  // A trailing slash leaves an empty last part, so the position is the length of the name.
  EXPECT_EQ(lastPartStart("sub/"), 4u);
#ifdef _WIN32
  EXPECT_EQ(lastPartStart("C:a.prg"), 2u);
  EXPECT_EQ(lastPartStart("sub\\dir/a.prg"), 8u);
#else
  EXPECT_EQ(lastPartStart("sub\\a.prg"), 0u);
#endif
}

}  // namespace
}  // namespace zarvel::system
