#include "app/pipeline/run_files.h"

#include <algorithm>

#include "app/pipeline/names.h"

namespace zarvel::app {
namespace {

// The identity of a name, found in any case where the exact name does not exist; a name
// holding a NUL byte stands for no file.
system::FileIdentity identityOf(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return {};
  std::string path(name);
  system::FileIdentity identity = system::fileIdentity(path);
  std::string found;
  if (!identity.exists && system::findNameAnyCase(path, found)) {
    identity = system::fileIdentity(found);
  }
  return identity;
}

}  // namespace

RunFiles runFilesOf(const FileList& list) {
  RunFiles files;
  files.reserve(list.names.size() + list.listFiles.size());
  for (const std::string& name : list.names)
    files.push_back(identityOf(completeInputName(name)));
  for (const std::string& name : list.listFiles)
    files.push_back(identityOf(name));
  std::erase_if(files, [](const auto& identity) { return !identity.exists; });
  std::sort(files.begin(), files.end());
  return files;
}

bool clashesWithRunFile(std::string_view output, const RunFiles& runFiles) {
  // The output is looked up by its exact name: where names differ in case, a file of another
  // case is another file; a folder that folds case finds the same file by the name itself.
  system::FileIdentity target = system::fileIdentity(output);
  return target.exists && std::binary_search(runFiles.begin(), runFiles.end(), target);
}

}  // namespace zarvel::app
