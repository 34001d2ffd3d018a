/*
 * Tells whether an output name would fall on one of the files a run reads. runFileNames collects
 * the names as they are opened, and clashesWithRunFile compares files by identity and not by
 * spelling, looking the identities up afresh at each call.
 */
#include "app/run_files.h"

#include "app/names.h"
#include "system/platform.h"

namespace zarvel::app {
namespace {

// The identity of a name; a name holding a NUL byte stands for no file.
system::platform::FileIdentity identityOf(std::string_view name) {
  if (name.find('\0') != std::string_view::npos) return {};
  return system::platform::fileIdentity(std::string(name).c_str());
}

}  // namespace

std::vector<std::string> runFileNames(const FileList& list) {
  std::vector<std::string> files;
  files.reserve(list.names.size() + list.listFiles.size());
  for (const std::string& name : list.names)
    files.push_back(completeInputName(name));
  // These names were stored as opened, so they are not completed again.
  files.insert(files.end(), list.listFiles.begin(), list.listFiles.end());
  return files;
}

bool clashesWithRunFile(std::string_view output, const std::vector<std::string>& runFiles) {
  system::platform::FileIdentity target = identityOf(output);
  // Leaving here also keeps a missing output from matching a run file that is missing too.
  if (!target.exists) return false;
  for (const std::string& file : runFiles) {
    if (identityOf(file) == target) return true;
  }
  return false;
}

}  // namespace zarvel::app
