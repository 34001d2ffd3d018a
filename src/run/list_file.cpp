/*
 * Stores the lines of a list file as names, piece by piece, and keeps the opened name for
 * listFileName after the file is closed.
 */
#include "run/list_file.h"

#include <array>

#include "console/textfile.h"
#include "run/exit.h"
#include "run/file_list.h"

namespace zarvel::run {
namespace {

// A line read takes at most 127 characters, as with a buffer of 128 bytes.
constexpr size_t kListLineCapacity = 127;

std::string openedName;
console::TextFile listFile;

}  // namespace

void readListFile(std::string_view name) {
  openedName.assign(name);
  if (findText(openedName, ".", 0) == -1) openedName += ".CLP";
  if (!console::openForReading(listFile, openedName)) fatalExit(kExitListOpen);
  std::array<char, kListLineCapacity + 1> piece;
  for (;;) {
    size_t length = console::readTextLine(listFile, piece.data(), kListLineCapacity);
    // A blank line still has its line feed and so length 1; it is skipped below without ending the
    // loop.
    if (length == 0) break;
    if (piece[length - 1] == '\n') --length;
    // A line of 200 characters becomes two names, of 127 and 73.
    if (length > 0) storeName({piece.data(), length});
  }
  console::closeTextFile(listFile);
}

const std::string& listFileName() { return openedName; }

}  // namespace zarvel::run
