// The browser test of the web build, as a phone held in landscape (844x390
// at pixel ratio 3, touch), in two engines: Debian's Chromium, headless, on
// its software WebGL 2, driven through the DevTools protocol; and Debian's
// Firefox ESR (KURAYAMI_WEB_BROWSER=firefox), headed on a virtual display
// (it offers WebGL 2 only there), driven over WebDriver BiDi. Reads the
// game's state through the page's status hook (window.kurayami), so it
// asserts what the game did, not pixels.
//
//   node browser_test.cjs BUILD_DIR SHOTS_DIR           the test
//   node browser_test.cjs BUILD_DIR SHOTS_DIR --bench   the figures only
//   node browser_test.cjs BUILD_DIR SHOTS_DIR --saves   the save cases only
'use strict';

const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const { spawnSync } = require('child_process');
const puppeteer = require('puppeteer-core');
const pauseCases = require('./pause_cases.cjs');
const saveCases = require('./save_cases.cjs');

const [buildDir, shotsDir, mode] = process.argv.slice(2);
const firefox = process.env.KURAYAMI_WEB_BROWSER === 'firefox';
const benchOnly = mode === '--bench';
const savesOnly = mode === '--saves';
const phone = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };
const loadTimeout = 240000;
// The game's address: the facility, plus options of the figures' own
// (make bench-web BENCH_WEB_ARGS='--pixel-budget 0' measures without the budget).
const benchArgs = benchOnly ? (process.env.KURAYAMI_BENCH_ARGS || '').trim() : '';
// A phone's notch side, top, other side and home bar, in CSS pixels.
const notch = [47, 0, 47, 21];
const gameUrl = (base) => base + '?args=' + encodeURIComponent(('--scene MainScene ' + benchArgs).trim());
// The canvas's pixels per CSS pixel under the game's pixel budget
// (src/app/canvas_budget.h): at most 1688x780 pixels, never below one.
const canvasRatio = (w, h, device) => Math.min(device, Math.max(1, Math.sqrt((1688 * 780) / (w * h))));

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml', '.json': 'application/json', '.png': 'image/png',
};

// Files the server answers with an error, as a network that drops out would.
const failing = new Set();

// A static server on the loopback address, for this test only.
function serve(root) {
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://127.0.0.1');
    if (failing.has(url.pathname) || failing.has('*')) {
      res.writeHead(503).end();
      return;
    }
    let file = path.normalize(path.join(root, decodeURIComponent(url.pathname)));
    if (!file.startsWith(root)) {
      res.writeHead(403).end();
      return;
    }
    if (url.pathname.endsWith('/')) file = path.join(file, 'index.html');
    fs.readFile(file, (err, body) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Cache-Control': 'no-cache' });
      res.end(body);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const results = [];
function check(name, ok, detail) {
  results.push({ name, ok });
  console.log((ok ? 'ok   ' : 'FAIL ') + name + (detail ? ' (' + detail + ')' : ''));
}

function skip(name, why) {
  console.log('skip ' + name + ' (' + why + ')');
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function waitFirstFrame(page) {
  await page.waitForFunction(() => window.kurayami && window.kurayami.firstFrameMs !== null, {
    timeout: loadTimeout, polling: 200,
  });
  return page.evaluate(() => window.kurayami.firstFrameMs);
}
const status = (page) => page.evaluate(() => window.kurayami.status());
const rect = (page, p) => page.evaluate((q) => window.kurayami.rect(q), p);

// Fingers through the DevTools protocol: every event lists all fingers down.
class Fingers {
  constructor(cdp) {
    this.cdp = cdp;
    this.down = new Map();
  }
  points() {
    return [...this.down].map(([id, p]) => ({ x: p.x, y: p.y, id, radiusX: 4, radiusY: 4, force: 1 }));
  }
  async start(id, x, y) {
    this.down.set(id, { x, y });
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: this.points() });
  }
  async move(id, x, y) {
    this.down.set(id, { x, y });
    await this.cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: this.points() });
  }
  // Moves a finger in steps, a frame or so apart, as a real drag does.
  async drag(id, x, y, steps = 10, stepMs = 30) {
    const from = this.down.get(id);
    for (let i = 1; i <= steps; i++) {
      await this.move(id, from.x + ((x - from.x) * i) / steps, from.y + ((y - from.y) * i) / steps);
      await sleep(stepMs);
    }
  }
  // DevTools' touchEnd lifts the fingers it lists (unlike the other
  // events, which list every finger down): only the one lifted goes in it.
  async end(id) {
    const p = this.down.get(id);
    this.down.delete(id);
    await this.cdp.send('Input.dispatchTouchEvent', {
      type: 'touchEnd', touchPoints: [{ x: p.x, y: p.y, id, radiusX: 4, radiusY: 4, force: 1 }],
    });
  }
  async tap(x, y) {
    await this.start(99, x, y);
    await sleep(80);
    await this.end(99);
  }
}

// The same fingers over WebDriver BiDi: puppeteer's touchscreen, one touch
// handle per finger (Firefox has no DevTools protocol).
class BidiFingers extends Fingers {
  constructor(page) {
    super(null);
    this.page = page;
    this.handles = new Map();
  }
  async start(id, x, y) {
    this.down.set(id, { x, y });
    this.handles.set(id, await this.page.touchscreen.touchStart(x, y));
  }
  async move(id, x, y) {
    this.down.set(id, { x, y });
    await this.handles.get(id).move(x, y);
  }
  async end(id) {
    this.down.delete(id);
    const h = this.handles.get(id);
    this.handles.delete(id);
    await h.end();
  }
}
const fingersFor = async (page) => (firefox ? new BidiFingers(page) : new Fingers(await page.createCDPSession()));

// The phone: its screen, and (where the protocol can) a phone's user agent.
async function emulatePhone(page, browser) {
  if (firefox) return page.setViewport(phone);
  return page.emulate({ viewport: phone, userAgent: (await browser.userAgent()) + ' Mobile' });
}

const centre = (r) => [(r.rect[0] + r.rect[2]) / 2, (r.rect[1] + r.rect[3]) / 2];
const distance = (a, b) => Math.hypot(a[0] - b[0], a[2] - b[2]);
const angleDiff = (a, b) => Math.abs(((a - b + 540) % 360) - 180);

// Taps the opening's skip control until the player has the controls.
async function skipOpening(page, fingers) {
  let taps = 0;
  const until = Date.now() + 120000;
  while (Date.now() < until) {
    const ui = await rect(page, 'Hud/GameUI/Joystick');
    if (ui && ui.visible) return taps;
    const skip = await rect(page, 'Story/Skip');
    if (skip && skip.visible) {
      const [x, y] = centre(skip);
      await fingers.tap(x, y);
      taps++;
      await sleep(1500);
    } else {
      await sleep(250);
    }
  }
  return -1;
}

// The download, file by file: raw and gzipped bytes.
const titleFiles = ['index.html', 'loader.js', 'page.js', 'progress.js', 'service-worker.js', 'manifest.webmanifest',
                    'icon.svg', 'kurayami.js', 'kurayami.wasm', 'title.js', 'title.data'];
const laterFiles = ['facility.js', 'facility.data'];
function sizes(dir) {
  const out = {};
  for (const f of [...titleFiles, ...laterFiles]) {
    const body = fs.readFileSync(path.join(dir, f));
    out[f] = { raw: body.length, gzip: zlib.gzipSync(body, { level: 9 }).length };
  }
  return out;
}
const MB = 1000 * 1000;

// The download against its budget: what the title needs at most 3 MB
// gzipped, everything at most 8 MB.
function checkSizes() {
  const sz = sizes(buildDir);
  const sum = (files) => files.reduce((n, f) => n + sz[f].gzip, 0);
  const title = sum(titleFiles);
  const total = sum([...titleFiles, ...laterFiles]);
  check('the title\'s download is at most 3 MB gzipped', title <= 3 * MB, `${title} bytes`);
  check('the whole download is at most 8 MB gzipped', total <= 8 * MB, `${total} bytes`);
  return sz;
}

function percentile(v, q) {
  const s = [...v].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.round(q * (s.length - 1)))];
}

async function main() {
  const server = await serve(buildDir);
  const base = 'http://127.0.0.1:' + server.address().port + '/';
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kurayami-chromium-'));
  // Firefox: touch events on, and a coarse pointer with no hover, as on a
  // phone (the page asks for one before it shows the portrait notice).
  const launchOptions = firefox ? {
    browser: 'firefox',
    executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
    headless: false,
    extraPrefsFirefox: {
      'dom.w3c_touch_events.enabled': 1,
      'ui.primaryPointerCapabilities': 1,
      'ui.allPointerCapabilities': 1,
      // Sound waits for a touch, as on a phone; the machine may have no
      // sound card, so Firefox plays into a stand-in device.
      'media.autoplay.default': 1,
      'media.cubeb.force_mock_context': true,
    },
  } : {
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
           '--autoplay-policy=user-gesture-required', '--mute-audio'],
  };
  if (savesOnly) {
    try {
      await saveCases({ base, check, skip, launchOptions, phone, waitFirstFrame, emulatePhone });
    } finally {
      server.close();
      fs.rmSync(profile, { recursive: true, force: true });
    }
    return;
  }
  const browser = await puppeteer.launch({ ...launchOptions, userDataDir: profile });
  const logs = [];
  try {
    const page = await browser.newPage();
    page.on('console', (m) => logs.push(m.text()));
    page.on('pageerror', (e) => logs.push('page error: ' + e.message));
    await emulatePhone(page, browser);
    const fingers = await fingersFor(page);

    if (!benchOnly) {
      checkSizes();
      // A first visit of its own: a browser context shares no storage, no
      // offline copy and no save lock with the page the rest plays in.
      const context = await browser.createBrowserContext();
      try {
        const first = await context.newPage();
        first.on('console', (m) => logs.push(m.text()));
        await emulatePhone(first, browser);
        await stagedLoading(first, base, await fingersFor(first));
      } finally {
        await context.close();
      }
    }

    // Load and the first frame. The game scene is named, so that the test
    // plays the facility whichever scene the program starts in.
    // Under a simulated notch, as a phone's page reports its safe area.
    await page.goto(gameUrl(base) + '&safearea=' + notch.join(','), { waitUntil: 'domcontentloaded' });
    const firstFrame = await waitFirstFrame(page);
    const s0 = await status(page);
    const gl = await page.evaluate(() => !!document.getElementById('canvas').getContext('webgl2'));
    check('the page loads and draws its first frame', s0.frames > 0 && s0.scene === 'MainScene',
          `first frame after ${firstFrame.toFixed(0)} ms`);
    // The home-screen icons: each PNG the manifest names is there at its size.
    const icons = await page.evaluate(async () => {
      const manifest = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
      const touch = document.querySelector('link[rel=apple-touch-icon]');
      const out = [];
      for (const i of [...manifest.icons.filter((x) => x.type === 'image/png'), { src: touch.href, sizes: '180x180', purpose: 'apple' }]) {
        const bitmap = await createImageBitmap(await (await fetch(new URL(i.src, location.href))).blob());
        out.push({ sizes: i.sizes, purpose: i.purpose, got: bitmap.width + 'x' + bitmap.height });
      }
      return { out, theme: document.querySelector('meta[name=theme-color]').content, themeM: manifest.theme_color };
    });
    const loadingSays = await page.evaluate(() => [document.getElementById('loading-text').textContent,
                                                   document.getElementById('loading-size').textContent]);
    check('the loading screen speaks both languages and shows the size',
          /[\u3040-\u30ff\u4e00-\u9fff]/.test(loadingSays[0]) && /[A-Za-z]/.test(loadingSays[0]) &&
          /^\d+\.\d \/ \d+\.\d MB$/.test(loadingSays[1]), loadingSays.join(' | '));
    const want = ['192x192 any', '512x512 any', '192x192 maskable', '512x512 maskable', '180x180 apple'];
    check('the home-screen icons are there at their sizes, with the theme colour',
          want.every((w) => icons.out.some((i) => i.sizes + ' ' + i.purpose === w && i.got === i.sizes)) &&
          icons.theme === icons.themeM,
          icons.out.map((i) => `${i.purpose} ${i.got}`).join(', ') + `; theme ${icons.theme}`);
    if (!benchArgs) {
      const r = canvasRatio(phone.width, phone.height, phone.deviceScaleFactor);
      check('the canvas holds as many pixels as its budget allows, and fills the screen',
            s0.width === Math.floor(phone.width * r) && s0.height === Math.floor(phone.height * r) &&
            (await page.evaluate(() => document.getElementById('canvas').clientWidth)) === phone.width,
            `${s0.width}x${s0.height} for ${phone.width}x${phone.height} CSS pixels at ratio ${phone.deviceScaleFactor}`);
    }
    if (!benchOnly) {
      // The opening, once its narration and skip control are up.
      await page.waitForFunction(() => {
        const r = window.kurayami.rect('Story/Skip');
        return r && r.visible;
      }, { timeout: 60000, polling: 200 }).catch(() => {});
      await sleep(2500);
      await page.screenshot({ path: path.join(shotsDir, 'web-opening.png') });
    }

    // The opening's skip control, tapped.
    const taps = await skipOpening(page, fingers);
    check('tapping skip ends the opening and gives the controls', taps > 0, `${taps} taps`);
    const audio = await page.evaluate(() => window.kurayami.audio());
    check('the first touch unlocks the sound', audio === 'running', audio);

    if (benchOnly) {
      await bench(page, base, firstFrame, fingers, browser.process().pid);
      return;
    }

    // The page's insets reach the game, and its controls keep clear of them.
    // Against the page's own size, which in Firefox does not stay the phone's
    // for the whole run.
    const insets = await status(page);
    const [vw, vh] = await page.evaluate(() => [innerWidth, innerHeight]);
    const inside = [];
    for (const p of ['Hud/GameUI/ItemButton', 'Hud/GameUI/Joystick', 'Hud/GameUI/Rings', 'MenuCanvas/Open', 'Hud/GameUI/HandButton']) {
      const r = await rect(page, p);
      if (!r || r.rect[0] < notch[0] - 0.5 || r.rect[1] < notch[1] - 0.5 || r.rect[2] > vw - notch[2] + 0.5 ||
          r.rect[3] > vh - notch[3] + 0.5)
        inside.push(p + ' ' + (r ? r.rect.map((v) => v.toFixed(0)).join(',') : 'missing'));
    }
    check('the HUD keeps inside the page\'s safe area',
          inside.length === 0 && notch.every((v, i) => Math.abs(insets.safeArea[i] - v * insets.pixelsPerPoint) < 0.01),
          inside.join('; ') + ` insets ${insets.safeArea.map((v) => v.toFixed(1)).join(',')} at ${insets.pixelsPerPoint} on ${vw}x${vh}`);

    // One finger on the stick walks the player forward.
    const stick = await rect(page, 'Hud/GameUI/Joystick/Background');
    const look = await rect(page, 'Hud/GameUI/LookArea');
    const [sx, sy] = centre(stick);
    const before = await status(page);
    await fingers.start(0, sx, sy);
    await fingers.drag(0, sx, sy - 60);
    await sleep(1500);
    const walking = await status(page);
    const walked = distance(before.player, walking.player);
    check('a finger on the stick walks the player', walked > 0.5, `${walked.toFixed(2)} m`);

    // A second finger drags the look area while the first holds the stick.
    const lx = (look.rect[0] + look.rect[2]) / 2 + 60;
    const ly = (look.rect[1] + look.rect[3]) / 2;
    await fingers.start(1, lx, ly);
    await fingers.drag(1, lx - 150, ly, 15, 30);
    await sleep(300);
    const turned = await status(page);
    const turn = angleDiff(turned.heading, walking.heading);
    const walkedOn = distance(walking.player, turned.player);
    check('a second finger turns the view while the first walks', turn > 5 && walkedOn > 0.2,
          `turned ${turn.toFixed(1)} degrees, walked on ${walkedOn.toFixed(2)} m`);
    await page.screenshot({ path: path.join(shotsDir, 'web-walk.png') });
    // Lifting the looking finger leaves the walking one down: the player
    // walks on (a test that lifted the wrong finger would see them stop).
    await fingers.end(1);
    await sleep(300);
    const lifted = await status(page);
    await sleep(400);
    const walksOn = await status(page);
    check('lifting the second finger leaves the first walking', distance(lifted.player, walksOn.player) > 0.2,
          `${distance(lifted.player, walksOn.player).toFixed(2)} m in 0.4 s`);
    await fingers.end(0);
    await sleep(600);
    const stopped = await status(page);
    await sleep(600);
    const still = await status(page);
    check('lifting the fingers stops the player', distance(stopped.player, still.player) < 0.05,
          `${distance(stopped.player, still.player).toFixed(3)} m`);

    // Taken away from the run and back: the menu, the sound, the wake lock.
    await pauseCases({ browser, page, check, rect, status, phone, tap: (x, y) => fingers.tap(x, y) });

    // A catch buzzes the phone, where the browser lets a page vibrate it.
    if (await page.evaluate(() => typeof navigator.vibrate !== 'function')) {
      skip('a catch vibrates the phone', 'this browser has no navigator.vibrate');
    } else {
      const buzz = await page.evaluate(() => {
        const calls = [];
        navigator.vibrate = (pattern) => calls.push(pattern) > 0;
        const caught = window.kurayami.op('Enemy', 'GameOver');
        return { caught, calls };
      });
      check('a catch vibrates the phone', buzz.caught && buzz.calls.some((p) => Number(p) >= 100),
            `navigator.vibrate(${buzz.calls.join('), (')})`);
    }

    // A save survives a reload: written through the game's store, then the
    // page is reloaded at once, as a closed tab would be.
    const mark = 1000 + Math.floor(Math.random() * 100000);
    await page.evaluate((v) => window.kurayami.setPref('webTestMark', v), mark);
    await page.reload({ waitUntil: 'domcontentloaded' });
    await waitFirstFrame(page);
    const kept = await page.evaluate(() => window.kurayami.pref('webTestMark'));
    check('a reload keeps what the game saved', kept === mark, `${kept} after writing ${mark}`);

    // Offline: the service worker serves the second visit.
    const sw = await page.evaluate(async () => {
      const reg = await navigator.serviceWorker.ready;
      return !!reg.active;
    });
    const offline = await page.setOfflineMode(true).then(() => true, (e) => e.message);
    if (offline !== true) {
      // The server stops answering instead: everything must come from the offline copy.
      skip('the browser\'s own offline mode', offline);
      failing.add('*');
    }
    await page.reload({ waitUntil: 'domcontentloaded' });
    const offlineFrame = await waitFirstFrame(page).catch(() => null);
    if (offline === true) await page.setOfflineMode(false);
    failing.delete('*');
    check('the game starts again without the network', sw && offlineFrame !== null,
          offlineFrame !== null ? `first frame after ${offlineFrame.toFixed(0)} ms` : 'no frame');
    const offlineKept = await page.evaluate(() => window.kurayami.pref('webTestMark'));
    check('offline, the save is still there', offlineKept === mark, `${offlineKept}`);

    // A start that fails says so on the page instead of loading forever.
    await page.goto(base + '?args=--scene%20NoSuchScene', { waitUntil: 'domcontentloaded' });
    const failed = await page.waitForFunction(() => {
      const f = document.getElementById('failure');
      return getComputedStyle(f).display !== 'none' && f.textContent;
    }, { timeout: loadTimeout, polling: 200 }).then((h) => h.jsonValue()).catch(() => null);
    check('a game that cannot start says so on the page', !!failed && /exit code 2/.test(failed), failed || 'nothing shown');

    // Portrait: the notice covers the game.
    await page.setViewport({ ...phone, width: phone.height, height: phone.width, isLandscape: false });
    await sleep(500);
    const notice = await page.evaluate(() => getComputedStyle(document.getElementById('portrait')).display);
    check('a phone held upright is asked to turn', notice !== 'none', notice);
    await page.screenshot({ path: path.join(shotsDir, 'web-portrait.png') });

    // The save's copy in IndexedDB, each case in a browser of its own.
    await saveCases({ base, check, skip, launchOptions, phone, waitFirstFrame, emulatePhone });
  } catch (e) {
    check('the browser test runs to its end', false, e && e.stack ? e.stack.split('\n')[0] : String(e));
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(profile, { recursive: true, force: true });
    // The page's own log, for finding out why a check failed.
    if (results.some((r) => !r.ok)) console.log('page log:\n  ' + logs.join('\n  '));
  }
}

// What the saves are in the page's file system (the store and its journal):
// each file's size and a sum of its bytes.
const saveFiles = (page) => page.evaluate(() => {
  const out = {};
  for (const name of FS.readdir('/data')) {
    if (name === '.' || name === '..') continue;
    const p = '/data/' + name;
    if (!FS.isFile(FS.stat(p).mode)) continue;
    const bytes = FS.readFile(p);
    let sum = 0;
    for (let i = 0; i < bytes.length; i++) sum = (sum * 31 + bytes[i]) >>> 0;
    out[name] = bytes.length + ':' + sum;
  }
  return out;
});

// The first visit in stages: the title shows before the facility's part
// arrives; with the network gone between the stages, Start gives a message
// and a retry control and the saves stay as they were; the retry goes in.
async function stagedLoading(page, base, fingers) {
  failing.add('/facility.data');
  await page.goto(base, { waitUntil: 'domcontentloaded' });
  const titleFrame = await waitFirstFrame(page);
  const s = await status(page);
  check('a first visit shows the title before the rest of the game is in', s.scene === 'TitleScene',
        `first frame after ${titleFrame.toFixed(0)} ms`);
  await page.waitForFunction(() => window.kurayamiLoader.rest === 'failed', { timeout: 30000, polling: 100 });
  await page.evaluate(() => window.kurayami.setPref('webTestStage', 7));
  await page.evaluate(() => window.kurayami.flushed());
  const before = await saveFiles(page);
  // Start, then the difficulty panel's Begin.
  for (const control of ['UI/Main/Start', 'UI/Difficulty/Go']) {
    const r = await page.waitForFunction((q) => {
      const got = window.kurayami.rect(q);
      return got && got.visible && got;
    }, { timeout: 30000, polling: 200 }, control).then((h) => h.jsonValue());
    const [x, y] = centre(r);
    await fingers.tap(x, y);
    await sleep(500);
  }
  const retry = await page.waitForSelector('#loading-retry', { visible: true, timeout: 10000 }).catch(() => null);
  const message = await page.evaluate(() => document.getElementById('loading-problem').innerText);
  check('a network error between the stages gives a message and a retry control', !!retry && /failed/.test(message),
        message.replace(/\s+/g, ' '));
  await sleep(1000);
  const after = await saveFiles(page);
  const waiting = await status(page);
  check('meanwhile the saves are untouched and the title runs on',
        JSON.stringify(before) === JSON.stringify(after) && waiting.scene === 'TitleScene',
        JSON.stringify(after));
  failing.delete('/facility.data');
  if (retry) await retry.click();
  const inside = await page.waitForFunction(() => window.kurayami.status().scene === 'MainScene',
                                            { timeout: loadTimeout, polling: 200 }).then(() => true).catch(() => false);
  const kept = await page.evaluate(() => window.kurayami.pref('webTestStage'));
  check('the retry brings the rest in and Start goes on into the facility', inside && kept === 7, `saved ${kept}`);
}

// The figures: download size, time to the first frame, frame times.
// CPU milliseconds used so far by the browser and each of its processes,
// summed by kind (renderer, gpu, the rest and all), from /proc.
function browserCpu(rootPid) {
  const parent = new Map();
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${d}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parent.set(Number(d), { ppid: Number(f[1]), ticks: Number(f[11]) + Number(f[12]) });
    } catch (e) {
      // gone meanwhile
    }
  }
  const tick = 1000 / 100;  // Linux reports CPU time in 1/100 s
  const out = { all: 0 };
  for (const [pid, p] of parent) {
    let up = pid;
    while (up > 1 && up !== rootPid) up = parent.has(up) ? parent.get(up).ppid : 0;
    if (up !== rootPid) continue;
    let kind = 'browser';
    try {
      const cmd = fs.readFileSync(`/proc/${pid}/cmdline`, 'utf8');
      const m = /--type=([a-z-]+)/.exec(cmd);
      // The audio service (WebAudio's mixing) is a utility process of its own.
      if (m) kind = m[1] === 'gpu-process' ? 'gpu' : m[1] === 'utility' && /audio/i.test(cmd) ? 'audio' : m[1];
    } catch (e) {
      // gone meanwhile
    }
    out[kind] = (out[kind] || 0) + p.ticks * tick;
    out.all += p.ticks * tick;
  }
  return out;
}

// Software WebGL's worker threads set their own affinity, whatever the
// browser was started with: every thread of every process of the browser is
// put back on KURAYAMI_BENCH_CPUS (make bench-web BENCH_WEB_CPUS=...).
function pinBrowser(rootPid) {
  const cpus = process.env.KURAYAMI_BENCH_CPUS;
  if (!cpus) return;
  const pids = [rootPid];
  for (const d of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue;
    let up = Number(d);
    try {
      for (let hops = 0; up > 1 && up !== rootPid && hops < 20; hops++) {
        const stat = fs.readFileSync(`/proc/${up}/stat`, 'utf8');
        up = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      }
    } catch (e) {
      continue;
    }
    if (up === rootPid) pids.push(Number(d));
  }
  for (const pid of pids) spawnSync('taskset', ['-a', '-p', '-c', cpus, String(pid)], { stdio: 'ignore' });
}

async function bench(page, base, firstFrame, fingers, browserPid) {
  const sz = checkSizes();
  let raw = 0, gz = 0, titleGz = 0;
  for (const [f, s] of Object.entries(sz)) {
    console.log(`size: ${f} ${s.raw} bytes, ${s.gzip} gzip`);
    raw += s.raw;
    gz += s.gzip;
    if (titleFiles.includes(f)) titleGz += s.gzip;
  }
  console.log(`size: the title's ${titleGz} gzip; total ${raw} bytes, ${gz} gzip`);
  console.log(`first frame: ${firstFrame.toFixed(0)} ms after opening the page`);
  // Game frames per second and CPU per frame while walking, at each pixel
  // ratio: the frames the game drew (its own count, not the display's
  // refresh callbacks) and the CPU time of every process of the browser.
  // KURAYAMI_BENCH_RATIOS=3 measures one ratio only.
  const ratios = (process.env.KURAYAMI_BENCH_RATIOS || '3 2 1').split(/[ ,]+/).map(Number);
  for (const ratio of ratios) {
    // The canvas takes its size from the ratio when the game starts.
    if (ratio !== phone.deviceScaleFactor) {
      await page.setViewport({ ...phone, deviceScaleFactor: ratio });
      await page.goto(gameUrl(base), { waitUntil: 'domcontentloaded' });
      await waitFirstFrame(page);
      await skipOpening(page, fingers);
    }
    await sleep(1500);
    pinBrowser(browserPid);
    const stick = await rect(page, 'Hud/GameUI/Joystick/Background');
    const [sx, sy] = centre(stick);
    await fingers.start(0, sx, sy);
    await fingers.drag(0, sx, sy - 40, 5, 30);
    await sleep(500);
    const s0 = await status(page);
    const c0 = browserCpu(browserPid);
    const t0 = Date.now();
    await sleep(10000);
    const s1 = await status(page);
    const c1 = browserCpu(browserPid);
    const seconds = (Date.now() - t0) / 1000;
    await fingers.end(0);
    const frames = Math.max(s1.frames - s0.frames, 1);
    const per = (k) => (((c1[k] || 0) - (c0[k] || 0)) / frames).toFixed(1);
    console.log(`frames: ratio ${ratio}${benchArgs ? ' (' + benchArgs + ')' : ''}, canvas ${s1.width}x${s1.height}: ${(frames / seconds).toFixed(1)} game frames/s ` +
                `(${((seconds * 1000) / frames).toFixed(1)} ms a frame); CPU a frame: renderer ${per('renderer')} ms, ` +
                `GPU process ${per('gpu')} ms, all ${per('all')} ms`);
    // Sound: the game's own share (its sources, the music's synthesis, the
    // calls into OpenAL) and the browser's audio service, mixing for WebAudio.
    const audio = ((s1.audioMs || 0) - (s0.audioMs || 0)) / frames;
    console.log(`audio: ratio ${ratio}: ${audio.toFixed(3)} ms a frame in the game, ` +
                `${per('audio')} ms a frame in the browser's audio service`);
  }
}

main()
  .catch((e) => {
    check('the browser test runs to its end', false, e && e.stack ? e.stack.split('\n')[0] : String(e));
  })
  .finally(() => {
    if (benchOnly) return;
    const passed = results.filter((r) => r.ok).length;
    const failed = results.length - passed;
    console.log(`web: ${passed} passed, ${failed} failed`);
    process.exitCode = failed > 0 || results.length === 0 ? 1 : 0;
  });
