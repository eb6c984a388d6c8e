// Measures the browser build in Debian's chromium (scripts/web-measure): what a phone downloads, the
// time from opening the page to the game's first frame, every frame's CPU time of the game itself in
// the scripted window play (bench/play/window_play.txt) and the memory of the tab.
//
//   node measure.mjs URL OUT_DIR
import { createRequire } from 'module';
import fs from 'fs';
import path from 'path';
import { execFileSync } from 'child_process';

const require = createRequire(process.env.MOFU_WEB_TEST_MODULES + '/');
const { chromium } = require('playwright-core');
const [url, out] = process.argv.slice(2);
const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const browser = await chromium.launch({
  executablePath,
  args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run',
         '--enable-unsafe-swiftshader', '--enable-precise-memory-info'],
});
const phone = () => browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true,
                                          deviceScaleFactor: 3 });
const start = new URLSearchParams({ seed: '1', clock: '2026/12/22 10:00:00' });

async function ready(page) {
  await page.waitForFunction(() => window.mofu && (window.mofu.ready || window.mofu.failed), null, { timeout: 60000 });
}

// Loads from an empty cache, five times: bytes over the wire and open to first frame.
const loads = [];
for (let i = 0; i < 5; i++) {
  const context = await phone();
  const page = await context.newPage();
  await page.goto(url + '?' + start.toString());
  await ready(page);
  const m = await page.evaluate(() => {
    let bytes = 0;
    const files = {};
    for (const e of performance.getEntriesByType('resource').concat(performance.getEntriesByType('navigation'))) {
      bytes += e.transferSize;
      files[e.name.split('/').pop().split('?')[0] || 'index.html'] = e.transferSize;
    }
    return { bytes, files, firstFrame: window.mofu.timing.firstFrame };
  });
  loads.push(m);
  await context.close();
}
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

// The window play, with every frame's CPU time.
const script = fs.readFileSync(new URL('../play/window_play.txt', import.meta.url), 'utf8');
fs.mkdirSync(path.join(out, 'test-scripts'), { recursive: true });
fs.writeFileSync(path.join(out, 'test-scripts', 'window_play.txt'), script);
const context = await phone();
const page = await context.newPage();
const q = new URLSearchParams(start);
q.set('script', 'test-scripts/window_play.txt');
q.set('frame-stats', '/frames.csv');
const t0 = Date.now();
await page.goto(url + '?' + q.toString());
await ready(page);
await page.waitForFunction(() => window.mofu.done, null, { timeout: 600000, polling: 500 });
const playSeconds = (Date.now() - t0) / 1000;
const error = await page.evaluate(() => window.mofu.scriptError);
const csv = await page.evaluate(() => { Module.ccall('mofu_flush_files', null, [], []); return FS.readFile('/frames.csv', { encoding: 'utf8' }); });
fs.writeFileSync(path.join(out, 'web-frames.csv'), csv);
const rows = csv.trim().split('\n');
const head = rows[0].split(',');
const col = (n) => head.indexOf(n);
let frames = 0, over16 = 0, worst = 0, worstScene = '', over16Loads = 0;
for (const line of rows.slice(1)) {
  const f = line.split(',');
  // A browser has no per-thread CPU clock (the CPU columns are 0): the frame's wall time on the page's
  // thread stands in, an upper bound of the game's own CPU.
  const cpu = Number(f[col('cpu_us')]) || Number(f[col('wall_us')]);
  frames++;
  if (cpu > worst) { worst = cpu; worstScene = f[col('scene')]; }
  if (cpu > 16000) {
    over16++;
    if (f[col('loaded')] === '1') over16Loads++;
  }
}
let memory = null;
try {
  memory = await page.evaluate(async () => (await performance.measureUserAgentSpecificMemory()).bytes);
} catch (e) {
  memory = 'unavailable: ' + e.message;
}
const wasmHeap = await page.evaluate(() => HEAP8.buffer.byteLength);
// The renderer processes' resident memory, as the system sees it.
let rss = null;
try {
  const ps = execFileSync('ps', ['-eo', 'rss,args'], { encoding: 'utf8' });
  rss = ps.split('\n').filter((l) => /chromium.*--type=renderer/.test(l))
    .map((l) => Number(l.trim().split(/\s+/)[0]) * 1024).reduce((a, b) => Math.max(a, b), 0);
} catch (e) { /* no ps */ }
await browser.close();

const mb = (b) => (b / 1048576).toFixed(2) + ' MB';
console.log(`transferred: median ${mb(median(loads.map((l) => l.bytes)))} (${JSON.stringify(loads[0].files)})`);
console.log(`open to first frame: median ${median(loads.map((l) => l.firstFrame)).toFixed(0)} ms ` +
            `(each: ${loads.map((l) => l.firstFrame.toFixed(0)).join(' ')})`);
console.log(`window play: ${playSeconds.toFixed(0)} s, ${frames} frames, script ${error === null ? 'passed' : 'failed: ' + error}; ` +
            `game CPU (or wall time, where the browser has no CPU clock) over 16 ms: ${over16} (${over16Loads} of them scene loads), worst ${(worst / 1000).toFixed(1)} ms (${worstScene})`);
console.log(`memory: tab ${typeof memory === 'number' ? mb(memory) : memory}, wasm heap ${mb(wasmHeap)}, ` +
            `largest renderer process RSS ${rss ? mb(rss) : 'unknown'}`);
