// Starts pincomp-lsp for the texts of the language "pincomp"; the grammar
// in syntaxes/ colours them.
const { workspace } = require('vscode');
const { LanguageClient } = require('vscode-languageclient/node');

let client;

exports.activate = function () {
  const command = workspace.getConfiguration('pincomp').get('server') || 'pincomp-lsp';
  client = new LanguageClient('pincomp', 'pincomp-lsp', { command },
                              { documentSelector: [{ language: 'pincomp' }] });
  return client.start();
};

exports.deactivate = function () {
  return client ? client.stop() : undefined;
};
