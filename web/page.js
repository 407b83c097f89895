// The page around the game: the save's copy (progress.js), audio unlock,
// fullscreen and landscape on the first touch, and the status hook that the
// browser test reads. The game itself is kurayami.js + kurayami.wasm, fetched
// with its files in parts by web/loader.js.
'use strict';

(function () {
  const loading = document.getElementById('loading');
  const fill = loading.querySelector('.fill');
  const failure = document.getElementById('failure');
  const canvas = document.getElementById('canvas');

  // Command-line options from the address: ?args=--scene%20MainScene%20--seed%201
  const params = new URLSearchParams(location.search);
  const args = (params.get('args') || '').split(/\s+/).filter((a) => a.length > 0);

  function fail(text) {
    failure.textContent = text;
    failure.style.display = 'flex';
  }

  // Browsers start every AudioContext suspended until the page is touched:
  // keep the ones the game's OpenAL makes, and resume them on a touch.
  const audioContexts = [];
  const NativeAudioContext = window.AudioContext || window.webkitAudioContext;
  if (NativeAudioContext) {
    const Tracked = function (...a) {
      const ctx = new NativeAudioContext(...a);
      audioContexts.push(ctx);
      return ctx;
    };
    Tracked.prototype = NativeAudioContext.prototype;
    window.AudioContext = Tracked;
    window.webkitAudioContext = Tracked;
  }
  function unlockAudio() {
    for (const ctx of audioContexts) if (ctx.state !== 'running') ctx.resume().catch(() => {});
  }

  // The first touch also asks for fullscreen and a landscape lock, which
  // browsers allow only inside a user gesture (and some not at all).
  let firstTouchDone = false;
  function firstTouch() {
    unlockAudio();
    if (firstTouchDone) return;
    firstTouchDone = true;
    const el = document.documentElement;
    const request = el.requestFullscreen || el.webkitRequestFullscreen;
    if (request && !document.fullscreenElement && matchMedia('(pointer: coarse)').matches) {
      Promise.resolve(request.call(el, { navigationUI: 'hide' }))
        .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock('landscape'))
        .catch(() => {});
    }
  }
  for (const type of ['pointerdown', 'touchend', 'keydown']) {
    window.addEventListener(type, firstTouch, { capture: true, passive: true });
  }
  // No scrolling, pinch zoom or double-tap zoom under the fingers.
  // A tab being closed or hidden starts a copy of the save still owed.
  window.addEventListener('pagehide', () => progress.hiding());
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') progress.hiding();
  });

  // Not seen: a hidden or closed tab, a phone held upright, the page without
  // focus. A run in play then pauses into the game's menu (the game decides
  // what is in play), every sound stops, and the player comes back to the
  // menu. Sound comes back once the game is seen again.
  const upright = matchMedia('(orientation: portrait) and (pointer: coarse)');
  // Focus as the page's events tell it; a touch or a key proves it too.
  let focused = true;
  const seen = () => document.visibilityState === 'visible' && !upright.matches && focused;
  function interrupt() {
    if (gameRunning()) Module.ccall('ky_web_interrupt', null, [], []);
  }
  function lookedAway() {
    interrupt();
    for (const ctx of audioContexts) if (ctx.state === 'running') ctx.suspend().catch(() => {});
    updateWakeLock();
  }
  function lookedBack() {
    if (!seen()) return;
    if (firstTouchDone) unlockAudio();
    updateWakeLock();
  }
  window.addEventListener('pagehide', lookedAway);
  window.addEventListener('blur', () => {
    focused = false;
    lookedAway();
  });
  window.addEventListener('focus', () => {
    focused = true;
    lookedBack();
  });
  for (const type of ['pointerdown', 'keydown']) window.addEventListener(type, () => (focused = true), { capture: true, passive: true });
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') return lookedAway();
    if (document.hasFocus()) focused = true;
    lookedBack();
  });
  upright.addEventListener('change', () => (upright.matches ? lookedAway() : lookedBack()));

  // Android's back gesture opens the menu during a run instead of leaving
  // the game: an entry of our own in the history takes the first back.
  // Outside a run, back leaves as usual.
  function trapBack() {
    if (!history.state || !history.state.kurayami) history.pushState({ kurayami: true }, '');
  }
  window.addEventListener('popstate', () => {
    if (gameRunning() && window.kurayami.status().playing !== undefined) {
      interrupt();
      trapBack();
    } else {
      history.back();
    }
  });

  // The screen stays on while a run is in play (a player hiding still, or
  // reading, would otherwise see it dim) and may dim again when it pauses.
  let wakeLock = null;
  let wakeLockWanted = false;
  function updateWakeLock() {
    if (!navigator.wakeLock || !gameRunning()) return;
    const want = seen() && window.kurayami.status().playing === true;
    if (want === wakeLockWanted) return;
    wakeLockWanted = want;
    if (want) {
      navigator.wakeLock.request('screen').then(
        (lock) => {
          if (!wakeLockWanted) {
            lock.release().catch(() => {});
            return;
          }
          wakeLock = lock;
          // The browser lets go of it when the tab is hidden.
          lock.addEventListener('release', () => {
            if (wakeLock === lock) {
              wakeLock = null;
              wakeLockWanted = false;
            }
          });
        },
        (e) => {
          console.warn('kurayami: the screen may dim (no wake lock):', e && e.name);
        });
    } else if (wakeLock) {
      const lock = wakeLock;
      wakeLock = null;
      lock.release().catch(() => {});
    }
  }
  for (const type of ['touchmove', 'gesturestart', 'dblclick']) {
    document.addEventListener(type, (e) => e.preventDefault(), { passive: false });
  }

  // The saved progress is copied to IndexedDB by progress.js after each
  // write of the store (kurayamiSaved). The navigation cache (/cache) is
  // Emscripten's IDBFS: it is only a cache, so a lost copy costs a rebake.
  const progress = window.kurayamiProgress;
  let cacheReady = false;
  function syncCache() {
    if (typeof FS === 'undefined' || !cacheReady) return;
    FS.syncfs(false, (err) => {
      if (err) console.warn('kurayami: keeping the navigation cache failed:', err);
    });
  }

  // The notch, rounded corners and home bar: the page measures its
  // env(safe-area-inset-*) on a hidden element and passes them to the game,
  // which keeps its controls and texts inside them. ?safearea=L,T,R,B (CSS
  // pixels) stands in for a phone's, to see a notch on any screen.
  const insetProbe = document.createElement('div');
  insetProbe.style.cssText = 'position:fixed;left:0;top:0;width:0;height:0;visibility:hidden;pointer-events:none;' +
    'padding:env(safe-area-inset-top) env(safe-area-inset-right) env(safe-area-inset-bottom) env(safe-area-inset-left)';
  document.body.appendChild(insetProbe);
  const simulatedInsets = (params.get('safearea') || '').split(',').map(Number);
  let runtimeReady = false;
  function safeArea() {
    if (simulatedInsets.length === 4 && simulatedInsets.every((v) => v >= 0)) return simulatedInsets;
    const cs = getComputedStyle(insetProbe);
    return [cs.paddingLeft, cs.paddingTop, cs.paddingRight, cs.paddingBottom].map((v) => parseFloat(v) || 0);
  }
  function sendSafeArea() {
    if (!runtimeReady) return;
    Module.ccall('ky_web_safe_area', null, ['number', 'number', 'number', 'number'], safeArea());
  }
  window.addEventListener('resize', sendSafeArea);
  window.addEventListener('orientationchange', sendSafeArea);

  let firstFrameMs = null;
  const gameRunning = () => firstFrameMs !== null;
  let statusFn = null;
  let prefFn = null;
  let rectFn = null;
  function watchFirstFrame() {
    if (!statusFn) statusFn = Module.cwrap('ky_web_status', 'string', []);
    const s = JSON.parse(statusFn());
    if (s.frames > 0) {
      // From the start of the page's navigation (performance's time origin).
      firstFrameMs = performance.now();
      loading.style.display = 'none';
      console.log('kurayami: first frame after ' + firstFrameMs.toFixed(0) + ' ms');
      window.kurayamiLoader.titleShown();
      // The navigation bake of the first visit is kept for the next one.
      syncCache();
      progress.setLanguage(() => window.kurayami.status().lang || 'en');
      progress.showNotice();
      trapBack();
      // Also catches a return whose event the browser did not send.
      setInterval(lookedBack, 500);
      return;
    }
    requestAnimationFrame(watchFirstFrame);
  }

  const Module = {
    canvas: canvas,
    arguments: args,
    print: (t) => console.log(t),
    printErr: (t) => console.warn(t),
    preRun: [
      () => {
        // Saved progress and the navigation cache, both kept in IndexedDB.
        ENV.XDG_CACHE_HOME = '/cache';
        FS.mkdir('/data');
        FS.mkdir('/cache');
        FS.mount(IDBFS, {}, '/cache');
        addRunDependency('kurayami-storage');
        let waiting = 2;
        const ready = () => {
          if (--waiting === 0) removeRunDependency('kurayami-storage');
        };
        progress.load(FS).then(ready, ready);
        FS.syncfs(true, (err) => {
          if (err) console.warn('kurayami: reading the navigation cache failed:', err);
          cacheReady = !err;
          ready();
        });
      },
    ],
    onRuntimeInitialized: () => {
      fill.style.width = '100%';
      runtimeReady = true;
      sendSafeArea();
      requestAnimationFrame(watchFirstFrame);
    },
    onAbort: (what) => fail('kurayami stopped: ' + what),
    // main's exit code when it ends before the game runs (a bad option, no WebGL 2, a broken scene).
    onExit: (code) => {
      if (code !== 0) fail('kurayami could not start (exit code ' + code + '); the browser console says why.');
    },
    kurayamiStopped: (code) => {
      if (code !== 0) fail('kurayami stopped (exit code ' + code + '); the browser console says why.');
    },
    kurayamiSaved: () => progress.saved(),
    // The game asks before each scene switch whether the files are in.
    kurayamiSceneReady: () => window.kurayamiLoader.sceneReady(),
  };
  window.Module = Module;
  window.addEventListener('error', (e) => {
    if (loading.style.display !== 'none') fail('kurayami could not start: ' + e.message);
  });

  // What the page knows of the game, for people and for the browser test.
  window.kurayami = {
    status: () => (statusFn ? JSON.parse(statusFn()) : { frames: 0 }),
    pref: (key) => {
      if (!prefFn) prefFn = Module.cwrap('ky_web_pref', 'number', ['string']);
      return prefFn(key);
    },
    // The sound's state: "running" once unlocked, "none" before OpenAL made a context.
    audio: () => (audioContexts.length ? audioContexts[audioContexts.length - 1].state : 'none'),
    // Every audio context's state.
    audioAll: () => audioContexts.map((c) => c.state),
    // Whether the page holds a screen wake lock.
    wakeLock: () => !!wakeLock,
    setPref: (key, value) => Module.ccall('ky_web_set_pref', null, ['string', 'number'], [key, value]),
    // Calls a scene operation, as the scene's events do: op('Enemy', 'GameOver').
    op: (path, name) => Module.ccall('ky_web_op', 'number', ['string', 'string'], [path, name]) === 1,
    // A UI object's place in CSS pixels: {rect: [left, top, right, bottom], visible}.
    rect: (path) => {
      if (!rectFn) rectFn = Module.cwrap('ky_web_rect', 'string', ['string']);
      const r = JSON.parse(rectFn(path));
      if (!r) return null;
      const sx = canvas.clientWidth / Math.max(canvas.width, 1);
      const sy = canvas.clientHeight / Math.max(canvas.height, 1);
      r.rect = [r.rect[0] * sx, r.rect[1] * sy, r.rect[2] * sx, r.rect[3] * sy];
      return r;
    },
    // Resolves true once everything written so far is in IndexedDB.
    flushed: () => progress.flushed(),
    // The save copy's state: read / not-read / read-only, copies, failures.
    progress: () => progress.status(),
    get firstFrameMs() {
      return firstFrameMs;
    },
  };

  // A start past the title (?args=--scene MainScene) needs every part first.
  const sceneAt = args.indexOf('--scene');
  const startScene = sceneAt >= 0 ? args[sceneAt + 1] : 'TitleScene';
  window.kurayamiLoader.start(Module, startScene !== 'TitleScene');

  if ('serviceWorker' in navigator && window.isSecureContext) {
    navigator.serviceWorker.register('service-worker.js').catch((e) => console.warn('kurayami: no offline copy:', e));
  }
})();
