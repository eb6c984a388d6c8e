// Writes as devices do, against one server URL, and keeps what the server acknowledged: CLIENTS
// accounts, each saving its user record and its week's ranking record with a rising count, one
// request after another, each retried once when it fails (as a device's next flush would). Bounded
// by SECONDS and by 10,000 saves a client. Prints one JSON line: acknowledged saves, saves that
// failed after their retry, the latency percentiles, and per account the last acknowledged count.
// Usage: node write-load.js URL APP_ID CLIENT_KEY WEEK CLIENTS SECONDS > result.json
const [url, appId, clientKey, week, clientsArg, secondsArg] = process.argv.slice(2);
const clients = Number(clientsArg);
const seconds = Number(secondsArg);
const MAX_SAVES = 10000;

async function call(method, path, body, session) {
  const headers = { 'X-Parse-Application-Id': appId, 'X-Parse-Client-Key': clientKey, 'Content-Type': 'application/json' };
  if (session) headers['X-Parse-Session-Token'] = session;
  const r = await fetch(url + path, { method, headers, body: body && JSON.stringify(body), signal: AbortSignal.timeout(5000) });
  const json = await r.json().catch(() => ({}));
  if (!r.ok) throw new Error(`HTTP ${r.status} ${json.code ?? ''} ${json.error ?? ''}`);
  return json;
}

const latencies = [];
let failed = 0;
let retried = 0;

async function withRetry(fn) {
  const t0 = performance.now();
  try {
    return await fn();
  } catch {
    ++retried;
    await new Promise((r) => setTimeout(r, 100));
    return await fn();
  } finally {
    latencies.push(performance.now() - t0);
  }
}

async function client(i, until) {
  const name = `w${i}-${process.pid}`;
  const me = await withRetry(() => call('POST', '/users', { username: `load-${process.pid}-${i}`, password: 'pw-load' }));
  const session = me.sessionToken;
  const rank = await withRetry(() => call('POST', '/classes/rank00',
    { f02week: week, f03name: name, f11col: 0, f12ver: 0 }, session));
  const out = { user: me.objectId, rank: rank.objectId, col: 0, points: 0 };
  for (let k = 1; k <= MAX_SAVES && Date.now() < until; ++k) {
    try {
      await withRetry(() => call('PUT', `/users/${me.objectId}`, { sta02_col: k }, session));
      out.col = k;
      await withRetry(() => call('PUT', `/classes/rank00/${rank.objectId}`, { f11col: k }, session));
      out.points = k;
    } catch {
      ++failed;
    }
  }
  return out;
}

(async () => {
  const until = Date.now() + seconds * 1000;
  const accounts = await Promise.all(Array.from({ length: clients }, (_, i) => client(i, until)));
  latencies.sort((a, b) => a - b);
  const pct = (p) => Math.round(latencies[Math.min(latencies.length - 1, Math.floor(p * latencies.length))] * 10) / 10;
  const acknowledged = accounts.reduce((n, a) => n + a.col + a.points, 0);
  console.log(JSON.stringify({ acknowledged, failed, retried, requests: latencies.length,
    p50_ms: pct(0.5), p99_ms: pct(0.99), max_ms: pct(1), accounts }));
})().catch((e) => {
  console.error(`write-load: ${e.message}`);
  process.exit(1);
});
