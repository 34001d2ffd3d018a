/*
 * Turns gathered findings into one JSON text. addSarifResult copies each finding into the log as
 * the run goes; sarifText then walks the log once, in the order added, and builds the whole
 * document in memory. Results refer to their rule by index into kFindingRules, the table the
 * driver's rule list is built from.
 */
#include "app/modes/sarif.h"

#include <nlohmann/json.hpp>

#include "app/version.h"

namespace zarvel::app {
namespace {

using Json = nlohmann::ordered_json;

bool isPlain(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~' || c == '/';
}

bool isAbsolute(std::string_view path) {
  bool drive = path.size() >= 3 && path[1] == ':' && path[2] == '/';
  return path.starts_with('/') || drive;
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

Json result(const SarifResult& entry) {
  const FindingText& finding = entry.finding;
  bool relative = true;
  Json artifact = {{"uri", artifactUri(entry.name, relative)}};
  if (relative) artifact["uriBaseId"] = "%SRCROOT%";
  Json location = {{"artifactLocation", artifact}};
  // A line of 0 or less leaves out the region, so the result points at the file as a whole; SARIF
  // lines count from 1.
  if (finding.line > 0) location["region"] = {{"startLine", finding.line}};
  const FindingRule& rule = kFindingRules[finding.rule];
  // ruleIndex holds only while rules() lists kFindingRules in table order, unfiltered.
  return {{"ruleId", rule.id},
          {"ruleIndex", finding.rule},
          {"level", rule.warning ? "warning" : "error"},
          {"message", {{"text", finding.message}}},
          {"locations", Json::array({{{"physicalLocation", location}}})}};
}

}  // namespace

void addSarifResult(SarifLog& log, std::string_view name, const FindingText& finding) {
  log.results.push_back({std::string(name), finding});
}

std::string artifactUri(std::string_view name, bool& relative) {
  std::string path(name);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  std::string_view rest = path;
  while (rest.starts_with("./"))
    rest.remove_prefix(2);
  relative = !isAbsolute(rest);
  std::string uri = relative ? "" : rest.starts_with('/') ? "file://" : "file:///";
  constexpr std::string_view kHex = "0123456789ABCDEF";
  for (char c : rest) {
    auto byte = static_cast<unsigned char>(c);
    if (isPlain(byte) || (!relative && byte == ':' && uri.size() == 9)) {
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
  // With `replace`, invalid UTF-8 in a message becomes U+FFFD; the default handler would throw.
  return sarif.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace zarvel::app
