// The modern dialect as users meet it: the built program on files in a scratch folder, with its
// exit code, both output streams and the files afterwards compared byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "e2e/process.h"
#include "e2e/shell.h"

namespace zarvel::test {
namespace {

constexpr char kKey[] =
    "-----BEGIN RSA PRIVATE KEY-----\r\n"
    "MIIBOgIBAAJBAKj34GkxFhD90vcNLYLInFEX6Ppy1tPf9Cnzj4p4WGeKLs1Pt8Qu\r\n"
    "  KUpRKfFLfRYC9AIKjbJTWit+CqvjWYzvQwECAwEAAQJAIJLixBy2qpFoS4DSmoEm\r\n"
    "\to5W4Rc6+Z0rUVt1oe0uMQRPjkSNW2aE7e9pLdtQWyvxSmCf4qX1nUJaeF2fJuVYS\r\n"
    "-----END RSA PRIVATE KEY-----\r\n";

// A key embedded with a text pragma comes out byte for byte, and the lines around it are
// indented; the file has no findings, so -i rewrites it.
TEST(ModernDialect, TextPragmaKeepsAnEmbeddedKey) {
  std::string work = makeTempFolder();
  std::string input = std::string("FUNCTION Key()\r\nLOCAL c\r\n  #pragma __cstream|c := %s\r\n") +
                      kKey + "#pragma __endtext\r\nRETURN c\r\n";
  std::string expected =
      std::string("FUNCTION Key()\r\n   LOCAL c\r\n  #pragma __cstream|c := %s\r\n") + kKey +
      "#pragma __endtext\r\n   RETURN c\r\n";
  writeFile(work + "/key.prg", input);
  ShellResult run = runShell(work, "$ZARVEL -i --dialect=modern key.prg");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(readFile(work + "/key.prg"), expected);
  run = runShell(work, "$ZARVEL --check --dialect=modern key.prg");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.out, "");
  writeFile(work + "/key.prg", input);
  run = runShell(work, "$ZARVEL --dialect=modern key.prg </dev/null");
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(readFile(work + "/key.OUT"), expected);
  EXPECT_EQ(run.out.find("alanced"), std::string::npos) << run.out;
  removeFolder(work);
}

}  // namespace
}  // namespace zarvel::test
