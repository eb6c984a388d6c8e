// What a user record and a ranking record may hold, checked on every save. Other players' devices
// read these records, so a value outside what the game itself can write is refused rather than
// stored. No dependency of the service here: the rules are tested on their own (server/test).
const crypto = require('crypto');

const MAX_SCORE = 100000000;
const MAX_INT = 2147483647;
const DAY_MS = 24 * 3600 * 1000;
// A week's record is written while the week is played and read for a week after: a Monday more than
// a year away from the server's clock is no device's week.
const WEEK_RANGE_MS = 366 * DAY_MS;

// "01id" holds a one-way form of the account's user name (the device id); the game's client makes
// the same key, so a device finds its own record by it.
const RANK_ID = /^[0-9a-f]{64}$/;
function rankKey(userName) {
  return crypto.createHash('sha256').update(`mofu/rank00/01id:${userName}`, 'utf8').digest('hex');
}

// Plain text a player can type: no control characters (U+0000 also cannot be stored), no unpaired
// surrogates, no non-characters. Length in characters, not UTF-16 units.
function isText(v, min, max) {
  if (typeof v !== 'string') return false;
  let n = 0;
  for (let i = 0; i < v.length; ++i) {
    const c = v.charCodeAt(i);
    if (c < 0x20 || (c >= 0x7f && c <= 0x9f) || c === 0xfffe || c === 0xffff) return false;
    if (c >= 0xd800 && c <= 0xdbff) {
      const d = v.charCodeAt(i + 1);
      if (!(d >= 0xdc00 && d <= 0xdfff)) return false;
      ++i;
    } else if (c >= 0xdc00 && c <= 0xdfff) {
      return false;
    }
    ++n;
  }
  return n >= min && n <= max;
}

function wholeIn(lo, hi) {
  return (v) => typeof v === 'number' && Number.isInteger(v) && v >= lo && v <= hi;
}

// A week is named by its Monday, "yyyy/MM/dd".
function mondayTime(text) {
  const m = typeof text === 'string' && /^(\d{4})\/(\d{2})\/(\d{2})$/.exec(text);
  if (!m) return null;
  const t = Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3]));
  const d = new Date(t);
  if (d.getUTCFullYear() !== Number(m[1]) || d.getUTCMonth() !== Number(m[2]) - 1 || d.getUTCDate() !== Number(m[3]) ||
    d.getUTCDay() !== 1) return null;
  return t;
}
function isMonday(text) {
  return mondayTime(text) !== null;
}
function isPlayableWeek(text, now = Date.now()) {
  const t = mondayTime(text);
  return t !== null && Math.abs(t - now) <= WEEK_RANGE_MS;
}

const ANSWERS = ['このままでいいよ', '生き物増やして欲しいよ', 'アイテムとか欲しいな'];

const USER_FIELDS = {
  sta00_act: { ok: wholeIn(1, 10000), says: 'launches, 1..10000' },
  sta00_code: { ok: wholeIn(0, MAX_INT), says: 'a version code' },
  sta01_name: { ok: (v) => isText(v, 1, 16), says: 'a name of 1..16 characters of plain text' },
  sta02_col: { ok: wholeIn(0, MAX_INT), says: 'a count of games' },
  sta02_ver: { ok: wholeIn(0, MAX_INT), says: 'a count of games' },
  sta05_ans: { ok: (v) => ANSWERS.includes(v), says: 'one of the survey answers' },
  sta10_tut: { ok: wholeIn(0, 108), says: 'a tutorial step, 0..108' },
};
for (let k = 1; k <= 5; ++k) USER_FIELDS[`sta8_${k}`] = { ok: wholeIn(1, 20), says: 'a creature id, 1..20' };

const RANK_FIELDS = {
  f01id: { ok: (v) => typeof v === 'string' && RANK_ID.test(v), says: 'an account key' },
  f02week: { ok: isMonday, says: 'a Monday, yyyy/MM/dd' },
  f03name: { ok: (v) => isText(v, 1, 16), says: 'a name of 1..16 characters of plain text' },
  f11col: { ok: wholeIn(0, MAX_SCORE), says: 'a score, 0..100000000' },
  f12ver: { ok: wholeIn(0, MAX_SCORE), says: 'a score, 0..100000000' },
};
// Every ranking record has all of these from its creation on; none can be removed.
const RANK_REQUIRED = Object.keys(RANK_FIELDS);

// The first fault of the fields a save changes, as a message for the client, or null.
// `changed`: field name → value after the save (undefined or null: the field is removed).
// `required`: fields that may not be removed.
function fault(rules, changed, required = []) {
  for (const [field, value] of Object.entries(changed)) {
    const rule = rules[field];
    if (!rule) continue;  // the service's own fields; unknown ones the schema refuses
    if (value === undefined || value === null) {
      if (required.includes(field)) return `${field}: cannot be removed`;
      continue;
    }
    if (!rule.ok(value)) return `${field}: not ${rule.says}`;
  }
  return null;
}

// A field the game writes is never taken away again.
function userFault(changed) {
  return fault(USER_FIELDS, changed, Object.keys(USER_FIELDS));
}

// `record`: field → value of the whole record after the save; `changed`: the fields the save sets.
function rankFault(record, changed, { isNew, now = Date.now() } = {}) {
  const bad = fault(RANK_FIELDS, changed, RANK_REQUIRED);
  if (bad) return bad;
  if (isNew) {
    for (const f of RANK_REQUIRED) if (record[f] === undefined || record[f] === null) return `${f}: missing`;
  }
  if ('f02week' in changed && !isPlayableWeek(changed.f02week, now)) return 'f02week: not a week within a year of now';
  return null;
}

module.exports = { MAX_SCORE, rankKey, isText, isMonday, isPlayableWeek, userFault, rankFault, ANSWERS };
