// Editors as language-server clients, run for real on the server with the set-ups of the README:
// Neovim's built-in client and Emacs with eglot, headless, and Emacs in a terminal under tmux,
// typed at as a person would. Each works in a project whose .editorconfig sets another width and
// dialect than the defaults, so that the editor formats as `zarvel --check` checks there. A
// test whose editor is not installed is skipped.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "e2e/process.h"
#include "e2e/shell.h"

namespace zarvel::test {
namespace {

// The code block of the README that follows the first line holding `marker`, without its
// indentation.
std::string readmeBlock(const std::string& marker) {
  std::string readme = readFile(std::string(ZARVEL_SOURCE_DIR) + "/README.md");
  size_t at = readme.find(marker);
  // An empty result makes the caller's check for the indent setting fail, so a reworded README
  // shows up there.
  if (at == std::string::npos) return "";
  at = readme.find("\n    ", at);
  std::string block;
  // Here `at` stands on the line feed before a line, so the five characters compared are that line
  // feed and the four blanks of the indentation. The first line without them, even an empty one,
  // ends the block: "\n    a\n    b\n\n" gives "a\nb\n".
  while (at != std::string::npos && readme.compare(at, 5, "\n    ") == 0) {
    size_t end = readme.find('\n', at + 1);
    block += readme.substr(at + 5, end - at - 5) + "\n";
    at = end;
  }
  return block;
}

// A folder on the PATH where `zarvel` is the program under test, as the README's settings
// name it.
std::string pathWithZarvel(const std::string& work) {
  mkdir((work + "/bin").c_str(), 0755);
  runShell(work, "ln -s \"$ZARVEL\" bin/zarvel");
  // This is the start of a shell command, not a path: the trailing blank separates it from the
  // command, and $PWD is expanded only when the shell runs, so that command has to run in the same
  // `work` folder.
  return "PATH=\"$PWD/bin:$PATH\" ";
}

// A project of two-blank levels in the classic dialect, where a routine's body is not indented.
void writeProject(const std::string& work) {
  writeFile(work + "/.editorconfig", "[*.prg]\nindent_size = 2\nzarvel_dialect = classic\n");
}

// The formatting of `name` that `zarvel --check` in the project asks for.
std::string formattedInProject(const std::string& work, const std::string& name) {
  return runShell(work, "$ZARVEL --stdout --line-ends=keep " + name).out;
}

constexpr char kMessy[] = "FUNCTION f\nIF a\nx\n  DO WHILE b\nENDIF\n";
constexpr char kRanged[] = "IF a\nx\ny\nz\nENDIF\n";
constexpr char kFolded[] = "IF a\nDO WHILE b\nx\nENDDO\nELSE\ny\nENDIF\nz\n";

// Opens m.prg, writes its diagnostics, formats it whole, then formats lines 2 and 3 of r.prg, then
// folds f.prg with the server's ranges and writes the fold level of each line.
constexpr char kNeovimScript[] = R"(
local function run()
  vim.cmd('edit m.prg')
  local buf = vim.api.nvim_get_current_buf()
  assert(vim.wait(10000, function() return #vim.lsp.buf_get_clients(buf) > 0 end), 'no client')
  local id = vim.lsp.buf_get_clients(buf)[next(vim.lsp.buf_get_clients(buf))].id
  assert(vim.wait(10000, function() return #vim.diagnostic.get(buf) > 0 end), 'no diagnostics')
  local lines = {}
  for _, d in ipairs(vim.diagnostic.get(buf)) do
    table.insert(lines, string.format('%d:%d-%d %s %s', d.lnum, d.col, d.end_col, d.source,
                                      d.message))
  end
  table.sort(lines)
  vim.fn.writefile(lines, 'diagnostics.txt')
  vim.lsp.buf.formatting_sync(nil, 10000)
  vim.cmd('write! formatted.prg')
  vim.cmd('edit r.prg')
  local range = vim.api.nvim_get_current_buf()
  local answer = vim.lsp.get_client_by_id(id).request_sync('textDocument/rangeFormatting', {
    textDocument = {uri = vim.uri_from_bufnr(range)},
    range = {start = {line = 1, character = 0}, ['end'] = {line = 3, character = 0}},
    options = {tabSize = 8, insertSpaces = false}}, 10000, range)
  assert(answer and answer.result, 'no answer to the range')
  vim.lsp.util.apply_text_edits(answer.result, range, 'utf-16')
  vim.cmd('write! ranged.prg')
  vim.cmd('edit f.prg')
  local folded = vim.api.nvim_get_current_buf()
  assert(vim.wait(10000, function() return #vim.lsp.buf_get_clients(folded) > 0 end), 'no fold')
  ZarvelFold()
  local levels = {}
  for line = 1, vim.fn.line('$') do
    table.insert(levels, tostring(vim.fn.foldlevel(line)))
  end
  vim.fn.writefile({table.concat(levels, ' ')}, 'folds.txt')
end
local ok, err = pcall(run)
if not ok then
  vim.fn.writefile({tostring(err)}, 'error.txt')
  vim.cmd('cquit 1')
end
vim.cmd('qa!')
)";

TEST(Editors, NeovimDiagnosesAndFormats) {
  if (testingWindowsBuild()) GTEST_SKIP() << "the editors run the Linux build";
  if (!haveCommand("nvim")) GTEST_SKIP() << "nvim is not installed";
  std::string work = makeTempFolder();
  writeProject(work);
  writeFile(work + "/m.prg", kMessy);
  writeFile(work + "/r.prg", kRanged);
  writeFile(work + "/f.prg", kFolded);
  writeFile(work + "/t.lua", kNeovimScript);
  std::string init = readmeBlock("in\n`init.lua`");
  ASSERT_NE(init.find("vim.lsp.start_client"), std::string::npos) << init;
  std::string folds = readmeBlock("To fold with the server's ranges");
  ASSERT_NE(folds.find("function ZarvelFold()"), std::string::npos) << folds;
  writeFile(work + "/init.lua", init + folds);
  ShellResult run = runShell(work, pathWithZarvel(work) +
                                       "XDG_CONFIG_HOME=$PWD XDG_DATA_HOME=$PWD "
                                       "timeout 60 nvim --headless -i NONE -u init.lua "
                                       "-c 'luafile t.lua'");
  EXPECT_EQ(run.exitCode, 0) << readFile(work + "/error.txt") << run.err;
  EXPECT_EQ(readFile(work + "/diagnostics.txt"),
            "1:0-2 zarvel IF is not closed\n"
            "4:0-5 zarvel ENDIF, ELSE or ELSEIF doesn't match DO WHILE in line 4\n");
  EXPECT_EQ(readFile(work + "/formatted.prg"), "FUNCTION f\nIF a\n  x\n  DO WHILE b\n  ENDIF\n");
  EXPECT_EQ(readFile(work + "/formatted.prg"), formattedInProject(work, "m.prg"));
  EXPECT_EQ(readFile(work + "/ranged.prg"), "IF a\n  x\n  y\nz\nENDIF\n");
  // Each structure folded up to its closing line, the inner one inside.
  EXPECT_EQ(readFile(work + "/folds.txt"), "1 2 2 1 1 1 0 0\n");
  removeFolder(work);
}

// Opens m.prg and, with the cursor on a finding's line, asks for the code actions as the README
// says and takes the quick fix offered for it: the mismatch first, then, once the diagnostics
// say so, the structure left open. Writes the titles offered and the file fixed.
constexpr char kNeovimFixScript[] = R"(
local function fix(line, prefix, titles)
  vim.api.nvim_win_set_cursor(0, {line, 0})
  local chosen = false
  vim.ui.select = function(items, opts, choose)
    for _, item in ipairs(items) do
      local title = opts.format_item(item)
      table.insert(titles, title)
      if not chosen and vim.startswith(item[2].title, prefix) then
        chosen = true
        choose(item)
      end
    end
  end
  vim.lsp.buf.code_action()
  assert(vim.wait(10000, function() return chosen end), 'no fix ' .. prefix)
end
local function run()
  vim.cmd('edit m.prg')
  local buf = vim.api.nvim_get_current_buf()
  assert(vim.wait(10000, function() return #vim.diagnostic.get(buf) == 2 end), 'no diagnostics')
  local titles = {}
  fix(5, 'Change', titles)
  assert(vim.wait(10000, function() return #vim.diagnostic.get(buf) == 1 end), 'not fixed')
  fix(2, 'Insert', titles)
  assert(vim.wait(10000, function() return #vim.diagnostic.get(buf) == 0 end), 'not closed')
  vim.fn.writefile(titles, 'titles.txt')
  vim.cmd('write! fixed.prg')
end
local ok, err = pcall(run)
if not ok then
  vim.fn.writefile({tostring(err)}, 'error.txt')
  vim.cmd('cquit 1')
end
vim.cmd('qa!')
)";

TEST(Editors, NeovimFixesTheFindings) {
  if (testingWindowsBuild()) GTEST_SKIP() << "the editors run the Linux build";
  if (!haveCommand("nvim")) GTEST_SKIP() << "nvim is not installed";
  std::string work = makeTempFolder();
  writeProject(work);
  writeFile(work + "/m.prg", kMessy);
  writeFile(work + "/t.lua", kNeovimFixScript);
  std::string init = readmeBlock("in\n`init.lua`");
  ASSERT_NE(init.find("vim.lsp.start_client"), std::string::npos) << init;
  ASSERT_NE(readFile(std::string(ZARVEL_SOURCE_DIR) + "/README.md")
                .find("`:lua vim.lsp.buf.code_action()`"),
            std::string::npos);
  writeFile(work + "/init.lua", init);
  ShellResult run = runShell(work, pathWithZarvel(work) +
                                       "XDG_CONFIG_HOME=$PWD XDG_DATA_HOME=$PWD "
                                       "timeout 60 nvim --headless -i NONE -u init.lua "
                                       "-c 'luafile t.lua'");
  EXPECT_EQ(run.exitCode, 0) << readFile(work + "/error.txt") << run.err;
  EXPECT_EQ(readFile(work + "/titles.txt"),
            "Change ENDIF to ENDDO\nRe-indent the document\nRe-indent the document (fix all)\n"
            "Insert ENDIF after line 5\nRe-indent the document (fix all)\n");
  EXPECT_EQ(readFile(work + "/fixed.prg"), "FUNCTION f\nIF a\nx\n  DO WHILE b\nENDDO\nENDIF\n");
  removeFolder(work);
}

// A workspace where main.prg calls a routine of lib/helper.prg and a method of its class, which
// no editor opens: the server finds them in its index of the workspace folder.
void writeWorkspace(const std::string& work) {
  writeProject(work);
  mkdir((work + "/lib").c_str(), 0755);
  writeFile(work + "/main.prg",
            "FUNCTION Main()\nLOCAL o := Shelf():New()\n? Helper( o )\nRETURN NIL\n");
  writeFile(
      work + "/lib/helper.prg",
      "CLASS Shelf\n  METHOD Put( x )\nENDCLASS\n\nMETHOD Put( x ) CLASS Shelf\nRETURN Self\n\n"
      "FUNCTION Helper( o )\nRETURN o:Put( 1 )\n");
}

// Opens main.prg, waits until the server knows where Helper is defined, then goes to its
// definition as the key bound to vim.lsp.buf.definition() would and writes where it landed; then
// lists the workspace symbols that match "pt" from the quickfix list workspace_symbol fills.
constexpr char kNeovimNavigation[] = R"(
local function run()
  vim.cmd('edit main.prg')
  local buf = vim.api.nvim_get_current_buf()
  assert(vim.wait(10000, function() return #vim.lsp.buf_get_clients(buf) > 0 end), 'no client')
  vim.api.nvim_win_set_cursor(0, {3, 3})
  local params = vim.lsp.util.make_position_params()
  assert(vim.wait(10000, function()
    local answers = vim.lsp.buf_request_sync(buf, 'textDocument/definition', params, 2000)
    for _, answer in pairs(answers or {}) do
      if answer.result and #answer.result > 0 then return true end
    end
    return false
  end, 100), 'no definition')
  vim.lsp.buf.definition()
  assert(vim.wait(10000, function() return vim.api.nvim_get_current_buf() ~= buf end), 'no jump')
  local place = vim.api.nvim_win_get_cursor(0)
  vim.fn.writefile({vim.fn.fnamemodify(vim.api.nvim_buf_get_name(0), ':.') .. ':' .. place[1] ..
                    ':' .. place[2]}, 'definition.txt')
  vim.fn.setqflist({})
  vim.lsp.buf.workspace_symbol('pt')
  assert(vim.wait(10000, function() return #vim.fn.getqflist() > 0 end), 'no symbols')
  local lines = {}
  for _, item in ipairs(vim.fn.getqflist()) do
    table.insert(lines, vim.fn.fnamemodify(vim.fn.bufname(item.bufnr), ':.') .. ':' .. item.lnum ..
                 ':' .. item.col .. ' ' .. item.text)
  end
  vim.fn.writefile(lines, 'symbols.txt')
end
local ok, err = pcall(run)
if not ok then
  vim.fn.writefile({tostring(err)}, 'error.txt')
  vim.cmd('cquit 1')
end
vim.cmd('qa!')
)";

TEST(Editors, NeovimGoesToDefinitionsAndWorkspaceSymbols) {
  if (testingWindowsBuild()) GTEST_SKIP() << "the editors run the Linux build";
  if (!haveCommand("nvim")) GTEST_SKIP() << "nvim is not installed";
  std::string work = makeTempFolder();
  writeWorkspace(work);
  writeFile(work + "/t.lua", kNeovimNavigation);
  writeFile(work + "/init.lua", readmeBlock("in\n`init.lua`"));
  ShellResult run = runShell(work, pathWithZarvel(work) +
                                       "XDG_CONFIG_HOME=$PWD XDG_DATA_HOME=$PWD "
                                       "timeout 60 nvim --headless -i NONE -u init.lua "
                                       "-c 'luafile t.lua'");
  EXPECT_EQ(run.exitCode, 0) << readFile(work + "/error.txt") << run.err;
  EXPECT_EQ(readFile(work + "/definition.txt"), "lib/helper.prg:8:9\n");
  EXPECT_EQ(readFile(work + "/symbols.txt"),
            "lib/helper.prg:2:10 [Method] Put\nlib/helper.prg:5:8 [Method] Put\n");
  removeFolder(work);
}

// With the settings of the README loaded: opens m.prg under eglot, writes the diagnostics flymake
// shows, and formats the buffer.
constexpr char kEmacsScript[] = R"(
(find-file "m.prg")
(let ((eglot-sync-connect t)) (apply #'eglot (eglot--guess-contact)))
(let ((tries 0))
  (while (and (null (flymake-diagnostics)) (< tries 100))
    (accept-process-output nil 0.1)
    (flymake-start)
    (setq tries (1+ tries))))
(let ((lines (mapcar (lambda (d)
                       (format "%d %s\n" (line-number-at-pos (flymake-diagnostic-beg d))
                               (flymake-diagnostic-text d)))
                     (sort (flymake-diagnostics)
                           (lambda (a b) (< (flymake-diagnostic-beg a)
                                            (flymake-diagnostic-beg b)))))))
  (with-temp-file "diagnostics.txt" (apply #'insert lines)))
(eglot-format-buffer)
(write-region nil nil "formatted.prg")
(kill-emacs 0)
)";

TEST(Editors, EmacsEglotDiagnosesAndFormats) {
  if (testingWindowsBuild()) GTEST_SKIP() << "the editors run the Linux build";
  if (!haveCommand("emacs")) GTEST_SKIP() << "emacs is not installed";
  ShellResult eglot = runShell(".", "emacs --batch --eval \"(require 'eglot)\"");
  if (eglot.exitCode != 0) GTEST_SKIP() << "eglot is not installed (elpa-eglot)";
  std::string work = makeTempFolder();
  writeProject(work);
  writeFile(work + "/m.prg", kMessy);
  writeFile(work + "/t.el", kEmacsScript);
  std::string init = readmeBlock("in `init.el`:");
  ASSERT_NE(init.find("eglot-server-programs"), std::string::npos) << init;
  writeFile(work + "/init.el", init);
  ShellResult run =
      runShell(work, pathWithZarvel(work) + "timeout 60 emacs --batch -l init.el -l t.el");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(readFile(work + "/diagnostics.txt"),
            "2 zarvel: IF is not closed\n"
            "5 zarvel: ENDIF, ELSE or ELSEIF doesn't match DO WHILE in line 4\n");
  EXPECT_EQ(readFile(work + "/formatted.prg"), "FUNCTION f\nIF a\n  x\n  DO WHILE b\n  ENDIF\n");
  EXPECT_EQ(readFile(work + "/formatted.prg"), formattedInProject(work, "m.prg"));
  removeFolder(work);
}

// With the settings of the README loaded: opens m.prg under eglot and, at a finding's line, runs
// `eglot-code-actions` as a person would and picks the quick fix offered for it: the mismatch
// first, then, once flymake shows that it is gone, the structure left open. Writes the titles
// offered and the file fixed.
constexpr char kEmacsFixScript[] = R"(
(find-file "m.prg")
(let ((eglot-sync-connect t)) (apply #'eglot (eglot--guess-contact)))
(defun wait-for-findings (count)
  (let ((tries 0))
    (while (and (/= (length (flymake-diagnostics)) count) (< tries 100))
      (accept-process-output nil 0.1)
      (flymake-start)
      (setq tries (1+ tries))))
  (unless (= (length (flymake-diagnostics)) count) (error "not %d findings" count)))
(defvar titles nil)
(defun fix (line prefix)
  (goto-char (point-min))
  (forward-line (1- line))
  (cl-letf (((symbol-function 'completing-read)
             (lambda (_prompt items &rest _)
               (setq titles (append titles (mapcar #'car items)))
               (seq-find (lambda (title) (string-prefix-p prefix title)) (mapcar #'car items))))
            (last-nonmenu-event 13))
    (call-interactively #'eglot-code-actions))
  ;; Emacs in batch is never idle, when eglot would send the change.
  (eglot--signal-textDocument/didChange))
(wait-for-findings 2)
(fix 5 "Change")
(wait-for-findings 1)
(fix 2 "Insert")
(wait-for-findings 0)
(with-temp-file "titles.txt" (dolist (title titles) (insert title "\n")))
(write-region nil nil "fixed.prg")
(kill-emacs 0)
)";

TEST(Editors, EmacsEglotFixesTheFindings) {
  if (testingWindowsBuild()) GTEST_SKIP() << "the editors run the Linux build";
  if (!haveCommand("emacs")) GTEST_SKIP() << "emacs is not installed";
  ShellResult eglot = runShell(".", "emacs --batch --eval \"(require 'eglot)\"");
  if (eglot.exitCode != 0) GTEST_SKIP() << "eglot is not installed (elpa-eglot)";
  std::string work = makeTempFolder();
  writeProject(work);
  writeFile(work + "/m.prg", kMessy);
  writeFile(work + "/t.el", kEmacsFixScript);
  std::string init = readmeBlock("in `init.el`:");
  ASSERT_NE(init.find("eglot-server-programs"), std::string::npos) << init;
  ASSERT_NE(readFile(std::string(ZARVEL_SOURCE_DIR) + "/README.md").find("eglot-code-actions`"),
            std::string::npos);
  writeFile(work + "/init.el", init);
  ShellResult run =
      runShell(work, pathWithZarvel(work) + "timeout 60 emacs --batch -l init.el -l t.el");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(readFile(work + "/titles.txt"),
            "Change ENDIF to ENDDO\nRe-indent the document\nRe-indent the document (fix all)\n"
            "Insert ENDIF after line 5\nRe-indent the document (fix all)\n");
  EXPECT_EQ(readFile(work + "/fixed.prg"), "FUNCTION f\nIF a\nx\n  DO WHILE b\nENDDO\nENDIF\n");
  removeFolder(work);
}

// With the settings of the README loaded: opens main.prg under eglot and, once the server has
// indexed the workspace, finds the definitions of the name at point as M-. does, writing the file
// and line it lands on.
constexpr char kEmacsNavigation[] = R"(
(find-file "main.prg")
(let ((eglot-sync-connect t)) (apply #'eglot (eglot--guess-contact)))
(goto-char (point-min))
(forward-line 2)
(search-forward "Help")
(let ((tries 0))
  (while (and (null (ignore-errors
                      (xref-backend-definitions 'eglot (xref-backend-identifier-at-point 'eglot))))
              (< tries 100))
    (accept-process-output nil 0.1)
    (setq tries (1+ tries))))
(let ((top default-directory))
  (call-interactively #'xref-find-definitions)
  (let ((place (format "%s:%d:%d\n" (file-relative-name (buffer-file-name) top)
                       (line-number-at-pos) (current-column))))
    (with-temp-file (expand-file-name "definition.txt" top) (insert place))))
(kill-emacs 0)
)";

TEST(Editors, EmacsEglotFindsDefinitions) {
  if (testingWindowsBuild()) GTEST_SKIP() << "the editors run the Linux build";
  if (!haveCommand("emacs")) GTEST_SKIP() << "emacs is not installed";
  ShellResult eglot = runShell(".", "emacs --batch --eval \"(require 'eglot)\"");
  if (eglot.exitCode != 0) GTEST_SKIP() << "eglot is not installed (elpa-eglot)";
  std::string work = makeTempFolder();
  writeWorkspace(work);
  writeFile(work + "/t.el", kEmacsNavigation);
  writeFile(work + "/init.el", readmeBlock("in `init.el`:"));
  ShellResult run =
      runShell(work, pathWithZarvel(work) + "timeout 60 emacs --batch -l init.el -l t.el");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(readFile(work + "/definition.txt"), "lib/helper.prg:8:9\n");
  removeFolder(work);
}

// Starts Emacs on m.prg in a terminal of tmux and, once eglot is connected, types as a person
// would: to the end of the file, each line's text and Enter; then saves and leaves. The screen is
// shown when Emacs does not get there.
constexpr char kTypeInEmacs[] = R"(unset TMUX; export HOME="$PWD"
t() { tmux -S "$PWD/tmux.socket" -f /dev/null "$@"; }
waitFor() {
  for i in $(seq 300); do [ -e "$1" ] && return 0; sleep 0.1; done
  t capture-pane -p; t kill-server; return 1
}
t new-session -d -x 80 -y 24 'emacs -nw -q --no-splash -l init.el -l connected.el m.prg; touch ended'
waitFor connected || exit 1
t send-keys M-\> x Enter ENDIF Enter RETURN Enter C-x C-s C-x C-c
waitFor ended
)";

// Emacs in a terminal, where Enter is read as a carriage return: eglot asks the server to
// format on typing only for a character the server announced, so the line just finished is
// placed only when the carriage return is one.
TEST(Editors, EmacsEglotInATerminalPlacesEachLineFinishedWithEnter) {
  if (testingWindowsBuild()) GTEST_SKIP() << "the editors run the Linux build";
  if (!haveCommand("emacs") || !haveCommand("tmux")) GTEST_SKIP() << "emacs or tmux is missing";
  ShellResult eglot = runShell(".", "emacs --batch --eval \"(require 'eglot)\"");
  if (eglot.exitCode != 0) GTEST_SKIP() << "eglot is not installed (elpa-eglot)";
  std::string work = makeTempFolder();
  writeProject(work);
  writeFile(work + "/m.prg", "FUNCTION f\nIF a\n");
  writeFile(work + "/init.el", readmeBlock("in `init.el`:"));
  writeFile(work + "/connected.el",
            "(add-hook 'eglot-connect-hook (lambda (_) (write-region \"\" nil \"connected\")))\n");
  ShellResult run = runShell(work, "export " + pathWithZarvel(work) + "\n" + kTypeInEmacs);
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  EXPECT_EQ(readFile(work + "/m.prg"), "FUNCTION f\nIF a\n  x\nENDIF\nRETURN\n");
  EXPECT_EQ(readFile(work + "/m.prg"), formattedInProject(work, "m.prg"));
  removeFolder(work);
}

}  // namespace
}  // namespace zarvel::test
