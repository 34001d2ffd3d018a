// The language server as editors meet it: the built program with framed messages on its
// standard input, its answers, and its exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "e2e/process.h"
#include "e2e/shell.h"
#include "source_gen.h"

namespace zarvel::test {
namespace {

using Json = nlohmann::json;

// The length counts bytes, not characters. The body is sent as it stands, so it may hold anything,
// while the overload for Json values writes them out first.
std::string frame(const std::string& body) {
  return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string frame(const Json& message) {
  return frame(message.dump());
}

// The frame with one more header line after its Content-Length.
std::string withHeader(const std::string& framed, const std::string& line) {
  size_t end = framed.find("\r\n");
  return framed.substr(0, end + 2) + line + framed.substr(end);
}

Json request(int id, const std::string& method, Json params) {
  return {{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}};
}

// Without an id a message is a notification, which gets no answer.
Json notification(const std::string& method, Json params) {
  return {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}

// The ids 1 and 90 stay clear of the 2, 3 and 5 that the tests give their own requests, so an
// answer can be told by its id.
const std::string kInitialize = frame(request(1, "initialize", {{"capabilities", Json::object()}}));
const std::string kShutdown = frame(request(90, "shutdown", nullptr));
const std::string kExit = frame(notification("exit", Json::object()));

// The bodies of the frames the server wrote, parsed.
std::vector<Json> messagesOf(const std::string& out) {
  std::vector<Json> messages;
  for (size_t at = 0; at < out.size();) {
    size_t end = out.find("\r\n\r\n", at);
    if (end == std::string::npos) break;
    // "Content-Length: " is 16 characters, so the number starts there and runs to the blank line.
    // This relies on the server writing that header first; the body is then cut by the stated
    // length, so a wrong length shows up as a parse error or a missing message.
    size_t length = std::stoul(out.substr(at + 16, end - at - 16));
    messages.push_back(Json::parse(out.substr(end + 4, length)));
    at = end + 4 + length;
  }
  return messages;
}

// The answer to request `id`.
Json answerTo(const std::vector<Json>& messages, int id) {
  for (const Json& message : messages) {
    if (message.contains("id") && message["id"] == id) return message;
  }
  // A null value stands for no answer; contains() is false on it, so callers can ask for "result"
  // without a check before.
  return nullptr;
}

TEST(Server, ExitStatus) {
  struct Case {
    const char* title;
    std::string input;
    int status;
  };
  const std::vector<Case> cases = {
      {"shutdown and exit", kInitialize + kShutdown + kExit, 0},
      {"exit without shutdown", kInitialize + kExit, 1},
      {"end of input after shutdown", kInitialize + kShutdown, 0},
      {"end of input before it", kInitialize, 1},
      {"no input", "", 1},
      {"a message cut off at the end", kInitialize + kShutdown + "Content-Length: 50\r\n\r\n{", 0},
      {"junk, an absurd length, then the exchange",
       "\x01\xff junk\r\n\r\nContent-Length: 99999999999999\r\n\r\n" + kInitialize + kShutdown +
           kExit,
       0},
      {"bytes after exit are never read", kInitialize + kShutdown + kExit + "garbage", 0},
      {"headers that hold the length's name in their names and values",
       withHeader(kInitialize, "X: content-length: 7") +
           withHeader(kShutdown, "X-Content-Length: 9") +
           withHeader(kExit, "content-type: application/vscode-jsonrpc; charset=utf-8"),
       0},
  };
  std::string folder = makeTempFolder();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    RunResult result = runProgram(folder, {"--lsp"}, c.input);
    EXPECT_EQ(result.exitCode, c.status);
  }
  // What the server cannot follow is a usage error, before any message is read.
  for (const std::vector<std::string>& words :
       std::vector<std::vector<std::string>>{{"--lsp", "a.prg"},
                                             {"--lsp", "--check"},
                                             {"--stdout", "--lsp"},
                                             {"--lsp", "--line-ends=lf"},
                                             {"--lsp", "--remove-comments"},
                                             {"--lsp", "--indent=9"}}) {
    SCOPED_TRACE(words.back());
    RunResult result = runProgram(folder, words, kInitialize);
    EXPECT_EQ(result.exitCode, 64);
    EXPECT_EQ(result.output, "");
  }
  removeFolder(folder);
}

TEST(Server, FaultsAnsweredAndReadOn) {
  std::string folder = makeTempFolder();
  // Six of these seven parts call for an answer, in this order: a request before initialize,
  // initialize itself, a body that is not JSON, a header without a length, an unknown method, and
  // shutdown. The closing exit gets none.
  std::string input = frame(request(2, "textDocument/hover", Json::object())) + kInitialize +
                      "Content-Length: 3\r\n\r\n{x}" + "Content-Type: a\r\n\r\n" +
                      frame(request(3, "nothing", Json::object())) + kShutdown + kExit;
  RunResult result = runProgram(folder, {"--lsp"}, input);
  EXPECT_EQ(result.exitCode, 0);
  std::vector<Json> messages = messagesOf(result.output);
  // Fatal on purpose, since the lines below index up to messages[5].
  ASSERT_EQ(messages.size(), 6u);
  // The codes are those of the protocol and JSON-RPC: -32002 for a server not yet initialized,
  // -32700 for a parse error and -32601 for an unknown method.
  EXPECT_EQ(messages[0]["error"]["code"], -32002);
  EXPECT_EQ(messages[1]["id"], 1);
  EXPECT_EQ(messages[2]["error"]["code"], -32700);
  EXPECT_EQ(messages[3]["error"]["code"], -32700);
  EXPECT_EQ(messages[4]["error"]["code"], -32601);
  EXPECT_EQ(messages[5]["result"], nullptr);
  removeFolder(folder);
}

// The text with the edits of a formatting answer made, from the last to the first (they do not
// overlap, and each stands on one line).
std::string edited(const std::string& text, const Json& edits) {
  // Lines as the protocol counts them: ended by LF, CR LF or CR.
  std::vector<size_t> starts{0};
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    if (text[i] == '\n' || text[i] == '\r') starts.push_back(i + 1);
  }
  std::string result = text;
  // Going backwards keeps the offsets in starts valid, as an edit shifts just the text behind it.
  // A null result has nothing to walk and leaves the text as it was.
  for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit) {
    const Json& range = (*edit)["range"];
    size_t line = range["start"]["line"];
    // The character is used as a byte offset, which holds because servedFile asks for utf-8
    // positions.
    size_t from = starts[line] + range["start"]["character"].get<size_t>();
    size_t to = starts[line] + range["end"]["character"].get<size_t>();
    result.replace(from, to - from, (*edit)["newText"].get<std::string>());
  }
  return result;
}

// What the server makes of a file: the text its formatting answer gives, and its diagnostics
// as "LINE: MESSAGE" lines (LINE from 1).
struct Served {
  std::string formatted;
  std::string findings;
};

Served servedFile(const std::string& folder, const std::string& text,
                  const std::vector<std::string>& words) {
  std::string uri = "file://" + folder + "/a.prg";
  Json open = {
      {"textDocument", {{"uri", uri}, {"languageId", "xbase"}, {"version", 1}, {"text", text}}}};
  // Positions in bytes, so that the edits are made here as they stand.
  Json capabilities = {{"general", {{"positionEncodings", {"utf-8"}}}}};
  // A whole session in one input: the document is opened before its formatting is asked for, and
  // shutdown comes before exit so that the status is 0. The tab size and tabs asked for here must
  // not decide the layout, since the result is compared with a mode run that knows nothing of
  // them.
  std::string input = frame(request(1, "initialize", {{"capabilities", capabilities}})) +
                      frame(notification("textDocument/didOpen", open)) +
                      frame(request(5, "textDocument/formatting",
                                    {{"textDocument", {{"uri", uri}}},
                                     {"options", {{"tabSize", 8}, {"insertSpaces", false}}}})) +
                      kShutdown + kExit;
  std::vector<std::string> all = {"--lsp"};
  all.insert(all.end(), words.begin(), words.end());
  RunResult result = runProgram(folder, all, input);
  EXPECT_EQ(result.exitCode, 0);
  std::vector<Json> messages = messagesOf(result.output);
  Served served;
  Json answer = answerTo(messages, 5);
  // An error answer has no result either, so it too becomes "(no answer)" and fails the comparison
  // with a readable text.
  served.formatted = answer.contains("result") ? edited(text, answer["result"]) : "(no answer)";
  for (const Json& message : messages) {
    // Answers carry no method, so the default "" passes over them. Diagnostics are gathered from
    // each publish message, so findings published twice would show up twice.
    if (message.value("method", "") != "textDocument/publishDiagnostics") continue;
    for (const Json& diagnostic : message["params"]["diagnostics"]) {
      // The protocol counts lines from 0 and --check from 1.
      served.findings += std::to_string(diagnostic["range"]["start"]["line"].get<int>() + 1) +
                         ": " + diagnostic["message"].get<std::string>() + "\n";
    }
  }
  return served;
}

// The findings of --check as "LINE: MESSAGE" lines, those of no line of their own on the last
// line of the text.
std::string checkedFindings(const std::string& output, const std::string& text) {
  std::string lines = text.substr(0, text.find('\x1A'));
  size_t last = static_cast<size_t>(std::count(lines.begin(), lines.end(), '\n'));
  if (!lines.empty() && lines.back() != '\n') ++last;
  std::string findings;
  for (size_t at = 0; at < output.size();) {
    size_t end = output.find('\n', at);
    std::string line = output.substr(at, end - at);
    at = end + 1;
    size_t error = line.find(": error: ");
    if (error == std::string::npos) continue;
    // Behind "a.prg:"; a finding of the whole file ("a.prg: error: ...") names no line.
    std::string place = error > 6 ? line.substr(6, error - 6) : "";
    findings +=
        (place.empty() ? std::to_string(last) : place) + ": " + line.substr(error + 9) + "\n";
  }
  return findings;
}

TEST(Server, FormatsAndFindsAsTheModes) {
  std::string folder = makeTempFolder();
  std::vector<std::string> texts = {
      "IF a\n\tx\n  DO WHILE b\ny\nENDIF\n   ENDDO\n",
      "FUNCTION f()\nLOCAL a := 1 + ;\n        2\n  IF a\n\t\tTEXT\n  keep\n ENDTEXT\nENDIF\n",
      std::string(300, ' ') + "IF x\n" + std::string(252, 'y') + "\nENDIF",
      "\xEF\xBB\xBF  IF a\n x\nENDIF\n\x1A  tail\n",
      "IF a\r\r\nx\r\r\nENDIF\r\r\n",
      "  \xEF\xBB\xBFIF a\nx\nENDIF\n",
      " \xEF\xBB\xBF",
      " \xEF\xBB\xBF\n",
      "\t\xEF\xBB\xBF\r\n  x\r\n",
      "IF a\nx\r\nDO WHILE b\r\r\ny\n  ENDDO\r\nENDIF",
      "IF a\r\nx\n  y\r\r\nENDIF\n",
  };
  for (bool crlf : {false, true}) {
    bench::SourceOptions options{7, 60000, crlf, true};
    std::string generated;
    bench::generateSource(
        options,
        [](void* context, const char* bytes, size_t length) {
          static_cast<std::string*>(context)->append(bytes, length);
        },
        &generated);
    texts.push_back(generated);
  }
  std::string corpus = std::string(ZARVEL_SOURCE_DIR) + "/tests/modern/corpus";
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    if (entry.path().extension() == ".prg") texts.push_back(readFile(entry.path().string()));
  }
  writeFile(folder + "/.editorconfig",
            "root = true\n[*]\nindent_size = 2\nzarvel_routine_body = flush\n");
  for (const std::vector<std::string>& words : std::vector<std::vector<std::string>>{
           {},
           {"--dialect=classic"},
           {"--indent=4", "--case-labels=aligned"},
           {"--indent-style=tab", "--tab-width=4", "--blank-lines=keep"},
           {"--style=infer"}}) {
    for (const std::string& text : texts) {
      SCOPED_TRACE(text.substr(0, 60));
      writeFile(folder + "/a.prg", text);
      std::vector<std::string> modeWords = {"--stdout", "--line-ends=keep", "a.prg"};
      modeWords.insert(modeWords.begin(), words.begin(), words.end());
      RunResult mode = runProgram(folder, modeWords, "");
      std::vector<std::string> checkWords = words;
      checkWords.insert(checkWords.end(), {"--check", "a.prg"});
      RunResult check = runProgram(folder, checkWords, "");
      Served served = servedFile(folder, text, words);
      EXPECT_EQ(served.formatted, mode.output);
      EXPECT_EQ(served.findings, checkedFindings(check.output, text));
    }
  }
  removeFolder(folder);
}

// A key that carries its value ("jobs=3": true) is no setting: it is logged as such, and the
// other keys apply.
TEST(Server, KeysThatCarryAValueAreNoSettings) {
  std::string folder = makeTempFolder();
  std::string uri = "file://" + folder + "/a.prg";
  Json options = {{"jobs=3", true}, {"lines=1:1", true}, {"indent=8", true}, {"indent", 4}};
  Json open = {
      {"textDocument",
       {{"uri", uri}, {"languageId", "xbase"}, {"version", 1}, {"text", "IF a\nx\nENDIF\n"}}}};
  std::string input =
      frame(request(1, "initialize",
                    {{"capabilities", Json::object()}, {"initializationOptions", options}})) +
      frame(notification("textDocument/didOpen", open)) +
      frame(request(5, "textDocument/formatting",
                    {{"textDocument", {{"uri", uri}}},
                     {"options", {{"tabSize", 8}, {"insertSpaces", true}}}})) +
      kShutdown + kExit;
  RunResult result = runProgram(folder, {"--lsp"}, input);
  EXPECT_EQ(result.exitCode, 0);
  std::vector<Json> messages = messagesOf(result.output);
  std::vector<std::string> logged;
  for (const Json& message : messages) {
    if (message.value("method", "") == "window/logMessage") {
      logged.push_back(message["params"]["message"].get<std::string>());
    }
  }
  EXPECT_EQ(logged, (std::vector<std::string>{
                        "zarvel: setting 'indent=8' left at its default: no such setting",
                        "zarvel: setting 'jobs=3' left at its default: no such setting",
                        "zarvel: setting 'lines=1:1' left at its default: no such setting"}));
  EXPECT_EQ(edited("IF a\nx\nENDIF\n", answerTo(messages, 5)["result"]), "IF a\n    x\nENDIF\n");
  removeFolder(folder);
}

// Thousands of changes in one notification, each at a line of its own and in no order, on a
// document of some megabytes: the server formats the text they leave as --stdout does.
TEST(Server, ManyChangesInOneNotification) {
  std::string folder = makeTempFolder();
  const int lines = 5000;
  std::string text;
  for (int i = 0; i < lines; ++i)
    text += "x = " + std::to_string(i) + " // " + std::string(400, 'c') + "\n";
  Json changes = Json::array();
  std::string changed;
  for (int i = 0; i < lines; ++i) {
    int line = i * 3001 % lines;
    Json at = {{"line", line}, {"character", 0}};
    changes.push_back({{"range", {{"start", at}, {"end", at}}}, {"text", "  "}});
  }
  for (int i = 0; i < lines; ++i)
    changed += "  x = " + std::to_string(i) + " // " + std::string(400, 'c') + "\n";
  std::string uri = "file://" + folder + "/a.prg";
  Json open = {
      {"textDocument", {{"uri", uri}, {"languageId", "xbase"}, {"version", 1}, {"text", text}}}};
  Json change = {{"textDocument", {{"uri", uri}, {"version", 2}}}, {"contentChanges", changes}};
  Json capabilities = {{"general", {{"positionEncodings", {"utf-8"}}}}};
  std::string input = frame(request(1, "initialize", {{"capabilities", capabilities}})) +
                      frame(notification("textDocument/didOpen", open)) +
                      frame(notification("textDocument/didChange", change)) +
                      frame(request(5, "textDocument/formatting",
                                    {{"textDocument", {{"uri", uri}}},
                                     {"options", {{"tabSize", 8}, {"insertSpaces", true}}}})) +
                      kShutdown + kExit;
  RunResult result = runProgram(folder, {"--lsp"}, input);
  EXPECT_EQ(result.exitCode, 0);
  Json answer = answerTo(messagesOf(result.output), 5);
  ASSERT_TRUE(answer.contains("result")) << answer.dump();
  EXPECT_EQ(answer["result"].size(), static_cast<size_t>(lines));
  writeFile(folder + "/a.prg", changed);
  RunResult mode = runProgram(folder, {"--stdout", "--line-ends=keep", "a.prg"}, "");
  EXPECT_EQ(mode.output, text);
  EXPECT_EQ(edited(changed, answer["result"]), mode.output);
  removeFolder(folder);
}

// Headers as the modes read them: one that includes itself under 24 spellings, a chain of 16
// that each include the next three times, and one of more rules than are in force at once,
// where the command that opens the last text is not learned and its end closes no TEXT.
TEST(Server, HeadersAsTheModes) {
  std::string folder = makeTempFolder();
  std::string self;
  for (int i = 1; i <= 24; ++i) {
    std::string dots;
    for (int j = 0; j < i; ++j)
      dots += "./";
    self += "#include \"" + dots + "self.ch\"\n";
  }
  const std::string rules =
      "#xcommand HTML => #pragma __text|x\n#xcommand HTML4096 => #pragma __text|x\n";
  writeFile(folder + "/self.ch", self + rules);
  for (int i = 0; i < 15; ++i) {
    std::string next = "#include \"c" + std::to_string(i + 1) + ".ch\"\n";
    writeFile(folder + "/c" + std::to_string(i) + ".ch", next + next + next);
  }
  writeFile(folder + "/c15.ch", rules);
  std::string big;
  for (int i = 0; i <= 4096; ++i)
    big += "#xcommand HTML" + std::to_string(i) + " => #pragma __text|x\n";
  writeFile(folder + "/big.ch", big);
  const std::string body =
      "FUNCTION f()\nHTML\n  <p>\nENDTEXT\nHTML4096\n  <p>\n#pragma __endtext\nRETURN NIL\n";
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"#include \"self.ch\"\n" + body, ""},
      {"#include \"c0.ch\"\n" + body, ""},
      {"#include \"big.ch\"\n" + body,
       "1: too many preprocessor rules: those from here on are not learned (at most 4096 rules, "
       "1024 KiB of words, from 1024 headers)\n"
       "9: non-balanced control structures (TEXTs 0, ENDTEXTs 1)\n"},
  };
  for (const auto& [text, findings] : texts) {
    SCOPED_TRACE(text.substr(0, 20));
    writeFile(folder + "/a.prg", text);
    RunResult mode = runProgram(folder, {"--stdout", "--line-ends=keep", "a.prg"}, "");
    RunResult check = runProgram(folder, {"--check", "a.prg"}, "");
    Served served = servedFile(folder, text, {});
    EXPECT_EQ(served.formatted, mode.output);
    EXPECT_EQ(served.findings, checkedFindings(check.output, text));
    EXPECT_EQ(served.findings, findings);
  }
  removeFolder(folder);
}

// A script line that waits until the server has published diagnostics `count` times in all (or
// a while has passed, so that a server that never does cannot hang the test).
std::string awaitPublished(int count) {
  return "n=0; until [ \"$(grep -o textDocument/publishDiagnostics out | wc -l)\" -ge " +
         std::to_string(count) + " ] || [ $n -ge 2000 ]; do sleep 0.01; n=$((n+1)); done\n";
}

// The running server, the header of an open document changed on disk between its messages:
// saved in the editor, then changed by another program. Each time the header is read again and
// the document's diagnostics are published again.
TEST(Server, HeaderChangedOnDiskIsReadAgain) {
  if (testingWindowsBuild()) GTEST_SKIP() << "POSIX FIFOs";
  std::string folder = makeTempFolder();
  writeFile(folder + "/web.ch", "");
  writeFile(folder + "/rule.ch", "#command IF <c> THEN <s> => IF <c> ; <s> ; END\n");
  std::string uri = "file://" + folder + "/a.prg";
  std::string header = "file://" + folder + "/web.ch";
  std::string text = "#include \"web.ch\"\nFUNCTION f()\nIF a THEN b()\nRETURN NIL\n";
  Json open = {
      {"textDocument", {{"uri", uri}, {"languageId", "xbase"}, {"version", 1}, {"text", text}}}};
  writeFile(folder + "/open", kInitialize + frame(notification("textDocument/didOpen", open)));
  writeFile(folder + "/save",
            frame(notification("textDocument/didSave", {{"textDocument", {{"uri", header}}}})));
  writeFile(folder + "/change",
            frame(notification("workspace/didChangeWatchedFiles",
                               {{"changes", {{{"uri", header}, {"type", 2}}}}})));
  writeFile(folder + "/end", kShutdown + kExit);
  std::string script = "mkfifo in\n$ZARVEL --lsp <in >out &\nexec 3>in\ncat open >&3\n" +
                       awaitPublished(1) + "cp rule.ch web.ch\ncat save >&3\n" + awaitPublished(2) +
                       ": >web.ch\ncat change >&3\n" + awaitPublished(3) +
                       "cat end >&3\nexec 3>&-\nwait $!\n";
  ShellResult run = runShell(folder, script);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  std::vector<std::string> published;
  for (const Json& message : messagesOf(readFile(folder + "/out"))) {
    if (message.value("method", "") != "textDocument/publishDiagnostics") continue;
    EXPECT_EQ(message["params"]["uri"], uri);
    std::string findings;
    for (const Json& diagnostic : message["params"]["diagnostics"]) {
      findings += std::to_string(diagnostic["range"]["start"]["line"].get<int>() + 1) + ": " +
                  diagnostic["message"].get<std::string>() + ";";
    }
    published.push_back(findings);
  }
  EXPECT_EQ(published,
            (std::vector<std::string>{"3: IF is not closed;", "", "3: IF is not closed;"}));
  removeFolder(folder);
}

// The running server indexes its workspace folder between messages: the requests sent while it
// reads are answered at once, from what it has read so far, and once it tells the end of its
// progress every file's routines are found.
TEST(Server, WorkspaceIndexedBetweenMessages) {
  if (testingWindowsBuild()) GTEST_SKIP() << "POSIX FIFOs";
  std::string folder = makeTempFolder();
  constexpr int kFiles = 300;
  for (int i = 0; i < kFiles; ++i) {
    writeFile(folder + "/f" + std::to_string(i) + ".prg",
              "FUNCTION Routine" + std::to_string(i) + "()\nRETURN NIL\n");
  }
  Json init = {{"rootUri", "file://" + folder},
               {"capabilities", {{"window", {{"workDoneProgress", true}}}}}};
  Json query = {{"query", "routine"}};
  writeFile(folder + "/start",
            frame(request(1, "initialize", init)) + frame(request(2, "workspace/symbol", query)));
  writeFile(folder + "/end", frame(request(3, "workspace/symbol", query)) + kShutdown + kExit);
  std::string script =
      "mkfifo in\n$ZARVEL --lsp <in >out &\nexec 3>in\ncat start >&3\n"
      "n=0; until grep -q '\"kind\":\"end\"' out || [ $n -ge 2000 ]; do sleep 0.01; "
      "n=$((n+1)); done\ncat end >&3\nexec 3>&-\nwait $!\n";
  ShellResult run = runShell(folder, script);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  std::vector<Json> messages = messagesOf(readFile(folder + "/out"));
  EXPECT_LE(answerTo(messages, 2)["result"].size(), static_cast<size_t>(kFiles));
  EXPECT_EQ(answerTo(messages, 3)["result"].size(), static_cast<size_t>(kFiles));
  std::vector<std::string> kinds;
  for (const Json& message : messages) {
    if (message.value("method", "") == "$/progress")
      kinds.push_back(message["params"]["value"]["kind"]);
  }
  ASSERT_GE(kinds.size(), 2u);
  EXPECT_EQ(kinds.front(), "begin");
  EXPECT_EQ(kinds.back(), "end");
  removeFolder(folder);
}

// A header that an #include names in another case of its letters, made after the document was
// opened by a client that reports no files: the next change of the document finds it, its
// folder being read again for each request.
TEST(Server, HeaderMadeInAnotherCaseIsFoundAtTheNextChange) {
  if (testingWindowsBuild()) GTEST_SKIP() << "POSIX FIFOs and names in one case";
  std::string folder = makeTempFolder();
  writeFile(folder + "/rule.ch", "#command IF <c> THEN <s> => IF <c> ; <s> ; END\n");
  std::string uri = "file://" + folder + "/a.prg";
  std::string text = "#include \"web.ch\"\nFUNCTION f()\nIF a THEN b()\nRETURN NIL\n";
  Json open = {
      {"textDocument", {{"uri", uri}, {"languageId", "xbase"}, {"version", 1}, {"text", text}}}};
  Json change = {{"textDocument", {{"uri", uri}, {"version", 2}}},
                 {"contentChanges", {{{"text", text}}}}};
  writeFile(folder + "/open", kInitialize + frame(notification("textDocument/didOpen", open)));
  writeFile(folder + "/change", frame(notification("textDocument/didChange", change)));
  writeFile(folder + "/end", kShutdown + kExit);
  std::string script = "mkfifo in\n$ZARVEL --lsp <in >out &\nexec 3>in\ncat open >&3\n" +
                       awaitPublished(1) + "cp rule.ch WEB.CH\ncat change >&3\n" +
                       awaitPublished(2) + "cat end >&3\nexec 3>&-\nwait $!\n";
  ShellResult run = runShell(folder, script);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.err, "");
  std::vector<size_t> findings;
  for (const Json& message : messagesOf(readFile(folder + "/out"))) {
    if (message.value("method", "") != "textDocument/publishDiagnostics") continue;
    findings.push_back(message["params"]["diagnostics"].size());
  }
  EXPECT_EQ(findings, (std::vector<size_t>{1, 0}));
  removeFolder(folder);
}

}  // namespace
}  // namespace zarvel::test
