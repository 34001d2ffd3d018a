// The extension's manifest and its settings' mapping to the server's: every setting the server
// takes from the editor is offered, with the values --help lists for its option; only what the
// user gave is sent, under the option's name.
'use strict';

const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { minimatch } = require('minimatch');
const manifest = require('../package.json');
const {
  SERVER_SETTINGS,
  DOCUMENT_SELECTOR,
  userValue,
  serverSettings,
  serverCommand,
} = require('../settings');

const top = path.join(__dirname, '..', '..', '..');
const binary = process.env.ZARVEL_TEST_BINARY;
const properties = manifest.contributes.configuration.properties;

test('the manifest names the extension, its version and its entry point', () => {
  const cmake = fs.readFileSync(path.join(top, 'CMakeLists.txt'), 'utf8');
  const version = /project\(\s*zarvel\s+VERSION\s+([0-9.]+)/i.exec(cmake)[1];
  assert.strictEqual(manifest.version, `${version}.0`);
  assert.strictEqual(manifest.name, 'zarvel');
  assert.ok(fs.existsSync(path.join(__dirname, '..', manifest.main)));
  assert.strictEqual(
    fs.readFileSync(path.join(__dirname, '..', 'LICENSE'), 'utf8'),
    fs.readFileSync(path.join(top, 'LICENSE'), 'utf8'),
  );
  assert.deepStrictEqual(Object.keys(manifest.dependencies), ['vscode-languageclient']);
});

test('the extension serves .prg, .hb and .ch files in any case under either language id', () => {
  const [language] = manifest.contributes.languages;
  assert.strictEqual(language.id, 'zarvel-xbase');
  assert.deepStrictEqual(DOCUMENT_SELECTOR.slice(0, 2), [{ language: 'harbour' }, { language: 'zarvel-xbase' }]);
  for (const id of ['harbour', 'zarvel-xbase']) {
    assert.ok(manifest.activationEvents.includes(`onLanguage:${id}`), id);
  }
  // The selector's pattern read as a glob, as the client's own glob library reads it.
  const pattern = DOCUMENT_SELECTOR[2].pattern;
  const cases = [
    ['src/main.prg', true],
    ['MAIN.PRG', true],
    ['a/b/Lib.Hb', true],
    ['inc/defs.CH', true],
    ['x.cH', true],
    ['make.hbp', false],
    ['main.prg.bak', false],
    ['notes.txt', false],
    ['prg', false],
  ];
  for (const [name, served] of cases) {
    assert.strictEqual(minimatch(name, pattern), served, name);
  }
});

// The values --help lists after each "--name=" (as "--case-labels=aligned|indented").
function helpValues() {
  const help = execFileSync(binary, ['--help'], { encoding: 'utf8' });
  const values = {};
  for (const found of help.matchAll(/--([a-z-]+)=([a-z0-9]+(?:\|[a-z0-9]+)+)/g)) {
    values[found[1]] = found[2].split('|');
  }
  return values;
}

test('each setting of a choice offers the values of its option', { skip: !binary && 'ZARVEL_TEST_BINARY is not set' }, () => {
  const values = helpValues();
  let choices = 0;
  for (const setting of SERVER_SETTINGS) {
    const property = properties[`zarvel.${setting.name}`];
    assert.ok(property, setting.name);
    assert.ok(property.description.includes(`--${setting.server}`), setting.name);
    if (!property.enum) continue;
    ++choices;
    assert.deepStrictEqual([...property.enum].sort(), [...values[setting.server]].sort(), setting.name);
    assert.strictEqual(property.enumDescriptions.length, property.enum.length, setting.name);
  }
  // The dialect, the style and the six house-style settings.
  assert.strictEqual(choices, 8);
});

test('the settings are those of the server, the path and the trace, none with a default to send', () => {
  const names = Object.keys(properties).sort();
  const expected = SERVER_SETTINGS.map((setting) => `zarvel.${setting.name}`)
    .concat(['zarvel.path', 'zarvel.trace.server'])
    .sort();
  assert.deepStrictEqual(names, expected);
  for (const setting of SERVER_SETTINGS) {
    assert.ok(!('default' in properties[`zarvel.${setting.name}`]), setting.name);
  }
  assert.strictEqual(properties['zarvel.path'].default, '');
  assert.deepStrictEqual(properties['zarvel.trace.server'].enum, ['off', 'messages', 'verbose']);
});

test('only the settings the user gave are sent, under the names of the options', () => {
  const cases = [
    [{}, {}],
    [{ caseLabels: 'indented', indent: 0 }, { 'case-labels': 'indented', indent: 0 }],
    [
      { blockCommands: ['MENU:ENDMENU', 'BEGIN PAGE:END PAGE'], verbatimCommands: ['TEMPLATE'] },
      { 'block-commands': 'MENU:ENDMENU,BEGIN PAGE:END PAGE', 'verbatim-commands': 'TEMPLATE' },
    ],
    [{ includeFolders: ['inc', 'lib/inc'], blockCommands: [] }, { 'include-dir': ['inc', 'lib/inc'] }],
    [
      { dialect: 'classic', style: 'infer', tabWidth: 4, routineBody: 'flush', routineReturn: 'flush' },
      { dialect: 'classic', style: 'infer', 'tab-width': 4, 'routine-body': 'flush', 'routine-return': 'flush' },
    ],
    [
      { directives: 'code', blankLines: 'keep', indentStyle: 'tab', path: '/opt/zarvel', other: 1 },
      { directives: 'code', 'blank-lines': 'keep', 'indent-style': 'tab' },
    ],
  ];
  for (const [given, sent] of cases) {
    assert.deepStrictEqual(serverSettings((name) => given[name]), sent, JSON.stringify(given));
  }
});

test('the value given is that of the most specific scope; a default alone is no value', () => {
  const cases = [
    [undefined, undefined],
    [{ key: 'zarvel.indent', defaultValue: 3 }, undefined],
    [{ defaultValue: 3, globalValue: 2 }, 2],
    [{ globalValue: 2, workspaceValue: 4 }, 4],
    [{ globalValue: 2, workspaceValue: 4, workspaceFolderValue: 1 }, 1],
    [{ workspaceFolderValue: 1, globalLanguageValue: 5 }, 5],
    [{ workspaceLanguageValue: 6, workspaceFolderLanguageValue: 7 }, 7],
    [{ globalValue: 0 }, 0],
  ];
  for (const [seen, value] of cases) {
    assert.strictEqual(userValue(seen), value, JSON.stringify(seen));
  }
});

test('the server is zarvel --lsp from the PATH unless zarvel.path names it', () => {
  const cases = [
    [undefined, 'zarvel'],
    ['', 'zarvel'],
    ['  ', 'zarvel'],
    ['/opt/zarvel/bin/zarvel', '/opt/zarvel/bin/zarvel'],
    [' C:\\Tools\\zarvel.exe ', 'C:\\Tools\\zarvel.exe'],
  ];
  for (const [setting, command] of cases) {
    assert.deepStrictEqual(serverCommand(setting), { command, args: ['--lsp'] }, String(setting));
  }
});
