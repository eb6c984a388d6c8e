// Triggers and operator functions. Nothing here logs a record's fields: a user name is a device id.
const crypto = require('crypto');
const Config = require('parse-server/lib/Config');

const { rankKey, isPlayableWeek, userFault, rankFault } = require('../rules');

function refuse(message) {
  throw new Parse.Error(Parse.Error.INCORRECT_TYPE, message);
}

// The fields a save sets, with their values after it (a removed field reads undefined).
function changes(obj) {
  const out = {};
  for (const k of obj.dirtyKeys()) out[k] = obj.get(k);
  return out;
}

function wholeRecord(obj) {
  const out = {};
  for (const k of Object.keys(obj.attributes)) out[k] = obj.get(k);
  return out;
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
// record (or, for the operator, the one it names) and never changes; the rights and the account key
// "01id" follow from it, whatever the client sent: a record carrying another account's key would
// be the one that account's upload finds (and may not write), and would rank in its name. One
// record per account and week is the database's own rule (a unique index, server/sql).
Parse.Cloud.beforeSave('rank00', async (req) => {
  const obj = req.object;
  if (!req.master && !req.user) throw new Parse.Error(Parse.Error.OPERATION_FORBIDDEN, 'sign in first');
  let owner;
  if (req.original) owner = req.original.get('owner');
  else if (req.master) owner = obj.get('owner');
  else owner = req.user;
  if (owner) obj.set('owner', Parse.User.createWithoutData(owner.id));
  else obj.unset('owner');
  obj.setACL(rankAcl(owner && owner.id));
  if (req.original) {
    if (obj.dirtyKeys().includes('f01id') && obj.get('f01id') !== req.original.get('f01id'))
      refuse('f01id: a record keeps the key of its account');
  } else if (owner) {
    let name = req.user && req.user.id === owner.id ? req.user.get('username') : undefined;
    if (name === undefined) {
      // The operator names the owner; its user name is read from the table itself (a query
      // through the service from a trigger fails in this version: server/INTERNALS.md).
      const u = await db().oneOrNone('SELECT "username" FROM "_User" WHERE "objectId" = $1', [owner.id]);
      if (!u) refuse('owner: no such account');
      name = u.username;
    }
    obj.set('f01id', rankKey(name));
  }
  const bad = rankFault(wholeRecord(obj), changes(obj), { isNew: !req.original });
  if (bad) refuse(bad);
});

// User records: checked as they come in, for other players' devices read them.
function checkUser(obj) {
  const bad = userFault(changes(obj));
  if (bad) refuse(bad);
}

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
  checkUser(req.object);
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
  if (!isPlayableWeek(week)) refuse('week: a Monday within a year of now');
  const hash = await require('parse-server/lib/password').hash(crypto.randomBytes(24).toString('hex'));
  const users = [];
  const ranks = [];
  for (const p of players) {
    const id = objectId();
    const team = p.team || [];
    const username = crypto.randomUUID();
    // The same rules as a device's own saves: these rows go in by SQL, past the triggers.
    const user = {
      sta01_name: p.name, sta02_col: p.col || 0, sta02_ver: p.ver || 0,
      sta8_1: team[0], sta8_2: team[1], sta8_3: team[2], sta8_4: team[3], sta8_5: team[4],
    };
    const bad = userFault(user);
    if (bad) refuse(bad);
    users.push({ objectId: id, username, _hashed_password: hash, ...user, _rperm: ['*', id], _wperm: [id] });
    const rank = {
      objectId: objectId(), f01id: rankKey(username),
      f02week: week, f03name: p.name, f11col: p.points1 || 0, f12ver: p.points2 || 0,
      owner: id, _rperm: ['*', id], _wperm: [id],
    };
    const badRank = rankFault(rank, rank, { isNew: true });
    if (badRank) refuse(badRank);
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
