// The list of input names to process, the options that apply to them, and running the list.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zarvel::run {

/// How the output files are written; settled before the first file is processed.
struct Options {
  bool indentOutput = true;     ///< prefix each output line with its indentation
  bool removeComments = false;  ///< leave comment lines out of the output
};

extern Options options;

/// One name of the list in a block of its length + 5 bytes: the text, a NUL and room for
/// ".PRG" to be appended in place.
struct NameBlock {
  std::unique_ptr<char[]> text;
  size_t length = 0;

  std::string_view view() const { return {text.get(), length}; }
};

/// Entries 1 to 255 hold the names in the order added; entry 0 is never used.
struct FileList {
  std::array<NameBlock, 256> entries;
  uint16_t nextFree = 1;
};

extern FileList fileList;

/// Number of names the list holds.
inline size_t nameCount() { return static_cast<size_t>(fileList.nextFree) - 1; }

/// Copies text into a new block in the next free entry; a full list ignores it. Ends the
/// program with code 8 when no block can be had.
void storeName(std::string_view text);

/// Adds what one word names: the names of a list file for "@name", else the word itself.
void addName(std::string_view word);

/// Processes entry 1 into outputName when one is given, else every entry in order with its
/// derived output name.
void runList(std::string* outputName);

}  // namespace zarvel::run
