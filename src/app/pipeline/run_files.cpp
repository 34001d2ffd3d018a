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

}  // namespace zarvel::app
