// The parse-server the server runs is the one server/INTERNALS.md was checked against, and what
// that file lists is still there.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');

const listed = fs.readFileSync(path.join(__dirname, '..', 'INTERNALS.md'), 'utf8');
let installed = null;
try {
  installed = require('parse-server/package.json').version;
} catch {
  // npm packages not installed (no server here): nothing to check
}

test('the installed parse-server is the checked one', { skip: !installed && 'npm packages not installed' }, () => {
  const { checkedVersion } = require('../internals');
  assert.equal(checkedVersion(listed), installed);
  const lock = JSON.parse(fs.readFileSync(path.join(__dirname, '..', 'package-lock.json'), 'utf8'));
  assert.equal(lock.packages['node_modules/parse-server'].version, installed);
});

test('the listed internals are there', { skip: !installed && 'npm packages not installed' }, async () => {
  const { PostgresStorageAdapter } = require('parse-server/lib/Adapters/Storage/Postgres/PostgresStorageAdapter');
  assert.equal(typeof PostgresStorageAdapter.prototype.count, 'function');
  assert.equal(typeof require('parse-server/lib/Config').get, 'function');
  const { hash } = require('parse-server/lib/password');
  assert.match(await hash('x'), /^\$2[aby]\$/);
  const adapter = new PostgresStorageAdapter({ uri: 'postgres://nobody@127.0.0.1:1/none', databaseOptions: {} });
  assert.equal(typeof adapter._client.one, 'function');
  assert.equal(typeof adapter._client.$config.pgp.helpers.insert, 'function');
  adapter._client.$pool.end();
});
