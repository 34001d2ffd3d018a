#include "app/lsp/run.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "app/lsp/framing.h"
#include "app/lsp/server.h"
#include "system/files.h"

namespace zarvel::app::lsp {
namespace {

constexpr size_t kReadBlock = 1024 * 1024;

// The bytes read from standard input and not yet taken, shared with the thread that reads them,
// so that the server can do its own work while no message waits.
struct Input {
  std::mutex mutex;
  std::condition_variable arrived;
  std::string bytes;
  bool ended = false;
};

// Reads standard input until it ends or fails; the bytes go to `input` as they come.
void readInput(const std::shared_ptr<Input>& input) {
  system::RawInput raw;
  system::openStandardInput(raw);
  std::string block(kReadBlock, '\0');
  for (;;) {
    int64_t got = system::readRaw(raw, block.data(), block.size());
    std::lock_guard<std::mutex> lock(input->mutex);
    if (got <= 0) {
      input->ended = true;
      input->arrived.notify_one();
      return;
    }
    input->bytes.append(block.data(), static_cast<size_t>(got));
    input->arrived.notify_one();
  }
}

// Takes the bytes that arrived into `bytes`; waits for some unless the server has work to do.
// False once the input ended and every byte is taken.
bool takeInput(Input& input, const Server& server, std::string& bytes) {
  std::unique_lock<std::mutex> lock(input.mutex);
  if (!hasWork(server)) {
    input.arrived.wait(lock, [&input] { return !input.bytes.empty() || input.ended; });
  }
  bytes.clear();
  bytes.swap(input.bytes);
  return !bytes.empty() || !input.ended;
}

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
  auto input = std::make_shared<Input>();
  // The reader may still wait for input when the server ends: the process ends it.
  std::thread([input] { readInput(input); }).detach();
  Framer framer;
  std::string bytes;
  std::string body;
  std::string fault;
  while (takeInput(*input, *server, bytes)) {
    if (bytes.empty()) {
      doWork(*server);
      if (!flush(*server)) return 1;
      continue;
    }
    feed(framer, bytes);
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
