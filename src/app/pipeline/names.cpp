#include "app/pipeline/names.h"

#include "format/characters.h"
#include "system/paths.h"

namespace zarvel::app {
namespace {

// The dot that decides is in the file's own name, never in a folder of its path.
size_t ownDot(std::string_view name) {
  size_t start = system::lastPartStart(name);
  size_t dot = name.find('.', start);
  return dot == std::string_view::npos ? name.size() : dot;
}

bool holdsDot(std::string_view name) {
  return ownDot(name) < name.size();
}

std::string withExtension(std::string_view name, std::string_view extension) {
  std::string completed(name);
  if (!holdsDot(name)) completed += extension;
  return completed;
}

// The default output name of an input, without extension: the name up to the first dot of
// its last part.
std::string deriveOutputName(std::string_view inputName) {
  return std::string(inputName.substr(0, ownDot(inputName)));
}

}  // namespace

std::string completeInputName(std::string_view name) {
  return withExtension(name, ".PRG");
}

std::string completeOutputName(std::string_view inputName, std::string_view chosen) {
  if (chosen.empty()) return deriveOutputName(inputName) + ".OUT";
  return withExtension(chosen, ".OUT");
}

std::string completeListName(std::string_view name) {
  return withExtension(name, ".CLP");
}

std::string defaultOutputName(std::string_view baseText) {
  return deriveOutputName(baseText) + ".OUT";
}

std::string upperCased(std::string_view text) {
  std::string result(text);
  for (char& c : result)
    c = format::upperCase(c);
  return result;
}

}  // namespace zarvel::app
