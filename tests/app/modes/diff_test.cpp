#include "app/modes/diff.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/modes/hunks.h"
#include "test_support.h"

namespace zarvel::app {
namespace {

TEST(Diff, SmallCasesPrintAsDiffDoes) {
  struct Case {
    const char* name;
    const char* oldText;
    const char* newText;
    const char* hunks;  // the output after the two header lines
  };
  const Case cases[] = {
      {"one changed line in the middle", "a\nb\nc\nd\ne\nf\ng\nh\ni\n",
       "a\nb\nc\nd\nE\nf\ng\nh\ni\n", "@@ -2,7 +2,7 @@\n b\n c\n d\n-e\n+E\n f\n g\n h\n"},
      {"change at the start", "a\nb\nc\nd\ne\nf\n", "A\nb\nc\nd\ne\nf\n",
       "@@ -1,4 +1,4 @@\n-a\n+A\n b\n c\n d\n"},
      {"change at the end", "a\nb\nc\nd\ne\nf\n", "a\nb\nc\nd\ne\nF\n",
       "@@ -3,4 +3,4 @@\n c\n d\n e\n-f\n+F\n"},
      {"one line each side", "a\n", "b\n", "@@ -1 +1 @@\n-a\n+b\n"},
      {"six lines apart: one hunk", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n",
       "1\nB\n3\n4\n5\n6\n7\n8\nI\n10\n11\n12\n",
       "@@ -1,12 +1,12 @@\n 1\n-2\n+B\n 3\n 4\n 5\n 6\n 7\n 8\n-9\n+I\n 10\n 11\n 12\n"},
      {"seven lines apart: two hunks", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n",
       "1\nB\n3\n4\n5\n6\n7\n8\n9\nJ\n11\n12\n",
       "@@ -1,5 +1,5 @@\n 1\n-2\n+B\n 3\n 4\n 5\n"
       "@@ -7,6 +7,6 @@\n 7\n 8\n 9\n-10\n+J\n 11\n 12\n"},
      {"added line", "a\nb\nc\nd\n", "a\nb\nX\nc\nd\n", "@@ -1,4 +1,5 @@\n a\n b\n+X\n c\n d\n"},
      {"removed line", "a\nb\nc\nd\ne\nf\ng\nh\n", "a\nb\nc\nd\nf\ng\nh\n",
       "@@ -2,7 +2,6 @@\n b\n c\n d\n-e\n f\n g\n h\n"},
      {"empty old text", "", "a\nb\n", "@@ -0,0 +1,2 @@\n+a\n+b\n"},
      {"empty new text", "a\nb\n", "", "@@ -1,2 +0,0 @@\n-a\n-b\n"},
      {"no final newline on the old side", "a\nb", "a\nb\n",
       "@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n+b\n"},
      {"no final newline on the new side", "a\nb\n", "a\nB",
       "@@ -1,2 +1,2 @@\n a\n-b\n+B\n\\ No newline at end of file\n"},
      {"no final newline on both sides", "a\nb\nc", "a\nB\nc",
       "@@ -1,3 +1,3 @@\n a\n-b\n+B\n c\n\\ No newline at end of file\n"},
      {"CR LF lines", "IF x\r\nx := 1\r\nENDIF\r\n", "IF x\r\n   x := 1\r\nENDIF\r\n",
       "@@ -1,3 +1,3 @@\n IF x\r\n-x := 1\r\n+   x := 1\r\n ENDIF\r\n"},
      {"CR LF against LF", "a\r\nb\n", "a\nb\n", "@@ -1,2 +1,2 @@\n-a\r\n+a\n b\n"},
      // Where several shortest diffs exist, diff's choice: a deletion among equal lines goes
      // last, an insertion beside the deletion it replaces, and equal lines stay matched even
      // across re-indented ones.
      {"deletion among equal lines", "a\nb\nb\nb\nc\n", "a\nb\nb\nc\n",
       "@@ -1,5 +1,4 @@\n a\n b\n b\n-b\n c\n"},
      {"re-indented next to equal lines", "a\n  b\nb\nb\nc\n", "a\nb\nb\nb\nc\n",
       "@@ -1,5 +1,5 @@\n a\n-  b\n+b\n b\n b\n c\n"},
      {"depths swapped", "ENDIF\n  ENDIF\n    ENDIF\nRETURN\n",
       "    ENDIF\n  ENDIF\nENDIF\nRETURN\n",
       "@@ -1,4 +1,4 @@\n-ENDIF\n-  ENDIF\n     ENDIF\n+  ENDIF\n+ENDIF\n RETURN\n"},
      // Only 3 lines of the common end take part, so an insertion slides no further.
      {"insertion in a long common end", "p\nc\na\na\na\na\na\n", "q\nc\na\na\na\na\na\na\n",
       "@@ -1,7 +1,8 @@\n-p\n+q\n c\n a\n a\n a\n+a\n a\n a\n"},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_TRUE(writeUnifiedDiff(c.oldText, c.newText, "old.prg", "new.prg", out)) << c.name;
    EXPECT_EQ(out, std::string("--- old.prg\n+++ new.prg\n") + c.hunks) << c.name;
  }
}

TEST(Diff, EqualTextsPrintNothing) {
  for (const char* text : {"", "a\n", "a\r\nb", "\n\n\n"}) {
    std::string out = "kept";
    EXPECT_FALSE(writeUnifiedDiff(text, text, "old.prg", "new.prg", out)) << text;
    EXPECT_EQ(out, "kept") << text;
  }
}

TEST(Diff, AppendsToWhatTheStringHolds) {
  std::string out = "before\n";
  writeUnifiedDiff("a\n", "b\n", "x", "y", out);
  EXPECT_EQ(out, "before\n--- x\n+++ y\n@@ -1 +1 @@\n-a\n+b\n");
}

// Random program texts: lines from a small stock of xBase statements at random depths, so that
// many lines repeat, as ENDIF and blank lines do in real programs.
struct Pair {
  std::string oldText;
  std::string newText;
};

Pair randomPair(std::mt19937& random, bool reindentOnly) {
  static const char* const kStatements[] = {
      "IF nCount > 1",    "ENDIF", "ELSE",    "DO WHILE .T.", "ENDDO",   "RETURN", "", "",
      "FOR i := 1 TO 10", "NEXT",  "DO CASE", "CASE lDone",   "ENDCASE", "? cName"};
  auto pick = [&](size_t count) {
    return std::uniform_int_distribution<size_t>(0, count - 1)(random);
  };
  auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(random) < p; };
  const size_t sizes[] = {1, 4, 12, 40, 120};
  const size_t count = sizes[pick(std::size(sizes))];
  std::vector<std::string> lines;
  for (size_t i = 0; i < count; ++i) {
    std::string body = chance(0.7) ? kStatements[pick(std::size(kStatements))]
                                   : "n" + std::to_string(pick(30)) + " := " + std::to_string(i);
    lines.push_back(body.empty() ? body : std::string(pick(4) * 3, ' ') + body);
  }
  std::vector<std::string> changed = lines;
  const double share = std::array{0.05, 0.3, 1.0}[pick(3)];
  for (std::string& line : changed) {
    if (line.empty() || !chance(share)) continue;
    size_t body = line.find_first_not_of(' ');
    line = std::string(pick(5) * 2, chance(0.1) ? '\t' : ' ') + line.substr(body);
  }
  if (!reindentOnly) {
    for (size_t edits = 1 + pick(4); edits > 0; --edits) {
      if (chance(0.5) && !changed.empty()) {
        changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(pick(changed.size())));
      } else {
        changed.insert(changed.begin() + static_cast<std::ptrdiff_t>(pick(changed.size() + 1)),
                       kStatements[pick(std::size(kStatements))]);
      }
    }
  }
  const std::string end = chance(0.25) ? "\r\n" : "\n";
  const bool oldFeed = chance(0.85);
  const bool newFeed = (reindentOnly || chance(0.8)) ? oldFeed : !oldFeed;
  auto join = [&](const std::vector<std::string>& text, bool finalFeed) {
    std::string joined;
    for (size_t i = 0; i < text.size(); ++i) {
      joined += text[i];
      if (i + 1 < text.size() || finalFeed) joined += end;
    }
    return joined;
  };
  return {join(lines, oldFeed), join(changed, newFeed)};
}

std::string withoutHeader(const std::string& diff) {
  size_t second = diff.find('\n', diff.find('\n') + 1);
  return second == std::string::npos ? std::string() : diff.substr(second + 1);
}

// The '-' and '+' lines of a diff's hunks.
int64_t changedLines(std::string_view hunks) {
  int64_t count = 0;
  for (size_t at = 0; at < hunks.size();) {
    count += hunks[at] == '-' || hunks[at] == '+';
    size_t end = hunks.find('\n', at);
    at = end == std::string_view::npos ? hunks.size() : end + 1;
  }
  return count;
}

// Each diff is as short as any: as many changed lines as diff --minimal gives (which is never
// more than diff's own choice, and fewer where its shortcuts over frequent lines cost), and
// patch applies it.
TEST(Diff, AgreesWithDiffAndPatch) {
#ifdef _WIN32
  GTEST_SKIP() << "runs diff and patch through a POSIX shell";
#endif
  if (std::system("diff --version 2>/dev/null | grep -q GNU && patch --version >/dev/null 2>&1") !=
      0) {
    GTEST_SKIP() << "GNU diff or patch is not installed";
  }
  namespace fs = std::filesystem;
  const fs::path dir = test::scratchPath("diff-pairs");
  fs::remove_all(dir);
  fs::create_directories(dir / "work");
  std::mt19937 random(20240611);
  std::vector<Pair> pairs;
  while (pairs.size() < 160) {
    Pair pair = randomPair(random, pairs.size() % 3 != 2);
    if (pair.oldText != pair.newText) pairs.push_back(std::move(pair));
  }
  auto file = [&](size_t k, const char* suffix) {
    return (dir / (std::to_string(k) + suffix)).string();
  };
  for (size_t k = 0; k < pairs.size(); ++k) {
    const std::string name = std::to_string(k) + ".prg";
    test::writeBytes(file(k, ".old"), pairs[k].oldText);
    test::writeBytes(file(k, ".new"), pairs[k].newText);
    test::writeBytes((dir / "work" / name).string(), pairs[k].oldText);
    std::string patch;
    writeUnifiedDiff(pairs[k].oldText, pairs[k].newText, name, name, patch);
    test::writeBytes(file(k, ".mine"), patch);
  }
  // One shell for all pairs: diff's own output, and the module's output applied to a copy.
  const std::string script = "cd '" + dir.string() + "' || exit 1; for k in $(seq 0 " +
                             std::to_string(pairs.size() - 1) +
                             "); do diff -u $k.old $k.new > $k.gnu;"
                             " diff --minimal -u $k.old $k.new > $k.least;"
                             " (cd work && patch -p0 -s -f --binary --no-backup-if-mismatch"
                             " < ../$k.mine > ../$k.log 2>&1); done; exit 0";
  ASSERT_EQ(std::system(script.c_str()), 0);
  for (size_t k = 0; k < pairs.size(); ++k) {
    EXPECT_EQ(test::readBytes((dir / "work" / (std::to_string(k) + ".prg")).string()),
              pairs[k].newText)
        << "pair " << k << ": " << test::readBytes(file(k, ".log"));
    const std::string mine = withoutHeader(test::readBytes(file(k, ".mine")));
    const int64_t least = changedLines(withoutHeader(test::readBytes(file(k, ".least"))));
    EXPECT_EQ(changedLines(mine), least) << "pair " << k << "\n" << mine;
    EXPECT_LE(least, changedLines(withoutHeader(test::readBytes(file(k, ".gnu"))))) << "pair " << k;
  }
  fs::remove_all(dir);
}

// One line of a file and what became of it.
struct LineOut {
  std::string oldLine;
  std::string newLine;
  bool written = true;
};

// The diff that the window prints for the lines, one pair at a time, after its name lines.
std::string windowed(const std::vector<LineOut>& lines, size_t wholeBytes = kWholeBytes) {
  HunkWindow window;
  window.name = "a.prg";
  window.wholeBytes = wholeBytes;
  for (const LineOut& line : lines)
    addLinePair(window, line.oldLine, line.newLine, line.written);
  finishHunks(window);
  return withoutHeader(window.out);
}

// The diff of the two whole texts, after its name lines.
std::string whole(const std::vector<LineOut>& lines) {
  std::string oldText;
  std::string newText;
  for (const LineOut& line : lines) {
    oldText += line.oldLine;
    if (line.written) newText += line.newLine;
  }
  std::string out;
  writeUnifiedDiff(oldText, newText, "a.prg", "a.prg", out);
  return withoutHeader(out);
}

std::vector<LineOut> linesOf(const std::vector<const char*>& oldLines,
                             const std::vector<const char*>& newLines) {
  std::vector<LineOut> lines;
  for (size_t i = 0; i < oldLines.size(); ++i)
    lines.push_back({oldLines[i] + std::string("\n"), newLines[i] + std::string("\n")});
  return lines;
}

// Lines that recur next to a change let the diff place it away from where the lines pair up;
// the hunks printed one stretch at a time are still those of the whole texts, with three lines
// of context at each end inside the file.
TEST(Hunks, AreThoseOfTheWholeTextsWhereLinesRecur) {
  // A re-indented program whose changes the diff aligns one line further down than they pair.
  std::vector<LineOut> recurring = linesOf(
      {"x",       "",         "IF a",  "      x",  "   ENDIF", "   IF a", "",      "      x",
       "ENDIF",   "   x",     "ENDIF", "IF a",     "",         "",        "ENDIF", "IF a",
       "   IF a", "   ENDIF", "   x",  "   ENDIF", "x",        "",        "IF a",  "   x",
       "   x",    "   IF a",  "   ",   "   IF a",  "   ",      "ENDIF"},
      {"x",       "",         "IF a",  "   x",       "ENDIF", "IF a",       "",      "   x",
       "ENDIF",   "x",        "ENDIF", "IF a",       "",      "",           "ENDIF", "IF a",
       "   IF a", "   ENDIF", "   x",  "ENDIF",      "x",     "",           "IF a",  "   x",
       "   x",    "   IF a",  "",      "      IF a", "",      "      ENDIF"});
  EXPECT_EQ(windowed(recurring), whole(recurring));
  EXPECT_EQ(windowed(recurring, 0), whole(recurring));
  EXPECT_TRUE(windowed(recurring).starts_with("@@ -1,14 +1,14 @@\n")) << windowed(recurring);

  // A line left out before copies of itself: the deletion slides to the last copy, far from
  // where the lines pair up, and the stretch waits for the lines after it.
  std::vector<LineOut> slid;
  for (int i = 0; i < 8; ++i)
    slid.push_back({"head" + std::to_string(i) + "\n", "head" + std::to_string(i) + "\n"});
  slid.push_back({"* c\n", "", false});
  for (int i = 0; i < 20; ++i)
    slid.push_back({"* c\n", "* c\n"});
  for (int i = 0; i < 30; ++i)
    slid.push_back({"tail" + std::to_string(i) + "\n", "tail" + std::to_string(i) + "\n"});
  slid.push_back({"   y\n", "y\n"});
  for (int i = 0; i < 10; ++i)
    slid.push_back({"end\n", "end\n"});
  EXPECT_EQ(windowed(slid), whole(slid));
  EXPECT_EQ(windowed(slid, 0), whole(slid));
  EXPECT_EQ(windowed(slid),
            "@@ -26,7 +26,6 @@\n * c\n * c\n * c\n-* c\n tail0\n tail1\n tail2\n"
            "@@ -57,7 +56,7 @@\n tail27\n tail28\n tail29\n-   y\n+y\n end\n end\n end\n");
}

// The file that the hunks (after the name lines) make of `oldText` when each is taken as
// patch -F0 takes it: at the line its header names, every context and deleted line as it
// stands there, three lines of context at each end that is not the file's, the counts of the
// header those of its lines. No file when a hunk does not fit.
std::optional<std::string> patched(const std::string& oldText, const std::string& hunks) {
  std::vector<std::string> lines;
  for (size_t at = 0; at < oldText.size();) {
    size_t end = oldText.find('\n', at) + 1;
    lines.push_back(oldText.substr(at, end - at));
    at = end;
  }
  std::string result;
  size_t next = 0;  // the first old line not yet taken
  std::istringstream in(hunks);
  std::string line;
  std::getline(in, line);
  while (!in.eof() || !line.empty()) {
    long from = 0, oldCount = 1, to = 0, newCount = 1;
    std::istringstream header(line);
    std::string oldRange, newRange;
    header.ignore(3) >> oldRange >> newRange;
    if (std::sscanf(oldRange.c_str(), "-%ld,%ld", &from, &oldCount) < 1 ||
        std::sscanf(newRange.c_str(), "+%ld,%ld", &to, &newCount) < 1) {
      return std::nullopt;
    }
    size_t start = static_cast<size_t>(oldCount == 0 ? from : from - 1);
    if (start < next || start > lines.size()) return std::nullopt;
    for (; next < start; ++next)
      result += lines[next];
    std::string marks;
    for (line.clear(); std::getline(in, line) && !line.starts_with("@@");) {
      marks += line[0];
      std::string text = line.substr(1) + "\n";
      if (line[0] != '+' && (next >= lines.size() || lines[next++] != text)) return std::nullopt;
      if (line[0] != '-') result += text;
    }
    if (in.eof()) line.clear();
    long taken = 0, given = 0;
    for (char mark : marks) {
      taken += mark != '+';
      given += mark != '-';
    }
    size_t lead = marks.find_first_not_of(' ');
    size_t trail = marks.size() - 1 - marks.find_last_not_of(' ');
    if (taken != oldCount || given != newCount || (lead < 3 && start != 0) ||
        (trail < 3 && next != lines.size())) {
      return std::nullopt;
    }
  }
  for (; next < lines.size(); ++next)
    result += lines[next];
  return result;
}

// Random re-indented programs of a few statements at a few depths, some lines left out, long
// enough to be printed in several stretches: the window's hunks apply as patch -F0 takes them
// and give the result, with as few changed lines as the shortest diff of the whole texts.
TEST(Hunks, AreAsShortAsTheDiffOfTheWholeTexts) {
  static const char* const kStock[] = {"IF a", "ENDIF", "x := 1", "? y", "", "RETURN", "NEXT"};
  std::mt19937 random(7);
  auto pick = [&](size_t count) {
    return std::uniform_int_distribution<size_t>(0, count - 1)(random);
  };
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    std::vector<LineOut> lines;
    const size_t count = 20 + pick(400);
    const size_t calm = pick(3);  // how often runs of lines stay as they are
    for (size_t i = 0; i < count; ++i) {
      std::string body = kStock[pick(std::size(kStock))];
      std::string oldLine = std::string(pick(3) * 3, ' ') + body + "\n";
      std::string newLine = std::string(pick(3) * 2, ' ') + body + "\n";
      if (calm > 0 && pick(4) < calm) {
        for (size_t k = pick(30); k > 0; --k)
          lines.push_back({oldLine, oldLine});
      }
      lines.push_back({oldLine, newLine, pick(12) != 0});
    }
    std::string oldText, newText;
    for (const LineOut& line : lines) {
      oldText += line.oldLine;
      if (line.written) newText += line.newLine;
    }
    const std::string hunks = windowed(lines);
    EXPECT_EQ(patched(oldText, hunks), newText);
    EXPECT_EQ(changedLines(hunks), changedLines(whole(lines)));
    // Held in stretches as a huge file is, the hunks still apply.
    const std::string split = windowed(lines, 0);
    EXPECT_EQ(patched(oldText, split), newText);
  }
}

}  // namespace
}  // namespace zarvel::app
