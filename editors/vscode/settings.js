// What the extension tells the zarvel server: the documents it serves, the command that starts
// it, and the settings the user gave, named as the server's long options. A setting the user
// left unset is not sent, so that the project's .editorconfig decides it; one that is sent wins
// over .editorconfig, as the option would.
'use strict';

// The extension's settings that go to the server: its own name, the server's, and how the
// value becomes the server's.
const SERVER_SETTINGS = [
  { name: 'dialect', server: 'dialect', value: asIs },
  { name: 'indent', server: 'indent', value: asIs },
  { name: 'tabWidth', server: 'tab-width', value: asIs },
  { name: 'style', server: 'style', value: asIs },
  { name: 'caseLabels', server: 'case-labels', value: asIs },
  { name: 'routineBody', server: 'routine-body', value: asIs },
  { name: 'routineReturn', server: 'routine-return', value: asIs },
  { name: 'directives', server: 'directives', value: asIs },
  { name: 'blankLines', server: 'blank-lines', value: asIs },
  { name: 'indentStyle', server: 'indent-style', value: asIs },
  { name: 'verbatimCommands', server: 'verbatim-commands', value: joined },
  { name: 'blockCommands', server: 'block-commands', value: joined },
  { name: 'includeFolders', server: 'include-dir', value: asIs },
];

// The documents the server is asked about: those of the community's language id, those of the
// extension's own, and any file whose name ends in .prg, .hb or .ch in any case.
const DOCUMENT_SELECTOR = [
  { language: 'harbour' },
  { language: 'zarvel-xbase' },
  { pattern: '**/*.{[pP][rR][gG],[hH][bB],[cC][hH]}' },
];

function asIs(value) {
  return value;
}

// A list of words as one option's comma-separated value.
function joined(words) {
  return words.join(',');
}

// True when the user gave the value: a list must hold something.
function isGiven(value) {
  return value !== undefined && value !== null && !(Array.isArray(value) && value.length === 0);
}

// The value the user gave for a setting, from what VS Code's inspect() tells of it (the most
// specific scope first); undefined when only the default is in force.
function userValue(seen) {
  if (!seen) return undefined;
  for (const scope of [
    'workspaceFolderLanguageValue',
    'workspaceLanguageValue',
    'globalLanguageValue',
    'workspaceFolderValue',
    'workspaceValue',
    'globalValue',
  ]) {
    if (seen[scope] !== undefined) return seen[scope];
  }
  return undefined;
}

// The server's settings object from `given(name)`, the value the user gave for the extension's
// setting `name` (undefined when unset).
function serverSettings(given) {
  const settings = {};
  for (const setting of SERVER_SETTINGS) {
    const value = given(setting.name);
    if (isGiven(value)) settings[setting.server] = setting.value(value);
  }
  return settings;
}

// The program to start for the setting zarvel.path: zarvel from the PATH when it is empty.
function serverCommand(path) {
  const trimmed = typeof path === 'string' ? path.trim() : '';
  return { command: trimmed === '' ? 'zarvel' : trimmed, args: ['--lsp'] };
}

module.exports = { SERVER_SETTINGS, DOCUMENT_SELECTOR, userValue, serverSettings, serverCommand };
