#include "app/list_file.h"

#include <array>
#include <memory>

#include "app/names.h"
#include "system/console.h"
#include "system/textfile.h"

namespace zarvel::app {
namespace {

// A line read takes at most 127 characters, as with a buffer of 128 bytes.
constexpr size_t kListLineCapacity = 127;

ExitCode storePieces(FileList& list, system::TextFile& file) {
  for (;;) {
    std::string_view piece = system::takeTextLine(file, kListLineCapacity);
    if (piece.empty()) return kExitOk;
    if (piece.ends_with('\n')) piece.remove_suffix(1);
    if (piece.empty()) continue;
    ExitCode code = storeName(list, piece);
    if (code != kExitOk) return code;
  }
}

// An open that failed: the user may have chosen to abort while it waited (a FIFO).
ExitCode listOpenFailure() {
  return system::consoleMuted() ? kExitAborted : kExitListOpen;
}

// The list file is a file of the run that no output may overwrite.
void noteListFile(FileList& list) {
  list.listFiles.push_back(list.listFileName);
}

}  // namespace

ExitCode readListFile(FileList& list, std::string_view name) {
  list.listFileName = completeListName(name);
  auto file = std::make_unique<system::TextFile>();
  if (!system::openForReading(*file, list.listFileName)) return listOpenFailure();
  noteListFile(list);
  ExitCode code = storePieces(list, *file);
  if (code == kExitOk && system::readFailed(*file)) code = kExitListRead;
  system::closeTextFile(*file);
  return code;
}

}  // namespace zarvel::app
