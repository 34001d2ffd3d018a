/*
 * Fills a fixed table of names and hands its entries to the file pass. addName sends a plain word
 * to storeName, and the lines of a list file reach it through readListFile. Names must be added
 * before runList, which takes only what nextFree covers by then.
 */
#include "run/file_list.h"

#include <cstring>
#include <new>

#include "format/file_pass.h"
#include "run/exit.h"
#include "run/list_file.h"

namespace zarvel::run {

Options options;
FileList fileList;

void storeName(std::string_view text) {
  // Names beyond the 255th, from the command line or from a list file, are ignored.
  if (fileList.nextFree >= fileList.entries.size()) return;
  NameBlock& block = fileList.entries[fileList.nextFree];
  // A name of 8 characters gets 13 bytes, so four more characters and the NUL fit without a new
  // block.
  block.text.reset(new (std::nothrow) char[text.size() + 5]);
  if (!block.text) fatalExit(kExitNoMemory);
  std::memcpy(block.text.get(), text.data(), text.size());
  block.text[text.size()] = '\0';
  block.length = text.size();
  ++fileList.nextFree;
}

void addName(std::string_view word) {
  if (!word.empty() && word.front() == '@') {
    readListFile(word.substr(1));
  } else {
    storeName(word);
  }
}

void runList(std::string* outputName) {
  if (outputName != nullptr) {
    if (nameCount() >= 1) format::processFile(fileList.entries[1], outputName);
    return;
  }
  for (size_t entry = 1; entry < fileList.nextFree; ++entry) {
    format::processFile(fileList.entries[entry], nullptr);
  }
}

}  // namespace zarvel::run
