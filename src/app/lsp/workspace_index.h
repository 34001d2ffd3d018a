// The names of the workspace's files: the routines, classes and methods each declares and the
// names it uses, read from the files under the workspace folders a few at a time and from the
// open documents as they change. Only names and positions are held, never a file's text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/lsp/open_document.h"
#include "app/settings/command_line.h"
#include "system/files.h"

namespace zarvel::app::lsp {

/// A routine, class or method a file declares, as its document symbols give it.
struct Declared {
  std::string name;
  int kind = 0;           ///< the protocol's symbol kind
  std::string container;  ///< the class a method is declared in; empty for none
  Position start;         ///< the range of its name
  Position end;
};

/// What a file declares and which names it uses.
struct FileNames {
  std::vector<Declared> declared;
  std::vector<uint32_t> uses;  ///< the keys of the names it uses, sorted, each once
};

/// The range of one use of a name.
struct Use {
  Position start;
  Position end;
};

/// The files larger than this are left out of the index.
constexpr size_t kIndexedFileLimit = 4 * 1024 * 1024;

/// The key of a name, the same for every case of its letters.
uint32_t nameKey(std::string_view name);

/// The names of a document: what documentSymbol gives, read in the modern dialect (which knows
/// routines) whatever the document's own, and the names it uses.
FileNames namesOf(const OpenDocument& open, Encoding encoding);

/// The uses of the name in the document, case-blind, as whole words outside strings, comments,
/// TEXT blocks and embedded C, in the order of the text.
std::vector<Use> usesOf(const OpenDocument& open, std::string_view name, Encoding encoding);

/// Reads a file of the workspace as a document analysed in the modern dialect with the default
/// layout; false when it is no regular file, is larger than kIndexedFileLimit or cannot be read.
bool readWorkspaceFile(const std::string& path, OpenDocument& file);

/// The index of the workspace and the work left to build it.
struct WorkspaceIndex {
  std::vector<std::string> folders;  ///< the workspace folders' paths
  std::vector<std::string> extensions;
  std::vector<ExcludePattern> excludes;
  std::map<std::string, FileNames> files;  ///< by path: the files read from disk
  // The work left: the folders to walk, the walk under way, the files to read.
  size_t nextFolder = 0;
  bool walking = false;
  system::FolderWalk walk;
  std::vector<std::string> toRead;  ///< paths, read from the back
  size_t found = 0;                 ///< the files found so far
  size_t read = 0;                  ///< and read or passed over
};

/// Starts an index of the folders (paths) with the folder walk's extensions and excludes of the
/// command line; nothing is read before the first steps.
void startIndex(WorkspaceIndex& index, const std::vector<std::string>& folders,
                const CommandLine& line);

/// True when the index has work left.
bool indexBusy(const WorkspaceIndex& index);

/// Does a bounded part of the work: some entries of a folder walk, or a few files read.
void indexStep(WorkspaceIndex& index, Encoding encoding);

/// A file changed on disk, was saved, or was closed in the editor: it is read again at the
/// next step when it lies under a workspace folder, has one of the extensions and is not left
/// out; a file that is gone leaves the index there.
void fileChanged(WorkspaceIndex& index, const std::string& path);

}  // namespace zarvel::app::lsp
