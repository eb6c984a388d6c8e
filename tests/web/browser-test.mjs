// Plays the browser build in Debian's chromium (run by scripts/web-test): a phone-sized touch screen,
// real touch events from the title to a board, driver scripts compared with the desktop's dumps,
// the save across a reload and across pages closed while it is being stored, and a second tab.
//
//   node browser-test.mjs URL BUILD_WEB_DIR DESKTOP_DUMPS_DIR SHOTS_DIR
// DESKTOP_DUMPS_DIR holds NAME.txt (a script) and NAME.json (its headless desktop dump) pairs.
import { createRequire } from 'module';
import fs from 'fs';
import path from 'path';
import { execFileSync } from 'child_process';

const require = createRequire(process.env.MOFU_WEB_TEST_MODULES + '/');
const { chromium } = require('playwright-core');
const [url, webDir, dumpsDir, shotsDir] = process.argv.slice(2);
const START = { seed: '1', clock: '2026/12/22 10:00:00', rivals: '0' };

let failures = 0;
function check(ok, what) {
  if (ok) return;
  failures++;
  console.log('  FAILED: ' + what);
}
async function test(name, body) {
  console.log('web-test: ' + name);
  try {
    await body();
  } catch (e) {
    failures++;
    console.log('  FAILED: ' + (e && e.stack ? e.stack : e));
  }
}

const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const browser = await chromium.launch({
  executablePath,
  args: ['--disable-gpu', '--disable-background-networking', '--disable-component-update', '--no-first-run',
         '--enable-unsafe-swiftshader'],
});
// A phone: 390 x 844 CSS pixels, touch, three device pixels a CSS pixel.
const phone = () => browser.newContext({ viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true,
                                          deviceScaleFactor: 3 });

function address(params) {
  return url + '?' + new URLSearchParams({ ...START, ...params }).toString();
}

async function open(context, params = {}) {
  const page = await context.newPage();
  page.log = [];
  page.on('console', (m) => page.log.push(m.text()));
  page.on('pageerror', (e) => page.log.push('page error: ' + e.message));
  await page.goto(address(params));
  await page.waitForFunction(() => window.mofu && (window.mofu.ready || window.mofu.failed), null, { timeout: 60000 });
  const failed = await page.evaluate(() => window.mofu.failed || null);
  if (failed) throw new Error('the page says: ' + failed);
  return page;
}

// A path as the driver reads it; store keys as integers unless `hint` says a string ("").
const read = (page, p, hint = 0) => page.evaluate(([p, h]) => window.mofu.read(p, h), [p, hint]);
async function until(page, p, want, ms = 20000) {
  const end = Date.now() + ms;
  let seen;
  while (Date.now() < end) {
    seen = await read(page, p);
    if (JSON.stringify(seen) === JSON.stringify(want)) return;
    await page.waitForTimeout(50);
  }
  throw new Error(`${p} never became ${JSON.stringify(want)} (last ${JSON.stringify(seen)})`);
}
// A finger on the object of that name, as the player's would be: touchstart and touchend on the canvas.
async function tap(page, name) {
  const at = await page.evaluate((n) => window.mofu.where(n), name);
  if (!at) throw new Error(`nothing named ${name} takes a touch`);
  await page.touchscreen.tap(at.x, at.y);
}

// --- the player's way in, by touch ---------------------------------------------------------------
await test('touches from the title through the welcome to the first card and a board', async () => {
  const context = await phone();
  const page = await open(context);
  await page.waitForTimeout(1500);
  await page.screenshot({ path: path.join(shotsDir, 'web-title.png') });
  await until(page, 'Main.title', 'ようこそ！');
  await until(page, 'dialog.sta', 2);
  await page.screenshot({ path: path.join(shotsDir, 'web-welcome.png') });
  // A second finger down while the first is held is not a touch of its own: the button under it stays.
  const yes = await page.evaluate(() => window.mofu.where('button_y'));
  const cdp = await context.newCDPSession(page);
  const point = (x, y, id) => ({ x, y, id, radiusX: 4, radiusY: 4, force: 1 });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point(20, 420, 0)] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart',
                                               touchPoints: [point(20, 420, 0), point(yes.x, yes.y, 1)] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [point(20, 420, 0)] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await page.waitForTimeout(500);
  check(await read(page, 'dialog.sta') === 2, 'a second finger on the welcome\'s button closed it');
  await tap(page, 'button_y');
  await until(page, 'dialog.sta', 0);
  await until(page, 'Menu_mgr.sta', 1);
  await until(page, 'pos:stage_01.y', 550);
  await page.waitForTimeout(300);
  await page.screenshot({ path: path.join(shotsDir, 'web-menu.png') });
  await tap(page, 'stage_01');
  await until(page, 'Menu_mgr.stage', 1);
  await until(page, 'Main.title', 'もふもふかーど説明①');
  await until(page, 'dialog.sta', 2);
  await tap(page, 'button_y');
  await until(page, 'dialog.sta', 0);
  await page.waitForTimeout(500);
  await tap(page, 'start');
  await until(page, 'Main.scene', 3, 30000);
  await until(page, 'Main.title', 'もふもふタップ', 30000);
  await until(page, 'dialog.sta', 2);
  await tap(page, 'button_y');
  await until(page, 'dialog.sta', 0);
  await until(page, 'Game_mgr.sta', 10);
  await tap(page, 'mofu[1][1]');
  await until(page, 'Game_mgr.bullet', 9);
  await page.waitForTimeout(800);
  await page.screenshot({ path: path.join(shotsDir, 'web-board.png') });
  // The rest of the first game, tile by tile, and back to the menu, where the first step is done:
  // a player still in it starts over at the next start, on the desktop as here.
  for (const [x, y] of [[2, 1], [3, 1], [4, 1], [1, 2], [2, 2], [3, 2], [4, 2], [1, 3], [2, 3]]) {
    await tap(page, `mofu[${x}][${y}]`);
    await page.waitForTimeout(150);
  }
  await until(page, 'Game_mgr.bullet', 0);
  await until(page, 'Main.game_finish_s', true, 30000);
  await until(page, 'Main.neko_have[1]', 2, 30000);

  await until(page, 'Main.game_finish_s', false, 30000);
  await page.waitForTimeout(1200);
  await tap(page, 'menu');
  await until(page, 'Main.scene', 2, 60000);
  // An interstitial may cover the menu on the way back (a draw of the game's random): closed.
  for (let i = 0; i < 30 && await read(page, 'count:ad_inter_close') === 0; i++) await page.waitForTimeout(100);
  if (await read(page, 'count:ad_inter_close') === 1) await tap(page, 'ad_inter_close');
  await until(page, 'Main.tutnum', 1, 30000);
  await until(page, 'store:tutnum', 1, 30000);
  await page.waitForTimeout(500);
  await page.screenshot({ path: path.join(shotsDir, 'web-menu-after.png') });
  // The reload: what the desktop would have kept is there.
  const before = {};
  const keys = [['store:tutnum', 0], ['store:log', 0], ['store:last', ''], ['store:myname', ''], ['store:neko_have_1', 0],
                ['Main.tutnum', 0]];
  for (const [k, hint] of keys) before[k] = await read(page, k, hint);
  check(before['store:tutnum'] === 1 && before['store:neko_have_1'] === 2,
        `the first game was not saved before the reload: ${JSON.stringify(before)}`);
  const device = await page.evaluate(() => FS.readFile('/save/device-id', { encoding: 'utf8' }));
  await page.reload();
  await page.waitForFunction(() => window.mofu && (window.mofu.ready || window.mofu.failed), null, { timeout: 60000 });
  const after = {};
  for (const [k, hint] of keys) after[k] = await read(page, k, hint);
  check(JSON.stringify(after) === JSON.stringify(before),
        `the save after a reload differs: ${JSON.stringify(before)} then ${JSON.stringify(after)}`);
  const deviceAfter = await page.evaluate(() => FS.readFile('/save/device-id', { encoding: 'utf8' }));
  check(device === deviceAfter && device.length > 0, 'the device id did not survive the reload');
  // The welcome is not shown again to a player who has seen it.
  await page.waitForTimeout(3000);
  check(await read(page, 'Main.title') !== 'ようこそ！', 'the welcome came again after the reload');

  // A second tab of the same game does not play the same save.
  const second = await context.newPage();
  await second.goto(address({}));
  await second.waitForFunction(() => window.mofu && (window.mofu.ready || window.mofu.failed), null, { timeout: 30000 });
  check(await second.evaluate(() => window.mofu.elsewhere === true), 'a second tab did not say the game is open elsewhere');
  await second.screenshot({ path: path.join(shotsDir, 'web-elsewhere.png') });
  await second.close();
  await context.close();
});

// --- the same scripts as on the desktop ----------------------------------------------------------
// Fields that belong to the platform rather than the game (see the README).
const PLATFORM_FIELDS = new Set(JSON.parse(fs.readFileSync(new URL('platform-fields.json', import.meta.url))));
function differences(a, b, at = '', out = []) {
  if (PLATFORM_FIELDS.has(at)) return out;
  if (typeof a !== typeof b || Array.isArray(a) !== Array.isArray(b) || (a === null) !== (b === null)) {
    out.push(`${at}: ${JSON.stringify(a)} vs ${JSON.stringify(b)}`);
  } else if (a && typeof a === 'object') {
    for (const k of new Set([...Object.keys(a), ...Object.keys(b)])) {
      if (!(k in a) || !(k in b)) {
        if (!PLATFORM_FIELDS.has(at ? `${at}.${k}` : k)) out.push(`${at ? at + '.' : ''}${k}: only on one side`);
      } else {
        differences(a[k], b[k], at ? `${at}.${k}` : k, out);
      }
    }
  } else if (a !== b) {
    out.push(`${at}: ${JSON.stringify(a)} vs ${JSON.stringify(b)}`);
  }
  return out;
}

for (const name of fs.readdirSync(dumpsDir).filter((f) => f.endsWith('.txt')).map((f) => f.slice(0, -4)).sort()) {
  await test(`script ${name} gives the desktop's dump`, async () => {
    const served = path.join(webDir, 'test-scripts');
    fs.mkdirSync(served, { recursive: true });
    fs.copyFileSync(path.join(dumpsDir, name + '.txt'), path.join(served, name + '.txt'));
    const flags = JSON.parse(fs.readFileSync(path.join(dumpsDir, name + '.flags.json'), 'utf8'));
    // The desktop's picture size (540 x 960), so that what the game lays out by the screen's size
    // matches; the screen itself is a platform matter.
    const context = await browser.newContext({ viewport: { width: 540, height: 960 }, hasTouch: true, deviceScaleFactor: 1 });
    const page = await open(context, { ...flags, script: `test-scripts/${name}.txt` });
    await page.waitForFunction(() => window.mofu.done, null, { timeout: 240000, polling: 200 });
    const error = await page.evaluate(() => window.mofu.scriptError);
    check(error === null, `the script failed in the browser: ${error}`);
    const web = await page.evaluate(() => window.mofu.scriptDump);
    const desktop = JSON.parse(fs.readFileSync(path.join(dumpsDir, name + '.json'), 'utf8'));
    if (process.env.MOFU_WEB_DUMPS) fs.writeFileSync(path.join(process.env.MOFU_WEB_DUMPS, name + '.web.json'), JSON.stringify(web, null, 1));
    const diff = differences(desktop, web);
    check(diff.length === 0, `the dumps differ:\n    ${diff.slice(0, 20).join('\n    ')}`);
    await context.close();
  });
}

// --- the save, closed while it is being stored ---------------------------------------------------
await test('pages closed while the save is being stored find it whole each time', async () => {
  const context = await phone();
  const served = path.join(webDir, 'test-scripts');
  fs.mkdirSync(served, { recursive: true });
  let last = 0;
  for (let round = 1; round <= 20; round++) {
    // Two keys written in the same frames, so a save cut between them would show; a player past the
    // first tutorial step, whose save the next start keeps.
    const lines = ['set store:tutnum 1'];
    for (let n = 1; n <= 400; n++) {
      const v = round * 1000 + n;
      lines.push(`set store:web_a ${v}`, `set store:web_b ${v}`, 'frames 1');
    }
    fs.writeFileSync(path.join(served, `flush-${round}.txt`), lines.join('\n') + '\n');
    const page = await open(context, { script: `test-scripts/flush-${round}.txt` });
    // Closed at a different point of the writing each round, while a store of the save is under way.
    const stores = 3 + (round * 7) % 40;
    await page.waitForFunction((n) => window.mofu.persistCount() >= n || window.mofu.done, stores,
                               { timeout: 60000, polling: 'raf' });
    await page.close();
    const check_ = await open(context);
    const a = await read(check_, 'store:web_a'), b = await read(check_, 'store:web_b');
    const note = check_.log.filter((l) => /broken|moved aside|failed|error/i.test(l));
    // Each `set` of a store key is a commit of its own: the save holds the one after web_a's or the
    // one after web_b's, never anything else.
    check(b === a || b === a - 1, `round ${round}: the save is torn (web_a ${a}, web_b ${b})`);
    check(note.length === 0, `round ${round}: the store said ${note.join(' / ')}`);
    const value = typeof a === 'number' ? a : 0;
    check(value >= last, `round ${round}: the save went back from ${last} to ${value}`);
    check(value > round * 1000, `round ${round}: nothing of this round was kept (web_a ${a})`);
    last = value;
    await check_.close();
  }
  await context.close();
});

await browser.close();
if (failures) {
  console.log(`web-test: ${failures} failure(s)`);
  process.exit(1);
}
console.log('web-test: all passed');
