// The box and the bar on terminals in each locale: plain ASCII where the locale is unset, C or
// POSIX (LC_ALL, then LC_CTYPE, then LANG decide), UTF-8 where it is UTF-8, and the original
// code page bytes when the output is redirected.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e/process.h"

namespace zarvel::test {
namespace {

// Behind three spaces come 21 characters: a corner, then four times four dashes and a plus, 1 + 4
// * 5. The bar has 21 too, so the two line up.
const std::string kAsciiBox = "   +----+----+----+----+";
const std::string kAsciiBar = "   #####################";
const std::string kUtf8Box =
    "   \u250C\u2500\u2500\u2500\u2500\u252C\u2500\u2500\u2500\u2500\u252C\u2500\u2500\u2500\u2500"
    "\u252C\u2500\u2500\u2500\u2500\u2510";

// The string constructor repeats a single char, but U+25A0 takes three bytes in UTF-8, so 21 of
// them need this loop and make 63 bytes.
std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i)
    all += text;
  return all;
}

TEST(Locale, TerminalWithoutALocaleShowsTheBoxAndBarInAscii) {
  if (testingWindowsBuild()) GTEST_SKIP() << "the Windows console shows every glyph";
  struct Case {
    const char* locale;  ///< shell assignments after every locale variable is unset
    bool ascii;
  };
  // A variable set to nothing counts as unset: with LC_ALL= LC_CTYPE= LANG=C it is LANG that
  // decides. LC_ALL=C.UTF-8 wins over LC_CTYPE=C.
  const std::vector<Case> cases = {
      {"", true},
      {"LANG=C", true},
      {"LANG=POSIX", true},
      {"LC_ALL=C LANG=C.UTF-8", true},
      {"LC_CTYPE=POSIX LANG=C.UTF-8", true},
      {"LC_ALL= LC_CTYPE= LANG=C", true},
      {"LANG=C.UTF-8", false},
      {"LC_CTYPE=C.UTF-8 LANG=C", false},
      {"LC_ALL=C.UTF-8 LC_CTYPE=C", false},
      {"LC_ALL= LC_CTYPE=C.UTF-8", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    std::string work = makeTempFolder();
    writeFile(work + "/main.prg", "IF a\r\nx\r\nENDIF\r\n");
    // Unsetting the variables first keeps the locale of the machine that runs the test out of the
    // result.
    PtySession session = startScriptInPty(
        work, std::string("unset LC_ALL LC_CTYPE LANG; ") + c.locale + " exec $ZARVEL main");
    EXPECT_EQ(waitForExit(session), 0);
    if (c.ascii) {
      // The program ends its lines with CR LF and the terminal turns that LF into CR LF again,
      // hence CR CR LF.
      EXPECT_NE(session.seen.find(kAsciiBox + "\r\r\n\r" + kAsciiBar + "\r\r\n"), std::string::npos)
          << session.seen;
    } else {
      EXPECT_NE(session.seen.find(kUtf8Box + "\r\r\n\r   " + repeated("\u25A0", 21) + "\r\r\n"),
                std::string::npos)
          << session.seen;
    }
    if (c.ascii) {
      // Finding the ASCII box does not rule out other glyphs elsewhere, so the whole output is
      // scanned. The cast matters where char is signed: 0xDA would be negative there and never
      // reach 0x80.
      EXPECT_TRUE(std::none_of(session.raw.begin(), session.raw.end(), [](char byte) {
        return static_cast<unsigned char>(byte) >= 0x80;
      })) << session.raw;
    }
    removeFolder(work);
  }
}

TEST(Locale, RedirectedOutputKeepsTheCodePageBytes) {
  if (testingWindowsBuild()) GTEST_SKIP() << "POSIX terminal";
  std::string work = makeTempFolder();
  writeFile(work + "/main.prg", "IF a\r\nx\r\nENDIF\r\n");
  // An unset and a UTF-8 locale must give the same bytes in the file, and the redirection empties
  // out.txt before the second run.
  for (const char* locale : {"", "LANG=C.UTF-8"}) {
    SCOPED_TRACE(locale);
    PtySession session = startScriptInPty(
        work, std::string("unset LC_ALL LC_CTYPE LANG; ") + locale + " $ZARVEL main >out.txt");
    EXPECT_EQ(waitForExit(session), 0);
    std::string out = readFile(work + "/out.txt");
    EXPECT_NE(out.find("   \xDA\xC4\xC4\xC4\xC4\xC2"), std::string::npos) << out;
    // No terminal stands between here, so the line ends in a plain CR LF.
    EXPECT_NE(out.find("   " + std::string(21, '\xFE') + "\r\n"), std::string::npos) << out;
  }
  removeFolder(work);
}

}  // namespace
}  // namespace zarvel::test
