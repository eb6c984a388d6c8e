// The blocks of score counts (server/sql) against plain counts, on the test server's database:
// the rank count and the score at a place of the ranking must be exactly what walking the records
// gives, after inserts, updates and deletes. Skipped without a test server (MOFU_TEST_SERVER_DIR).
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('fs');
const path = require('path');
const crypto = require('crypto');

const dir = process.env.MOFU_TEST_SERVER_DIR;
const ready = dir && fs.existsSync(path.join(dir, 'env'));

test('rank counts and places from the blocks equal the plain ones', { skip: !ready && 'no test server' }, async () => {
  const ports = Object.fromEntries(fs.readFileSync(path.join(dir, 'ports'), 'utf8').trim().split('\n').map((l) => l.split('=')));
  const pgp = require('pg-promise')();
  const db = pgp({ host: '127.0.0.1', port: Number(ports.pg_port), user: 'mofu', database: 'mofu',
    password: fs.readFileSync(path.join(dir, 'db.key'), 'utf8').trim() });
  const week = '2000/01/03'; // a week of this test's own
  const plainAbove = async (f, x) => Number((await db.one(
    `SELECT count(*) AS n FROM "rank00" WHERE "f02week" = $1 AND $2:name > $3`, [week, f, x])).n);
  const plainPlace = (f, k) => db.oneOrNone(
    `SELECT $2:name AS score FROM "rank00" WHERE "f02week" = $1 ORDER BY $2:name DESC, "createdAt" OFFSET $3 LIMIT 1`,
    [week, f, k]);
  try {
    await db.none('DELETE FROM "rank00" WHERE "f02week" = $1', [week]);
    // Scores bunched around the low blocks, a few at the block edges and the top.
    const scores = [0, 0, 1, 2, 3, 3, 3, 7, 8, 15, 16, 17, 31, 32, 33, 64, 1000, 65535, 65536, 100000000];
    for (let i = 0; i < 60; ++i) scores.push((i * 37) % 50);
    const rows = scores.map((s, i) => ({ objectId: `lv${String(i).padStart(8, '0')}`,
      f01id: crypto.createHash('sha256').update(String(i)).digest('hex'), f02week: week, f03name: `p${i}`,
      f11col: s, f12ver: (s * 3) % 11, _rperm: ['*'], _wperm: [] }));
    const cs = new pgp.helpers.ColumnSet(['objectId', 'f01id', 'f02week', 'f03name', 'f11col', 'f12ver', '_rperm', '_wperm',
      { name: 'createdAt', mod: ':raw', init: () => 'clock_timestamp()' }, { name: 'updatedAt', mod: ':raw', init: () => 'clock_timestamp()' }],
    { table: 'rank00' });
    await db.none(pgp.helpers.insert(rows, cs));
    const check = async (label) => {
      for (const f of ['f11col', 'f12ver']) {
        for (const x of [-5, 0, 0.5, 1, 2, 3, 15, 16, 31.9, 49, 64, 65535, 99999999, 100000000, 1e9]) {
          const fast = await db.one('SELECT mofu_rank_count_above($1, $2, $3) AS n', [week, f, x]);
          assert.equal(Number(fast.n), await plainAbove(f, x), `${label}: ${f} above ${x}`);
        }
        const n = Number((await db.one('SELECT count(*) AS n FROM "rank00" WHERE "f02week" = $1', [week])).n);
        for (let k = 0; k <= n; ++k) {
          const fast = await db.oneOrNone('SELECT score FROM mofu_rank_place($1, $2, $3)', [week, f, k]);
          const plain = await plainPlace(f, k);
          assert.equal(fast && fast.score, plain && plain.score, `${label}: ${f} place ${k}`);
        }
      }
    };
    await check('inserted');
    await db.none(`UPDATE "rank00" SET "f11col" = "f11col" + 17 WHERE "f02week" = $1 AND "f11col" < 20`, [week]);
    await db.none(`DELETE FROM "rank00" WHERE "f02week" = $1 AND "f12ver" = 3`, [week]);
    await check('after updates and deletes');
  } finally {
    await db.none('DELETE FROM "rank00" WHERE "f02week" = $1', [week]).catch(() => {});
    pgp.end();
  }
});
