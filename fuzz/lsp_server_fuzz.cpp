// libFuzzer target: arbitrary bytes as what a client sends the language server, read in
// pieces of varying size; every answer must be a frame of valid JSON, and nothing may throw.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "app/lsp/framing.h"
#include "app/lsp/server.h"

namespace {

using zarvel::app::lsp::Frame;

// The first byte chooses whether the server starts initialized with a document open, so that
// the requests about documents are reached at once.
constexpr std::string_view kOpening =
    R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"capabilities":{}}})";
constexpr std::string_view kDocument =
    R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":"untitled:f","version":1,"text":"FUNCTION f()\n IF a\nCLASS b\n   TEXT\n/* c\n"}}})";

void checkAnswers(const std::string& out) {
  zarvel::app::lsp::Framer framer;
  zarvel::app::lsp::feed(framer, out);
  std::string body;
  std::string fault;
  for (Frame frame = nextFrame(framer, body, fault); frame != Frame::More;
       frame = nextFrame(framer, body, fault)) {
    if (frame != Frame::Message || !nlohmann::json::accept(body)) {
      std::fprintf(stderr, "lsp server: an answer is no frame of JSON\n");
      std::abort();
    }
  }
  if (zarvel::app::lsp::holdsPart(framer)) {
    std::fprintf(stderr, "lsp server: an answer is cut off\n");
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  zarvel::app::lsp::Server server;
  zarvel::app::lsp::startServer(server, {"--lsp", "--dialect=modern"});
  if (!bytes.empty() && (bytes[0] & 1) != 0) {
    zarvel::app::lsp::takeMessage(server, kOpening);
    zarvel::app::lsp::takeMessage(server, kDocument);
  }
  zarvel::app::lsp::Framer framer;
  std::string body;
  std::string fault;
  // Pieces of 1 to 64 bytes, the sizes taken from the bytes themselves.
  for (size_t at = 0; at < bytes.size() && !server.exited;) {
    size_t piece = 1 + static_cast<unsigned char>(bytes[at]) % 64;
    piece = std::min(piece, bytes.size() - at);
    zarvel::app::lsp::feed(framer, bytes.substr(at, piece));
    at += piece;
    for (Frame frame = nextFrame(framer, body, fault); frame != Frame::More && !server.exited;
         frame = nextFrame(framer, body, fault)) {
      if (frame == Frame::Message) {
        zarvel::app::lsp::takeMessage(server, body);
      } else {
        zarvel::app::lsp::takeFault(server, fault);
      }
    }
  }
  checkAnswers(server.out);
  return 0;
}
