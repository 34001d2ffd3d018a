#include "app/modes/editorconfig.h"

#include <charconv>
#include <filesystem>
#include <string>
#include <system_error>

#include "system/files.h"

#ifdef ZARVEL_EDITORCONFIG
#include <editorconfig/editorconfig.h>
#endif

namespace zarvel::app {
namespace {

[[maybe_unused]] void takeSetting(EditorSettings& settings, std::string_view name,
                                  std::string_view value) {
  if (name == "indent_size") {
    unsigned width = 0;
    auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), width);
    if (error == std::errc() && end == value.data() + value.size() && width <= 8) {
      settings.widthGiven = true;
      settings.indentWidth = static_cast<uint8_t>(width);
    }
  } else if (name == "end_of_line" && (value == "lf" || value == "crlf")) {
    settings.endsGiven = true;
    settings.crlf = value == "crlf";
  }
}

// True when every .editorconfig the library would open for the file at the absolute path
// `full` is a regular file or absent: one in each folder from the root down to the file's. A
// FIFO would block the library's read until someone writes to it (anyone may make one in a
// shared folder such as /tmp), and a device might never end.
[[maybe_unused]] bool onlyRegularSettingsFiles(std::string_view full) {
  for (size_t slash = full.find('/'); slash != std::string_view::npos;
       slash = full.find('/', slash + 1)) {
    std::string candidate(full.substr(0, slash + 1));
    candidate += ".editorconfig";
    system::FileKind kind = system::fileKind(candidate);
    if (kind != system::FileKind::None && kind != system::FileKind::Regular) return false;
  }
  return true;
}

}  // namespace

EditorSettings editorSettingsFor([[maybe_unused]] std::string_view path) {
  EditorSettings settings;
#ifdef ZARVEL_EDITORCONFIG
  std::error_code error;
  std::filesystem::path absolute =
      std::filesystem::absolute(std::filesystem::path(std::string(path)), error);
  if (error) return settings;
  std::string full = absolute.lexically_normal().string();
  if (!onlyRegularSettingsFiles(full)) return settings;
  editorconfig_handle handle = editorconfig_handle_init();
  if (handle == nullptr) return settings;
  if (editorconfig_parse(full.c_str(), handle) == 0) {
    int count = editorconfig_handle_get_name_value_count(handle);
    for (int i = 0; i < count; ++i) {
      const char* name = nullptr;
      const char* value = nullptr;
      editorconfig_handle_get_name_value(handle, i, &name, &value);
      if (name != nullptr && value != nullptr) takeSetting(settings, name, value);
    }
  }
  editorconfig_handle_destroy(handle);
#endif
  return settings;
}

}  // namespace zarvel::app
