// The rules every save of a user or ranking record passes (server/rules.js).
const test = require('node:test');
const assert = require('node:assert/strict');
const { rankKey, isText, isPlayableWeek, userFault, rankFault } = require('../rules');

test('the rank key is the one the game client makes', () => {
  // sha256sum of the prefix and the user name, as the client's CloudIds computes it.
  assert.equal(rankKey('a11ce5e7-1d2c-4b3a-9f8e-7d6c5b4a3921'),
    '50ea19d7af947b122c3587c63c2d5c0cbdce4b31339904b1c895edd223fb15de');
  assert.equal(rankKey('ねこ'), '0a34a64f521c4b55eb0a35ac92848436098921178554c018c6ac0058a6361c22');
});

test('names are 1..16 characters of plain text', () => {
  const cases = [
    ['新規の猫使い', true],
    ['a', true],
    ['あ'.repeat(16), true],
    ['🐱'.repeat(16), true], // characters, not UTF-16 units
    ['', false],
    ['あ'.repeat(17), false],
    ['x'.repeat(6000000), false],
    ['a\u0000b', false],
    ['a\nb', false],
    ['a\u0085b', false],
    ['\ud83d', false], // half a surrogate pair
    ['a\udc31', false],
    ['\uffff', false],
    [42, false],
    [null, false],
  ];
  for (const [v, ok] of cases) assert.equal(isText(v, 1, 16), ok, JSON.stringify(v).slice(0, 40));
});

test('user fields within the game ranges', () => {
  const cases = [
    [{ sta01_name: 'ありす', sta02_col: 12, sta02_ver: 0, sta8_1: 1, sta8_5: 20, sta10_tut: 108 }, null],
    [{ sta00_act: 10000, sta00_code: 12 }, null],
    [{ sta05_ans: '生き物増やして欲しいよ' }, null],
    [{ sta8_3: 999 }, /sta8_3/],
    [{ sta8_1: 0 }, /sta8_1/],
    [{ sta8_2: 2.5 }, /sta8_2/],
    [{ sta8_4: '4' }, /sta8_4/],
    [{ sta02_col: 1e18 }, /sta02_col/],
    [{ sta02_ver: -1 }, /sta02_ver/],
    [{ sta00_act: 10001 }, /sta00_act/],
    [{ sta10_tut: 109 }, /sta10_tut/],
    [{ sta05_ans: 'なんでも' }, /sta05_ans/],
    [{ sta01_name: 'x'.repeat(6000000) }, /sta01_name/],
    [{ sta01_name: undefined }, /sta01_name: cannot be removed/],
    [{ sta8_1: null }, /sta8_1: cannot be removed/],
    [{ username: 'any-device-id', ACL: {} }, null], // the service's own fields are its own
  ];
  for (const [fields, want] of cases) {
    const got = userFault(fields);
    if (want === null) assert.equal(got, null, JSON.stringify(fields));
    else assert.match(got ?? '', want, JSON.stringify(fields).slice(0, 60));
  }
});

test('score limits, weeks near now and the fields a record keeps', () => {
  const now = Date.UTC(2027, 0, 6, 12); // a Wednesday
  const key = rankKey('d');
  const whole = { f01id: key, f02week: '2027/01/04', f03name: 'ありす', f11col: 0, f12ver: 100000000 };
  assert.equal(rankFault(whole, whole, { isNew: true, now }), null);
  const cases = [
    [{ f11col: 100000001 }, /f11col/],
    [{ f12ver: -1 }, /f12ver/],
    [{ f11col: 1.5 }, /f11col/],
    [{ f11col: '50' }, /f11col/],
    [{ f02week: '2027/01/05' }, /f02week/], // a Tuesday
    [{ f02week: '2027/02/30' }, /f02week/],
    [{ f02week: '2999/01/07' }, /f02week: not a week within a year/],
    [{ f02week: '1900/01/01' }, /f02week: not a week within a year/],
    [{ f02week: '2026/01/12' }, null], // 360 days back
    [{ f02week: '2025/12/29' }, /within a year/], // 374
    [{ f02week: '2028/01/03' }, null], // 361 ahead
    [{ f02week: '2028/01/10' }, /within a year/], // 368
    [{ f01id: 'b7d1e2f0-0000-4000-8000-00000000b0b0' }, /f01id/],
    [{ f03name: 'a\u0000' }, /f03name/],
    [{ f11col: undefined }, /f11col: cannot be removed/],
    [{ f02week: null }, /f02week: cannot be removed/],
  ];
  for (const [change, want] of cases) {
    const got = rankFault({ ...whole, ...change }, change, { isNew: false, now });
    if (want === null) assert.equal(got, null, JSON.stringify(change));
    else assert.match(got ?? '', want, JSON.stringify(change));
  }
  // A new record has every field from the start: a record without scores would rank first.
  for (const f of ['f02week', 'f03name', 'f11col', 'f12ver']) {
    const rec = { ...whole };
    delete rec[f];
    assert.match(rankFault(rec, rec, { isNew: true, now }) ?? '', new RegExp(`${f}: missing`));
  }
  assert.equal(isPlayableWeek('2027/01/04', now), true);
});
