// The VS Code extension: a client of `zarvel --lsp` for xBase documents. It starts the server
// with the user's settings as initialization options, sends them again when they change, and
// starts the server anew when its path changes.
'use strict';

const vscode = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');
const { DOCUMENT_SELECTOR, userValue, serverSettings, serverCommand } = require('./settings');

let client;

// The settings the user gave, as the server's.
function currentSettings() {
  const config = vscode.workspace.getConfiguration('zarvel');
  return serverSettings((name) => userValue(config.inspect(name)));
}

// Starts the server named by zarvel.path in the first workspace folder, where relative include
// folders are read from.
async function startClient() {
  const config = vscode.workspace.getConfiguration('zarvel');
  const folders = vscode.workspace.workspaceFolders;
  const server = serverCommand(config.get('path'));
  if (folders && folders.length > 0) server.options = { cwd: folders[0].uri.fsPath };
  // The id 'zarvel' makes the client read its trace level from zarvel.trace.server.
  client = new LanguageClient('zarvel', 'ZARVEL', server, {
    documentSelector: DOCUMENT_SELECTOR,
    initializationOptions: currentSettings(),
  });
  await client.start();
}

async function stopClient() {
  const running = client;
  client = undefined;
  if (running) await running.stop();
}

async function onConfigurationChange(event) {
  if (event.affectsConfiguration('zarvel.path')) {
    await stopClient();
    await startClient();
  } else if (event.affectsConfiguration('zarvel') && client) {
    await client.sendNotification('workspace/didChangeConfiguration', {
      settings: { zarvel: currentSettings() },
    });
  }
}

async function activate(context) {
  context.subscriptions.push(vscode.workspace.onDidChangeConfiguration(onConfigurationChange));
  await startClient();
}

function deactivate() {
  return stopClient();
}

module.exports = { activate, deactivate };
