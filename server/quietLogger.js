// The server's log: what an operator can act on, one line each, never a request's data. The
// service's own error lines carry the whole input of a failed save (a user name there is a device
// id, the key to its account), so only the first line of a message is kept, and anything shaped
// like a device id, session token or key is blanked.
const util = require('util');

const levels = { error: 0, warn: 1, info: 2, verbose: 3, debug: 4, silly: 5 };

// Answers the game's devices get every day: a new device's first log-in finds no account, a
// sign-up races another, a session ended. Nothing to act on.
const ROUTINE = new Set([101, 202, 209]);
const REFUSAL = /not allowed|permission denied|insufficient auth|unauthorized|master key/i;

function redact(text) {
  return String(text)
    .split('\n')[0]
    .replace(/\b[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\b/gi, '<id>')
    .replace(/\br:[0-9a-f]{16,}\b/gi, '<session>')
    .replace(/\b[0-9a-f]{32,}\b/gi, '<key>')
    .slice(0, 300);
}

function line(level, text) {
  return `${new Date().toISOString()} ${level}: ${redact(text)}\n`;
}

// Anything printed (console.log and the like) as one redacted line: an error shows its first line.
function oneLine(level, args) {
  const text = args.map((a) => (a instanceof Error ? String(a.message || a) : typeof a === 'string' ? a :
    util.inspect(a, { depth: 1, breakLength: Infinity }))).join(' ');
  return line(level, text.trim());
}

// What one log call of the service becomes: null to leave it out, else its line's level and text.
// A refused request is the client's fault, not the server's: a warning.
function describe(level, message, meta) {
  if (typeof message === 'string' && message.startsWith('DeprecationWarning')) return null;
  // A trigger that refused a save: the refusal's own line follows. One that failed is a fault.
  const trigger = meta.find((m) => m && typeof m === 'object' && m.triggerType && m.error);
  if (trigger) {
    const e = trigger.error;
    if (typeof e.code === 'number' && e.code !== 1 && e.code !== 141) return null;
    return { level, text: `${trigger.triggerType} of ${trigger.className} failed: ${e.message || e}` };
  }
  const err = meta.find((m) => m && typeof m === 'object' && ('code' in m || m instanceof Error));
  let text = typeof message === 'string' ? message.trim() : util.inspect(message, { depth: 0 });
  if (err) {
    if (typeof err.code === 'number' && ROUTINE.has(err.code)) return null;
    // The service has already logged the reason of a refusal it answers with only this.
    if (err.message === 'Permission denied') return null;
    const what = `${typeof err.code === 'number' ? `code ${err.code}: ` : ''}${err.message || err}`;
    if (/^Parse error:?$/.test(text)) return { level: 'warn', text: `refused a request (${what})` };
    text = `${text} ${what}`;
  }
  if (!text) return null;
  // A refusal's reason, logged by the service as an error: the client's doing, not the server's.
  if (!err && REFUSAL.test(text)) return { level: 'warn', text: `refused a request (${text})` };
  return { level, text };
}

class QuietLogger {
  constructor(level = 'warn') {
    this.max = levels[level] ?? 1;
  }
  log(level, message, ...meta) {
    if ((levels[level] ?? 5) > this.max) return;
    const d = describe(level, message, meta);
    if (d) process.stderr.write(line(d.level, d.text));
  }
  query(options, callback = () => {}) {
    callback([]);
    return Promise.resolve([]);
  }
}

module.exports = { QuietLogger, redact, describe, oneLine };
