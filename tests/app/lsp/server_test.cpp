/*
 * Drives the language server inside the test process: JSON-RPC bodies go to handleMessage as plain
 * strings, doWork is called where background work has to finish, and the framed replies are read
 * back out of server.out. Most cases are rows of Exchange tables that run plays against a new
 * server, comparing each reply byte for byte, so key order and number format count as much as
 * meaning. Tests that need files on disk, several steps on one server or edits applied to a text
 * drive the server by hand instead. Small helpers build the requests by splicing raw JSON, so what
 * they are given must already be valid JSON.
 */
#include "app/lsp/server.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/lsp/framing.h"
#include "app/lsp/methods.h"
#include "test_support.h"

namespace zarvel::app::lsp {
namespace {

// The bodies of the messages the server sent, in order.
std::vector<std::string> bodiesOf(const std::string& out) {
  // The whole output is fed at once and then taken apart frame by frame; the framer keeps its
  // place between calls of nextFrame.
  Framer framer;
  feed(framer, out);
  std::vector<std::string> bodies;
  std::string body;
  std::string fault;
  // The loop stops at the first result that is not a whole message, and the fault text is dropped.
  // Badly framed output therefore shows up in the callers as missing messages, not as an error of
  // its own.
  while (nextFrame(framer, body, fault) == Frame::Message)
    bodies.push_back(body);
  return bodies;
}

// One exchange: the bodies sent to a new server, after an initialize request (unless `bare`),
// and the bodies it answers with, the initialize answer left out.
struct Exchange {
  // The tables fill this struct by position, so a field added anywhere but at the end would shift
  // the values of the rows that give a status, `bare` or words.
  const char* name;
  // Bodies without their framing headers, since run hands them straight to handleMessage.
  std::vector<std::string> in;
  // The complete list in the order sent: diagnostics and log messages the server sends unasked
  // must be listed between the answers.
  std::vector<std::string> out;
  int status = -1;  ///< the exit status once exited; -1: still running
  // With this set no initialize is sent first, and a row that sends its own must list the answer
  // to it in `out`.
  bool bare = false;
  // The command-line words given to startServer; a row replaces the whole list, so it has to
  // repeat --lsp.
  std::vector<std::string> words = {"--lsp"};
};

// Offers no position encodings, so the server counts characters in UTF-16 units for the tests that
// start with it. Its id 0 comes back in the "initialize twice" row, which sends this same body
// again.
constexpr const char* kInitialize =
    R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"capabilities":{}}})";

// Plays one row from start to end. Each call makes its own server, so no row sees documents or
// settings left by another.
void run(const Exchange& exchange) {
  // Ties a failure below to the row by its name, as the rows of a table share these same lines.
  SCOPED_TRACE(exchange.name);
  Server server;
  startServer(server, exchange.words);
  if (!exchange.bare) {
    handleMessage(server, kInitialize);
    // Drops the initialize answer, so that rows list only what their own messages cause.
    server.out.clear();
  }
  for (const std::string& body : exchange.in) {
    handleMessage(server, body);
    // Pending work is drained after each body and before the next, which fixes the order of the
    // replies: what a message sets going is finished before a later message is answered.
    while (hasWork(server))
      doWork(server);
  }
  // The output is read once, after the last body, because server.out gathers the replies to all of
  // them.
  std::vector<std::string> got = bodiesOf(server.out);
  EXPECT_EQ(got.size(), exchange.out.size());
  // Goes to the longer of the two lists and lets an empty string stand for the missing side. With
  // 2 replies where 3 are expected, message 2 is compared as "" against the expected text, so the
  // report shows which message is absent or in excess.
  for (size_t i = 0; i < std::max(got.size(), exchange.out.size()); ++i) {
    EXPECT_EQ(i < got.size() ? got[i] : "", i < exchange.out.size() ? exchange.out[i] : "")
        << "message " << i;
  }
  // A server that has not exited counts as -1, the default of Exchange::status, so rows that say
  // nothing of an exit also check that none took place.
  EXPECT_EQ(server.exited ? server.exitStatus : -1, exchange.status);
}

// `text` is spliced in as it is and must be a JSON string with its quotes: in R"("IF a\n")" the \n
// is a JSON escape that the server decodes, not a line break in the body. The version is fixed at
// 1, which is why the diagnostics after an opening carry "version":1.
std::string open(const std::string& text, const std::string& uri = "untitled:a") {
  return R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":")" +
         uri + R"(","languageId":"xbase","version":1,"text":)" + text + "}}}";
}

// `params` is raw JSON and is not checked, which lets rows send misfits such as the bare number 7.
std::string request(int id, const std::string& method, const std::string& params) {
  return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) + R"(,"method":")" + method +
         R"(","params":)" + params + "}";
}

// The params of requests that need nothing but the document; sent to a method that wants a
// position or a range, they draw the error for its absence.
constexpr const char* kDoc = R"({"textDocument":{"uri":"untitled:a"}})";

// The answer to initialize, byte for byte as editors and their tests read it: the capabilities
// are those the table of methods announces, the position encoding the one agreed on.
std::string initializeAnswer(int id, const std::string& encoding) {
  // The keys stand in alphabetical order because nlohmann::json sorts the keys of its objects by
  // default. ZARVEL_TEST_VERSION has to be a string literal, as it is joined to the raw strings on
  // either side of it by the compiler.
  return R"({"id":)" + std::to_string(id) +
         R"(,"jsonrpc":"2.0","result":{"capabilities":{"codeActionProvider":{"codeActionKinds":["quickfix","source.fixAll.zarvel"]},"definitionProvider":true,"documentFormattingProvider":true,"documentHighlightProvider":true,"documentOnTypeFormattingProvider":{"firstTriggerCharacter":"\n","moreTriggerCharacter":["\r"]},"documentRangeFormattingProvider":true,"documentSymbolProvider":true,"foldingRangeProvider":true,"positionEncoding":")" +
         encoding +
         R"(","referencesProvider":true,"textDocumentSync":{"change":2,"openClose":true,"save":{"includeText":false}},"workspaceSymbolProvider":true},"serverInfo":{"name":"zarvel","version":")" ZARVEL_TEST_VERSION
         R"("}}})";
}

// The order of the protocol and its error codes. A request before initialize gets -32002, while a
// notification there gets silence; after shutdown a request gets -32600. Exit gives status 0 when
// a shutdown came first and 1 otherwise, even when initialize was never sent.
TEST(Server, Lifecycle) {
  // Rules the rows pin down: an error carries the request's own id, or null where that id can't be
  // read or isn't a number or a string; an answer coming from the client ("zarvel-watch") is taken
  // without a reply; an unknown notification and a cancel, even one with params of the wrong type,
  // are passed over. Closing a document sends one empty list without a version, and a second close
  // sends nothing. Params of 7 are read as naming the document ''.
  const std::vector<Exchange> table = {
      {"a request before initialize",
       {R"({"jsonrpc":"2.0","id":1,"method":"textDocument/formatting","params":{}})",
        R"({"jsonrpc":"2.0","method":"initialized"})"},
       {R"({"error":{"code":-32002,"message":"the server is not initialized"},"id":1,"jsonrpc":"2.0"})"},
       -1,
       true},
      {"exit before initialize", {R"({"jsonrpc":"2.0","method":"exit"})"}, {}, 1, true},
      {"shutdown then exit",
       {R"({"jsonrpc":"2.0","id":"s","method":"shutdown"})",
        R"({"jsonrpc":"2.0","id":2,"method":"textDocument/formatting","params":{}})",
        R"({"jsonrpc":"2.0","method":"exit"})"},
       {R"({"id":"s","jsonrpc":"2.0","result":null})",
        R"({"error":{"code":-32600,"message":"the server is shutting down"},"id":2,"jsonrpc":"2.0"})"},
       0},
      {"exit without shutdown", {R"({"jsonrpc":"2.0","method":"exit"})"}, {}, 1},
      {"initialize twice",
       {kInitialize},
       {R"({"error":{"code":-32600,"message":"initialize was already received"},"id":0,"jsonrpc":"2.0"})"}},
      {"malformed JSON, then the next message",
       {R"({"jsonrpc":"2.0","id":1,"method":)", R"({"jsonrpc":"2.0","id":1,"method":"shutdown"})"},
       {R"({"error":{"code":-32700,"message":"the message is not JSON"},"id":null,"jsonrpc":"2.0"})",
        R"({"id":1,"jsonrpc":"2.0","result":null})"}},
      {"not an object, no method, an answer to the server",
       {"[1,2]", R"({"jsonrpc":"2.0","id":7})",
        R"({"jsonrpc":"2.0","id":"zarvel-watch","result":null})",
        R"({"jsonrpc":"2.0","id":{"a":1},"method":"shutdown"})"},
       {R"({"error":{"code":-32600,"message":"a message must be an object"},"id":null,"jsonrpc":"2.0"})",
        R"({"error":{"code":-32600,"message":"a message needs a method"},"id":7,"jsonrpc":"2.0"})",
        R"({"error":{"code":-32600,"message":"an id must be a number or a string"},"id":null,"jsonrpc":"2.0"})"}},
      {"unknown request and notification, cancel",
       {R"({"jsonrpc":"2.0","id":3,"method":"textDocument/hover","params":{}})",
        R"({"jsonrpc":"2.0","method":"$/unknown","params":{}})",
        R"({"jsonrpc":"2.0","method":"$/cancelRequest","params":{"id":3}})",
        R"({"jsonrpc":"2.0","method":"$/cancelRequest","params":"x"})"},
       {R"({"error":{"code":-32601,"message":"unknown method 'textDocument/hover'"},"id":3,"jsonrpc":"2.0"})"}},
      {"a closed document has its diagnostics taken back; changes to it are passed over",
       {open(R"("ENDIF\n")"),
        R"J({"jsonrpc":"2.0","method":"textDocument/didClose","params":{"textDocument":{"uri":"untitled:a"}}})J",
        R"J({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"untitled:a","version":2},"contentChanges":[{"text":"x"}]}})J",
        R"J({"jsonrpc":"2.0","method":"textDocument/didClose","params":{"textDocument":{"uri":"untitled:a"}}})J",
        R"J({"jsonrpc":"2.0","method":"textDocument/didSave","params":{"textDocument":{"uri":"untitled:a"}}})J"},
       {R"J({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[{"message":"ENDIF without an open structure","range":{"end":{"character":5,"line":0},"start":{"character":0,"line":0}},"severity":1,"source":"zarvel"}],"uri":"untitled:a","version":1}})J",
        R"J({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[],"uri":"untitled:a"}})J"}},
      {"a document never opened, a request without its position",
       {request(4, "textDocument/formatting", kDoc), request(5, "textDocument/foldingRange", "7"),
        open(R"("IF x\nENDIF\n")"), request(6, "textDocument/documentHighlight", kDoc)},
       {R"({"error":{"code":-32602,"message":"no open document 'untitled:a'"},"id":4,"jsonrpc":"2.0"})",
        R"({"error":{"code":-32602,"message":"no open document ''"},"id":5,"jsonrpc":"2.0"})",
        R"({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[],"uri":"untitled:a","version":1}})",
        R"({"error":{"code":-32602,"message":"the request needs a position"},"id":6,"jsonrpc":"2.0"})"}},
  };
  // The rows are independent of each other, so they can be reordered or cut down while chasing a
  // failure.
  for (const Exchange& exchange : table)
    run(exchange);
}

// A client that offers utf-8 gets it, here with utf-8 listed before utf-16. The utf-16 answer, for
// a client that offers nothing, is checked by the rows of the Settings test that send their own
// initialize.
TEST(Server, InitializeAnswer) {
  Server server;
  startServer(server, {"--lsp"});
  handleMessage(
      server,
      R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{"general":{"positionEncodings":["utf-8","utf-16"]}}}})");
  std::vector<std::string> got = bodiesOf(server.out);
  // Stops the test here when the count is wrong, since the next line reads got[0].
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0], initializeAnswer(1, "utf-8"));
}

// The answer to initialize after kInitialize, parsed.
nlohmann::json capabilitiesAnnounced() {
  // Sends only initialize, so the single reply expected is the answer that holds the capabilities.
  Server server;
  startServer(server, {"--lsp"});
  handleMessage(server, kInitialize);
  std::vector<std::string> got = bodiesOf(server.out);
  // Any other number of replies gives a null value, which makes the lookups of the caller fail as
  // ordinary mismatches instead of reading past the end of the list.
  return got.size() == 1 ? nlohmann::json::parse(got[0])["result"]["capabilities"]
                         : nlohmann::json();
}

// What a new server does with one message of the method, of the kind given, about a document
// it never opened, after initialize unless `bare`: "" for no answer, "result" for one answer
// with a result, else the code of each error answered.
std::string outcome(const Method& method, bool asRequest, bool bare) {
  // Each call starts a server of its own, so a method such as shutdown or exit can't change what
  // the next row meets.
  Server server;
  startServer(server, {"--lsp"});
  if (!bare) handleMessage(server, kInitialize);
  // Removes the initialize answer when there was one, leaving just what the message under test
  // causes.
  server.out.clear();
  // The params name no document, so a method that works on one is expected to answer with an error
  // about its params and not with a result.
  nlohmann::json message = {{"jsonrpc", "2.0"}, {"method", method.name}, {"params", {}}};
  // The id alone makes the difference: in JSON-RPC a message with an id is a request and one
  // without is a notification.
  if (asRequest) message["id"] = 9;
  handleMessage(server, message.dump());
  std::string said;
  for (const std::string& body : bodiesOf(server.out)) {
    nlohmann::json answer = nlohmann::json::parse(body);
    // An error adds its code and a blank, for example "-32602 ", and the replies are strung
    // together without further marks. Two replies to one request thus give text such as
    // "resultresult" or "-32602 -32602 ", which matches none of the strings the caller accepts.
    said +=
        answer.contains("result") ? std::string("result") : answer["error"]["code"].dump() + " ";
  }
  return said;
}

// Every row of the table of methods is handled as its kind says, and announced where it says: a
// request is answered once, never as unknown, a notification not at all; a message of the
// other kind, and one before initialize, is not handled; the capabilities hold what the rows
// announce and nothing else.
TEST(Server, TableOfMethods) {
  // Taken once, as the rows are all compared with the same announcement.
  const nlohmann::json capabilities = capabilitiesAnnounced();
  // The position encoding is settled in the handshake and belongs to no row of the table, so it is
  // entered by hand; otherwise the check of the leaves at the end would report it.
  std::set<std::string> announced = {"/positionEncoding"};
  std::set<std::string_view> names;
  for (const Method& method : kMethods) {
    SCOPED_TRACE(method.name);
    // insert reports false for a name already there, so a method entered twice in the table is
    // caught.
    EXPECT_TRUE(names.insert(method.name).second) << "a second row";
    bool isRequest = method.kind == Kind::Request;
    std::string handled = outcome(method, isRequest, false);
    if (isRequest) {
      // An error is allowed, because the message has no usable params, but only as an invalid
      // request (a second initialize, for instance) or as invalid params. The code -32601 would
      // mean that a listed method is not wired to anything.
      EXPECT_TRUE(handled == "result" || handled == "-32600 " || handled == "-32602 ") << handled;
    } else {
      EXPECT_EQ(handled, "");
    }
    // Only methods of the running phase get these two checks; the rows of other phases have rules
    // of their own for when and how they may come.
    if (method.phase == Phase::Running) {
      // A request method sent without an id is dropped in silence, as there is no id to answer to.
      // A notification method sent with an id gets -32601, so that the client doesn't wait for an
      // answer.
      EXPECT_EQ(outcome(method, !isRequest, false), isRequest ? "" : "-32601 ");
      // Before initialize a request is refused with -32002 and a notification is dropped.
      EXPECT_EQ(outcome(method, isRequest, true), isRequest ? "-32002 " : "");
    }
    // A row without an announcing function puts nothing into the capabilities and has nothing more
    // to compare.
    if (method.announced == nullptr) continue;
    // The capability is a path in JSON pointer form, like "/positionEncoding" above, so a row can
    // announce a value nested inside another.
    nlohmann::json::json_pointer at{std::string(method.capability)};
    // contains is asked first because reading a missing path of a constant value is an error in
    // the library; a missing one is compared as null and shows up as a plain mismatch.
    EXPECT_EQ(capabilities.contains(at) ? capabilities[at] : nlohmann::json(), method.announced());
    announced.insert(std::string(method.capability));
  }
  // Each leaf of the capabilities lies under what some row announces.
  const nlohmann::json leaves = capabilities.flatten();
  // flatten turns the capabilities into pairs of a full path and a plain value, with array
  // elements under their index, such as "/codeActionProvider/codeActionKinds/0".
  for (const auto& [leaf, value] : leaves.items()) {
    // An entry owns the leaf that equals it and those below it. The slash added before the prefix
    // test keeps "/a" from owning "/ab" while it still owns "/a/b".
    bool owned = std::any_of(announced.begin(), announced.end(), [&leaf](const std::string& at) {
      return leaf == at || leaf.starts_with(at + "/");
    });
    EXPECT_TRUE(owned) << leaf << " is announced by no method";
  }
}

// `changes` is the raw JSON array. Its entries are applied in turn, each to the text the one
// before it left, so positions in a second entry must allow for the first. An entry without a
// range replaces the whole text.
std::string change(int version, const std::string& changes) {
  return R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":"untitled:a","version":)" +
         std::to_string(version) + R"(},"contentChanges":)" + changes + "}}";
}

std::string range(int l1, int c1, int l2, int c2) {
  return R"({"start":{"line":)" + std::to_string(l1) + R"(,"character":)" + std::to_string(c1) +
         R"(},"end":{"line":)" + std::to_string(l2) + R"(,"character":)" + std::to_string(c2) +
         "}}";
}

// Params for the requests asked at a caret in "untitled:a". The caret may lie past the end of a
// line or of the text, as at(99, 99) does.
std::string at(int line, int character) {
  return R"({"textDocument":{"uri":"untitled:a"},"position":{"line":)" + std::to_string(line) +
         R"(,"character":)" + std::to_string(character) + "}}";
}

// What is published and moved as a text changes. A closer that doesn't match still ends the
// innermost structure: in "IF a, DO WHILE b, ENDIF" the ENDIF is reported against DO WHILE, and
// the IF is then left open and reported too. Formatting touches only the part of the indent that
// differs: going from 5 blanks to 3 deletes columns 3 to 5, and going from 2 to 6 inserts four at
// column 2. On-type formatting moves the line above the caret and ignores the client's tabSize and
// insertSpaces.
TEST(Server, Documents) {
  const std::vector<Exchange>
      table =
          {
              {"a mismatch, an opener left open, then right",
               {open(R"("IF a\nDO WHILE b\nENDIF\n")"), change(2, R"([{"text":"IF a\nENDIF\n"}])")},
               {R"J({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[{"message":"ENDIF, ELSE or ELSEIF doesn't match DO WHILE in line 2","range":{"end":{"character":5,"line":2},"start":{"character":0,"line":2}},"relatedInformation":[{"location":{"range":{"end":{"character":2,"line":1},"start":{"character":0,"line":1}},"uri":"untitled:a"},"message":"DO WHILE opened here"}],"severity":1,"source":"zarvel"},{"message":"IF is not closed","range":{"end":{"character":2,"line":0},"start":{"character":0,"line":0}},"severity":1,"source":"zarvel"}],"uri":"untitled:a","version":1}})J",
                R"J({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[],"uri":"untitled:a","version":2}})J"}},
              {"a finding of the whole file stands on the last line",
               {open(R"("TEXT\nabc\n")"), open(R"("ENDDO\n\n  x")")},
               {R"J({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[{"message":"non-balanced control structures (TEXTs 1, ENDTEXTs 0)","range":{"end":{"character":3,"line":1},"start":{"character":0,"line":1}},"severity":1,"source":"zarvel"}],"uri":"untitled:a","version":1}})J",
                R"({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[{"message":"ENDDO without an open structure","range":{"end":{"character":5,"line":0},"start":{"character":0,"line":0}},"severity":1,"source":"zarvel"}],"uri":"untitled:a","version":1}})"}},
              {"incremental changes count UTF-16 units; a place past the end is the end",
               {open(R"("\"\ud83d\ude00\" x\nENDIF\n")"),
                change(2, R"([{"range":)" + range(0, 4, 0, 4) + R"(,"text":"\nIF"}])"),
                change(3, R"([{"range":)" + range(1, 0, 1, 2) + R"(,"text":"ENDDO"},{"range":)" +
                              range(9, 99, 9, 99) + R"(,"text":"\nIF"}])")},
               {R"J({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[{"message":"ENDIF without an open structure","range":{"end":{"character":5,"line":1},"start":{"character":0,"line":1}},"severity":1,"source":"zarvel"}],"uri":"untitled:a","version":1}})J", R"J({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[],"uri":"untitled:a","version":2}})J", R"J({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[{"message":"ENDDO without an open structure","range":{"end":{"character":5,"line":1},"start":{"character":0,"line":1}},"severity":1,"source":"zarvel"},{"message":"ENDIF without an open structure","range":{"end":{"character":5,"line":2},"start":{"character":0,"line":2}},"severity":1,"source":"zarvel"},{"message":"IF is not closed","range":{"end":{"character":2,"line":4},"start":{"character":0,"line":4}},"severity":1,"source":"zarvel"}],"uri":"untitled:a","version":3}})J"}},
              {"formatting places every line, one edit on the leading blanks of each that "
               "changes",
               {open(R"("IF a\n\tx\n     IF b\n  y\n ENDIF\n ENDIF\n")"),
                request(1, "textDocument/formatting", kDoc)},
               {R"J({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[],"uri":"untitled:a","version":1}})J", R"J({"id":1,"jsonrpc":"2.0","result":[{"newText":"   ","range":{"end":{"character":1,"line":1},"start":{"character":0,"line":1}}},{"newText":"","range":{"end":{"character":5,"line":2},"start":{"character":3,"line":2}}},{"newText":"    ","range":{"end":{"character":2,"line":3},"start":{"character":2,"line":3}}},{"newText":"  ","range":{"end":{"character":1,"line":4},"start":{"character":1,"line":4}}},{"newText":"","range":{"end":{"character":1,"line":5},"start":{"character":0,"line":5}}}]})J"}},
              {"range formatting: the end is exclusive",
               {open(R"("IF a\nx\ny\nz\nENDIF\n")"),
                request(
                    1, "textDocument/rangeFormatting",
                    R"({"textDocument":{"uri":"untitled:a"},"range":)" + range(1, 3, 3, 0) + "}"),
                request(
                    2, "textDocument/rangeFormatting",
                    R"({"textDocument":{"uri":"untitled:a"},"range":)" + range(3, 0, 99, 0) + "}")},
               {R"J({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[],"uri":"untitled:a","version":1}})J",
                R"J({"id":1,"jsonrpc":"2.0","result":[{"newText":"   ","range":{"end":{"character":0,"line":1},"start":{"character":0,"line":1}}},{"newText":"   ","range":{"end":{"character":0,"line":2},"start":{"character":0,"line":2}}}]})J",
                R"J({"id":2,"jsonrpc":"2.0","result":[{"newText":"   ","range":{"end":{"character":0,"line":3},"start":{"character":0,"line":3}}}]})J"}},
              {"on-type formatting moves the finished line, after Enter read as a line feed or "
               "as a carriage return; other characters move nothing",
               {open(R"("IF a\n   x\n   ENDIF\n")"),
                request(
                    1, "textDocument/onTypeFormatting",
                    R"({"textDocument":{"uri":"untitled:a"},"position":{"line":3,"character":0},"ch":"\n","options":{"tabSize":8,"insertSpaces":false}})"),
                request(
                    2, "textDocument/onTypeFormatting",
                    R"({"textDocument":{"uri":"untitled:a"},"position":{"line":1,"character":0},"ch":"\n","options":{}})"),
                request(
                    3, "textDocument/onTypeFormatting",
                    R"({"textDocument":{"uri":"untitled:a"},"position":{"line":3,"character":0},"ch":"\r","options":{}})"),
                request(
                    4, "textDocument/onTypeFormatting",
                    R"({"textDocument":{"uri":"untitled:a"},"position":{"line":3,"character":0},"ch":"\r\n","options":{}})"),
                request(
                    5, "textDocument/onTypeFormatting",
                    R"({"textDocument":{"uri":"untitled:a"},"position":{"line":3,"character":0},"ch":"F","options":{}})")},
               {R"J({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[],"uri":"untitled:a","version":1}})J",
                R"J({"id":1,"jsonrpc":"2.0","result":[{"newText":"","range":{"end":{"character":3,"line":2},"start":{"character":0,"line":2}}}]})J",
                R"J({"id":2,"jsonrpc":"2.0","result":[]})J",
                R"J({"id":3,"jsonrpc":"2.0","result":[{"newText":"","range":{"end":{"character":3,"line":2},"start":{"character":0,"line":2}}}]})J",
                R"J({"id":4,"jsonrpc":"2.0","result":[]})J",
                R"J({"id":5,"jsonrpc":"2.0","result":[]})J"}},
          };
  for (const Exchange& exchange : table)
    run(exchange);
}

// For rows that need the modern dialect stated; a row without a --dialect word runs with whatever
// the server takes by default.
const std::vector<std::string> kModern = {"--lsp", "--dialect=modern"};

// One JSON string of 23 lines, numbered from 0 in the expected answers: the class starts at 2, its
// method's body at 7, the IF at 8, the function at 15, TEXT at 16 and the dumped C code at 19. A
// line put in anywhere moves the numbers in the answers after it.
constexpr const char* kProgram =
    R"("/* notes\n   more */\nCLASS Account INHERIT Base\n   METHOD New()\n   ACCESS Total\nENDCLASS\n\nMETHOD New() CLASS Account\n   IF a\n      x()\n   ELSEIF b\n   ELSE\n   ENDIF\nRETURN Self\n\nSTATIC FUNCTION Helper( a )\n   TEXT\n   plain\n   ENDTEXT\n#pragma BEGINDUMP\nint c;\n#pragma ENDDUMP\nRETURN NIL\n")";

TEST(Server, Structure) {
  const std::vector<Exchange> table =
      {
          {"folds, symbols and the keywords of a structure",
           {open(kProgram), request(1, "textDocument/foldingRange", kDoc),
            request(2, "textDocument/documentSymbol", kDoc),
            request(3, "textDocument/documentHighlight", at(10, 6)),
            request(4, "textDocument/documentHighlight", at(12, 3)),
            request(5, "textDocument/documentHighlight", at(9, 6)),
            request(6, "textDocument/documentHighlight", at(99, 99))},
           {R"J({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[],"uri":"untitled:a","version":1}})J",
            R"J({"id":1,"jsonrpc":"2.0","result":[{"endLine":1,"kind":"comment","startLine":0},{"endLine":4,"startLine":2},{"endLine":13,"startLine":7},{"endLine":11,"startLine":8},{"endLine":22,"startLine":15},{"endLine":17,"startLine":16},{"endLine":20,"startLine":19}]})J", R"J({"id":2,"jsonrpc":"2.0","result":[{"children":[{"kind":6,"name":"New","range":{"end":{"character":15,"line":3},"start":{"character":0,"line":3}},"selectionRange":{"end":{"character":13,"line":3},"start":{"character":10,"line":3}}},{"kind":6,"name":"Total","range":{"end":{"character":15,"line":4},"start":{"character":0,"line":4}},"selectionRange":{"end":{"character":15,"line":4},"start":{"character":10,"line":4}}}],"kind":5,"name":"Account","range":{"end":{"character":8,"line":5},"start":{"character":0,"line":2}},"selectionRange":{"end":{"character":13,"line":2},"start":{"character":6,"line":2}}},{"kind":6,"name":"New","range":{"end":{"character":11,"line":13},"start":{"character":0,"line":7}},"selectionRange":{"end":{"character":10,"line":7},"start":{"character":7,"line":7}}},{"kind":12,"name":"Helper","range":{"end":{"character":10,"line":22},"start":{"character":0,"line":15}},"selectionRange":{"end":{"character":22,"line":15},"start":{"character":16,"line":15}}}]})J", R"J({"id":3,"jsonrpc":"2.0","result":[{"kind":1,"range":{"end":{"character":5,"line":8},"start":{"character":3,"line":8}}},{"kind":1,"range":{"end":{"character":9,"line":10},"start":{"character":3,"line":10}}},{"kind":1,"range":{"end":{"character":7,"line":11},"start":{"character":3,"line":11}}},{"kind":1,"range":{"end":{"character":8,"line":12},"start":{"character":3,"line":12}}}]})J",
            R"J({"id":4,"jsonrpc":"2.0","result":[{"kind":1,"range":{"end":{"character":5,"line":8},"start":{"character":3,"line":8}}},{"kind":1,"range":{"end":{"character":9,"line":10},"start":{"character":3,"line":10}}},{"kind":1,"range":{"end":{"character":7,"line":11},"start":{"character":3,"line":11}}},{"kind":1,"range":{"end":{"character":8,"line":12},"start":{"character":3,"line":12}}}]})J",
            R"J({"id":5,"jsonrpc":"2.0","result":[]})J",
            R"J({"id":6,"jsonrpc":"2.0","result":[]})J"},
           -1,
           false,
           kModern},
      };
  for (const Exchange& exchange : table)
    run(exchange);
}

std::string actions(int id, int l1, int l2, const std::string& only = "") {
  // The list of diagnostics is sent empty although the client would know some; the fixes expected
  // in the answers therefore come from the server's own findings.
  return request(id, "textDocument/codeAction",
                 R"({"textDocument":{"uri":"untitled:a"},"range":)" + range(l1, 0, l2, 0) +
                     R"(,"context":{"diagnostics":[])" +
                     (only.empty() ? "" : R"(,"only":)" + only) + "}}");
}

// The kinds asked for work by dotted prefix: "source" and "source.fixAll" both let
// "source.fixAll.zarvel" through, "" lets everything through, and "quick" does not match
// "quickfix" because it ends in the middle of a part. A request with triggerKind 2, which the
// protocol uses for automatic ones, gets the quick fix alone.
TEST(Server, CodeActions) {
  // What is published for a first version without findings; it leads the replies of the last row,
  // whose document has nothing to fix.
  const std::string clean =
      R"J({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[],"uri":"untitled:a","version":1}})J";
  const std::vector<Exchange> table =
      {
          {"a closer that does not match becomes the open structure's, in its case; the "
           "document's "
           "formatting for a line that would move, and as the fix of all; the kinds asked "
           "for only",
           {open(R"("IF a\n  x\nenddo\n")"), actions(1, 2, 2), actions(2, 0, 0),
            actions(3, 0, 9, R"(["source.fixAll"])"), actions(4, 0, 9, R"(["source"])"),
            actions(5, 2, 2, R"(["quickfix"])"), actions(6, 2, 2, R"(["refactor",""])"),
            actions(7, 2, 2, R"(["source.organizeImports","quick"])"),
            request(8, "textDocument/codeAction",
                    R"({"textDocument":{"uri":"untitled:a"},"range":)" + range(1, 0, 2, 0) +
                        R"(,"context":{"diagnostics":[],"triggerKind":2}})")},
           {R"J({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[{"message":"ENDDO doesn't match IF in line 1","range":{"end":{"character":5,"line":2},"start":{"character":0,"line":2}},"relatedInformation":[{"location":{"range":{"end":{"character":2,"line":0},"start":{"character":0,"line":0}},"uri":"untitled:a"},"message":"IF opened here"}],"severity":1,"source":"zarvel"}],"uri":"untitled:a","version":1}})J",
            R"J({"id":1,"jsonrpc":"2.0","result":[{"diagnostics":[{"message":"ENDDO doesn't match IF in line 1","range":{"end":{"character":5,"line":2},"start":{"character":0,"line":2}},"relatedInformation":[{"location":{"range":{"end":{"character":2,"line":0},"start":{"character":0,"line":0}},"uri":"untitled:a"},"message":"IF opened here"}],"severity":1,"source":"zarvel"}],"edit":{"changes":{"untitled:a":[{"newText":"endif","range":{"end":{"character":5,"line":2},"start":{"character":0,"line":2}}}]}},"kind":"quickfix","title":"Change enddo to endif"},{"edit":{"changes":{"untitled:a":[{"newText":" ","range":{"end":{"character":2,"line":1},"start":{"character":2,"line":1}}}]}},"kind":"source.fixAll.zarvel","title":"Re-indent the document (fix all)"}]})J",
            R"J({"id":2,"jsonrpc":"2.0","result":[{"edit":{"changes":{"untitled:a":[{"newText":" ","range":{"end":{"character":2,"line":1},"start":{"character":2,"line":1}}}]}},"kind":"source.fixAll.zarvel","title":"Re-indent the document (fix all)"}]})J",
            R"J({"id":3,"jsonrpc":"2.0","result":[{"edit":{"changes":{"untitled:a":[{"newText":" ","range":{"end":{"character":2,"line":1},"start":{"character":2,"line":1}}}]}},"kind":"source.fixAll.zarvel","title":"Re-indent the document (fix all)"}]})J",
            R"J({"id":4,"jsonrpc":"2.0","result":[{"edit":{"changes":{"untitled:a":[{"newText":" ","range":{"end":{"character":2,"line":1},"start":{"character":2,"line":1}}}]}},"kind":"source.fixAll.zarvel","title":"Re-indent the document (fix all)"}]})J", R"J({"id":5,"jsonrpc":"2.0","result":[{"diagnostics":[{"message":"ENDDO doesn't match IF in line 1","range":{"end":{"character":5,"line":2},"start":{"character":0,"line":2}},"relatedInformation":[{"location":{"range":{"end":{"character":2,"line":0},"start":{"character":0,"line":0}},"uri":"untitled:a"},"message":"IF opened here"}],"severity":1,"source":"zarvel"}],"edit":{"changes":{"untitled:a":[{"newText":"endif","range":{"end":{"character":5,"line":2},"start":{"character":0,"line":2}}}]}},"kind":"quickfix","title":"Change enddo to endif"}]})J", R"J({"id":6,"jsonrpc":"2.0","result":[{"diagnostics":[{"message":"ENDDO doesn't match IF in line 1","range":{"end":{"character":5,"line":2},"start":{"character":0,"line":2}},"relatedInformation":[{"location":{"range":{"end":{"character":2,"line":0},"start":{"character":0,"line":0}},"uri":"untitled:a"},"message":"IF opened here"}],"severity":1,"source":"zarvel"}],"edit":{"changes":{"untitled:a":[{"newText":"endif","range":{"end":{"character":5,"line":2},"start":{"character":0,"line":2}}}]}},"kind":"quickfix","title":"Change enddo to endif"},{"edit":{"changes":{"untitled:a":[{"newText":" ","range":{"end":{"character":2,"line":1},"start":{"character":2,"line":1}}}]}},"kind":"source.fixAll.zarvel","title":"Re-indent the document (fix all)"}]})J", R"J({"id":7,"jsonrpc":"2.0","result":[]})J", R"J({"id":8,"jsonrpc":"2.0","result":[{"diagnostics":[{"message":"ENDDO doesn't match IF in line 1","range":{"end":{"character":5,"line":2},"start":{"character":0,"line":2}},"relatedInformation":[{"location":{"range":{"end":{"character":2,"line":0},"start":{"character":0,"line":0}},"uri":"untitled:a"},"message":"IF opened here"}],"severity":1,"source":"zarvel"}],"edit":{"changes":{"untitled:a":[{"newText":"endif","range":{"end":{"character":5,"line":2},"start":{"character":0,"line":2}}}]}},"kind":"quickfix","title":"Change enddo to endif"}]})J"}},
          {"a closer with nothing open: its line, or up to the comment after it; a closer "
           "among "
           "other statements has no fix",
           {open(R"("ENDIF\r\nx\r\n  Next i // done\r\nx := 1; ENDDO\r\n")"), actions(1, 0, 9)},
           {R"J({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[{"message":"ENDIF without an open structure","range":{"end":{"character":5,"line":0},"start":{"character":0,"line":0}},"severity":1,"source":"zarvel"},{"message":"NEXT without an open structure","range":{"end":{"character":6,"line":2},"start":{"character":2,"line":2}},"severity":1,"source":"zarvel"},{"message":"ENDDO without an open structure","range":{"end":{"character":1,"line":3},"start":{"character":0,"line":3}},"severity":1,"source":"zarvel"}],"uri":"untitled:a","version":1}})J",
            R"J({"id":1,"jsonrpc":"2.0","result":[{"diagnostics":[{"message":"ENDIF without an open structure","range":{"end":{"character":5,"line":0},"start":{"character":0,"line":0}},"severity":1,"source":"zarvel"}],"edit":{"changes":{"untitled:a":[{"newText":"","range":{"end":{"character":0,"line":1},"start":{"character":0,"line":0}}}]}},"kind":"quickfix","title":"Remove ENDIF"},{"diagnostics":[{"message":"NEXT without an open structure","range":{"end":{"character":6,"line":2},"start":{"character":2,"line":2}},"severity":1,"source":"zarvel"}],"edit":{"changes":{"untitled:a":[{"newText":"","range":{"end":{"character":9,"line":2},"start":{"character":2,"line":2}}}]}},"kind":"quickfix","title":"Remove Next"},{"edit":{"changes":{"untitled:a":[{"newText":"","range":{"end":{"character":2,"line":2},"start":{"character":0,"line":2}}}]}},"kind":"quickfix","title":"Re-indent the document"},{"edit":{"changes":{"untitled:a":[{"newText":"","range":{"end":{"character":2,"line":2},"start":{"character":0,"line":2}}}]}},"kind":"source.fixAll.zarvel","title":"Re-indent the document (fix all)"}]})J"},
           -1,
           false,
           kModern},
          {"a structure left open is closed after the last line of its body, at its "
           "opener's indent "
           "(after the last line of code where the text is not indented); the outer one "
           "only once "
           "the inner one is closed",
           {open(
                R"("FUNCTION f()\n   If a\n      x()\n   RETURN nil\n\nFUNCTION g()\nIF b\nDO WHILE c\ny")"),
            actions(1, 0, 9, R"(["quickfix"])")},
           {R"J({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[{"message":"IF is not closed","range":{"end":{"character":5,"line":1},"start":{"character":3,"line":1}},"severity":1,"source":"zarvel"},{"message":"DO WHILE is not closed","range":{"end":{"character":2,"line":7},"start":{"character":0,"line":7}},"severity":1,"source":"zarvel"},{"message":"IF is not closed","range":{"end":{"character":2,"line":6},"start":{"character":0,"line":6}},"severity":1,"source":"zarvel"}],"uri":"untitled:a","version":1}})J", R"J({"id":1,"jsonrpc":"2.0","result":[{"diagnostics":[{"message":"IF is not closed","range":{"end":{"character":5,"line":1},"start":{"character":3,"line":1}},"severity":1,"source":"zarvel"}],"edit":{"changes":{"untitled:a":[{"newText":"   Endif\n","range":{"end":{"character":0,"line":3},"start":{"character":0,"line":3}}}]}},"kind":"quickfix","title":"Insert Endif after line 3"},{"diagnostics":[{"message":"DO WHILE is not closed","range":{"end":{"character":2,"line":7},"start":{"character":0,"line":7}},"severity":1,"source":"zarvel"}],"edit":{"changes":{"untitled:a":[{"newText":"\nENDDO","range":{"end":{"character":1,"line":8},"start":{"character":1,"line":8}}}]}},"kind":"quickfix","title":"Insert ENDDO after line 9"},{"edit":{"changes":{"untitled:a":[{"newText":"   ","range":{"end":{"character":3,"line":3},"start":{"character":3,"line":3}}},{"newText":"   ","range":{"end":{"character":0,"line":6},"start":{"character":0,"line":6}}},{"newText":"      ","range":{"end":{"character":0,"line":7},"start":{"character":0,"line":7}}},{"newText":"         ","range":{"end":{"character":0,"line":8},"start":{"character":0,"line":8}}}]}},"kind":"quickfix","title":"Re-indent the document"}]})J"},
           -1,
           false,
           kModern},
          {"a clean document has none; a request needs a range",
           {open(R"("IF a\n   x\nENDIF\n")"), actions(1, 0, 9),
            request(2, "textDocument/codeAction", kDoc)},
           {clean, R"J({"id":1,"jsonrpc":"2.0","result":[]})J",
            R"J({"error":{"code":-32602,"message":"the request needs a range"},"id":2,"jsonrpc":"2.0"})J"}},
      };
  for (const Exchange& exchange : table)
    run(exchange);
}

// The text with a list of text edits made (in UTF-16 positions), the last one first.
std::string edited(const std::string& text, const nlohmann::json& edits) {
  // Stands in for the editor: it does with the server's edits what a client would do with them.
  Document document{text};
  // The index of line starts has to be built before offsetOf can turn a line into a place in the
  // text.
  indexLines(document);
  // The places are all worked out on the text before the first replacement, because the edits of
  // one list refer to the document as it was and not to one another's results.
  std::vector<std::pair<size_t, size_t>> ranges;
  for (const nlohmann::json& edit : edits) {
    // Turns a protocol position into a byte offset. The encoding is fixed to UTF-16 because
    // answersFor starts its server with kInitialize, which offers no other.
    auto place = [&](const nlohmann::json& at) {
      return offsetOf(document, {at["line"].get<int64_t>(), at["character"].get<int64_t>()},
                      Encoding::Utf16);
    };
    ranges.emplace_back(place(edit["range"]["start"]), place(edit["range"]["end"]));
  }
  std::string out = text;
  // Going from the last edit to the first keeps the offsets still to be used valid, since a
  // replacement shifts only what lies behind it. This relies on the edits being listed in
  // ascending order without overlap. The test of i before the decrement ends the loop at 0 without
  // wrapping, and an empty list gives the text back unchanged.
  for (size_t i = edits.size(); i-- > 0;) {
    out.replace(ranges[i].first, ranges[i].second - ranges[i].first,
                edits[i]["newText"].get<std::string>());
  }
  return out;
}

// The diagnostics a new server publishes for the text, and its code actions over every line.
struct Answers {
  // How many findings were published; it stays 0 when the replies didn't come as expected.
  size_t findings = 0;
  // The answer's list of actions, or null when the replies didn't come as expected.
  nlohmann::json actions;
  // The edits of a formatting request for the same text, kept to compare them with those of the
  // re-indent actions.
  nlohmann::json formatting;
};

// Asks a new server three things about one text: its diagnostics on opening, its code actions and
// its formatting. Both the text before a fix and the text after it go through here, so the two are
// judged in the same way.
Answers answersFor(const std::string& text, const std::vector<std::string>& words) {
  Server server;
  startServer(server, words);
  handleMessage(server, kInitialize);
  server.out.clear();
  // open wants a JSON string, so the raw text is quoted and escaped first. The dump throws on
  // bytes that are not valid UTF-8, which a new case has to respect.
  handleMessage(server, open(nlohmann::json(text).dump()));
  handleMessage(server, actions(1, 0, 999));
  handleMessage(server, request(2, "textDocument/formatting", kDoc));
  std::vector<std::string> got = bodiesOf(server.out);
  Answers answers;
  // Exactly three replies are expected, in the order they were caused. Otherwise a default value
  // is returned, whose null actions give no fixes, and the comparison with the expected texts
  // fails in the caller.
  if (got.size() != 3) return answers;
  answers.findings = nlohmann::json::parse(got[0])["params"]["diagnostics"].size();
  answers.actions = nlohmann::json::parse(got[1])["result"];
  answers.formatting = nlohmann::json::parse(got[2])["result"];
  return answers;
}

// Each quick fix, made, leaves a text with one finding fewer and changes no byte but those its
// edit names (a closer's word, a closer's line, a line inserted); the formatting actions leave
// a text that formatting no longer moves.
TEST(Server, EachFixLeavesOneFindingFewer) {
  // A text with findings and the words to start the server with; both are also used to judge the
  // text again after each fix.
  struct Case {
    const char* name;
    std::vector<std::string> words;
    std::string text;
    std::vector<std::string> fixed;  ///< the text after each quick fix, in order
  };
  // The same words as kModern but for the dialect, so that the cases differ in the rules applied
  // and not in other settings.
  const std::vector<std::string> classic = {"--lsp", "--dialect=classic"};
  const std::vector<std::string> modern = kModern;
  // The odd cases are chosen for a reason. The é and the emoji are 6 bytes but 3 UTF-16 units, so
  // a closer behind them is missed if the two are mixed up. In the nested case only the inner DO
  // WHILE gets a fix, and its ENDDO goes before y(), because y() is indented no deeper than the DO
  // WHILE itself. The \r\n text checks that an inserted line takes over the line end in use.
  const std::vector<Case> table = {
      {"classic: a mismatch, capitalised; an abbreviated closer with nothing open",
       classic,
       "DO CASE\n  CASE a\n    x\nEnddo\nendi\n",
       {"DO CASE\n  CASE a\n    x\nEndcase\nendi\n", "DO CASE\n  CASE a\n    x\nEnddo\n"}},
      {"classic: left open at the end, the last line without a line end",
       classic,
       "FOR i := 1 TO 3\r\n   x\r\n   y",
       {"FOR i := 1 TO 3\r\n   x\r\n   y\r\nNEXT"}},
      {"modern: two-word closers, characters beyond the ASCII ones before the closer",
       modern,
       "SWITCH a\n   CASE 1\n      ? \"\xc3\xa9\xf0\x9f\x98\x80\"; END IF\n",
       {"SWITCH a\n   CASE 1\n      ? \"\xc3\xa9\xf0\x9f\x98\x80\"; ENDSWITCH\n"}},
      {"modern: TRY, WITH OBJECT, a namespace, a class; a closer in mixed case is written as "
       "the program writes it",
       modern,
       "TRY\n   x\nEndWith\nWITH OBJECT o\n   :a := 1\nEND SEQUENCE\nNAMESPACE n\nENDCLASS\n"
       "CLASS c\n   VAR v\nend namespace\n",
       {"TRY\n   x\nENDTRY\nWITH OBJECT o\n   :a := 1\nEND SEQUENCE\nNAMESPACE n\nENDCLASS\n"
        "CLASS c\n   VAR v\nend namespace\n",
        "TRY\n   x\nEndWith\nWITH OBJECT o\n   :a := 1\nENDWITH\nNAMESPACE n\nENDCLASS\n"
        "CLASS c\n   VAR v\nend namespace\n",
        "TRY\n   x\nEndWith\nWITH OBJECT o\n   :a := 1\nEND SEQUENCE\nNAMESPACE n\nEND NAMESPACE\n"
        "CLASS c\n   VAR v\nend namespace\n",
        "TRY\n   x\nEndWith\nWITH OBJECT o\n   :a := 1\nEND SEQUENCE\nNAMESPACE n\nENDCLASS\n"
        "CLASS c\n   VAR v\nendclass\n"}},
      {"modern: a project's block command, as its setting writes it",
       {"--lsp", "--dialect=modern", "--block-commands=BEGIN PAGE:End Page"},
       "BEGIN PAGE\n   x\nENDIF\nEnd Page\n",
       {"BEGIN PAGE\n   x\nEnd Page\nEnd Page\n", "BEGIN PAGE\n   x\nENDIF\n"}},
      {"modern: nested, left open at a routine's start; blank and comment lines stay after it",
       modern,
       "FUNCTION f()\n   IF a\n      DO WHILE b\n         x()\n      y()\n\n   // g\n"
       "FUNCTION g()\nRETURN NIL\n",
       {"FUNCTION f()\n   IF a\n      DO WHILE b\n         x()\n      ENDDO\n      y()\n\n"
        "   // g\nFUNCTION g()\nRETURN NIL\n"}},
      {"a byte order mark and tabs before the opener",
       modern,
       "\xef\xbb\xbf\tif a\n\t\tx\n",
       {"\xef\xbb\xbf\tif a\n\t\tx\n\tendif\n"}},
  };
  for (const Case& test : table) {
    SCOPED_TRACE(test.name);
    // The state to measure against: how many findings there were and what formatting would have
    // done.
    Answers before = answersFor(test.text, test.words);
    std::vector<std::string> fixes;
    // Each action is applied to the original text, not on top of the one before it, so the
    // expected texts differ from the original by one fix each.
    for (const nlohmann::json& action : before.actions) {
      const nlohmann::json& edits = action["edit"]["changes"]["untitled:a"];
      std::string after = edited(test.text, edits);
      // The changed text is opened in a server of its own, which judges it with no memory of the
      // earlier version.
      Answers made = answersFor(after, test.words);
      // A quick fix for a finding names that finding under "diagnostics"; the re-indent actions
      // carry no such key, and that is how the two sorts are told apart.
      if (action.contains("diagnostics")) {
        // The one is added on the left because the counts are unsigned: taking it from a count of
        // 0 would wrap around. A text with three findings must come back with two.
        EXPECT_EQ(made.findings + 1, before.findings) << after;
        fixes.push_back(after);
      } else {
        // The re-indent actions must do just what a formatting request does, edit for edit.
        EXPECT_EQ(edits, before.formatting);
        // Formatting again must find nothing left to move, otherwise a client that fixes on each
        // save would go on changing the file.
        EXPECT_EQ(made.formatting, nlohmann::json::array()) << after;
        // Moving lines sideways must neither settle a finding nor make a new one.
        EXPECT_EQ(made.findings, before.findings);
      }
    }
    // Compares the texts in order and also catches a fix that was never offered, for which the
    // loop above had nothing to check.
    EXPECT_EQ(fixes, test.fixed);
  }
}

// Like `at`, for any document and with room for more members: `more` is spliced in behind the
// position, so it must start with a comma or be empty.
std::string near(const std::string& uri, int line, int character, const std::string& more = "") {
  return R"({"textDocument":{"uri":")" + uri + R"("},"position":{"line":)" + std::to_string(line) +
         R"(,"character":)" + std::to_string(character) + "}" + more + "}";
}

// The routines, classes and methods of the open documents: the names that declare a word, and
// its uses outside strings and comments, in the document asked about first.
TEST(Server, NavigationInOpenDocuments) {
  const std::string a =
      R"("CLASS Account\n   METHOD Deposit( n )\nENDCLASS\n\nMETHOD Deposit( n ) CLASS Account\n   ::nTotal += n   // Deposit in a comment\nRETURN Self\n\nFUNCTION Main()\n   LOCAL o := Account():New()\n   o:Deposit( 5 ) ; /* Deposit */ ? \"Deposit\", [Deposit], 'Deposit'\n   Helper(); Deposit2()\nRETURN NIL\n")";
  const std::string b =
      R"("STATIC FUNCTION Helper()\n   TEXT\n   Deposit\n   ENDTEXT\nRETURN deposit( 1 )\n")";
  const std::string refs = R"(,"context":{"includeDeclaration":false})";
  // Keeps the declarations among the answers.
  const std::string refsAll = R"(,"context":{"includeDeclaration":true})";
  // The % marks where the last letter of the URI goes, as both documents open without findings and
  // differ only there.
  const char* published =
      R"({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[],"uri":"untitled:%","version":1}})";
  // Works on a copy of the template, so it can be used for each document in turn.
  auto clean = [published](const char* uri) {
    std::string text = published;
    return text.replace(text.find('%'), 1, uri);
  };
  const std::vector<Exchange> table = {
      {"symbols by the letters of the query; definitions; uses",
       {open(a), open(b, "untitled:b"), request(1, "workspace/symbol", R"({"query":"dPSt"})"),
        request(2, "workspace/symbol", R"({"query":""})"),
        request(3, "workspace/symbol", R"({"query":"zz"})"),
        request(4, "textDocument/definition", near("untitled:b", 4, 10)),
        request(5, "textDocument/definition", near("untitled:a", 11, 9)),
        request(6, "textDocument/definition", near("untitled:a", 9, 6)),
        request(7, "textDocument/references", near("untitled:a", 10, 6, refs)),
        request(8, "textDocument/references", near("untitled:b", 4, 7, refsAll)),
        request(9, "textDocument/definition", near("untitled:a", 10, 14))},
       {clean("a"), clean("b"),
        R"J({"id":1,"jsonrpc":"2.0","result":[{"containerName":"Account","kind":6,"location":{"range":{"end":{"character":17,"line":1},"start":{"character":10,"line":1}},"uri":"untitled:a"},"name":"Deposit"},{"kind":6,"location":{"range":{"end":{"character":14,"line":4},"start":{"character":7,"line":4}},"uri":"untitled:a"},"name":"Deposit"}]})J",
        R"J({"id":2,"jsonrpc":"2.0","result":[{"kind":5,"location":{"range":{"end":{"character":13,"line":0},"start":{"character":6,"line":0}},"uri":"untitled:a"},"name":"Account"},{"containerName":"Account","kind":6,"location":{"range":{"end":{"character":17,"line":1},"start":{"character":10,"line":1}},"uri":"untitled:a"},"name":"Deposit"},{"kind":6,"location":{"range":{"end":{"character":14,"line":4},"start":{"character":7,"line":4}},"uri":"untitled:a"},"name":"Deposit"},{"kind":12,"location":{"range":{"end":{"character":13,"line":8},"start":{"character":9,"line":8}},"uri":"untitled:a"},"name":"Main"},{"kind":12,"location":{"range":{"end":{"character":22,"line":0},"start":{"character":16,"line":0}},"uri":"untitled:b"},"name":"Helper"}]})J",
        R"J({"id":3,"jsonrpc":"2.0","result":[]})J",
        R"J({"id":4,"jsonrpc":"2.0","result":[{"range":{"end":{"character":17,"line":1},"start":{"character":10,"line":1}},"uri":"untitled:a"},{"range":{"end":{"character":14,"line":4},"start":{"character":7,"line":4}},"uri":"untitled:a"}]})J",
        R"J({"id":5,"jsonrpc":"2.0","result":[{"range":{"end":{"character":22,"line":0},"start":{"character":16,"line":0}},"uri":"untitled:b"}]})J",
        R"J({"id":6,"jsonrpc":"2.0","result":[]})J",
        R"J({"id":7,"jsonrpc":"2.0","result":[{"range":{"end":{"character":12,"line":10},"start":{"character":5,"line":10}},"uri":"untitled:a"},{"range":{"end":{"character":14,"line":4},"start":{"character":7,"line":4}},"uri":"untitled:b"}]})J",
        R"J({"id":8,"jsonrpc":"2.0","result":[{"range":{"end":{"character":14,"line":4},"start":{"character":7,"line":4}},"uri":"untitled:b"},{"range":{"end":{"character":17,"line":1},"start":{"character":10,"line":1}},"uri":"untitled:a"},{"range":{"end":{"character":14,"line":4},"start":{"character":7,"line":4}},"uri":"untitled:a"},{"range":{"end":{"character":12,"line":10},"start":{"character":5,"line":10}},"uri":"untitled:a"}]})J",
        R"J({"id":9,"jsonrpc":"2.0","result":[]})J"}},
  };
  for (const Exchange& exchange : table)
    run(exchange);
}

// `settings` is raw JSON. The server looks for its options under the "zarvel" key, so the rows
// also send settings without that key, and null, to see them pass without a reply.
std::string configure(const std::string& settings) {
  return R"J({"jsonrpc":"2.0","method":"workspace/didChangeConfiguration","params":{"settings":)J" +
         settings + "}}";
}

// Settings reach the server by three ways: the words on the command line, the options in the
// initialize request and a later change of configuration. Names and values are checked alike for
// the last two, and each bad one gives a logged warning while the rest are still taken.
TEST(Server, Settings) {
  const std::string messy = R"("IF a\nx\nENDIF\n")";
  // Shared by several rows, so its id 1 recurs in their answers.
  const std::string format = request(1, "textDocument/formatting", kDoc);
  // Warnings come ahead of the diagnostics that a change publishes again; with no document open
  // there are warnings alone. The array [1,"x",{},2] is tried value by value: "x" and the object
  // are warned of, and the 2 that follows wins over the 1, giving two blanks. An empty array sets
  // nothing and draws no warning. The request to watch files waits for the "initialized"
  // notification and is sent to a client that says it supports such registration.
  const std::vector<Exchange> table = {
      {"options after --lsp are the defaults",
       {open(messy), format},
       {R"J({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[],"uri":"untitled:a","version":1}})J",
        R"J({"id":1,"jsonrpc":"2.0","result":[{"newText":"    ","range":{"end":{"character":0,"line":1},"start":{"character":0,"line":1}}}]})J"},
       -1,
       false,
       {"--lsp", "--indent=4"}},
      {"a change of settings publishes the diagnostics again; bad ones are warned of",
       {open(R"("SWITCH a\nENDSWITCH\n")"),
        configure(R"J({"zarvel":{"dialect":"modern","indent":"two","remove-comments":true}})J"),
        format, configure(R"J({"other":{}})J"), configure("null"),
        configure(R"J({"zarvel":{"indent":1,"no-indent":false}})J")},
       {R"J({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[],"uri":"untitled:a","version":1}})J",
        R"J({"jsonrpc":"2.0","method":"window/logMessage","params":{"message":"zarvel: setting 'indent' left at its default: bad indent in '--indent=two' (it must be 0 to 8)","type":2}})J",
        R"J({"jsonrpc":"2.0","method":"window/logMessage","params":{"message":"zarvel: setting 'remove-comments' left at its default: no such setting","type":2}})J",
        R"J({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[],"uri":"untitled:a","version":1}})J",
        R"J({"id":1,"jsonrpc":"2.0","result":[]})J",
        R"J({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[],"uri":"untitled:a","version":1}})J"}},
      {"a client that can watch files is asked to watch the .editorconfig files and headers",
       {R"J({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{"workspace":{"didChangeWatchedFiles":{"dynamicRegistration":true}}}}})J",
        R"J({"jsonrpc":"2.0","method":"initialized","params":{}})J"},
       {initializeAnswer(1, "utf-16"),
        R"J({"id":"zarvel-watch","jsonrpc":"2.0","method":"client/registerCapability","params":{"registrations":[{"id":"zarvel-files","method":"workspace/didChangeWatchedFiles","registerOptions":{"watchers":[{"globPattern":"**/.editorconfig"},{"globPattern":"**/*.{ch,CH}"},{"globPattern":"**/*.{prg,PRG,hb,HB}"}]}}]}})J"},
       -1,
       true},
      {"an array is its key given once for each value: the last of a single setting counts",
       {configure(R"J({"zarvel":{"indent":[1,"x",{},2]}})J"), open(messy), format},
       {R"J({"jsonrpc":"2.0","method":"window/logMessage","params":{"message":"zarvel: setting 'indent' left at its default: bad indent in '--indent=x' (it must be 0 to 8)","type":2}})J",
        R"J({"jsonrpc":"2.0","method":"window/logMessage","params":{"message":"zarvel: setting 'indent' left at its default: bad indent in '--indent=(object)' (it must be 0 to 8)","type":2}})J",
        R"J({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[],"uri":"untitled:a","version":1}})J",
        R"J({"id":1,"jsonrpc":"2.0","result":[{"newText":"  ","range":{"end":{"character":0,"line":1},"start":{"character":0,"line":1}}}]})J"}},
      {"initialization options",
       {R"J({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"capabilities":{},"initializationOptions":{"indent":1,"x":[1],"include-dir":["inc",""],"verbatim-commands":[]}}})J",
        open(messy), request(2, "textDocument/formatting", kDoc)},
       {initializeAnswer(1, "utf-16"),
        R"J({"jsonrpc":"2.0","method":"window/logMessage","params":{"message":"zarvel: setting 'include-dir' left at its default: bad folder in '--include-dir='","type":2}})J",
        R"J({"jsonrpc":"2.0","method":"window/logMessage","params":{"message":"zarvel: setting 'x' left at its default: unknown option '--x=1'","type":2}})J",
        R"J({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[],"uri":"untitled:a","version":1}})J",
        R"J({"id":2,"jsonrpc":"2.0","result":[{"newText":" ","range":{"end":{"character":0,"line":1},"start":{"character":0,"line":1}}}]})J"},
       -1,
       true},
  };
  for (const Exchange& exchange : table)
    run(exchange);
}

// The opener of a mismatch, in the diagnostic's related information, is a project's block
// command as its setting writes it, as the message names it.
TEST(Server, MismatchNamesAProjectCommandThatOpened) {
  // The text writes BEGINFORM while the setting has BeginForm, so commands match without regard to
  // case and are reported in the setting's spelling. The mismatched ENDIF also ends the form,
  // which is why ENDFORM then has nothing left to close.
  run({"block command",
       {open(R"("BEGINFORM\n   ENDIF\nENDFORM\n")")},
       {R"J({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[{"message":"ENDIF, ELSE or ELSEIF doesn't match BeginForm in line 1","range":{"end":{"character":8,"line":1},"start":{"character":3,"line":1}},"relatedInformation":[{"location":{"range":{"end":{"character":9,"line":0},"start":{"character":0,"line":0}},"uri":"untitled:a"},"message":"BeginForm opened here"}],"severity":1,"source":"zarvel"},{"message":"EndForm without an open structure","range":{"end":{"character":7,"line":2},"start":{"character":0,"line":2}},"severity":1,"source":"zarvel"}],"uri":"untitled:a","version":1}})J"},
       -1,
       false,
       {"--lsp", "--block-commands=BeginForm:EndForm"}});
}

// Nesting far beyond real programs: 500000 structures opened and none closed, followed by as many
// lines inside the innermost. Work that recursed once per level, or went back over the openers for
// each line, would show here.
TEST(Server, AMillionLines) {
  std::string text;
  for (int i = 0; i < 500000; ++i)
    text += "IF a\n";
  for (int i = 0; i < 500000; ++i)
    text += "x\n";
  // Built as a value and dumped once, which leaves the quoting of this long text to the library.
  nlohmann::json document = {{"uri", "untitled:a"}, {"version", 1}, {"text", text}};
  Server server;
  startServer(server, {"--lsp", "--dialect=modern"});
  handleMessage(server, kInitialize);
  handleMessage(server, nlohmann::json{{"jsonrpc", "2.0"},
                                       {"method", "textDocument/didOpen"},
                                       {"params", {{"textDocument", document}}}}
                            .dump());
  // Throws away the initialize answer and the diagnostics for the open structures, which would
  // otherwise have to be spelled out.
  server.out.clear();
  // With no closer in the text there is no finished structure to fold, so the answer is an empty
  // list.
  handleMessage(server, request(1, "textDocument/foldingRange", kDoc));
  handleMessage(server, request(2, "textDocument/documentHighlight", at(999999, 1)));
  handleMessage(server, request(3, "textDocument/rangeFormatting",
                                R"J({"textDocument":{"uri":"untitled:a"},"range":)J" +
                                    range(999998, 0, 2000000, 0) + "}"));
  std::vector<std::string> got = bodiesOf(server.out);
  // The three replies are read by index below, so a wrong count has to end the test here.
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], R"J({"id":1,"jsonrpc":"2.0","result":[]})J");
  EXPECT_EQ(got[1], R"J({"id":2,"jsonrpc":"2.0","result":[]})J");
  // The lines stand deeper than an output line can show: placed as far right as fits.
  const std::string deep(252, ' ');
  // At the default of 3 blanks a level, 500000 levels would ask for 1500000 blanks. The indent is
  // capped instead, and both lines get the same one.
  EXPECT_EQ(
      got[2],
      R"J({"id":3,"jsonrpc":"2.0","result":[{"newText":")J" + deep +
          R"J(","range":{"end":{"character":0,"line":999998},"start":{"character":0,"line":999998}}},{"newText":")J" +
          deep +
          R"J(","range":{"end":{"character":0,"line":999999},"start":{"character":0,"line":999999}}}]})J");
}

// The text as it stands inside a JSON string (the backslashes of a Windows path doubled).
std::string jsonText(const std::string& text) {
  // The library does the escaping, so the rules are the same as those for the messages the server
  // writes.
  std::string quoted = nlohmann::json(text).dump();
  // Takes off the two quotes that dump puts around a string; they are there even for an empty one,
  // so the length can't go below zero.
  return quoted.substr(1, quoted.size() - 2);
}

// An .editorconfig rules the files below its folder and is read again when the client reports it
// changed or saved. Three widths in turn (2, 5 and 1), none of them the default 3, show which
// version of the file is in force at each request.
TEST(Server, EditorConfigReadAgain) {
  std::filesystem::path folder = test::scratchPath("lsp-editorconfig");
  std::filesystem::create_directories(folder / "src");
  // "root = true" ends the search upwards, so settings in folders above the scratch folder can't
  // change the result. The last line holds a bad value on purpose, to draw the warning expected
  // first.
  test::writeBytes((folder / ".editorconfig").string(),
                   "root = true\n[*]\nindent_size = 2\nzarvel_case_labels = sideways\n");
  // file:///C:/... on Windows, file:///tmp/... elsewhere.
  std::string generic = folder.generic_string();
  // The %20 is a blank in the file name and has to be decoded. The file itself is never written:
  // the text comes with the opening, and only its folder matters for finding the settings.
  std::string uri =
      (generic.starts_with('/') ? "file://" : "file:///") + generic + "/src/a%20b.prg";
  // Params that name the file document, in the place kDoc has for the untitled one.
  std::string doc = R"J({"textDocument":{"uri":")J" + uri + R"J("}})J";
  const std::string noDiagnostics =
      R"J({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[],"uri":")J" +
      uri + R"J(","version":1}})J";
  auto edit = [](int id, int width) {
    return R"J({"id":)J" + std::to_string(id) + R"J(,"jsonrpc":"2.0","result":[{"newText":")J" +
           std::string(static_cast<size_t>(width), ' ') +
           R"J(","range":{"end":{"character":0,"line":1},"start":{"character":0,"line":1}}}]})J";
  };
  Server server;
  startServer(server, {"--lsp"});
  handleMessage(server, kInitialize);
  server.out.clear();
  // The first document lies under the .editorconfig; the untitled one opened next has no folder
  // and must keep the default of 3 blanks throughout.
  handleMessage(server, open(R"("IF a\nx\nENDIF\n")", uri));
  handleMessage(server, open(R"("IF a\nx\nENDIF\n")"));
  handleMessage(server, request(1, "textDocument/formatting", doc));
  handleMessage(server, request(2, "textDocument/formatting", kDoc));
  // The file is rewritten before the server is told, because it is read again in response to the
  // notification.
  test::writeBytes((folder / ".editorconfig").string(), "root = true\n[*]\nindent_size = 5\n");
  // The URI names an .editorconfig in quite another folder, and the settings are still read
  // afresh: what counts is the name of the file, not where it lies.
  handleMessage(
      server,
      R"J({"jsonrpc":"2.0","method":"workspace/didChangeWatchedFiles","params":{"changes":[{"uri":"file:///x/.editorconfig","type":2}]}})J");
  handleMessage(server, request(3, "textDocument/formatting", doc));
  test::writeBytes((folder / ".editorconfig").string(), "root = true\n[*]\nindent_size = 1\n");
  // A save reported by the editor does the same as a change seen by a file watcher, so clients
  // without watching are served as well.
  handleMessage(
      server,
      R"J({"jsonrpc":"2.0","method":"textDocument/didSave","params":{"textDocument":{"uri":"file:///y/.editorconfig"}}})J");
  handleMessage(server, request(4, "textDocument/formatting", doc));
  std::vector<std::string> got = bodiesOf(server.out);
  const std::string untitled =
      R"J({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[],"uri":"untitled:a","version":1}})J";
  // The path is written as the platform writes it and then escaped for JSON, as the backslashes of
  // a Windows path would otherwise break the expected body.
  const std::string warning =
      R"J({"jsonrpc":"2.0","method":"window/logMessage","params":{"message":")J" +
      jsonText("zarvel: " + (folder / ".editorconfig").string() +
               ": bad value 'sideways' for zarvel_case_labels (indented or aligned); the "
               "default is used") +
      R"J(","type":2}})J";
  // The warning comes once, ahead of the first diagnostics, since the later versions of the file
  // drop the bad value. Each change publishes the diagnostics of both open documents again,
  // including the untitled one that it can't affect.
  const std::vector<std::string> expected = {warning,       noDiagnostics, untitled,  edit(1, 2),
                                             edit(2, 3),    noDiagnostics, untitled,  edit(3, 5),
                                             noDiagnostics, untitled,      edit(4, 1)};
  EXPECT_EQ(got, expected);
  // Reached even after a failed comparison, since EXPECT_EQ doesn't end the test.
  std::filesystem::remove_all(folder);
}

// The URI of a file, "file:///C:/a.prg" for a path with a drive letter.
std::string fileUri(const std::filesystem::path& path) {
  // generic_string writes forward slashes on each platform. Nothing is percent-escaped, so this
  // suits only paths without blanks or other special characters.
  std::string generic = path.generic_string();
  // "/tmp/a.prg" brings its own leading slash and takes two more, while "C:/a.prg" has none and
  // takes three.
  return (generic.starts_with('/') ? "file://" : "file:///") + generic;
}

// A notification with a single change; the type is the protocol's number, 1 for created, 2 for
// changed and 3 for deleted.
std::string watched(const std::filesystem::path& path, int type) {
  return R"J({"jsonrpc":"2.0","method":"workspace/didChangeWatchedFiles","params":{"changes":[{"uri":")J" +
         fileUri(path) + R"J(","type":)J" + std::to_string(type) + "}]}}";
}

// A header saved or changed on disk (created, changed, deleted, or changed through the file a
// link to it names) is read again, and the diagnostics of each open document that includes it
// are published again, those of the others not; a change of the settings reads every header
// again.
TEST(Server, HeadersReadAgain) {
  // The steps share one server, so each builds on the headers and documents left by the one
  // before; their order can't be changed freely.
  std::filesystem::path folder = test::scratchPath("lsp-headers");
  std::filesystem::create_directories(folder);
  // With this rule `IF a THEN b()` becomes a whole structure closed by END; without it the IF
  // stays open and is reported. The finding therefore tells whether the header was read and what
  // it held at the time.
  const std::string rule = "#command IF <c> THEN <s> => IF <c> ; <s> ; END\n";
  // Only the path is made here; the file is missing at first so that its creation can be tested.
  const std::filesystem::path web = folder / "web.ch";
  const std::filesystem::path real = folder / "real.ch";
  test::writeBytes(real.string(), rule);
  // Says whether link.ch really is a link, as the step that depends on it makes no sense for a
  // copy.
  bool link = false;
#ifndef _WIN32
  // The target is relative and resolves against the folder of the link, so both files stay
  // together in the scratch folder.
  std::filesystem::create_symlink("real.ch", folder / "link.ch");
  link = true;
#else
  // An ordinary file with the same rule, so the other steps expect the same answers on Windows.
  test::writeBytes((folder / "link.ch").string(), rule);
#endif
  // Neither program is written to disk; their URIs give the folder in which the included headers
  // are looked for.
  const std::string a = fileUri(folder / "a.prg");
  const std::string b = fileUri(folder / "b.prg");
  auto openWith = [](const std::string& uri, const std::string& header) {
    return open(R"("#include \")" + header + R"(\"\nFUNCTION f()\nIF a THEN b()\nRETURN NIL\n")",
                uri);
  };
  // The version stays 1 through the whole test, as the documents are never edited: new diagnostics
  // come from the headers alone.
  auto published = [](const std::string& uri, bool notClosed) {
    return R"J({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[)J" +
           std::string(
               notClosed
                   ? R"J({"message":"IF is not closed","range":{"end":{"character":2,"line":2},"start":{"character":0,"line":2}},"severity":1,"source":"zarvel"})J"
                   : "") +
           R"J(],"uri":")J" + uri + R"J(","version":1}})J";
  };
  Server server;
  startServer(server, {"--lsp"});
  handleMessage(server, kInitialize);
  server.out.clear();
  // Sends the messages, compares everything sent since the last step and clears it. An empty `out`
  // thus checks that the server stayed silent, and a document missing from the list that it was
  // not published again.
  auto step = [&](const char* what, const std::vector<std::string>& in,
                  const std::vector<std::string>& out) {
    SCOPED_TRACE(what);
    for (const std::string& body : in)
      handleMessage(server, body);
    EXPECT_EQ(bodiesOf(server.out), out);
    server.out.clear();
  };
  step("a includes web.ch, not there yet; b includes link.ch",
       {openWith(a, "web.ch"), openWith(b, "link.ch")}, {published(a, true), published(b, false)});
  // Written before the notification that reports it, since the server reads the header when told
  // of it.
  test::writeBytes(web.string(), rule);
  step("web.ch created", {watched(web, 1)}, {published(a, false)});
  // An empty header takes the rule away, so the IF must be reported as open again.
  test::writeBytes(web.string(), "");
  step("web.ch saved",
       {R"J({"jsonrpc":"2.0","method":"textDocument/didSave","params":{"textDocument":{"uri":")J" +
        fileUri(web) + R"J("}}})J"},
       {published(a, true)});
  // The rule is put back without telling the server about web.ch. The next step must stay silent,
  // as it reports only headers that no document includes, and the one after it shows that a change
  // of settings reads the new content.
  test::writeBytes(web.string(), rule);
  step("a header no document includes",
       {watched(folder / "other.ch", 2), watched("/elsewhere/x.ch", 2)}, {});
  step(
      "the settings changed",
      {R"J({"jsonrpc":"2.0","method":"workspace/didChangeConfiguration","params":{"settings":{"zarvel":{}}}})J"},
      {published(a, false), published(b, false)});
  // Only the target is emptied and reported, yet the document that includes link.ch has to follow.
  // Where link.ch is a copy the step is skipped, and the second document keeps its rule.
  test::writeBytes(real.string(), "");
  if (link) step("the file link.ch names changed", {watched(real, 2)}, {published(b, true)});
  // A deleted header must count as missing, not keep the rules read from it earlier.
  std::filesystem::remove(web);
  step("web.ch deleted", {watched(web, 3)}, {published(a, true)});
  test::writeBytes(web.string(), rule);
  // Web.ch is touched by more than one entry, once under the name WEB.CH, which is the same file
  // where the file system ignores case. The document must be published once for the notification,
  // not once for each entry.
  step(
      "web.ch again, in one notification of several changes",
      {R"J({"jsonrpc":"2.0","method":"workspace/didChangeWatchedFiles","params":{"changes":[{"uri":")J" +
       fileUri(folder / "other.ch") + R"J(","type":2},{"uri":")J" + fileUri(web) +
       R"J(","type":1},{"uri":")J" + fileUri(folder / "WEB.CH") + R"J(","type":2}]}})J"},
      {published(a, false)});
  std::filesystem::remove_all(folder);
}

// The index of the workspace folder: the files of the folder walk's extensions in any case,
// read between messages with the client shown the progress, less hidden folders, excluded
// folders, files above the size limit and links out of the folder; the open documents stand
// for their files, and the files changed on disk are read again.
TEST(Server, WorkspaceIndex) {
  // The files written here are one for each rule of the walk; a function name appearing in the
  // symbols shows that its file was indexed.
  std::filesystem::path folder = test::scratchPath("lsp-index");
  // A second folder beside the first, holding a file that must not be reached through a link.
  std::filesystem::path outside = test::scratchPath("lsp-index-outside");
  std::filesystem::create_directories(folder / "sub");
  std::filesystem::create_directories(folder / ".hidden");
  std::filesystem::create_directories(folder / "skip");
  std::filesystem::create_directories(outside);
  test::writeBytes((folder / "a.prg").string(), "FUNCTION Alpha()\nRETURN Beta()\n");
  test::writeBytes((folder / "sub" / "b.PRG").string(), "FUNCTION Beta()\nRETURN NIL\n");
  test::writeBytes((folder / "sub" / "h.ch").string(), "#define X\nFUNCTION Gamma()\n");
  test::writeBytes((folder / ".hidden" / "h.prg").string(), "FUNCTION Hidden()\n");
  test::writeBytes((folder / "skip" / "c.prg").string(), "FUNCTION Skipped()\n");
  test::writeBytes((folder / "notes.txt").string(), "FUNCTION Notes()\n");
  // One line of 15 bytes on top of the limit's worth of line feeds, so the file is just above the
  // limit whatever its value is.
  test::writeBytes((folder / "big.prg").string(),
                   "FUNCTION Big()\n" + std::string(kIndexedFileLimit, '\n'));
  test::writeBytes((outside / "o.prg").string(), "FUNCTION Outside()\n");
#ifndef _WIN32
  // Points from inside the workspace to the outer folder; a walk that followed it would list
  // Outside.
  std::filesystem::create_directory_symlink(outside, folder / "out");
#endif
  const std::string root = fileUri(folder);
  const std::string a = fileUri(folder / "a.prg");
  const std::string b = fileUri(folder / "sub" / "b.PRG");
  const std::string h = fileUri(folder / "sub" / "h.ch");
  Server server;
  // The word for the excluded folder is given at the start, before the root is known from the
  // initialize request.
  startServer(server, {"--lsp", "--exclude=skip/"});
  // Works like run but keeps the server from step to step. "initialize" as the first expected
  // entry stands for an answer that is not compared.
  auto step = [&](const char* what, const std::vector<std::string>& in,
                  const std::vector<std::string>& out) {
    SCOPED_TRACE(what);
    for (const std::string& body : in) {
      handleMessage(server, body);
      // The index is built and refreshed in this loop, so the message after it meets a finished
      // index.
      while (hasWork(server))
        doWork(server);
    }
    std::vector<std::string> got = bodiesOf(server.out);
    if (!out.empty() && out[0] == "initialize") got.erase(got.begin());
    // The bool counts as 0 or 1 in the iterator's arithmetic and so skips the "initialize" entry
    // when there is one.
    EXPECT_EQ(got, std::vector<std::string>(out.begin() + (!out.empty() && out[0] == "initialize"),
                                            out.end()));
    server.out.clear();
  };
  // Joins the items with commas into one result; the order of the items is part of what is
  // checked.
  auto answer = [](int id, const std::vector<std::string>& items) {
    std::string list;
    for (const std::string& item : items)
      list += (list.empty() ? "" : ",") + item;
    return R"J({"id":)J" + std::to_string(id) + R"J(,"jsonrpc":"2.0","result":[)J" + list + "]}";
  };
  auto gammaAt = [&h]() {
    return R"J({"kind":12,"location":{"range":{"end":{"character":14,"line":1},"start":{"character":9,"line":1}},"uri":")J" +
           h + R"J("},"name":"Gamma"})J";
  };
  auto first = [](const std::string& name, const std::string& uri) {
    return R"J({"kind":12,"location":{"range":{"end":{"character":)J" +
           std::to_string(9 + name.size()) +
           R"J(,"line":0},"start":{"character":9,"line":0}},"uri":")J" + uri + R"J("},"name":")J" +
           name + R"J("})J";
  };
  // An empty query matches each symbol, so the answer shows the whole content of the index.
  const std::string all = request(1, "workspace/symbol", R"({"query":""})");
  // The three files are a.prg, b.PRG and h.ch, and the rest must be passed over. The progress goes
  // on although the test never answers the request that creates it, so the server doesn't wait for
  // that answer. The root URI ends in a slash here, while the URIs in the results must not show it
  // twice.
  step(
      "initialize, the index built",
      {R"J({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"rootUri":")J" + root +
           R"J(/","capabilities":{"window":{"workDoneProgress":true}}}})J",
       all},
      {"initialize",
       R"J({"id":"zarvel-progress","jsonrpc":"2.0","method":"window/workDoneProgress/create","params":{"token":"zarvel-index"}})J",
       R"J({"jsonrpc":"2.0","method":"$/progress","params":{"token":"zarvel-index","value":{"cancellable":false,"kind":"begin","percentage":0,"title":"Indexing"}}})J",
       R"J({"jsonrpc":"2.0","method":"$/progress","params":{"token":"zarvel-index","value":{"kind":"end","message":"3 files indexed"}}})J",
       answer(1, {first("Alpha", a), first("Beta", b), gammaAt()})});
  // Declares Alpha2 where the file on disk has Alpha, so the symbols show which of the two texts
  // is in use.
  const std::string opened = open(R"("FUNCTION Alpha2()\nRETURN Beta()\n")", a);
  // The definition of Beta is found in a file that is not open, through the index. The request for
  // references has no context, and it gets the use without the declaration.
  step(
      "an open document stands for its file",
      {opened, all,
       request(
           2, "textDocument/definition",
           R"J({"textDocument":{"uri":")J" + a + R"J("},"position":{"line":1,"character":8}})J"),
       request(
           3, "textDocument/references",
           R"J({"textDocument":{"uri":")J" + a + R"J("},"position":{"line":1,"character":8}})J")},
      {R"J({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[],"uri":")J" +
           a + R"J(","version":1}})J",
       answer(1, {first("Alpha2", a), first("Beta", b), gammaAt()}),
       R"J({"id":2,"jsonrpc":"2.0","result":[{"range":{"end":{"character":13,"line":0},"start":{"character":9,"line":0}},"uri":")J" +
           b + R"J("}]})J",
       R"J({"id":3,"jsonrpc":"2.0","result":[{"range":{"end":{"character":11,"line":1},"start":{"character":7,"line":1}},"uri":")J" +
           a + R"J("}]})J"});
  // The disk is changed first and the server told in the step after, where the new .hb file must
  // appear and the deleted one must vanish.
  test::writeBytes((folder / "d.hb").string(), "FUNCTION Delta()\n");
  std::filesystem::remove(folder / "sub" / "b.PRG");
  // The changes reported for the excluded folder and for the outer one must not bring those files
  // in, although the client names them. Closing the document lets the file on disk count again, so
  // Alpha is back, and its diagnostics are withdrawn with a list that has no version.
  step(
      "a file created, one deleted, the document closed",
      {watched(folder / "d.hb", 1), watched(folder / "sub" / "b.PRG", 3),
       watched(folder / "skip" / "c.prg", 2), watched(outside / "o.prg", 2),
       R"J({"jsonrpc":"2.0","method":"textDocument/didClose","params":{"textDocument":{"uri":")J" +
           a + R"J("}}})J",
       all},
      {R"J({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[],"uri":")J" +
           a + R"J("}})J",
       answer(1, {first("Alpha", a), first("Delta", fileUri(folder / "d.hb")), gammaAt()})});
  std::filesystem::remove_all(folder);
  std::filesystem::remove_all(outside);
}

TEST(Server, ContinuationsAndTheClassicDialect) {
  const std::string continued = R"("IF a\nx := 1 + ;\n2 + ;\n3\nENDIF\n")";
  // Left open after the range's name; the rows add the range and the closing brace.
  const std::string ranged = R"J({"textDocument":{"uri":"untitled:a"},"range":)J";
  const std::vector<Exchange> table = {
      {"a continuation line whose first line lies outside the range stays",
       {open(continued),
        request(1, "textDocument/rangeFormatting", ranged + range(2, 0, 4, 0) + "}"),
        request(2, "textDocument/rangeFormatting", ranged + range(1, 0, 2, 1) + "}"),
        request(
            3, "textDocument/rangeFormatting",
            ranged +
                R"J({"start":{"line":-9223372036854775808,"character":0},"end":{"line":18446744073709551615,"character":9223372036854775807}}})J")},
       {R"J({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[],"uri":"untitled:a","version":1}})J",
        R"J({"id":1,"jsonrpc":"2.0","result":[]})J",
        R"J({"id":2,"jsonrpc":"2.0","result":[{"newText":"   ","range":{"end":{"character":0,"line":1},"start":{"character":0,"line":1}}},{"newText":"   ","range":{"end":{"character":0,"line":2},"start":{"character":0,"line":2}}}]})J",
        R"J({"id":3,"jsonrpc":"2.0","result":[{"newText":"   ","range":{"end":{"character":0,"line":1},"start":{"character":0,"line":1}}},{"newText":"   ","range":{"end":{"character":0,"line":2},"start":{"character":0,"line":2}}},{"newText":"   ","range":{"end":{"character":0,"line":3},"start":{"character":0,"line":3}}}]})J"},
       -1,
       false,
       kModern},
      {"the classic dialect's structures: folds and keywords",
       {open(R"("DO CASE\nCASE a\n  x\nOTHERWISE\nENDCASE\n")"),
        request(1, "textDocument/foldingRange", kDoc),
        request(2, "textDocument/documentHighlight", at(3, 9)),
        request(3, "textDocument/documentSymbol", kDoc)},
       {R"J({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[],"uri":"untitled:a","version":1}})J",
        R"J({"id":1,"jsonrpc":"2.0","result":[{"endLine":3,"startLine":0}]})J",
        R"J({"id":2,"jsonrpc":"2.0","result":[{"kind":1,"range":{"end":{"character":2,"line":0},"start":{"character":0,"line":0}}},{"kind":1,"range":{"end":{"character":4,"line":1},"start":{"character":0,"line":1}}},{"kind":1,"range":{"end":{"character":9,"line":3},"start":{"character":0,"line":3}}},{"kind":1,"range":{"end":{"character":7,"line":4},"start":{"character":0,"line":4}}}]})J",
        R"J({"id":3,"jsonrpc":"2.0","result":[]})J"},
       -1,
       false,
       {"--lsp", "--dialect=classic"}},
  };
  for (const Exchange& exchange : table)
    run(exchange);
}

// A region left alone is copied whole by formatting, range formatting and on-type formatting,
// in either dialect; its structures still place the lines after it and give their findings.
TEST(Server, RegionsLeftAlone) {
  const std::string text =
      R"("IF a\n// zarvel: off\n  x\n\tIF b\n// zarvel: on\ny\nENDIF\nENDIF\n")";
  const std::string ranged = R"J({"textDocument":{"uri":"untitled:a"},"range":)J";
  // Left open after the position's name, in the same way as the range above; the rows add the
  // position and the last brace.
  const std::string typed =
      R"J({"textDocument":{"uri":"untitled:a"},"ch":"\n","options":{},"position":)J";
  const char* clean =
      R"J({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[],"uri":"untitled:a","version":1}})J";
  const char* whole =
      R"J({"id":1,"jsonrpc":"2.0","result":[{"newText":"   ","range":{"end":{"character":0,"line":1},"start":{"character":0,"line":1}}},{"newText":"      ","range":{"end":{"character":0,"line":4},"start":{"character":0,"line":4}}},{"newText":"      ","range":{"end":{"character":0,"line":5},"start":{"character":0,"line":5}}},{"newText":"   ","range":{"end":{"character":0,"line":6},"start":{"character":0,"line":6}}}]})J";
  const std::vector<Exchange> table = {
      {"modern: formatting, range formatting and on-type formatting",
       {open(text), request(1, "textDocument/formatting", kDoc),
        request(2, "textDocument/rangeFormatting", ranged + range(2, 0, 4, 0) + "}"),
        request(3, "textDocument/rangeFormatting", ranged + range(3, 0, 5, 0) + "}"),
        request(4, "textDocument/onTypeFormatting", typed + R"({"line":3,"character":0}})"),
        request(5, "textDocument/onTypeFormatting", typed + R"({"line":5,"character":0}})")},
       {clean, whole, R"J({"id":2,"jsonrpc":"2.0","result":[]})J",
        R"J({"id":3,"jsonrpc":"2.0","result":[{"newText":"      ","range":{"end":{"character":0,"line":4},"start":{"character":0,"line":4}}}]})J",
        R"J({"id":4,"jsonrpc":"2.0","result":[]})J",
        R"J({"id":5,"jsonrpc":"2.0","result":[{"newText":"      ","range":{"end":{"character":0,"line":4},"start":{"character":0,"line":4}}}]})J"},
       -1,
       false,
       kModern},
      {"classic: formatting",
       {open(text), request(1, "textDocument/formatting", kDoc)},
       {clean, whole},
       -1,
       false,
       {"--lsp", "--dialect=classic"}},
      {"a finding inside the region",
       {open(R"("x\n* zarvel: off\n  ENDDO\n")"), request(1, "textDocument/formatting", kDoc)},
       {R"J({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[{"message":"ENDDO without an open structure","range":{"end":{"character":7,"line":2},"start":{"character":2,"line":2}},"severity":1,"source":"zarvel"}],"uri":"untitled:a","version":1}})J",
        R"J({"id":1,"jsonrpc":"2.0","result":[]})J"}},
  };
  for (const Exchange& exchange : table)
    run(exchange);
}

TEST(Server, HouseStyle) {
  const std::vector<Exchange> table = {
      {"tabs where the house style indents with them; a comment held back to its routine",
       {open(R"("FUNCTION f()\n  IF a\n\t x\n  ENDIF\n  RETURN NIL\n  // g\nFUNCTION g()\n")"),
        request(1, "textDocument/formatting", kDoc)},
       {R"J({"jsonrpc":"2.0","method":"textDocument/publishDiagnostics","params":{"diagnostics":[],"uri":"untitled:a","version":1}})J",
        R"J({"id":1,"jsonrpc":"2.0","result":[{"newText":"\t","range":{"end":{"character":2,"line":1},"start":{"character":0,"line":1}}},{"newText":"\t","range":{"end":{"character":2,"line":2},"start":{"character":1,"line":2}}},{"newText":"\t","range":{"end":{"character":2,"line":3},"start":{"character":0,"line":3}}},{"newText":"\t","range":{"end":{"character":2,"line":4},"start":{"character":0,"line":4}}},{"newText":"","range":{"end":{"character":2,"line":5},"start":{"character":0,"line":5}}}]})J"},
       -1,
       false,
       {"--lsp", "--indent-style=tab", "--tab-width=4"}},
  };
  for (const Exchange& exchange : table)
    run(exchange);
}

}  // namespace
}  // namespace zarvel::app::lsp
