/*
 * Opens and reads raw byte input, from named files or standard input, classifies names, collects
 * program files below a folder and passes bytes to the standard streams. The work goes through two
 * routes: handles and entry kinds come from the platform layer, while sizes, missing names and
 * folder walks use std::filesystem. A RawInput is first opened or bound to standard input, then
 * read, and closed last; its flag decides how reads and closing treat the handle. A folder walk
 * keeps its position between calls, so a caller can take it in portions or let programFilesUnder
 * run it to the end.
 */
#include "system/files.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

#include "platform.h"
#include "system/console.h"

namespace zarvel::system {
namespace {

// Going through u8string makes the library take the bytes as UTF-8 instead of the platform's
// narrow encoding.
std::filesystem::path pathOf(std::string_view name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::string textOf(const std::filesystem::path& path) {
  std::u8string text = path.generic_u8string();
  return std::string(text.begin(), text.end());
}

// True when the name ends in "." and one of the extensions, in any case of its letters.
bool isProgramName(const std::filesystem::path& path, const std::vector<std::string>& extensions) {
  std::string name = textOf(path.filename());
  // Folds only A to Z, so the bytes of multi-byte UTF-8 characters stay intact. The extensions are
  // compared as given and match only in lower case.
  std::transform(name.begin(), name.end(), name.begin(), [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  });
  std::string_view whole = name;
  for (const std::string& extension : extensions) {
    // The strict size test keeps the index of the dot from wrapping below zero: "a.prg" with "prg"
    // looks at index 5 - 3 - 1 = 1, while a bare "prg" is rejected first.
    if (whole.size() > extension.size() && whole.ends_with(extension) &&
        whole[whole.size() - extension.size() - 1] == '.') {
      return true;
    }
  }
  return false;
}

}  // namespace

bool openRawInput(RawInput& input, std::string_view name) {
  std::string path;
  if (!platformName(name, path)) return false;
  input.standardInput = false;
  input.handle = platform::openRead(path.c_str());
  // An interrupted open is tried again after the break handler has had its turn; if that asked for
  // an abort, -1 ends the loop and the open counts as failed.
  while (input.handle == platform::kInterrupted) {
    pollBreak();
    input.handle = abortRequested() ? -1 : platform::openRead(path.c_str());
  }
  return input.handle >= 0;
}

void openStandardInput(RawInput& input) {
  input.handle = platform::stdinHandle();
  input.standardInput = true;
}

int64_t readRaw(RawInput& input, char* buffer, size_t n) {
  // Standard input is read so that the break key ends a wait for it.
  if (input.standardInput) return platform::readStdin(buffer, n, platform::InputMode::Data);
  return platform::readFile(input.handle, buffer, n);
}

int64_t readRawAt(const RawInput& input, char* buffer, size_t n, int64_t offset) {
  return platform::readFileAt(input.handle, buffer, n, offset);
}

bool seekRaw(RawInput& input, int64_t offset) {
  return platform::seekFile(input.handle, offset);
}

int64_t rawSize(const RawInput& input) {
  return platform::sizeOfFile(input.handle);
}

void closeRawInput(RawInput& input) {
  // Standard input stays open for the rest of the process. The -1 stored below makes a second
  // close harmless.
  if (input.handle >= 0 && !input.standardInput) platform::closeFile(input.handle);
  input.handle = -1;
}

bool isDirectory(std::string_view name) {
  std::string path;
  return platformName(name, path) && platform::isDirectory(path.c_str());
}

bool nameMissing(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return true;
  std::error_code error;
  try {
    return std::filesystem::status(pathOf(name), error).type() ==
               std::filesystem::file_type::not_found &&
           error == std::errc::no_such_file_or_directory;
  } catch (const std::exception&) {
    return false;  // a name the platform cannot hold
  }
}

FileKind fileKind(std::string_view name) {
  std::string path;
  if (!platformName(name, path)) return FileKind::None;
  switch (platform::entryKind(path.c_str())) {
    case platform::EntryKind::None:
      return FileKind::None;
    case platform::EntryKind::Regular:
      return FileKind::Regular;
    case platform::EntryKind::Directory:
      return FileKind::Folder;
    case platform::EntryKind::Other:
      break;
  }
  return FileKind::Other;
}

bool readRegularFile(std::string_view name, size_t limit, std::string& bytes) {
  std::error_code error;
  // The size is checked before anything is read, and a failure up to the open leaves `bytes`
  // untouched.
  if (fileKind(name) != FileKind::Regular ||
      std::filesystem::file_size(pathOf(name), error) > limit || error) {
    return false;
  }
  RawInput input;
  if (!openRawInput(input, name)) return false;
  constexpr size_t kBlock = 64 * 1024;
  bytes.clear();
  int64_t got = 0;
  do {
    size_t held = bytes.size();
    bytes.resize(held + kBlock);
    got = readRaw(input, bytes.data() + held, kBlock);
    // Trims the block to what arrived, a failed read counting as 0. A file of 70000 bytes grows to
    // 65536, then 131072 cut back to 70000, and a third read of 0 ends it. The limit is tested
    // again because the file may grow meanwhile.
    bytes.resize(held + static_cast<size_t>(std::max<int64_t>(got, 0)));
  } while (got > 0 && bytes.size() <= limit);
  closeRawInput(input);
  return got == 0 && bytes.size() <= limit;
}

struct FolderWalk::State {
  std::filesystem::recursive_directory_iterator walk;
};

// The result must be checked: after a failure the iterator equals the end, and walkFolder would
// report Done.
bool startFolderWalk(FolderWalk& walk, std::string_view folder) {
  std::error_code error;
  walk.state = std::make_shared<FolderWalk::State>();
  walk.state->walk = std::filesystem::recursive_directory_iterator(pathOf(folder), error);
  return !error;
}

WalkStep walkFolder(FolderWalk& walk, const std::vector<std::string>& extensions, size_t entries,
                    std::vector<std::string>& paths) {
  namespace fs = std::filesystem;
  if (walk.state == nullptr) return WalkStep::Done;
  fs::recursive_directory_iterator& at = walk.state->walk;
  std::error_code error;
  // A folder that cannot be read is an error, never an empty folder; only regular files are
  // programs (a FIFO would wait for a writer).
  for (; entries > 0 && at != fs::recursive_directory_iterator(); --entries) {
    const fs::directory_entry& entry = *at;
    bool hidden = textOf(entry.path().filename()).starts_with('.');
    std::error_code kind;
    if (entry.is_directory(kind)) {
      // Must come before the increment, which would otherwise descend. Hidden files are not
      // skipped.
      if (hidden) at.disable_recursion_pending();
    } else if (isProgramName(entry.path(), extensions) && entry.is_regular_file(kind)) {
      paths.push_back(textOf(entry.path()));
    }
    at.increment(error);
    if (error) return WalkStep::Failed;
  }
  return at == fs::recursive_directory_iterator() ? WalkStep::Done : WalkStep::More;
}

bool programFilesUnder(std::string_view folder, const std::vector<std::string>& extensions,
                       std::vector<std::string>& paths) {
  constexpr size_t kEntriesAtATime = 4096;
  FolderWalk walk;
  if (!startFolderWalk(walk, folder)) return false;
  // Collected apart, so that a failed walk adds nothing to `paths` and the sort leaves names
  // already there in place.
  std::vector<std::string> found;
  WalkStep step = WalkStep::More;
  while (step == WalkStep::More)
    step = walkFolder(walk, extensions, kEntriesAtATime, found);
  if (step == WalkStep::Failed) return false;
  std::sort(found.begin(), found.end());
  paths.insert(paths.end(), found.begin(), found.end());
  return true;
}

bool openInPlace(OutputFile& output, std::string_view name) {
  // Written in place the file would be emptied before it is read: never.
  return openOutput(output, name, nullptr, {}, true);
}

bool writeStandardOutput(std::string_view bytes) {
  return platform::writeStdoutBytes(bytes.data(), bytes.size());
}

void writeStandardError(std::string_view bytes) {
  platform::writeStderr(bytes.data(), bytes.size());
}

}  // namespace zarvel::system
