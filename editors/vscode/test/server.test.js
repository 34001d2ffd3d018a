// The built zarvel server driven as the extension drives it, through the protocol libraries
// the VS Code client is built on: started with the extension's initialization options for the
// settings a user gave, in a workspace with an .editorconfig, and asked what VS Code asks.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawn } = require('node:child_process');
const { pathToFileURL } = require('node:url');
const rpc = require('vscode-jsonrpc/node');
const protocol = require('vscode-languageserver-protocol');
const { serverSettings, serverCommand } = require('../settings');

const binary = process.env.ZARVEL_TEST_BINARY;

// A workspace: an .editorconfig that sets the width and the routine body, and a header in the
// second include folder that makes `IF c THEN s` one statement.
function makeWorkspace() {
  const top = fs.mkdtempSync(path.join(os.tmpdir(), 'zarvel-vscode-'));
  fs.writeFileSync(
    path.join(top, '.editorconfig'),
    'root = true\n\n[*]\nindent_size = 4\nzarvel_routine_body = flush\n',
  );
  fs.mkdirSync(path.join(top, 'lib', 'inc'), { recursive: true });
  fs.writeFileSync(path.join(top, 'lib', 'inc', 'gui.ch'), '#command IF <c> THEN <s> => IF <c> ; <s> ; END\n');
  return top;
}

// The server started as the extension starts it, with the settings a user gave.
function startServer(top, given) {
  const { command, args } = serverCommand(binary);
  assert.deepStrictEqual(args, ['--lsp']);
  const child = spawn(command, args, { cwd: top, stdio: ['pipe', 'pipe', 'inherit'] });
  const connection = rpc.createMessageConnection(
    new rpc.StreamMessageReader(child.stdout),
    new rpc.StreamMessageWriter(child.stdin),
  );
  const diagnostics = [];
  const logs = [];
  connection.onNotification(protocol.PublishDiagnosticsNotification.type, (params) => diagnostics.push(params));
  connection.onNotification(protocol.LogMessageNotification.type, (params) => logs.push(params.message));
  connection.listen();
  return { child, connection, diagnostics, logs, options: serverSettings((name) => given[name]) };
}

// Waits until `count` diagnostics notifications have come.
async function diagnosticsCount(server, count) {
  for (let i = 0; i < 200 && server.diagnostics.length < count; ++i) {
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
  assert.strictEqual(server.diagnostics.length, count);
}

const program = [
  '#include <gui.ch>',
  'PROCEDURE Main()',
  'DO CASE',
  'CASE a',
  'IF b THEN c()',
  'x()',
  'ENDCASE',
  'MENU m',
  'y()',
  'ENDMENU',
  'RETURN',
  '',
  'FUNCTION Two()',
  'DO WHILE .T.',
  'ENDIF',
  'RETURN 1',
  '',
].join('\n');

function edit(line, character, length, newText) {
  return {
    range: { start: { line, character: 0 }, end: { line, character: character + length } },
    newText,
  };
}

test('the server answers the extension with the user settings over the .editorconfig', { skip: !binary && 'ZARVEL_TEST_BINARY is not set' }, async (t) => {
  const top = makeWorkspace();
  fs.writeFileSync(path.join(top, 'lib', 'util.prg'), 'FUNCTION Util()\nRETURN Two()\n');
  const server = startServer(top, {
    indent: 2,
    caseLabels: 'indented',
    blockCommands: ['MENU:ENDMENU'],
    includeFolders: ['none', path.join('lib', 'inc')],
    verbatimCommands: [],
  });
  assert.deepStrictEqual(server.options, {
    indent: 2,
    'case-labels': 'indented',
    'block-commands': 'MENU:ENDMENU',
    'include-dir': ['none', 'lib/inc'],
  });
  const { connection } = server;
  t.after(() => {
    server.child.kill();
    fs.rmSync(top, { recursive: true, force: true });
  });
  const init = await connection.sendRequest(protocol.InitializeRequest.type, {
    processId: process.pid,
    rootUri: pathToFileURL(top).href,
    capabilities: {},
    initializationOptions: server.options,
  });
  assert.strictEqual(init.serverInfo.name, 'zarvel');
  await connection.sendNotification(protocol.InitializedNotification.type, {});
  const uri = pathToFileURL(path.join(top, 'MAIN.PRG')).href;
  const textDocument = { uri };
  await connection.sendNotification(protocol.DidOpenTextDocumentNotification.type, {
    textDocument: { uri, languageId: 'harbour', version: 1, text: program },
  });
  await diagnosticsCount(server, 1);
  assert.deepStrictEqual(server.diagnostics[0], {
    uri,
    version: 1,
    diagnostics: [
      {
        range: { start: { line: 14, character: 0 }, end: { line: 14, character: 5 } },
        severity: 1,
        source: 'zarvel',
        message: "ENDIF, ELSE or ELSEIF doesn't match DO WHILE in line 14",
        relatedInformation: [
          {
            location: { uri, range: { start: { line: 13, character: 0 }, end: { line: 13, character: 2 } } },
            message: 'DO WHILE opened here',
          },
        ],
      },
    ],
  });

  // Width 2 (given) over 4 (.editorconfig), labels indented (given), bodies flush (from the
  // .editorconfig, as nothing was given), MENU a structure, IF ... THEN one statement.
  const formatted = await connection.sendRequest(protocol.DocumentFormattingRequest.type, {
    textDocument,
    options: { tabSize: 8, insertSpaces: true },
  });
  assert.deepStrictEqual(formatted, [
    edit(3, 0, 0, '  '),
    edit(4, 0, 0, '    '),
    edit(5, 0, 0, '    '),
    edit(8, 0, 0, '  '),
  ]);
  const ranged = await connection.sendRequest(protocol.DocumentRangeFormattingRequest.type, {
    textDocument,
    range: { start: { line: 4, character: 0 }, end: { line: 5, character: 0 } },
    options: { tabSize: 8, insertSpaces: true },
  });
  assert.deepStrictEqual(ranged, [edit(4, 0, 0, '    ')]);

  const folds = await connection.sendRequest(protocol.FoldingRangeRequest.type, { textDocument });
  assert.deepStrictEqual(folds, [
    { startLine: 1, endLine: 10 },
    { startLine: 2, endLine: 5 },
    { startLine: 7, endLine: 8 },
    { startLine: 12, endLine: 15 },
  ]);
  const symbols = await connection.sendRequest(protocol.DocumentSymbolRequest.type, { textDocument });
  const routine = (name, first, last, width, at) => ({
    name,
    kind: protocol.SymbolKind.Function,
    range: { start: { line: first, character: 0 }, end: { line: last, character: width } },
    selectionRange: { start: { line: first, character: at }, end: { line: first, character: at + name.length } },
  });
  assert.deepStrictEqual(symbols, [routine('Main', 1, 10, 6, 10), routine('Two', 12, 15, 8, 9)]);

  // The light bulb on the mismatch offers its fix; saving with "source.fixAll" in
  // editor.codeActionsOnSave asks for the fix of all, which is the formatting.
  const mismatch = server.diagnostics[0].diagnostics[0];
  const fixes = await connection.sendRequest(protocol.CodeActionRequest.type, {
    textDocument,
    range: mismatch.range,
    context: { diagnostics: [mismatch], only: [protocol.CodeActionKind.QuickFix] },
  });
  assert.deepStrictEqual(fixes, [
    {
      title: 'Change ENDIF to ENDDO',
      kind: 'quickfix',
      diagnostics: [mismatch],
      edit: { changes: { [uri]: [{ range: mismatch.range, newText: 'ENDDO' }] } },
    },
  ]);
  const onSave = await connection.sendRequest(protocol.CodeActionRequest.type, {
    textDocument,
    range: { start: { line: 0, character: 0 }, end: { line: 0, character: 0 } },
    context: { diagnostics: [], only: [protocol.CodeActionKind.SourceFixAll], triggerKind: 2 },
  });
  assert.deepStrictEqual(onSave, [
    {
      title: 'Re-indent the document (fix all)',
      kind: 'source.fixAll.zarvel',
      edit: { changes: { [uri]: formatted } },
    },
  ]);

  // The workspace: a routine of a file no editor opened, once the server has indexed it, and
  // the definition of a routine of the open document called from another.
  const util = pathToFileURL(path.join(top, 'lib', 'util.prg')).href;
  const at = (uri, line, character, length) => ({
    uri,
    range: { start: { line, character }, end: { line, character: character + length } },
  });
  let found = [];
  for (let i = 0; i < 200 && found.length === 0; ++i) {
    found = await connection.sendRequest(protocol.WorkspaceSymbolRequest.type, { query: 'utl' });
    if (found.length === 0) await new Promise((resolve) => setTimeout(resolve, 10));
  }
  assert.deepStrictEqual(found, [{ name: 'Util', kind: protocol.SymbolKind.Function, location: at(util, 0, 9, 4) }]);
  await connection.sendNotification(protocol.DidOpenTextDocumentNotification.type, {
    textDocument: { uri: util, languageId: 'harbour', version: 1, text: fs.readFileSync(path.join(top, 'lib', 'util.prg'), 'utf8') },
  });
  const definition = await connection.sendRequest(protocol.DefinitionRequest.type, {
    textDocument: { uri: util },
    position: { line: 1, character: 8 },
  });
  assert.deepStrictEqual(definition, [at(uri, 12, 9, 3)]);

  // A change in VS Code sends the settings again, whole: the width unset falls back to the
  // .editorconfig's 4, the include folders unset make IF ... THEN open a structure.
  await connection.sendNotification(protocol.DidChangeConfigurationNotification.type, {
    settings: { zarvel: serverSettings((name) => ({ caseLabels: 'aligned' })[name]) },
  });
  const again = await connection.sendRequest(protocol.DocumentRangeFormattingRequest.type, {
    textDocument,
    range: { start: { line: 5, character: 0 }, end: { line: 6, character: 0 } },
    options: { tabSize: 8, insertSpaces: true },
  });
  assert.deepStrictEqual(again, [edit(5, 0, 0, '        ')]);
  assert.deepStrictEqual(server.logs, []);

  await connection.sendRequest(protocol.ShutdownRequest.type);
  const exited = new Promise((resolve) => server.child.on('exit', resolve));
  await connection.sendNotification(protocol.ExitNotification.type);
  assert.strictEqual(await exited, 0);
  connection.dispose();
});
