#include "app/lsp/run.h"

#include <memory>

#include "app/lsp/framing.h"
#include "app/lsp/server.h"
#include "system/files.h"

namespace zarvel::app::lsp {
namespace {

constexpr size_t kReadBlock = 1024 * 1024;

// Sends what the server has to say; false when standard output cannot take it.
bool flush(Server& server) {
  if (server.out.empty()) return true;
  bool written = system::writeStandardOutput(server.out);
  server.out.clear();
  return written;
}

}  // namespace

int runServer(const std::vector<std::string>& words) {
  auto server = std::make_unique<Server>();
  startServer(*server, words);
  system::RawInput input;
  system::openStandardInput(input);
  Framer framer;
  std::string block(kReadBlock, '\0');
  std::string body;
  std::string fault;
  for (;;) {
    int64_t got = system::readRaw(input, block.data(), block.size());
    if (got <= 0) break;
    feed(framer, std::string_view(block.data(), static_cast<size_t>(got)));
    for (Frame frame = nextFrame(framer, body, fault); frame != Frame::More;
         frame = nextFrame(framer, body, fault)) {
      if (frame == Frame::Message) {
        handleMessage(*server, body);
      } else {
        answerFault(*server, fault);
      }
      if (!flush(*server)) return 1;
      if (server->exited) return server->exitStatus;
    }
  }
  return statusAtEnd(*server);
}

}  // namespace zarvel::app::lsp
