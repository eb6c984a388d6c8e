// The classes the game uses, with who may do what. Clients can neither create classes nor add
// fields: everything a record may hold is declared here.
const publicRead = { '*': true };
const signedIn = { requiresAuthentication: true };
const masterOnly = {};

// Everything of a user record except what the opponent search reads stays with its owner. The user
// name is the device id, which is the key to the account.
const userPrivateFields = [
  'username', 'email', 'emailVerified', 'authData',
  'sta00_act', 'sta00_code', 'sta02_ver', 'sta05_ans', 'sta10_tut',
];

const userTeam = {};
for (let k = 1; k <= 5; ++k) userTeam[`sta8_${k}`] = { type: 'Number' };

const definitions = [
  {
    className: '_User',
    fields: {
      sta00_act: { type: 'Number' },
      sta00_code: { type: 'Number' },
      sta01_name: { type: 'String' },
      sta02_col: { type: 'Number' },
      sta02_ver: { type: 'Number' },
      sta05_ans: { type: 'String' },
      ...userTeam,
      sta10_tut: { type: 'Number' },
    },
    classLevelPermissions: {
      find: publicRead, count: publicRead, get: publicRead,
      create: publicRead, update: publicRead, delete: masterOnly, addField: masterOnly,
      protectedFields: { '*': userPrivateFields },
    },
  },
  {
    className: 'rank00',
    fields: {
      f01id: { type: 'String' },
      f02week: { type: 'String' },
      f03name: { type: 'String' },
      f11col: { type: 'Number' },
      f12ver: { type: 'Number' },
      owner: { type: 'Pointer', targetClass: '_User' },
    },
    classLevelPermissions: {
      find: publicRead, count: publicRead, get: publicRead,
      create: signedIn, update: signedIn, delete: masterOnly, addField: masterOnly,
      protectedFields: { '*': [] },
    },
  },
  {
    className: 'vrec',
    fields: {
      and: { type: 'Number' },
      ver: { type: 'Pointer', targetClass: 'vrec' },
    },
    classLevelPermissions: {
      find: publicRead, count: publicRead, get: publicRead,
      create: masterOnly, update: masterOnly, delete: masterOnly, addField: masterOnly,
      protectedFields: { '*': [] },
    },
  },
];

// Open classes the client's own test suite works on (any field, any signed-in writer). Only a
// server started for the tests has them.
const open = {
  find: publicRead, count: publicRead, get: publicRead,
  create: publicRead, update: publicRead, delete: publicRead, addField: publicRead,
  protectedFields: { '*': [] },
};
const testDefinitions = [
  { className: 'note', fields: { text: { type: 'String' } }, classLevelPermissions: open },
  { className: 'rank01', fields: { f03name: { type: 'String' }, f11col: { type: 'Number' } }, classLevelPermissions: open },
  // Ranking-like records without the ranking's rules, for the tests of queries.
  {
    className: 'rank99',
    fields: {
      f01id: { type: 'String' }, f02week: { type: 'String' }, f03name: { type: 'String' },
      f11col: { type: 'Number' }, f12ver: { type: 'Number' },
    },
    classLevelPermissions: open,
  },
  { className: 'vtarget', fields: { label: { type: 'String' } }, classLevelPermissions: open },
  {
    className: 'vlink',
    fields: { and: { type: 'Number' }, ver: { type: 'Pointer', targetClass: 'vtarget' } },
    classLevelPermissions: open,
  },
];

module.exports = { definitions, testDefinitions, userPrivateFields };
