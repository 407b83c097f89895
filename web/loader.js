// The game's download in parts (web/parts.json, packed by web/pack.py):
// the program and the title part come first, and the title shows as soon as
// they are in; the facility part follows while the title is shown. A player
// who taps Start before it is in sees the loading bar over the title, and a
// network error gives a message and a retry control instead of a hang. The
// saves are never touched by any of this: they live in IndexedDB, which
// only the game's store writes.
'use strict';

window.kurayamiLoader = (function () {
  const loading = document.getElementById('loading');
  const fill = loading.querySelector('.fill');
  const loadingText = document.getElementById('loading-text');
  const sizeText = document.getElementById('loading-size');
  const problem = document.getElementById('loading-problem');
  const retry = document.getElementById('loading-retry');

  // Each part's data, handed to its loader script (file_packager asks
  // Module.getPreloadedPackage before fetching anything itself).
  const fetched = {};
  let Module = null;

  function fetchWithProgress(url, onProgress) {
    return fetch(url).then(async (res) => {
      if (!res.ok) throw new Error(url + ': HTTP ' + res.status);
      // Content-Length is what travels (gzipped or not); counting the bytes
      // that arrive against it can overshoot, so the bar is clamped.
      const total = Number(res.headers.get('Content-Length')) || 0;
      if (!res.body || !res.body.getReader) {
        const whole = await res.arrayBuffer();
        onProgress(whole.byteLength, whole.byteLength);
        return whole;
      }
      const reader = res.body.getReader();
      const chunks = [];
      let loaded = 0;
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        chunks.push(value);
        loaded += value.length;
        onProgress(loaded, Math.max(total, loaded));
      }
      const out = new Uint8Array(loaded);
      let at = 0;
      for (const c of chunks) {
        out.set(c, at);
        at += c.length;
      }
      return out.buffer;
    });
  }

  function runScript(src) {
    return new Promise((resolve, reject) => {
      const s = document.createElement('script');
      s.src = src;
      s.async = false;
      s.onload = resolve;
      s.onerror = () => reject(new Error(src + ' did not load'));
      document.body.appendChild(s);
    });
  }

  // Downloads files together behind one bar; resolves to their buffers.
  function fetchAll(files) {
    const got = files.map(() => ({ loaded: 0, total: 0 }));
    const show = () => {
      let loaded = 0, total = 0;
      for (const g of got) {
        loaded += g.loaded;
        total += g.total;
      }
      if (total > 0) fill.style.width = Math.min(100, Math.round((100 * loaded) / total)) + '%';
      // The size, so that a player on a metered connection knows what it costs.
      if (total > 0) sizeText.textContent = (loaded / 1048576).toFixed(1) + ' / ' + (total / 1048576).toFixed(1) + ' MB';
    };
    return Promise.all(files.map((f, i) => fetchWithProgress(f, (l, t) => {
      got[i].loaded = l;
      got[i].total = t;
      show();
    })));
  }

  function showProblem(error) {
    console.warn('kurayami: download failed:', error);
    loading.style.display = 'flex';
    loadingText.textContent = '';
    problem.style.display = 'block';
    retry.style.display = 'inline-block';
  }
  function hideProblem() {
    problem.style.display = 'none';
    retry.style.display = 'none';
    loadingText.textContent = '読み込み中… Loading…';
  }

  // The rest of the game, after the title: 'waiting', 'loading', 'in' or 'failed'.
  let rest = 'waiting';
  let playerWaits = false;
  let onRetry = null;
  retry.addEventListener('click', () => {
    hideProblem();
    if (onRetry) onRetry();
  });

  function loadRest() {
    if (rest === 'loading' || rest === 'in') return;
    rest = 'loading';
    fill.style.width = '0';
    fetchAll(['facility.data'])
      .then(([data]) => {
        fetched['facility.data'] = data;
        return runScript('facility.js');
      })
      .then(() => {
        rest = 'in';
        console.log('kurayami: the facility part is in');
        if (playerWaits) loading.style.display = 'none';
        playerWaits = false;
        cacheIfNotControlled(['facility.js', 'facility.data']);
      })
      .catch((e) => {
        rest = 'failed';
        if (playerWaits) showProblem(e);
      });
  }

  // A part fetched before the service worker took the page over went past
  // it: ask it to keep a copy all the same, for the next visit offline.
  function cacheIfNotControlled(files) {
    if (!('serviceWorker' in navigator) || !window.isSecureContext || navigator.serviceWorker.controller) return;
    navigator.serviceWorker.ready.then((reg) => reg.active && reg.active.postMessage({ cache: files })).catch(() => {});
  }

  // Lets the first download go through the service worker, so that it keeps
  // each part as it arrives; waits at most a few seconds for it.
  function serviceWorkerInCharge() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext || navigator.serviceWorker.controller)
      return Promise.resolve();
    return new Promise((resolve) => {
      const done = () => resolve();
      navigator.serviceWorker.addEventListener('controllerchange', done, { once: true });
      setTimeout(done, 3000);
    });
  }

  return {
    // Starts the game: `everything` fetches every part before the program
    // runs (a start in a scene past the title), otherwise only the title's.
    start(module, everything) {
      Module = module;
      Module.getPreloadedPackage = (name) => {
        const data = fetched[name] || null;
        delete fetched[name];
        return data;
      };
      const parts = everything ? ['title', 'facility'] : ['title'];
      const first = () => {
        fetchAll(['kurayami.wasm', ...parts.map((p) => p + '.data')])
          .then(async ([wasm, ...datas]) => {
            onRetry = null;
            Module.wasmBinary = wasm;
            parts.forEach((p, i) => {
              fetched[p + '.data'] = datas[i];
            });
            for (const p of parts) await runScript(p + '.js');
            if (everything) rest = 'in';
            loadingText.textContent = '準備中… Starting…';
            await runScript('kurayami.js');
          })
          .catch((e) => {
            onRetry = first;
            showProblem(e);
          });
      };
      first();
    },
    // The title is up: the rest comes now.
    titleShown() {
      if (rest === 'waiting') serviceWorkerInCharge().then(loadRest);
    },
    // Asked by the game before each scene switch (Engine's scene gate).
    sceneReady() {
      if (rest === 'in') return true;
      if (!playerWaits) {
        playerWaits = true;
        onRetry = loadRest;
        loading.style.display = 'flex';
        if (rest === 'failed') showProblem(new Error('the facility part did not arrive'));
        else if (rest === 'waiting') loadRest();
      }
      return false;
    },
    // 'waiting', 'loading', 'in' or 'failed', for the browser test.
    get rest() {
      return rest;
    },
  };
})();
