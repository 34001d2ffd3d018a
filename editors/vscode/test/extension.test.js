// The extension's life in VS Code, played by stand-ins for the editor's API and the language
// client: it starts `zarvel --lsp` with the settings the user gave, sends them again when they
// change, and starts the server anew when zarvel.path changes.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const Module = require('node:module');

const calls = [];
const listeners = [];
let userSettings = {};

const vscode = {
  workspace: {
    workspaceFolders: [{ uri: { fsPath: '/work/top' } }],
    getConfiguration: () => ({
      get: (name) => userSettings[name],
      inspect: (name) => ({ defaultValue: name === 'path' ? '' : undefined, globalValue: userSettings[name] }),
    }),
    onDidChangeConfiguration: (listener) => {
      listeners.push(listener);
      return { dispose() {} };
    },
  },
};

class LanguageClient {
  constructor(id, name, server, options) {
    this.command = server.command;
    calls.push(['new', id, server, options.documentSelector.length, options.initializationOptions]);
  }
  async start() {
    calls.push(['start', this.command]);
  }
  async stop() {
    calls.push(['stop', this.command]);
  }
  async sendNotification(method, params) {
    calls.push(['notify', method, params]);
  }
}

const load = Module._load;
Module._load = function (request, ...rest) {
  if (request === 'vscode') return vscode;
  if (request === 'vscode-languageclient/node') return { LanguageClient };
  return load.call(this, request, ...rest);
};
const extension = require('../extension');

// A change of the settings, as VS Code reports it, for the settings named.
async function change(names) {
  const event = {
    affectsConfiguration: (section) =>
      names.some((name) => section === 'zarvel' || section === `zarvel.${name}`),
  };
  for (const listener of listeners) await listener(event);
}

test('the extension starts the server, sends changed settings, and restarts it for a new path', async () => {
  userSettings = { caseLabels: 'indented' };
  const context = { subscriptions: [] };
  await extension.activate(context);
  assert.strictEqual(context.subscriptions.length, 1);
  const server = (command) => ({ command, args: ['--lsp'], options: { cwd: '/work/top' } });
  assert.deepStrictEqual(calls.splice(0), [
    ['new', 'zarvel', server('zarvel'), 3, { 'case-labels': 'indented' }],
    ['start', 'zarvel'],
  ]);

  userSettings = { caseLabels: 'indented', indent: 2 };
  await change(['indent']);
  assert.deepStrictEqual(calls.splice(0), [
    ['notify', 'workspace/didChangeConfiguration', { settings: { zarvel: { indent: 2, 'case-labels': 'indented' } } }],
  ]);

  userSettings = { indent: 2, path: '/opt/zarvel/bin/zarvel' };
  await change(['path']);
  assert.deepStrictEqual(calls.splice(0), [
    ['stop', 'zarvel'],
    ['new', 'zarvel', server('/opt/zarvel/bin/zarvel'), 3, { indent: 2 }],
    ['start', '/opt/zarvel/bin/zarvel'],
  ]);

  await extension.deactivate();
  assert.deepStrictEqual(calls.splice(0), [['stop', '/opt/zarvel/bin/zarvel']]);
  await change(['indent']);
  assert.deepStrictEqual(calls, []);
});
