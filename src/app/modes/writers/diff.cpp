// --diff: the result lines paired with the file's, and the hunks where they differ printed as
// a unified diff.
#include <string>
#include <string_view>

#include "app/modes/mode_work.h"

namespace zarvel::app::modes {
namespace {

// Pairs the file's line with the result line; a last line without line end waits for the tail.
void pairLine(FileWork& work, const SourceLine& line, bool written) {
  work.oldBytes.assign(line.text);
  if (line.returns > 0) work.oldBytes.insert(work.oldBytes.size() - 1, line.returns, '\r');
  if (!line.text.ends_with('\n')) {
    work.carryOld = work.oldBytes;
    work.carryNew = written ? work.lineBytes : std::string();
    work.carrying = true;
    return;
  }
  addLinePair(work.hunks, work.oldBytes, work.lineBytes, written);
}

// The bytes from the Ctrl-Z on are lines of context.
void pairTail(FileWork& work, std::string_view piece) {
  while (!piece.empty()) {
    size_t end = piece.find('\n');
    size_t take = end == std::string_view::npos ? piece.size() : end + 1;
    work.carryOld += piece.substr(0, take);
    work.carryNew += piece.substr(0, take);
    work.carrying = true;
    piece.remove_prefix(take);
    if (end == std::string_view::npos) break;
    addLinePair(work.hunks, work.carryOld, work.carryNew, true);
    work.carryOld.clear();
    work.carryNew.clear();
    work.carrying = false;
  }
}

ExitCode finishFile(FileWork& work, FindingLines& /*findings*/) {
  if (work.carrying) {
    addLinePair(work.hunks, work.carryOld, work.carryNew, !work.carryNew.empty());
  }
  finishHunks(work.hunks);
  putOut(work.run, work.hunks.out);
  return kExitOk;
}

}  // namespace

const ModeWriter kDiffWriter{.line = pairLine, .tail = pairTail, .finish = finishFile};

}  // namespace zarvel::app::modes
