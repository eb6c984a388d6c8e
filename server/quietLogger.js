// The server's log: warnings and errors, one line each, never a request's data. The service's own
// error lines carry the whole input of a failed save (a user name there is a device id, the key to
// its account), so only the first line of a message is kept, and anything shaped like a device id,
// session token or key is blanked.
const levels = { error: 0, warn: 1, info: 2, verbose: 3, debug: 4, silly: 5 };

function redact(text) {
  return String(text)
    .split('\n')[0]
    .replace(/\b[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\b/gi, '<id>')
    .replace(/\br:[0-9a-f]{16,}\b/gi, '<session>')
    .replace(/\b[0-9a-f]{32,}\b/gi, '<key>')
    .slice(0, 300);
}

class QuietLogger {
  constructor(level = 'warn') {
    this.max = levels[level] ?? 1;
  }
  log(level, message) {
    if ((levels[level] ?? 5) > this.max) return;
    if (typeof message === 'string' && message.startsWith('DeprecationWarning')) return;
    process.stderr.write(`${new Date().toISOString()} ${level}: ${redact(message)}\n`);
  }
  query(options, callback = () => {}) {
    callback([]);
    return Promise.resolve([]);
  }
}

module.exports = { QuietLogger, redact };
