// The language server's index of a workspace of generated files (10,000 unless told): the time
// to build it between messages, the memory the process holds then and at its peak, and the
// answers a user waits for once it is built: a definition after an edit of an open document,
// workspace symbols and references. Medians of several rounds, in milliseconds.
//   zarvel_workspace_bench [FILES (default 10000)] [ROUNDS (default 9)]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/lsp/server.h"

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;
namespace lsp = zarvel::app::lsp;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The memory the process holds now, in MiB (Linux).
double residentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

double peakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// File `i` of `count`: a class with two methods and their bodies, and three routines that call
// routines of other files, in about 60 lines.
std::string fileText(int i, int count) {
  std::string n = std::to_string(i);
  auto other = [count, i](int k) { return std::to_string((i * 7 + k) % count); };
  std::string text = "// Generated file " + n + "\n#include \"common.ch\"\n\nCLASS Shelf" + n +
                     " INHERIT Base\n   DATA nCount INIT 0\n   METHOD Put" + n +
                     "( x )\n   METHOD Take" + n + "()\nENDCLASS\n\n";
  text += "METHOD Put" + n + "( x ) CLASS Shelf" + n +
          "\n   IF x > 0\n      ::nCount += Count" + other(1) +
          "( x )\n   ELSE\n      ::nCount := 0\n   ENDIF\nRETURN Self\n\n";
  text += "METHOD Take" + n + "() CLASS Shelf" + n +
          "\n   LOCAL n := ::nCount\n   ::nCount := 0\nRETURN n\n\n";
  for (int r = 0; r < 3; ++r) {
    std::string name = (r == 0 ? "Count" : r == 1 ? "Sum" : "Show") + n;
    text += "FUNCTION " + name + "( a )\n   LOCAL i, o := Shelf" + n +
            "():New()\n   FOR i := 1 TO a\n      DO CASE\n      CASE i % 2 == 0\n         o:Put" +
            n + "( Sum" + other(r + 2) + "( i ) )\n      OTHERWISE\n         ? \"" + name +
            " \", i  // Show" + other(r + 3) + "\n      ENDCASE\n   NEXT\nRETURN o:Take" + n +
            "()\n\n";
  }
  return text;
}

void writeWorkspace(const std::filesystem::path& top, int count) {
  std::filesystem::create_directories(top);
  for (int i = 0; i < count; ++i) {
    std::filesystem::path folder = top / ("module" + std::to_string(i / 100));
    if (i % 100 == 0) std::filesystem::create_directories(folder);
    std::ofstream((folder / ("file" + std::to_string(i) + ".prg")).string(), std::ios::binary)
        << fileText(i, count);
  }
}

std::string message(Json body) {
  body["jsonrpc"] = "2.0";
  return body.dump();
}

// Sends a request and gives the milliseconds to its answer.
double timed(lsp::Server& server, const std::string& request) {
  server.out.clear();
  Clock::time_point start = Clock::now();
  lsp::handleMessage(server, request);
  return millisecondsSince(start);
}

}  // namespace

int main(int argc, char** argv) {
  int count = argc > 1 ? std::max(std::atoi(argv[1]), 1) : 10000;
  int rounds = argc > 2 ? std::max(std::atoi(argv[2]), 1) : 9;
  std::filesystem::path top = std::filesystem::temp_directory_path() / "zarvel_workspace_bench";
  std::filesystem::remove_all(top);
  writeWorkspace(top, count);
  double before = residentMiB();
  auto server = std::make_unique<lsp::Server>();
  lsp::startServer(*server, {"--lsp"});
  Json init = {{"id", 0},
               {"method", "initialize"},
               {"params", {{"rootUri", lsp::uriOfPath(top.string())}, {"capabilities", {}}}}};
  lsp::handleMessage(*server, message(init));
  Clock::time_point start = Clock::now();
  while (lsp::hasWork(*server)) {
    lsp::doWork(*server);
    server->out.clear();
  }
  double indexing = millisecondsSince(start);
  double held = residentMiB() - before;
  size_t files = server->index.files.size();

  // One file open and edited, then the definition of a routine of another file asked from it.
  std::string path = (top / "module0" / "file0.prg").string();
  std::string uri = lsp::uriOfPath(path);
  std::string text = fileText(0, count);
  Json doc = {{"uri", uri}, {"languageId", "xbase"}, {"version", 1}, {"text", text}};
  lsp::handleMessage(*server, message({{"method", "textDocument/didOpen"},
                                       {"params", {{"textDocument", doc}}}}));
  // "::nCount += Count7( x )" in the body of Put0: the cursor on Count7.
  Json position = {{"line", 11}, {"character", 18}};
  std::vector<double> editing;
  std::vector<double> definitions;
  std::vector<double> symbols;
  std::vector<double> references;
  size_t found = 0;
  for (int round = 0; round < rounds; ++round) {
    Json range = {{"start", {{"line", 20}, {"character", 0}}},
                  {"end", {{"line", 20}, {"character", round % 2}}}};
    Json change = {{"method", "textDocument/didChange"},
                   {"params",
                    {{"textDocument", {{"uri", uri}, {"version", round + 2}}},
                     {"contentChanges",
                      Json::array({{{"range", range}, {"text", round % 2 ? "" : " "}}})}}}};
    Json definition = {
        {"id", 1},
        {"method", "textDocument/definition"},
        {"params", {{"textDocument", {{"uri", uri}}}, {"position", position}}}};
    start = Clock::now();
    lsp::handleMessage(*server, message(change));
    double edit = millisecondsSince(start);
    double answer = timed(*server, message(definition));
    editing.push_back(edit + answer);
    definitions.push_back(answer);
    found = Json::parse(server->out.substr(server->out.find('{')))["result"].size();
    symbols.push_back(
        timed(*server, message({{"id", 2},
                                {"method", "workspace/symbol"},
                                {"params", {{"query", "take12"}}}})));
    references.push_back(timed(
        *server,
        message({{"id", 3},
                 {"method", "textDocument/references"},
                 {"params",
                  {{"textDocument", {{"uri", uri}}},
                   {"position", position},
                   {"context", {{"includeDeclaration", true}}}}}})));
  }
  std::printf(
      "%d files (%zu indexed)  index %.0f ms  held %.1f MiB  peak %.1f MiB\n"
      "edit + definition %.2f ms (definition alone %.2f ms, %zu found)  workspace symbol "
      "%.2f ms  references %.2f ms\n",
      count, files, indexing, held, peakMiB(), median(editing), median(definitions), found,
      median(symbols), median(references));
  std::filesystem::remove_all(top);
  return 0;
}
