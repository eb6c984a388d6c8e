// The upgrade to one ranking record per account and week, on a database of this test's own in the
// test server's cluster, holding what older servers let in: a record carrying another account's
// key, and an account's two records of one week. Nothing may be lost. Skipped without a test
// server (MOFU_TEST_SERVER_DIR).
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const { rankKey } = require('../rules');

const dir = process.env.MOFU_TEST_SERVER_DIR;
const ready = dir && fs.existsSync(path.join(dir, 'env'));
const sql = (name) => fs.readFileSync(path.join(__dirname, '..', 'sql', name), 'utf8');

test('forged keys go back to their owners and a second record of a week moves aside', { skip: !ready && 'no test server' }, async () => {
  const ports = Object.fromEntries(fs.readFileSync(path.join(dir, 'ports'), 'utf8').trim().split('\n').map((l) => l.split('=')));
  const pgp = require('pg-promise')();
  const conn = (database) => pgp({ host: '127.0.0.1', port: Number(ports.pg_port), user: 'mofu', database,
    password: fs.readFileSync(path.join(dir, 'db.key'), 'utf8').trim() });
  const admin = conn('postgres');
  const name = 'mofu_upgrade_test';
  await admin.none('DROP DATABASE IF EXISTS $1:name', [name]);
  await admin.none('CREATE DATABASE $1:name', [name]);
  const db = conn(name);
  try {
    // The two tables as the service makes them (the columns the upgrades touch).
    await db.none(`CREATE TABLE "_User" ("objectId" varchar(50) PRIMARY KEY, "username" text, "updatedAt" timestamptz,
                     "createdAt" timestamptz)`);
    await db.none(`CREATE TABLE "rank00" ("objectId" varchar(50) PRIMARY KEY, "createdAt" timestamptz, "updatedAt" timestamptz,
                     "_rperm" text[], "_wperm" text[], "f01id" text, "f02week" text, "f03name" text,
                     "f11col" double precision, "f12ver" double precision, "owner" text)`);
    await db.none(sql('001-ranking-indexes.sql'));
    await db.none(`INSERT INTO "_User" VALUES ('alice', 'device-a', now(), now()), ('bob', 'device-b', now(), now())`);
    const week = '2027/01/04';
    const rows = [
      ['forged', 'bob', rankKey('device-a'), week, 100000000, 0, 1],
      ['first', 'alice', rankKey('device-a'), week, 30, 5, 2],
      ['better', 'alice', rankKey('device-a'), week, 50, 5, 3],
      ['other-week', 'alice', rankKey('device-a'), '2026/12/28', 10, 0, 4],
    ];
    for (const [id, owner, key, w, col, ver, t] of rows) {
      await db.none(`INSERT INTO "rank00" VALUES ($1, now() + $7 * interval '1 second', now(), '{*}', $2, $3, $4, 'x', $5, $6, $8)`,
        [id, [owner], key, w, col, ver, t, owner]);
    }
    await db.none(sql('002-one-record-per-account-and-week.sql'));

    const key = async (id) => (await db.one('SELECT "f01id" FROM "rank00" WHERE "objectId" = $1', [id])).f01id;
    assert.equal(await key('forged'), rankKey('device-b'));
    assert.equal(await key('better'), rankKey('device-a'));
    assert.equal(await key('other-week'), rankKey('device-a'));
    const kept = await db.map('SELECT "objectId" FROM "rank00" ORDER BY 1', [], (r) => r.objectId);
    assert.deepEqual(kept, ['better', 'forged', 'other-week']);
    const aside = await db.one('SELECT * FROM mofu_rank00_set_aside');
    assert.equal(aside.objectId, 'first');
    assert.equal(aside.f11col, 30);
    assert.equal(aside.owner, 'alice');
    // The blocks follow the moved record: alice's week counts two records, bob's and hers.
    assert.equal(Number((await db.one('SELECT mofu_rank_count_above($1, $2, $3) AS n', [week, 'f11col', -1])).n), 2);
    // And the database refuses a second record of an account's week from now on.
    await assert.rejects(db.none(`INSERT INTO "rank00" ("objectId", "f01id", "f02week") VALUES ('again', $1, $2)`,
      [rankKey('device-a'), week]), /duplicate key/);
  } finally {
    await db.$pool.end();
    await admin.none('DROP DATABASE IF EXISTS $1:name', [name]).catch(() => {});
    pgp.end();
  }
});
