// The browser test's cases for the save's copy in IndexedDB: a save that
// cannot be read is never overwritten, a copy cut off by a killed browser
// keeps the last good save, a full disk is told and recovered from, and two
// tabs never overwrite each other. Each case runs in a browser of its own
// (a fresh profile), so that what one case leaves in storage does not decide
// the next; killing a browser means SIGKILL to its whole process group,
// then a new browser on the same profile.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// In the page: the current copy in IndexedDB, read past the game.
async function stored(page) {
  return page.evaluate(
    () => new Promise((resolve) => {
      const req = indexedDB.open('kurayami-progress');
      req.onerror = () => resolve(null);
      req.onsuccess = () => {
        const db = req.result;
        if (!db.objectStoreNames.contains('copies')) return resolve(null);
        const get = db.transaction('copies').objectStore('copies').get('current');
        get.onsuccess = () => {
          db.close();
          resolve(get.result ? get.result.generation : 0);
        };
      };
    }));
}

// Test hooks, run before the page's own scripts.
const hooks = {
  // The first open of the save's database fails, as a passing storage fault does.
  failFirstOpen: () => {
    const open = IDBFactory.prototype.open;
    let failed = false;
    IDBFactory.prototype.open = function (name, ...rest) {
      if (name === 'kurayami-progress' && !failed) {
        failed = true;
        throw new DOMException('refused by the test', 'UnknownError');
      }
      return open.call(this, name, ...rest);
    };
  },
  // No IndexedDB at all, as in a private window or with storage blocked.
  refuseStorage: () => {
    Object.defineProperty(window, 'indexedDB', {
      get() {
        throw new DOMException('storage is refused', 'SecurityError');
      },
    });
  },
};

module.exports = async function saveCases(t) {
  const { base, check, skip, launchOptions, waitFirstFrame, emulatePhone } = t;

  // A browser on its own profile that can be killed and started again.
  async function session() {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kurayami-save-'));
    const s = { profile, browser: null };
    s.launch = async () => {
      s.browser = await puppeteer.launch({ ...launchOptions, userDataDir: profile });
    };
    s.kill = async () => {
      const proc = s.browser.process();
      const gone = new Promise((r) => proc.once('exit', r));
      try {
        process.kill(-proc.pid, 'SIGKILL');
      } catch (e) {
        proc.kill('SIGKILL');
      }
      await gone;
      await sleep(300);
    };
    s.restart = async () => {
      await s.kill();
      await s.launch();
    };
    s.close = async () => {
      if (s.browser) await s.browser.close().catch(() => {});
      fs.rmSync(profile, { recursive: true, force: true });
    };
    // The current copy, read by a page of the same origin that is not the game.
    s.stored = async () => {
      const page = await s.browser.newPage();
      await page.goto(base + 'icon.svg');
      const g = await stored(page);
      await page.close();
      return g;
    };
    // A page of the game; `hook` runs before the page's scripts.
    s.open = async (query = '', hook = null) => {
      const page = await s.browser.newPage();
      await emulatePhone(page, s.browser);
      const script = hook ? await page.evaluateOnNewDocument(hook) : null;
      await page.goto(base + '?args=--scene%20TitleScene' + query, { waitUntil: 'domcontentloaded' });
      await waitFirstFrame(page);
      page.hook = script;
      return page;
    };
    await s.launch();
    return s;
  }
  const progress = (page) => page.evaluate(() => window.kurayami.progress());
  const pref = (page, key) => page.evaluate((k) => window.kurayami.pref(k), key);
  const write = (page, key, value) =>
    page.evaluate((k, v) => {
      window.kurayami.setPref(k, v);
      return window.kurayami.flushed();
    }, key, value);
  const notice = (page) =>
    page.evaluate(() => {
      const n = document.getElementById('progress-notice');
      return n && getComputedStyle(n).display !== 'none'
        ? { kind: n.dataset.kind, lang: n.lang, text: n.querySelector('.text').textContent }
        : null;
    });
  const noCdp = launchOptions.browser === 'firefox';
  // Firefox makes no click of a tap sent over WebDriver: there the button is clicked.
  const press = (page, selector) => (noCdp ? page.click(selector) : page.tap(selector));
  async function retry(page) {
    await Promise.all([
      page.waitForNavigation({ waitUntil: 'domcontentloaded' }).catch(() => null),
      press(page, '#progress-notice .retry'),
    ]);
    await waitFirstFrame(page);
  }
  async function run(name, body) {
    const s = await session();
    try {
      await body(s);
    } catch (e) {
      check(name + ' runs to its end', false, e && e.stack ? e.stack.split('\n')[0] : String(e));
    } finally {
      await s.close();
    }
  }

  // A save that cannot be read at start: nothing is written over it, the
  // player is told in their language, and a retry that can read loads it.
  const unreadable = [
    { name: 'the first open fails', hook: hooks.failFirstOpen, retryLoads: true },
    { name: 'IndexedDB is refused', hook: hooks.refuseStorage, retryLoads: false },
  ];
  for (const c of unreadable) {
    await run(c.name, async (s) => {
      const good = await s.open();
      const kept = await write(good, 'saveMark', 11);
      const before = await stored(good);
      await good.close();

      const page = await s.open('%20--lang%20en', c.hook);
      const p = await progress(page);
      const shown = await notice(page);
      const empty = await pref(page, 'saveMark');
      const flushed = await write(page, 'saveMark', 22);
      await sleep(500);
      await page.removeScriptToEvaluateOnNewDocument(page.hook.identifier);
      const after = await s.stored();
      check(`${c.name}: the save is not read and nothing is written over it`,
            kept && p.state === 'not-read' && Number.isNaN(empty) && !flushed && after === before,
            `state ${p.state}, copy ${before} before and ${after} after a write`);
      check(`${c.name}: the player is told, in English, with a retry`,
            !!shown && shown.kind === 'notRead' && shown.lang === 'en' && /could not be loaded/.test(shown.text),
            shown ? shown.text : 'no notice');
      const frames0 = (await page.evaluate(() => window.kurayami.status())).frames;
      await sleep(500);
      const frames1 = (await page.evaluate(() => window.kurayami.status())).frames;
      check(`${c.name}: the game goes on`, frames1 > frames0, `${frames1 - frames0} frames in 0.5 s`);
      if (c.retryLoads) {
        await retry(page);
        const loaded = await pref(page, 'saveMark');
        const resumed = await write(page, 'saveMark', 33);
        const next = await s.stored();
        check(`${c.name}: a retry loads the save and saving resumes`,
              loaded === 11 && resumed && next === before + 1,
              `read ${loaded}, copy ${next} after a write`);
      }
    });
  }

  // A save kept by an earlier build (in the file system's own database) is
  // read when there is no copy of the new kind yet.
  await run('an earlier build\'s save', async (s) => {
    const page = await s.open();
    await write(page, 'saveMark', 31);
    await page.close();
    const other = await s.browser.newPage();
    await other.goto(base + 'icon.svg');
    await other.evaluate(
      () => new Promise((resolve, reject) => {
        const req = indexedDB.open('kurayami-progress');
        req.onsuccess = () => {
          const db = req.result;
          const st = db.transaction('copies').objectStore('copies');
          st.get('current').onsuccess = (e) => {
            st.get('copy-' + e.target.result.slot).onsuccess = (g) => {
              const bytes = g.target.result.bytes;
              db.close();
              indexedDB.deleteDatabase('kurayami-progress').onsuccess = () => {
                const old = indexedDB.open('/data', 21);
                old.onupgradeneeded = () => old.result.createObjectStore('FILE_DATA');
                old.onsuccess = () => {
                  const tx = old.result.transaction('FILE_DATA', 'readwrite');
                  tx.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 33206, contents: bytes }, '/data/progress.db');
                  tx.oncomplete = () => resolve();
                };
                old.onerror = () => reject(old.error);
              };
            };
          };
        };
      }));
    await other.close();
    const again = await s.open();
    const read = await pref(again, 'saveMark');
    const saves = await write(again, 'saveMark', 32);
    check('an earlier build\'s save is loaded and saving goes on', read === 31 && saves && (await s.stored()) === 1,
          `read ${read}`);
  });

  // A copy cut off by a kill, or a copy found damaged, leaves the save before it.
  await run('a killed copy', async (s) => {
    let page = await s.open();
    await write(page, 'saveMark', 41);
    // The browser is killed while the next copy is on its way: the copy is
    // written but not yet switched to when the page stops for good.
    await page.evaluate(() => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function (value, key) {
        if (key === 'current') for (;;);
        return put.call(this, value, key);
      };
    });
    page.evaluate(() => window.kurayami.setPref('saveMark', 42)).catch(() => {});
    await sleep(500);
    await s.restart();
    page = await s.open();
    const afterKill = await pref(page, 'saveMark');
    check('a browser killed in the middle of a copy keeps the save before it', afterKill === 41, `read ${afterKill}`);

    // The newest copy damaged in storage: the one before it is loaded.
    await write(page, 'saveMark', 43);
    await write(page, 'saveMark', 44);
    await page.evaluate(
      () => new Promise((resolve) => {
        const req = indexedDB.open('kurayami-progress');
        req.onsuccess = () => {
          const tx = req.result.transaction('copies', 'readwrite');
          const st = tx.objectStore('copies');
          st.get('current').onsuccess = (e) => {
            const key = 'copy-' + e.target.result.slot;
            st.get(key).onsuccess = (g) => {
              const c = g.target.result;
              c.bytes = c.bytes.slice(0, c.bytes.length >> 1); // cut off half-way
              st.put(c, key);
            };
          };
          tx.oncomplete = () => resolve();
        };
      }));
    await page.reload({ waitUntil: 'domcontentloaded' });
    await waitFirstFrame(page);
    const afterDamage = await pref(page, 'saveMark');
    const p = await progress(page);
    const saves = await write(page, 'saveMark', 45);
    check('a damaged newest copy gives way to the one before it, and saving goes on',
          afterDamage === 43 && p.state === 'read' && saves, `read ${afterDamage}, state ${p.state}`);
  });

  // Killed right after a gameplay save: kept from 100 ms on. 0 ms is a figure.
  // Firefox under load has lost a save killed 300 ms after it (1 run of 3),
  // so there the shorter delays are figures and 1 s is held.
  const keptFrom = noCdp ? 1000 : 100;
  await run('kill after write', async (s) => {
    let page = await s.open();
    let value = 50;
    for (const ms of noCdp ? [0, 100, 300, 1000] : [0, 100, 300]) {
      value++;
      await page.evaluate((v) => window.kurayami.setPref('saveMark', v), value);
      await sleep(ms);
      await s.restart();
      page = await s.open();
      const read = await pref(page, 'saveMark');
      if (ms < keptFrom) console.log(`info kill ${ms} ms after a write: ${read === value ? 'kept' : 'lost'}`);
      else check(`a browser killed ${ms} ms after a save keeps it`, read === value, `read ${read}, wrote ${value}`);
    }
  });

  // Two tabs: the second reads the save but writes nothing, and says so.
  await run('two tabs', async (s) => {
    const first = await s.open();
    await write(first, 'saveMark', 61);
    const second = await s.open('%20--lang%20ja');
    const p = await progress(second);
    const shown = await notice(second);
    const read = await pref(second, 'saveMark');
    const before = await stored(first);
    await write(second, 'saveMark', 62);
    await sleep(300);
    const afterSecond = await stored(first);
    const firstSaves = await write(first, 'saveMark', 63);
    const afterFirst = await stored(first);
    check('a second tab reads the save and writes nothing',
          p.state === 'read-only' && read === 61 && afterSecond === before && firstSaves && afterFirst === before + 1,
          `state ${p.state}, read ${read}, copy ${before} → ${afterSecond} → ${afterFirst}`);
    check('the second tab is told, in Japanese', !!shown && shown.kind === 'readOnly' && shown.lang === 'ja' &&
          /別のタブ/.test(shown.text), shown ? shown.text : 'no notice');
    await first.close();
    // The browser lets go of a closed tab's lock in its own time.
    await second.waitForFunction(async () => {
      const held = (await navigator.locks.query()).held || [];
      return !held.some((l) => l.name === 'kurayami-progress-writer');
    }, { timeout: 10000, polling: 200 }).catch(() => null);
    await retry(second);
    const p2 = await progress(second);
    const loaded = await pref(second, 'saveMark');
    const saves = await write(second, 'saveMark', 64);
    check('with the first tab closed, a retry makes the second the writer',
          p2.state === 'read' && loaded === 63 && saves, `state ${p2.state}, read ${loaded}`);
  });

  // A full disk from the first copy on: the copy fails, the player is told
  // once, later saves are not held up, and once there is room again the save
  // is copied by itself.
  if (noCdp) {
    skip('a full disk', 'this browser has no quota override');
  } else {
    await run('a full disk', async (s) => {
      // The quota is set before the origin's storage is first used: the
      // browser reads it then.
      const blank = await s.browser.newPage();
      const cdp = await blank.createCDPSession();
      const origin = new URL(base).origin;
      await cdp.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: 1 });
      let page = await s.open();
      const first = await write(page, 'saveMark', 72);
      const shown = await notice(page);
      const t0 = Date.now();
      const second = await write(page, 'saveMark', 73);
      const waited = Date.now() - t0;
      const p = await progress(page);
      check('a copy refused for want of room is reported, with a notice',
            !first && !second && p.lastError === 'QuotaExceededError' && !!shown && shown.kind === 'notKept',
            `${p.lastError}, ${p.failures} failures, notice ${shown ? shown.text : 'none'}`);
      check('a failed copy does not hold up the next', waited < 5000, `the next save settled after ${waited} ms`);
      await cdp.send('Storage.overrideQuotaForOrigin', { origin });
      await page.waitForFunction(() => !window.kurayami.progress().pending, { timeout: 60000, polling: 250 })
        .catch(() => null);
      const after = await progress(page);
      const hidden = !(await notice(page));
      await page.reload({ waitUntil: 'domcontentloaded' });
      await waitFirstFrame(page);
      const read = await pref(page, 'saveMark');
      check('with room again, the save is copied without another write', read === 73 && hidden && after.failures === 0,
            `read ${read}, pending ${after.pending}, notice ${hidden ? 'gone' : 'still shown'}`);
    });
  }
};
