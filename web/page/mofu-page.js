// The page around the game: checks what the browser offers, keeps the save in IndexedDB, turns the
// address's query into the game's flags, and answers the game's calls (web/mofu-lib.js).
'use strict';
(function () {
  const SAVE_DIR = '/save';
  const DB_NAME = 'mofu';
  const STORE = 'files';
  const $ = (id) => document.getElementById(id);

  window.mofu = { done: false, scriptError: null, dump: () => null, ready: false };

  function fail(text) {
    $('bar').style.display = 'none';
    $('status').style.display = 'none';
    const m = $('message');
    m.textContent = text;
    m.style.display = 'block';
    $('cover').style.display = 'flex';
    window.mofu.failed = text;
  }

  function progress(part) {
    $('fill').style.width = Math.round(Math.max(0, Math.min(1, part)) * 100) + '%';
  }

  // --- the save: every file of the data folder as one record, all written in one transaction -------
  function openDb() {
    return new Promise((resolve, reject) => {
      let req;
      try {
        req = indexedDB.open(DB_NAME, 1);
      } catch (e) {
        reject(e);
        return;
      }
      req.onupgradeneeded = () => req.result.createObjectStore(STORE);
      req.onsuccess = () => resolve(req.result);
      req.onerror = () => reject(req.error);
      req.onblocked = () => reject(new Error('blocked'));
    });
  }

  function readAll(db) {
    return new Promise((resolve, reject) => {
      const tx = db.transaction([STORE], 'readonly');
      const files = new Map();
      const cursor = tx.objectStore(STORE).openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) return;
        files.set(c.key, c.value);
        c.continue();
      };
      tx.oncomplete = () => resolve(files);
      tx.onerror = () => reject(tx.error);
    });
  }

  let db = null;
  const stored = new Map();  // path -> size of what IndexedDB holds
  let since = 0;             // files changed at or after this time (ms) are written again
  let writing = false, again = false;
  let persists = 0, persistFailures = 0;

  function filesOf(dir, out) {
    for (const name of FS.readdir(dir)) {
      if (name === '.' || name === '..') continue;
      const path = dir + '/' + name;
      const node = FS.lookupPath(path).node;
      if (FS.isDir(node.mode)) filesOf(path, out);
      // SQLite's shared-memory index (-shm) is rebuilt by the next process from its log: not stored.
      else if (FS.isFile(node.mode) && !path.endsWith('-shm')) out.push({ path, node });
    }
    return out;
  }

  // Takes the data folder as it is now (in one go, so the game's threads cannot write in between)
  // and stores what changed in one transaction: IndexedDB then holds either the whole earlier save or
  // the whole new one, whenever the page is closed. One transaction at a time; a commit made while
  // one is being written goes with the next.
  function persist() {
    if (!db) return;
    if (writing) {
      again = true;
      return;
    }
    const start = Date.now();
    const now = filesOf(SAVE_DIR, []);
    const puts = [];
    const seen = new Set();
    for (const { path, node } of now) {
      seen.add(path);
      if (stored.has(path) && node.timestamp < since) continue;
      puts.push([path, { data: FS.readFile(path), mode: node.mode, timestamp: node.timestamp }]);
    }
    const gone = [...stored.keys()].filter((p) => !seen.has(p));
    since = start;
    if (puts.length === 0 && gone.length === 0) return;
    writing = true;
    let tx;
    try {
      tx = db.transaction([STORE], 'readwrite', { durability: 'strict' });
    } catch (e) {
      tx = db.transaction([STORE], 'readwrite');
    }
    const os = tx.objectStore(STORE);
    for (const [path, value] of puts) os.put(value, path);
    for (const path of gone) os.delete(path);
    const done = (ok) => {
      writing = false;
      if (ok) {
        persists++;
        for (const [path, value] of puts) stored.set(path, value.data.length);
        for (const path of gone) stored.delete(path);
      } else {
        persistFailures++;
        since = 0;  // everything again next time
      }
      if (again) {
        again = false;
        persist();
      }
    };
    tx.oncomplete = () => done(true);
    tx.onerror = () => {
      console.warn('save: storing the save failed: ' + (tx.error && tx.error.message));
      done(false);
    };
    tx.onabort = tx.onerror;
  }

  // --- the address's query: the desktop's flags ---------------------------------------------------
  const FLAGS = { seed: '--seed', clock: '--clock', rivals: '--rivals', scene: '--scene', frames: '--frames',
                  server: '--server', 'app-id': '--app-id', 'client-key': '--client-key',
                  'frame-stats': '--frame-stats' };

  async function gameArguments(query) {
    const args = ['--data-dir', SAVE_DIR];
    for (const [key, value] of query) {
      if (FLAGS[key]) args.push(FLAGS[key], value);
    }
    const script = query.get('script');
    let scriptText = null;
    if (script) {
      const url = new URL(script, location.href);
      if (url.origin !== location.origin) throw new Error('スクリプトは おなじサイトのものしか よめません: ' + script);
      const r = await fetch(url, { cache: 'no-store' });
      if (!r.ok) throw new Error('スクリプトを よめません: ' + script + ' (' + r.status + ')');
      scriptText = await r.text();
      args.push('--script', '/script.txt');
    }
    return { args, scriptText };
  }

  // --- the page's controls: back, full screen, sound ----------------------------------------------
  function setUpControls() {
    // The browser's back (a gesture, a button) is the game's back key: the page keeps an entry of its
    // own in the history to take it, put back each time.
    history.pushState({ mofu: 1 }, '');
    window.addEventListener('popstate', () => {
      if (window.mofu.ready) Module._mofu_back();
      history.pushState({ mofu: 1 }, '');
    });
    // Full screen is the player's choice, from the button.
    const full = $('full');
    const root = document.documentElement;
    if (root.requestFullscreen) {
      full.style.display = 'block';
      full.addEventListener('click', async (e) => {
        e.stopPropagation();
        if (document.fullscreenElement) {
          document.exitFullscreen().catch(() => {});
          return;
        }
        try {
          await root.requestFullscreen({ navigationUI: 'hide' });
          if (screen.orientation && screen.orientation.lock) screen.orientation.lock('portrait').catch(() => {});
        } catch (err) {
          console.warn('full screen refused: ' + err.message);
        }
      });
      document.addEventListener('fullscreenchange', () => {
        $('full-in').style.display = document.fullscreenElement ? 'none' : '';
        $('full-out').style.display = document.fullscreenElement ? '' : 'none';
      });
    }
    // Sound may start only after the player's first touch.
    const wake = () => {
      const ctx = Module.SDL2 && Module.SDL2.audioContext;
      if (ctx && ctx.state === 'suspended') ctx.resume().catch(() => {});
    };
    for (const ev of ['pointerdown', 'touchstart', 'keydown']) window.addEventListener(ev, wake, { capture: true });
    // A tab put away or closed stores what it has.
    document.addEventListener('visibilitychange', () => { if (document.hidden) persist(); });
    window.addEventListener('pagehide', persist);
  }

  // --- start ----------------------------------------------------------------------------------------
  async function start() {
    if (typeof WebAssembly !== 'object') {
      fail('このブラウザでは あそべません（WebAssembly が つかえません）。あたらしいブラウザで ひらいてください。');
      return;
    }
    if (typeof SharedArrayBuffer === 'undefined' || !self.crossOriginIsolated) {
      fail('このページは いまの ブラウザでは うごきません（スレッドが つかえません）。' +
           'あたらしいブラウザで ひらくか、サイトの せっていを たしかめてください。');
      return;
    }
    if (!self.indexedDB) {
      fail('セーブデータを ほぞんできないため あそべません（ブラウザの ほぞんりょういきが つかえません）。' +
           'プライベートモードを やめて ひらいてください。');
      return;
    }
    try {
      db = await openDb();
    } catch (e) {
      fail('セーブデータを ほぞんできないため あそべません（' + (e && e.message ? e.message : e) + '）。' +
           'プライベートモードを やめて ひらいてください。');
      return;
    }
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(() => {});
    let saved;
    try {
      saved = await readAll(db);
    } catch (e) {
      fail('セーブデータを よめません（' + (e && e.message ? e.message : e) + '）。');
      return;
    }
    let game;
    try {
      game = await gameArguments(new URLSearchParams(location.search));
    } catch (e) {
      fail(e.message);
      return;
    }
    const t0 = performance.now();
    window.mofu.timing = { start: t0 };
    window.Module = {
      canvas: $('canvas'),
      arguments: game.args,
      mofuPage: {
        frameShown() {
          window.mofu.timing.firstFrame = performance.now();  // from the page's opening
          $('cover').style.display = 'none';
          window.mofu.ready = true;
        },
        persist,
        scriptEnded(error) {
          // The state as the script left it, before the next frame: what --dump writes at its end.
          window.mofu.scriptDump = window.mofu.dump();
          window.mofu.scriptError = error;
          window.mofu.done = true;
        },
      },
      preRun: [() => {
        FS.mkdir(SAVE_DIR);
        for (const [path, value] of saved) {
          const parts = path.split('/').slice(1, -1);
          let dir = '';
          for (const p of parts) {
            dir += '/' + p;
            try { FS.mkdir(dir); } catch (e) { /* there already */ }
          }
          FS.writeFile(path, value.data);
          FS.chmod(path, value.mode & 0o777);
          stored.set(path, value.data.length);
        }
        since = Date.now();
        if (game.scriptText !== null) FS.writeFile('/script.txt', game.scriptText);
      }],
      print: (t) => console.log(t),
      printErr: (t) => console.warn(t),
      setStatus: (t) => {
        const m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(t || '');
        if (m) progress(Number(m[1]) / Number(m[2]));
      },
      onAbort: (what) => fail('エラーが おきました。ページを よみこみなおしてください。（' + what + '）'),
    };
    // What the driver sees: the whole state (as --dump writes it), one path, and where an object
    // takes a touch, in the page's CSS pixels.
    window.mofu.dump = () => JSON.parse(Module.ccall('mofu_dump', 'string', [], []));
    window.mofu.read = (path, hint = null) =>
      JSON.parse(Module.ccall('mofu_read', 'string', ['string', 'string'], [path, JSON.stringify(hint)]));
    window.mofu.where = (name) => {
      const at = JSON.parse(Module.ccall('mofu_where', 'string', ['string'], [name]));
      if (at.x === undefined) return null;
      const c = $('canvas'), r = c.getBoundingClientRect();
      return { x: r.left + at.x * r.width / c.width, y: r.top + at.y * r.height / c.height };
    };
    window.mofu.persistCount = () => persists;
    setUpControls();
    const s = document.createElement('script');
    s.src = 'mofu.js';
    s.onerror = () => fail('ゲームを よみこめません。ネットワークを たしかめて よみこみなおしてください。');
    document.body.appendChild(s);
  }

  // One tab plays the save at a time: another tab of the game says so instead of writing the same
  // save at the same time.
  // A page reloaded or just closed lets go of it a moment after the new one asks: asked again for a
  // few seconds before saying so.
  function takeSave(triesLeft) {
    navigator.locks.request('mofu-save', { ifAvailable: true }, (lock) => {
      if (!lock) {
        if (triesLeft > 0) {
          setTimeout(() => takeSave(triesLeft - 1), 250);
          return null;
        }
        fail('もふもふは べつのタブで ひらかれています。そちらを とじてから、このページを よみこみなおしてください。');
        window.mofu.elsewhere = true;
        return null;
      }
      start();
      return new Promise(() => {});  // held while the page lives
    });
  }
  if (navigator.locks && navigator.locks.request) {
    takeSave(12);
  } else {
    start();
  }
})();
