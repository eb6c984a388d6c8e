// Triggers and operator functions. Nothing here logs a record's fields: a user name is a device id.
const crypto = require('crypto');
const Config = require('parse-server/lib/Config');

const MAX_SCORE = 100000000;
// "01id" holds a one-way form of the device id (see the game's client), never the id itself.
const RANK_ID = /^[0-9a-f]{64}$/;

function refuse(message) {
  throw new Parse.Error(Parse.Error.INCORRECT_TYPE, message);
}

// A week is named by its Monday, "yyyy/MM/dd".
function isMonday(text) {
  const m = /^(\d{4})\/(\d{2})\/(\d{2})$/.exec(text);
  if (!m) return false;
  const d = new Date(Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3])));
  return d.getUTCFullYear() === Number(m[1]) && d.getUTCMonth() === Number(m[2]) - 1 &&
    d.getUTCDate() === Number(m[3]) && d.getUTCDay() === 1;
}

function checkRank(obj) {
  for (const f of ['f11col', 'f12ver']) {
    const v = obj.get(f);
    if (v === undefined || v === null) continue;
    if (typeof v !== 'number' || !Number.isInteger(v) || v < 0 || v > MAX_SCORE) refuse(`${f}: not a possible score`);
  }
  const week = obj.get('f02week');
  if (week !== undefined && week !== null && (typeof week !== 'string' || !isMonday(week))) refuse('f02week: not a Monday');
  const id = obj.get('f01id');
  if (id !== undefined && id !== null && (typeof id !== 'string' || !RANK_ID.test(id))) refuse('f01id: not an account key');
}

function rankAcl(ownerId) {
  const acl = new Parse.ACL();
  acl.setPublicReadAccess(true);
  acl.setPublicWriteAccess(false);
  if (ownerId) {
    acl.setReadAccess(ownerId, true);
    acl.setWriteAccess(ownerId, true);
  }
  return acl;
}

// Ranking records: everyone reads, only the owner writes. The owner is the account that created the
// record (or, for the operator, the one it names) and never changes; the rights follow from it,
// whatever the client sent.
Parse.Cloud.beforeSave('rank00', (req) => {
  const obj = req.object;
  let owner;
  if (req.original) owner = req.original.get('owner');
  else if (req.master) owner = obj.get('owner');
  else owner = req.user;
  if (!req.master && !req.user) throw new Parse.Error(Parse.Error.OPERATION_FORBIDDEN, 'sign in first');
  if (owner) obj.set('owner', owner.toPointer ? Parse.User.createWithoutData(owner.id) : owner);
  else obj.unset('owner');
  obj.setACL(rankAcl(owner && owner.id));
  checkRank(obj);
});

// The ranking's rows start at the player's place, a skip of up to the whole week. The database
// would walk every skipped record; instead the score at that place is found in the week's blocks of
// score counts (scripts/server-indexes), and the query asks for the records from that score on,
// skipping only the few equal scores before the place. Only the game's own form of the query is
// changed, and the answer is the same. The place sought is the record just before the first row,
// so the skip left is at least 1 (the service reads a skip of 0 from a trigger as "keep the
// client's").
const SEEK_FROM = 200;
const SCORE_COLUMN = { '-f11col': 'f11col', '-f12ver': 'f12ver' };

Parse.Cloud.beforeFind('rank00', async (req) => {
  if (req.count || req.master) return;
  const q = req.query.toJSON();
  const where = q.where || {};
  const order = (q.order || '').split(',');
  const column = SCORE_COLUMN[order[0]];
  if (!column || order.length !== 2 || order[1] !== 'createdAt' || !(q.skip >= SEEK_FROM)) return;
  if (Object.keys(where).length !== 1 || typeof where.f02week !== 'string') return;
  let place;
  try {
    place = await db().oneOrNone('SELECT score, above FROM mofu_rank_place($1, $2, $3)',
      [where.f02week, column, q.skip - 1]);
  } catch (e) {
    if (e.code === '42P01' || e.code === '42883') return; // no score blocks: the plain query
    throw e;
  }
  if (!place) return;
  req.query.lessThanOrEqualTo(column, place.score);
  req.query.skip(q.skip - Number(place.above));
  return req.query;
});

// User records: everyone reads (the protected fields keep all but the search's to the owner), only
// the account itself writes, whatever rights the client sends. A new account's id does not exist
// yet: the service then gives the account its own read and write access beside these.
Parse.Cloud.beforeSave(Parse.User, (req) => {
  if (req.master) return;
  req.object.setACL(rankAcl(req.original ? req.object.id : null));
});

// ---------------------------------------------------------------------------------------------
// Operator functions (master key only), used by mofu-admin.

function db() {
  return Config.get(Parse.applicationId).database.adapter._client;
}

const masterOnly = { requireMaster: true };

// The version record has the fixed id the game asks for, which a normal create cannot give.
Parse.Cloud.define('adminVersion', async (req) => {
  const { id, and } = req.params;
  if (typeof id !== 'string' || !/^[A-Za-z0-9]{1,32}$/.test(id)) refuse('id: letters and digits');
  if (!Number.isInteger(and) || and < 0) refuse('and: a whole number');
  await db().none(
    `INSERT INTO "vrec" ("objectId", "and", "createdAt", "updatedAt", "_rperm", "_wperm")
     VALUES ($1, $2, now(), now(), '{*}', '{}')
     ON CONFLICT ("objectId") DO UPDATE SET "and" = $2, "updatedAt" = now()`, [id, and]);
  return { id, and };
}, masterOnly);

function objectId() {
  const abc = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789';
  const bytes = crypto.randomBytes(10);
  let s = '';
  for (const b of bytes) s += abc[b % abc.length];
  return s;
}

// Many players at once for demos and load tests: accounts nobody can log in to (random device ids,
// a random password), each with a team and a ranking record of the given week. Rows go in by SQL in
// batches; one password hash serves them all.
Parse.Cloud.define('adminSeed', async (req) => {
  const { players, week } = req.params;
  if (!Array.isArray(players) || players.length > 5000) refuse('players: up to 5000 a call');
  if (typeof week !== 'string' || !isMonday(week)) refuse('week: a Monday');
  const hash = await require('parse-server/lib/password').hash(crypto.randomBytes(24).toString('hex'));
  const users = [];
  const ranks = [];
  for (const p of players) {
    const id = objectId();
    const team = p.team || [];
    users.push({
      objectId: id, username: crypto.randomUUID(), _hashed_password: hash,
      sta01_name: String(p.name), sta02_col: p.col | 0, sta02_ver: p.ver | 0,
      sta8_1: team[0] | 0, sta8_2: team[1] | 0, sta8_3: team[2] | 0, sta8_4: team[3] | 0, sta8_5: team[4] | 0,
      _rperm: ['*', id], _wperm: [id],
    });
    const rank = {
      objectId: objectId(), f01id: crypto.createHash('sha256').update(crypto.randomBytes(16)).digest('hex'),
      f02week: week, f03name: String(p.name), f11col: p.points1 | 0, f12ver: p.points2 | 0,
      owner: id, _rperm: ['*', id], _wperm: [id],
    };
    for (const f of ['f11col', 'f12ver'])
      if (rank[f] < 0 || rank[f] > MAX_SCORE) refuse(`${f}: not a possible score`);
    ranks.push(rank);
  }
  const pgp = db().$config.pgp;
  const userCols = new pgp.helpers.ColumnSet(['objectId', 'username', '_hashed_password', 'sta01_name', 'sta02_col',
    'sta02_ver', 'sta8_1', 'sta8_2', 'sta8_3', 'sta8_4', 'sta8_5', '_rperm', '_wperm',
    { name: 'createdAt', mod: ':raw', init: () => 'clock_timestamp()' }, { name: 'updatedAt', mod: ':raw', init: () => 'clock_timestamp()' }],
  { table: '_User' });
  const rankCols = new pgp.helpers.ColumnSet(['objectId', 'f01id', 'f02week', 'f03name', 'f11col', 'f12ver',
    { name: 'owner', prop: 'owner' }, '_rperm', '_wperm',
    { name: 'createdAt', mod: ':raw', init: () => 'clock_timestamp()' }, { name: 'updatedAt', mod: ':raw', init: () => 'clock_timestamp()' }],
  { table: 'rank00' });
  if (users.length) {
    await db().tx(async (t) => {
      await t.none(pgp.helpers.insert(users, userCols));
      await t.none(pgp.helpers.insert(ranks, rankCols));
    });
  }
  return { added: users.length };
}, masterOnly);
