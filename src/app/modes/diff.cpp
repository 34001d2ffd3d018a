#include "app/modes/diff.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <vector>

namespace zarvel::app {
namespace {

using Index = std::ptrdiff_t;

/// Lines of the common start and end that stay in the search, so that runs of changes can
/// still slide over them; diff keeps as many as it shows as context.
constexpr Index kHorizon = kDiffContext;

/// The work of the search, about the lines searched times the edit steps, up to which it
/// finds a shortest edit script of any texts; past it a part that costs too much settles for
/// a good split, so that texts that differ everywhere take no quadratic time.
constexpr Index kExactWork = Index{1} << 28;

/// Changes closer than this many unchanged lines share a hunk.
constexpr Index kHunkGap = 2 * kDiffContext + 1;

/// The lines of a text: line i is the bytes from at[i] up to at[i + 1], its LF included.
struct Lines {
  std::string_view text;
  std::vector<size_t> at;  ///< start of each line, then the size of the text

  Index count() const { return static_cast<Index>(at.size()) - 1; }
  std::string_view line(Index i) const {
    size_t from = at[static_cast<size_t>(i)];
    return text.substr(from, at[static_cast<size_t>(i) + 1] - from);
  }
};

Lines splitLines(std::string_view text) {
  Lines lines{text, {}};
  lines.at.reserve(static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 2);
  lines.at.push_back(0);
  size_t from = 0;
  while (from < text.size()) {
    size_t feed = text.find('\n', from);
    from = feed == std::string_view::npos ? text.size() : feed + 1;
    lines.at.push_back(from);
  }
  return lines;
}

/// One text as the comparison sees it: the lines from `first` up to `first + count`, each
/// known by a number shared by all equal lines of both texts.
struct Side {
  Lines lines;
  Index first = 0;
  Index count = 0;
  std::vector<uint32_t> kind;      ///< class of each line of the range
  std::vector<char> changedFlags;  ///< count + 2 flags: a zero guard at each end
  char* changed = nullptr;         ///< changed[-1] and changed[count] are the guards
  std::vector<uint32_t> searched;  ///< classes of the lines left in the search
  std::vector<Index> searchedAt;   ///< their positions in the range
};

/// Lines at both ends that the texts share are no part of the search, but for kHorizon of
/// them, and but for none of the first `settled`; the end of the old text may overlap its
/// start, but not the part of it set aside.
void setRanges(Side& old, Side& now, Index settled) {
  const Index oldCount = old.lines.count();
  const Index newCount = now.lines.count();
  Index prefix = 0;
  while (prefix < oldCount && prefix < newCount && old.lines.line(prefix) == now.lines.line(prefix))
    ++prefix;
  const Index skipped = std::max(prefix - kHorizon, std::min(prefix, settled));
  const Index room = std::min(oldCount, newCount) - skipped;
  Index suffix = 0;
  while (suffix < room &&
         old.lines.line(oldCount - 1 - suffix) == now.lines.line(newCount - 1 - suffix))
    ++suffix;
  const Index dropped = std::max<Index>(0, suffix - kHorizon);
  old.first = skipped;
  old.count = oldCount - dropped - skipped;
  now.first = skipped;
  now.count = newCount - dropped - skipped;
}

/// Numbers the lines of both ranges, from 1, equal lines alike; returns the number of classes.
uint32_t classifyLines(Side& old, Side& now) {
  std::unordered_map<std::string_view, uint32_t> classes;
  classes.reserve(static_cast<size_t>(old.count + now.count));
  for (Side* side : {&old, &now}) {
    side->kind.resize(static_cast<size_t>(side->count));
    for (Index i = 0; i < side->count; ++i) {
      auto entry = classes.try_emplace(side->lines.line(side->first + i),
                                       static_cast<uint32_t>(classes.size() + 1));
      side->kind[static_cast<size_t>(i)] = entry.first->second;
    }
  }
  return static_cast<uint32_t>(classes.size() + 1);
}

/// Leaves out of the search the lines of `side` that no line of the other side matches: they
/// are changed in every edit script, so the shortest one of the lines left is the shortest of
/// all. Fills side.searched and side.searchedAt, and marks the lines left out as changed.
void dropLines(Side& side, const std::vector<Index>& otherCounts) {
  side.searched.clear();
  side.searchedAt.clear();
  for (Index i = 0; i < side.count; ++i) {
    uint32_t kind = side.kind[static_cast<size_t>(i)];
    if (otherCounts[kind] == 0) {
      side.changed[i] = 1;
    } else {
      side.searched.push_back(kind);
      side.searchedAt.push_back(i);
    }
  }
}

/// The shortest edit search of the two searched sequences: x is the old one, y the new one.
struct Search {
  const uint32_t* x = nullptr;
  const uint32_t* y = nullptr;
  Index* forward = nullptr;   ///< furthest x reached on each diagonal x - y, from the start
  Index* backward = nullptr;  ///< least x reached on each diagonal, from the end
  Index tooExpensive = 0;     ///< edit steps after which a part settles for a good split
  const Side* old = nullptr;
  const Side* now = nullptr;
};

/// A point the edit path goes through, and whether each half must still be searched fully.
struct Split {
  Index x;
  Index y;
  bool lowMinimal;
  bool highMinimal;
};

constexpr Index kFar = std::numeric_limits<Index>::max();

/// The middle of a shortest path from (xlo, ylo) to (xhi, yhi), searched from both ends at once;
/// past tooExpensive steps, unless `minimal`, the point of either search that got furthest.
Split findSplit(const Search& s, Index xlo, Index xhi, Index ylo, Index yhi, bool minimal) {
  Index* const fd = s.forward;
  Index* const bd = s.backward;
  const Index lowest = xlo - yhi;
  const Index highest = xhi - ylo;
  const Index forwardMid = xlo - ylo;
  const Index backwardMid = xhi - yhi;
  Index fmin = forwardMid, fmax = forwardMid;
  Index bmin = backwardMid, bmax = backwardMid;
  const bool odd = ((forwardMid - backwardMid) & 1) != 0;
  fd[forwardMid] = xlo;
  bd[backwardMid] = xhi;
  for (Index cost = 1;; ++cost) {
    if (fmin > lowest) {
      fd[--fmin - 1] = -1;
    } else {
      ++fmin;
    }
    if (fmax < highest) {
      fd[++fmax + 1] = -1;
    } else {
      --fmax;
    }
    for (Index d = fmax; d >= fmin; d -= 2) {
      const Index below = fd[d - 1];
      const Index above = fd[d + 1];
      Index x = below < above ? above : below + 1;
      Index y = x - d;
      while (x < xhi && y < yhi && s.x[x] == s.y[y])
        ++x, ++y;
      fd[d] = x;
      if (odd && bmin <= d && d <= bmax && bd[d] <= x) return {x, y, true, true};
    }
    if (bmin > lowest) {
      bd[--bmin - 1] = kFar;
    } else {
      ++bmin;
    }
    if (bmax < highest) {
      bd[++bmax + 1] = kFar;
    } else {
      --bmax;
    }
    for (Index d = bmax; d >= bmin; d -= 2) {
      const Index below = bd[d - 1];
      const Index above = bd[d + 1];
      Index x = below < above ? below : above - 1;
      Index y = x - d;
      while (x > xlo && y > ylo && s.x[x - 1] == s.y[y - 1])
        --x, --y;
      bd[d] = x;
      if (!odd && fmin <= d && d <= fmax && x <= fd[d]) return {x, y, true, true};
    }
    if (minimal || cost < s.tooExpensive) continue;

    Index forwardSum = -1, forwardX = 0;
    for (Index d = fmax; d >= fmin; d -= 2) {
      Index x = std::min(fd[d], xhi);
      Index y = x - d;
      if (y > yhi) {
        x = yhi + d;
        y = yhi;
      }
      if (x + y > forwardSum) {
        forwardSum = x + y;
        forwardX = x;
      }
    }
    Index backwardSum = kFar, backwardX = 0;
    for (Index d = bmax; d >= bmin; d -= 2) {
      Index x = std::max(xlo, bd[d]);
      Index y = x - d;
      if (y < ylo) {
        x = ylo + d;
        y = ylo;
      }
      if (x + y < backwardSum) {
        backwardSum = x + y;
        backwardX = x;
      }
    }
    if ((xhi + yhi) - backwardSum < forwardSum - (xlo + ylo))
      return {forwardX, forwardSum - forwardX, true, false};
    return {backwardX, backwardSum - backwardX, false, true};
  }
}

/// Marks as changed the lines of x[xlo, xhi) and y[ylo, yhi) off a short edit path between them.
void compareParts(const Search& s, Index xlo, Index xhi, Index ylo, Index yhi, bool minimal) {
  while (xlo < xhi && ylo < yhi && s.x[xlo] == s.y[ylo])
    ++xlo, ++ylo;
  while (xlo < xhi && ylo < yhi && s.x[xhi - 1] == s.y[yhi - 1])
    --xhi, --yhi;
  if (xlo == xhi) {
    for (Index k = ylo; k < yhi; ++k)
      s.now->changed[s.now->searchedAt[static_cast<size_t>(k)]] = 1;
  } else if (ylo == yhi) {
    for (Index k = xlo; k < xhi; ++k)
      s.old->changed[s.old->searchedAt[static_cast<size_t>(k)]] = 1;
  } else {
    const Split split = findSplit(s, xlo, xhi, ylo, yhi, minimal);
    compareParts(s, xlo, split.x, ylo, split.y, split.lowMinimal);
    compareParts(s, split.x, xhi, split.y, yhi, split.highMinimal);
  }
}

/// Slides each run of changed lines of `side` over equal neighbours: first back and forward as
/// far as merging with other runs allows, then back again to face a run of the other side if
/// one is in reach; so a run ends up as low as it can unless a partner is found.
void slideRuns(Side& side, const Side& other) {
  char* const changed = side.changed;
  const char* const partner = other.changed;
  auto same = [&](Index a, Index b) {
    return side.kind[static_cast<size_t>(a)] == side.kind[static_cast<size_t>(b)];
  };
  const Index end = side.count;
  Index i = 0;
  Index j = 0;  // the place in `other` that goes with i
  for (;;) {
    while (i < end && !changed[i]) {
      while (partner[j++]) {
      }
      ++i;
    }
    if (i == end) return;
    Index start = i;
    while (changed[++i]) {
    }
    while (partner[j])
      ++j;
    Index facing = end;  // end of the run where it last faced a run of `other`; end if never
    Index length = 0;
    do {
      length = i - start;
      while (start > 0 && same(start - 1, i - 1)) {
        changed[--start] = 1;
        changed[--i] = 0;
        while (changed[start - 1])
          --start;
        while (partner[--j]) {
        }
      }
      facing = partner[j - 1] ? i : end;
      while (i != end && same(start, i)) {
        changed[start++] = 0;
        changed[i++] = 1;
        while (changed[i])
          ++i;
        while (partner[++j])
          facing = i;
      }
    } while (length != i - start);
    while (facing < i) {
      changed[--start] = 1;
      changed[--i] = 0;
      while (partner[--j]) {
      }
    }
  }
}

/// One change: `deleted` lines of the old text from line0 become `inserted` lines of the new
/// one from line1 (whole-text line numbers from 0).
struct Change {
  Index line0;
  Index deleted;
  Index line1;
  Index inserted;
};

std::vector<Change> collectChanges(const Side& old, const Side& now) {
  std::vector<Change> changes;
  Index i = 0, j = 0;
  while (i < old.count || j < now.count) {
    if (old.changed[i] || now.changed[j]) {
      const Index i0 = i, j0 = j;
      while (old.changed[i])
        ++i;
      while (now.changed[j])
        ++j;
      changes.push_back({old.first + i0, i - i0, now.first + j0, j - j0});
    } else {
      ++i;
      ++j;
    }
  }
  return changes;
}

void appendNumber(std::string& out, Index value) {
  out += std::to_string(value);
}

/// "start,count" of a hunk side [from, to): the count left out when 1, and the line before
/// the range when it is empty.
void appendRange(std::string& out, Index from, Index to) {
  if (to == from) {
    appendNumber(out, from);
    out += ",0";
  } else {
    appendNumber(out, from + 1);
    if (to - from != 1) {
      out += ',';
      appendNumber(out, to - from);
    }
  }
}

void appendLine(std::string& out, char mark, std::string_view line) {
  out += mark;
  out += line;
  if (line.empty() || line.back() != '\n') out += "\n\\ No newline at end of file\n";
}

void appendHunk(std::string& out, const Lines& old, const Lines& now, const Change* begin,
                const Change* end) {
  const Change& last = end[-1];
  const Index from0 = std::max<Index>(0, begin->line0 - kDiffContext);
  const Index to0 = std::min(old.count(), last.line0 + last.deleted + kDiffContext);
  const Index from1 = std::max<Index>(0, begin->line1 - kDiffContext);
  const Index to1 = std::min(now.count(), last.line1 + last.inserted + kDiffContext);
  out += "@@ -";
  appendRange(out, from0, to0);
  out += " +";
  appendRange(out, from1, to1);
  out += " @@\n";
  Index i = from0;
  for (const Change* change = begin; change != end; ++change) {
    for (; i < change->line0; ++i)
      appendLine(out, ' ', old.line(i));
    for (Index k = 0; k < change->deleted; ++k)
      appendLine(out, '-', old.line(i++));
    for (Index k = 0; k < change->inserted; ++k)
      appendLine(out, '+', now.line(change->line1 + k));
  }
  for (; i < to0; ++i)
    appendLine(out, ' ', old.line(i));
}

/// The name lines and the hunks of the changes, those closer than kHunkGap unchanged lines
/// sharing one.
void appendDiff(std::string& out, const Lines& old, const Lines& now,
                const std::vector<Change>& changes, std::string_view oldName,
                std::string_view newName) {
  out += "--- " + diffHeaderName(oldName) + "\n+++ " + diffHeaderName(newName) + "\n";
  const Change* begin = changes.data();
  const Change* const end = begin + changes.size();
  while (begin != end) {
    const Change* last = begin + 1;
    while (last != end && last->line0 - (last[-1].line0 + last[-1].deleted) < kHunkGap)
      ++last;
    appendHunk(out, old, now, begin, last);
    begin = last;
  }
}

}  // namespace

bool writeUnifiedDiff(std::string_view oldText, std::string_view newText, std::string_view oldName,
                      std::string_view newName, std::string& out, ChangeSpan* span,
                      int64_t settled) {
  if (oldText == newText) return false;
  Side old;
  Side now;
  old.lines = splitLines(oldText);
  now.lines = splitLines(newText);
  setRanges(old, now, settled);
  const uint32_t classes = classifyLines(old, now);

  std::vector<Index> oldCounts(classes, 0), newCounts(classes, 0);
  for (uint32_t kind : old.kind)
    ++oldCounts[kind];
  for (uint32_t kind : now.kind)
    ++newCounts[kind];
  for (Side* side : {&old, &now}) {
    side->changedFlags.assign(static_cast<size_t>(side->count) + 2, 0);
    side->changed = side->changedFlags.data() + 1;
  }
  dropLines(old, newCounts);
  dropLines(now, oldCounts);

  const Index xCount = static_cast<Index>(old.searched.size());
  const Index yCount = static_cast<Index>(now.searched.size());
  const auto diagonals = static_cast<size_t>(xCount + yCount + 3);
  std::vector<Index> forward(diagonals), backward(diagonals);
  Search search;
  search.x = old.searched.data();
  search.y = now.searched.data();
  search.forward = forward.data() + yCount + 1;
  search.backward = backward.data() + yCount + 1;
  search.tooExpensive = std::max<Index>(4096, kExactWork / std::max<Index>(1, xCount + yCount));
  search.old = &old;
  search.now = &now;
  compareParts(search, 0, xCount, 0, yCount, false);

  slideRuns(old, now);
  slideRuns(now, old);
  const std::vector<Change> changes = collectChanges(old, now);
  if (span != nullptr && !changes.empty()) {
    span->first = changes.front().line0;
    span->end = changes.back().line0 + changes.back().deleted;
  }
  appendDiff(out, old.lines, now.lines, changes, oldName, newName);
  return true;
}

std::string diffHeaderName(std::string_view name) {
  bool plain = true;
  for (char c : name) {
    auto byte = static_cast<unsigned char>(c);
    if (byte <= ' ' || byte == 127 || c == '"' || c == '\\') plain = false;
  }
  if (plain) return std::string(name);
  std::string quoted = "\"";
  for (char c : name) {
    auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (c == '\t') {
      quoted += "\\t";
    } else if (c == '\n') {
      quoted += "\\n";
    } else if (byte < ' ' || byte == 127) {
      quoted += '\\';
      quoted += static_cast<char>('0' + (byte >> 6));
      quoted += static_cast<char>('0' + ((byte >> 3) & 7));
      quoted += static_cast<char>('0' + (byte & 7));
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

}  // namespace zarvel::app
