/*
 * Turns gathered findings into one SARIF log as JSON text. Results pile up in a SarifLog as owned
 * copies; sarifText walks them in order, result builds each entry, and physicalLocation has
 * artifactUri encode its file name. Rules and results meet through kFindingRules: a result's
 * ruleIndex is a position in the list that rules writes, so that list must keep the table's order.
 */
#include "app/findings/sarif.h"

#include <nlohmann/json.hpp>

#include "app/version.h"
#include "system/paths.h"

namespace zarvel::app {
namespace {

using Json = nlohmann::ordered_json;
using format::FindingRule;
using format::FindingText;
using format::kFindingRules;

bool isPlain(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == '/';
}

// True when the path begins with a drive, as "C:/" does on Windows.
bool startsWithDrive(std::string_view path) {
  return path.size() >= 3 && path[1] == ':' && path[2] == '/';
}

Json rules() {
  Json list = Json::array();
  for (const FindingRule& rule : kFindingRules) {
    list.push_back({{"id", rule.id},
                    {"shortDescription", {{"text", rule.description}}},
                    {"defaultConfiguration", {{"level", rule.warning ? "warning" : "error"}}}});
  }
  return list;
}

// A place in the named file: the file, and its line when there is one.
Json physicalLocation(std::string_view name, int64_t line) {
  // artifactUri sets this before it is read; only a relative URI gets the base id, as a file: URI
  // stands alone.
  bool relative = true;
  Json artifact = {{"uri", artifactUri(name, system::windowsNames(), relative)}};
  if (relative) artifact["uriBaseId"] = "%SRCROOT%";
  Json location = {{"artifactLocation", artifact}};
  if (line > 0) location["region"] = {{"startLine", line}};
  return location;
}

Json result(const SarifResult& entry) {
  const FindingText& finding = entry.finding;
  const FindingRule& rule = kFindingRules[finding.rule];
  Json result = {
      {"ruleId", rule.id},
      {"ruleIndex", finding.rule},
      {"level", rule.warning ? "warning" : "error"},
      {"message", {{"text", finding.message}}},
      {"locations",
       Json::array({{{"physicalLocation", physicalLocation(entry.name, finding.line)}}})}};
  if (finding.openedAt > 0) {
    Json opener = {{"id", 0},
                   {"physicalLocation", physicalLocation(entry.name, finding.openedAt)},
                   {"message", {{"text", finding.openedHere}}}};
    result["relatedLocations"] = Json::array({opener});
  }
  return result;
}

}  // namespace

void addSarifResult(SarifLog& log, std::string_view name, const FindingText& finding) {
  log.results.push_back({std::string(name), finding});
}

std::string artifactUri(std::string_view name, bool windowsNames, bool& relative) {
  std::string path(name);
  for (char& c : path) {
    if (windowsNames && c == '\\') c = '/';
  }
  std::string_view rest = path;
  // Repeated, so that "././a" also becomes "a".
  while (rest.starts_with("./"))
    rest.remove_prefix(2);
  bool drive = windowsNames && startsWithDrive(rest);
  relative = !drive && !rest.starts_with('/');
  std::string uri = relative ? "" : drive ? "file:///" : "file://";
  constexpr std::string_view kHex = "0123456789ABCDEF";
  for (char c : rest) {
    auto byte = static_cast<unsigned char>(c);
    if (isPlain(byte) || (drive && byte == ':' && uri.size() == 9)) {
      uri += c;
    } else {
      uri += '%';
      uri += kHex[byte >> 4];
      uri += kHex[byte & 15];
    }
  }
  return uri;
}

std::string sarifText(const SarifLog& log) {
  Json results = Json::array();
  for (const SarifResult& entry : log.results)
    results.push_back(result(entry));
  Json driver = {{"name", "zarvel"}, {"version", ZARVEL_VERSION}, {"rules", rules()}};
  Json sarif = {{"$schema", "https://json.schemastore.org/sarif-2.1.0.json"},
                {"version", "2.1.0"},
                {"runs", Json::array({{{"tool", {{"driver", driver}}}, {"results", results}}})}};
  // A message may hold bytes that are not UTF-8: the default handler would throw on them, while
  // replace writes U+FFFD and keeps the log.
  return sarif.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace zarvel::app
