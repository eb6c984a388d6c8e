// The server's log lines: one line each, nothing that opens an account, nothing routine.
const test = require('node:test');
const assert = require('node:assert/strict');
const { redact, describe, oneLine } = require('../quietLogger');

test('device ids, sessions and keys are blanked, and only a first line is kept', () => {
  const cases = [
    ['login of a11ce5e7-1d2c-4b3a-9f8e-7d6c5b4a3921 failed', 'login of <id> failed'],
    ['token r:7b084d4989ca09f63081ba6ddb8a6348 ended', 'token <session> ended'],
    [`key ${'ab'.repeat(32)}`, 'key <key>'],
    ['first\n  Input: {"username":"a11ce5e7-1d2c-4b3a-9f8e-7d6c5b4a3921"}', 'first'],
  ];
  for (const [input, want] of cases) assert.equal(redact(input), want);
  assert.equal(redact('x'.repeat(1000)).length, 300);
});

test('what a service log call becomes', () => {
  const refused = Object.assign(new Error('f11col: not a score'), { code: 111 });
  const cases = [
    // A new device's first log-in finds no account: every day, nothing to do.
    [['error', 'Parse error: ', [{ code: 101, message: 'Invalid username/password.' }]], null],
    [['error', 'Parse error: ', [refused]], { level: 'warn', text: 'refused a request (code 111: f11col: not a score)' }],
    [['error', 'Parse error: ', [{ code: 119, message: 'Permission denied' }]], null],
    [['error', 'Route not allowed by routeAllowList: POST batch', []],
      { level: 'warn', text: 'refused a request (Route not allowed by routeAllowList: POST batch)' }],
    [['error', 'beforeSave failed for rank00 for user X:\n  Input: {}', [{ triggerType: 'beforeSave', className: 'rank00', error: refused }]], null],
    [['error', 'beforeSave failed for rank00 for user X:', [{ triggerType: 'beforeSave', className: 'rank00', error: new TypeError('x is undefined') }]],
      { level: 'error', text: 'beforeSave of rank00 failed: x is undefined' }],
    [['error', 'Uncaught internal server error.', [new TypeError('Cannot convert undefined'), 'TypeError: ...\n    at f']],
      { level: 'error', text: 'Uncaught internal server error. Cannot convert undefined' }],
    [['warn', 'DeprecationWarning: something', []], null],
  ];
  for (const [[level, message, meta], want] of cases) assert.deepEqual(describe(level, message, meta), want, message);
});

test('printed lines are single lines', () => {
  const err = new Error('boom');
  const out = oneLine('error', ['failed:', err, { a: { b: { c: 1 } } }]);
  assert.match(out, /^\d{4}-\d\d-\d\dT[\d:.]+Z error: failed: boom \{ a: \{ b: \[Object\] \} \}\n$/);
  assert.equal(out.split('\n').length, 2);
});
