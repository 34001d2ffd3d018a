#include "app/pipeline/file_list.h"

#include <array>
#include <memory>
#include <new>
#include <string>

#include "app/pipeline/names.h"
#include "system/console.h"
#include "system/textfile.h"

namespace zarvel::app {
namespace {

// The next line of the list whole, however long, without its line feed; false at the end.
bool nextListLine(system::TextFile& file, std::string& line) {
  system::TextLine part = system::readNextLine(file);
  if (part.text.empty()) return false;
  line.assign(part.text);
  while (!part.whole) {
    part = system::readLineRest(file);
    line.append(part.text);
  }
  if (line.ends_with('\n')) line.pop_back();
  return true;
}

ExitCode storeLines(FileList& list, system::TextFile& file) {
  std::string line;
  try {
    while (nextListLine(file, line)) {
      if (line.empty()) continue;
      ExitCode code = storeName(list, line);
      if (code != kExitOk) return code;
    }
  } catch (const std::bad_alloc&) {
    return kExitNoMemory;
  }
  return kExitOk;
}

// An open that failed: the user may have chosen to abort while it waited (a FIFO).
ExitCode listOpenFailure() {
  return system::abortRequested() ? kExitAborted : kExitListOpen;
}

// The list file is a file of the run that no output may overwrite.
void noteListFile(FileList& list, const std::string& opened) {
  list.listFiles.push_back(opened);
}

// Opens the list file `name` (".CLP" appended when it holds no dot), notes its name as opened
// in the list, and stores each of its non-empty lines, whatever its length, as a name; a
// byte order mark at its start is no part of the first. Adds its name to the list's list
// files. kExitListOpen when the file cannot be opened, kExitListRead when a read of it fails.
ExitCode readListFile(FileList& list, std::string_view name) {
  list.listFileName = completeListName(name);
  auto file = std::make_unique<system::TextFile>();
  std::string opened;
  if (!system::openForReadingAnyCase(*file, list.listFileName, &opened)) return listOpenFailure();
  noteListFile(list, opened);
  // A list saved by an editor that marks its text as UTF-8 must not lose its first name.
  system::skipByteOrderMark(*file);
  ExitCode code = storeLines(list, *file);
  if (code == kExitOk && system::readFailed(*file)) code = kExitListRead;
  system::closeTextFile(*file);
  return code;
}

}  // namespace

ExitCode storeName(FileList& list, std::string_view name) {
  try {
    list.names.emplace_back(name);
  } catch (const std::bad_alloc&) {
    return kExitNoMemory;
  }
  return kExitOk;
}

ExitCode addName(FileList& list, std::string_view word) {
  if (word.starts_with('@')) return readListFile(list, word.substr(1));
  return storeName(list, word);
}

}  // namespace zarvel::app
