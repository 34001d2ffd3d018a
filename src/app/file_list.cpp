/*
 * Grows the caller's list of input names word by word, with exit codes for failures.
 */
#include "app/file_list.h"

#include <new>

#include "app/list_file.h"

namespace zarvel::app {

ExitCode storeName(FileList& list, std::string_view name) {
  try {
    // If this throws, the names stored earlier stay intact.
    list.names.emplace_back(name);
  } catch (const std::bad_alloc&) {
    return kExitNoMemory;
  }
  return kExitOk;
}

ExitCode addName(FileList& list, std::string_view word) {
  // The "@" is cut off: "@a.lst" hands on "a.lst".
  if (word.starts_with('@')) return readListFile(list, word.substr(1));
  return storeName(list, word);
}

}  // namespace zarvel::app
