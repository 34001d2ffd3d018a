// The language server's speed on generated programs of 10,000 and 150,000 lines: the answer to
// a formatting request, and the diagnostics after a one-character change, against a whole
// `zarvel --stdout` process on the same text. Medians of several rounds, in milliseconds.
//   zarvel_lsp_bench [ROUNDS (default 9)]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/lsp/server.h"
#include "source_gen.h"

namespace {

using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Sorts its own copy, so the caller's samples keep their order. An even count gives the upper of
// the two middle values: 4 rounds give values[2], the third smallest. At least one value is
// needed.
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// A generated program of exactly `lines` lines, every line moved off its place.
std::string programOf(int64_t lines) {
  std::string text;
  // Seed 3 at 60 bytes a line: 10,000 lines ask for 600,000 bytes. The loop below drops what goes
  // beyond `lines`, so structures open at the cut stay unclosed.
  zarvel::bench::SourceOptions options{3, lines * 60, false, false};
  zarvel::bench::generateSource(
      options,
      [](void* context, const char* bytes, size_t length) {
        static_cast<std::string*>(context)->append(bytes, length);
      },
      &text);
  std::string program;
  size_t at = 0;
  for (int64_t line = 0; line < lines && at < text.size(); ++line) {
    size_t end = text.find('\n', at);
    std::string_view content = std::string_view(text).substr(at, end - at);
    // In a line of blanks only, find_first_not_of gives npos; std::min turns that into the line's
    // length, so the line becomes empty. Leading tabs are kept.
    content.remove_prefix(std::min(content.find_first_not_of(' '), content.size()));
    program += " ";
    program += content;
    program += '\n';
    at = end + 1;
  }
  return program;
}

std::string message(Json body) {
  body["jsonrpc"] = "2.0";
  return body.dump();
}

void row(int64_t lines, int rounds) {
  std::string program = programOf(lines);
  // The separate process reads its input from a path, so it gets the text as a file, while the
  // server gets it in didOpen.
  std::string path = "/tmp/zarvel_lsp_bench.prg";
  FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(program.data(), 1, program.size(), file);
  std::fclose(file);
  zarvel::app::lsp::Server server;
  zarvel::app::lsp::startServer(server, {"--lsp"});
  zarvel::app::lsp::handleMessage(
      server, message({{"id", 0}, {"method", "initialize"}, {"params", {{"capabilities", {}}}}}));
  Json doc = {{"uri", "untitled:bench"}, {"version", 1}, {"text", program}};
  zarvel::app::lsp::handleMessage(
      server, message({{"method", "textDocument/didOpen"}, {"params", {{"textDocument", doc}}}}));
  std::string format = message({{"id", 1},
                                {"method", "textDocument/formatting"},
                                {"params", {{"textDocument", {{"uri", "untitled:bench"}}}}}});
  std::vector<double> formatting;
  std::vector<double> changing;
  std::vector<double> whole;
  size_t answer = 0;
  for (int round = 0; round < rounds; ++round) {
    // Emptied before the clock starts, so that `answer` below counts the bytes of this response
    // alone.
    server.out.clear();
    Clock::time_point start = Clock::now();
    zarvel::app::lsp::handleMessage(server, format);
    formatting.push_back(millisecondsSince(start));
    answer = server.out.size();
    // Even rounds insert an x at the start of the middle line (empty range 0 to 0); odd rounds
    // delete it again (range 0 to 1, empty text). The document is thus never more than one
    // character longer, however many rounds run.
    Json range = {{"start", {{"line", lines / 2}, {"character", 0}}},
                  {"end", {{"line", lines / 2}, {"character", round % 2}}}};
    std::string change =
        message({{"method", "textDocument/didChange"},
                 {"params",
                  {{"textDocument", {{"uri", "untitled:bench"}, {"version", round + 2}}},
                   {"contentChanges",
                    Json::array({{{"range", range}, {"text", round % 2 ? "" : "x"}}})}}}});
    server.out.clear();
    start = Clock::now();
    zarvel::app::lsp::handleMessage(server, change);
    changing.push_back(millisecondsSince(start));
    start = Clock::now();
    // std::system goes through a shell, so this time includes starting the shell and the process.
    std::string command = std::string(ZARVEL_BINARY) + " --stdout " + path + " >/dev/null 2>&1";
    if (std::system(command.c_str()) < 0) std::abort();
    whole.push_back(millisecondsSince(start));
  }
  std::printf(
      "%7lld lines  formatting %7.2f ms (%zu bytes)  change+diagnostics %7.2f ms  "
      "--stdout process %7.2f ms\n",
      static_cast<long long>(lines), median(formatting), answer, median(changing), median(whole));
  std::remove(path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  // atoi gives 0 for text that is no number; the clamp to 1 below keeps median from getting an
  // empty vector.
  int rounds = argc > 1 ? std::atoi(argv[1]) : 9;
  for (int64_t lines : {10000, 150000})
    row(lines, std::max(rounds, 1));
  return 0;
}
