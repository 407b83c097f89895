// The saved progress in the browser. The game's store is a SQLite file in the
// in-memory file system (/data/progress.db); this file keeps a copy of it in
// IndexedDB and puts it back before the game starts.
//
// What it guards against:
// - A save that could not be read is never overwritten: a store that was not
//   read from IndexedDB copies nothing back, and the player is told, with a
//   control to try again.
// - A copy cut off half-way (a killed tab, a full disk) never replaces the
//   last good one: each copy goes into the slot the current one is not in,
//   together with the switch to it, in one transaction; a slot also carries
//   its own length and checksum, and a slot that is not whole on reading
//   gives way to the other one.
// - Two tabs never overwrite each other: only the tab holding the writer lock
//   (Web Locks, released by the browser when a tab closes or crashes, so a
//   dead tab never keeps it) copies; a second tab reads the save, plays, and
//   is told that it saves nothing. Without Web Locks (a page not served
//   securely) a BroadcastChannel asks whether another tab writes already.
// - A copy that fails is reported and retried with backoff, and never holds
//   up the copies of later saves.
'use strict';

window.kurayamiProgress = (function () {
  const FILE = '/data/progress.db';
  const DB_NAME = 'kurayami-progress';
  const STORE = 'copies';
  const LOCK = 'kurayami-progress-writer';
  // Where saves were kept before this copy existed (Emscripten's IDBFS
  // database for the /data folder): read once when there is no copy of ours.
  const OLD_DB = '/data';
  const OLD_STORE = 'FILE_DATA';
  const RETRY_FIRST_MS = 500;
  const RETRY_MAX_MS = 30000;

  // 'loading'; 'read' (saves are copied); 'not-read' (the save could not be
  // read: nothing is copied); 'read-only' (another tab writes).
  let state = 'loading';
  let db = null;
  let slot = null; // the slot of the current copy, 'a' or 'b'
  let generation = 0;
  let inFlight = false;
  let dirty = false;
  let retryTimer = null;
  let failures = 0;
  let lastError = null;
  let copies = 0;
  const waiters = [];
  let fs = null; // the game's file system, given by load()

  // Adler-32: cheap enough for every copy, and it tells a cut-off or damaged
  // copy from a whole one.
  function checksum(bytes) {
    let a = 1, b = 0;
    for (let i = 0; i < bytes.length; i++) {
      a = (a + bytes[i]) % 65521;
      b = (b + a) % 65521;
    }
    return ((b << 16) | a) >>> 0;
  }
  const whole = (c) => !!c && c.bytes instanceof Uint8Array && c.bytes.length === c.size && checksum(c.bytes) === c.sum;

  const request = (req) =>
    new Promise((resolve, reject) => {
      req.onsuccess = () => resolve(req.result);
      req.onerror = (e) => {
        e.preventDefault();
        reject(req.error || new Error('IndexedDB request failed'));
      };
    });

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
      req.onsuccess = () => {
        const d = req.result;
        // The browser may close the connection (storage cleared, disk trouble):
        // the next copy opens it again.
        d.onclose = () => {
          if (db === d) db = null;
        };
        d.onversionchange = () => d.close();
        resolve(d);
      };
      req.onerror = (e) => {
        e.preventDefault();
        reject(req.error || new Error('IndexedDB could not be opened'));
      };
      req.onblocked = () => reject(new Error('IndexedDB is blocked by another tab'));
    });
  }

  // The save of a build from before this copy existed, or null when there is
  // none. Opening a database that does not exist would create it: the
  // upgrade is aborted instead, which leaves nothing behind.
  function readOldSave() {
    return new Promise((resolve, reject) => {
      const req = indexedDB.open(OLD_DB);
      let absent = false;
      req.onupgradeneeded = () => {
        absent = true;
        req.transaction.abort();
      };
      req.onerror = (e) => {
        e.preventDefault();
        if (absent) resolve(null);
        else reject(req.error);
      };
      req.onsuccess = () => {
        const old = req.result;
        if (!old.objectStoreNames.contains(OLD_STORE)) {
          old.close();
          resolve(null);
          return;
        }
        request(old.transaction(OLD_STORE, 'readonly').objectStore(OLD_STORE).get(FILE))
          .then((entry) => resolve(entry && entry.contents ? new Uint8Array(entry.contents) : null), reject)
          .finally(() => old.close());
      };
    });
  }

  // Reads the current copy: its bytes, or null for a player with no save yet.
  // Rejects when the save cannot be read.
  async function readSave() {
    const d = await openDb();
    const tx = d.transaction(STORE, 'readonly');
    const st = tx.objectStore(STORE);
    const [current, a, b] = await Promise.all(['current', 'copy-a', 'copy-b'].map((k) => request(st.get(k))));
    if (!current) {
      db = d;
      slot = null;
      generation = 0;
      return readOldSave();
    }
    const mine = current.slot === 'b' ? b : a;
    const other = current.slot === 'b' ? a : b;
    if (whole(mine)) {
      db = d;
      slot = current.slot;
      generation = current.generation;
      return mine.bytes;
    }
    if (whole(other)) {
      // The newest copy is damaged; the one before it is whole. The next copy
      // goes into the damaged slot.
      console.warn('kurayami: the newest saved copy is damaged; loading the one before it');
      db = d;
      slot = current.slot === 'b' ? 'a' : 'b';
      generation = other.generation;
      return other.bytes;
    }
    d.close();
    throw new Error('no saved copy is whole');
  }

  // Web Locks where there are; otherwise a question on a BroadcastChannel
  // that a writing tab answers. Resolves true when this tab is the writer.
  function becomeWriter() {
    if (navigator.locks && navigator.locks.request) {
      return new Promise((resolve) => {
        navigator.locks
          .request(LOCK, { ifAvailable: true }, (lock) => {
            resolve(!!lock);
            // Held for as long as the page lives.
            return lock ? new Promise(() => {}) : undefined;
          })
          .catch(() => resolve(true));
      });
    }
    if (typeof BroadcastChannel === 'undefined') return Promise.resolve(true);
    return new Promise((resolve) => {
      const channel = new BroadcastChannel(LOCK);
      let answered = false;
      channel.onmessage = (e) => {
        if (e.data === 'writer?' && state === 'read') channel.postMessage('writer');
        else if (e.data === 'writer') answered = true;
      };
      channel.postMessage('writer?');
      setTimeout(() => {
        if (answered) channel.close();
        resolve(!answered);
      }, 250);
    });
  }

  function settle(ok) {
    while (waiters.length) waiters.shift()(ok);
  }

  function failed(error) {
    inFlight = false;
    dirty = true;
    failures++;
    const name = (error && error.name) || 'Error';
    if (name !== lastError) console.error('kurayami: copying the save to IndexedDB failed (' + name + '):', error);
    lastError = name;
    // Storage that refuses the copy for good (full, or taken away) is told
    // to the player once; a passing failure only when it keeps failing.
    if (name === 'QuotaExceededError' || name === 'UnknownError' || name === 'InvalidStateError' || failures >= 3) {
      notices.show('notKept');
    }
    const wait = Math.min(RETRY_FIRST_MS * 2 ** (failures - 1), RETRY_MAX_MS);
    clearTimeout(retryTimer);
    retryTimer = setTimeout(() => {
      retryTimer = null;
      copy();
    }, wait);
    settle(false);
  }

  // Copies the store now; a copy already on its way is followed by one more.
  function copy() {
    if (state !== 'read' || !fs) return;
    if (inFlight) {
      dirty = true;
      return;
    }
    let bytes;
    try {
      bytes = fs.readFile(FILE);
    } catch (e) {
      dirty = false;
      settle(true); // the game has written no store yet
      return;
    }
    dirty = false;
    inFlight = true;
    if (!db) {
      openDb().then((d) => {
        db = d;
        inFlight = false;
        copy();
      }, failed);
      return;
    }
    const next = slot === 'a' ? 'b' : 'a';
    const gen = generation + 1;
    let tx;
    try {
      tx = db.transaction(STORE, 'readwrite');
      const st = tx.objectStore(STORE);
      st.put({ bytes, size: bytes.length, sum: checksum(bytes), generation: gen }, 'copy-' + next);
      st.put({ slot: next, generation: gen }, 'current');
    } catch (e) {
      failed(e);
      return;
    }
    tx.oncomplete = () => {
      inFlight = false;
      slot = next;
      generation = gen;
      copies++;
      if (failures) console.info('kurayami: the save is copied to IndexedDB again');
      failures = 0;
      lastError = null;
      notices.hide('notKept');
      if (dirty) copy();
      else settle(true);
    };
    tx.onabort = () => failed(tx.error);
    // Committed at once rather than when this task ends: a tab killed right
    // after a save then keeps it.
    if (tx.commit) tx.commit();
  }

  // ---- The notices: what the player is told, in the game's language. ----
  const texts = {
    notRead: {
      ja: '保存された進行状況を読み込めませんでした。今回のプレイは保存されません。',
      en: 'Your saved progress could not be loaded, so nothing will be saved this time.',
    },
    retryFailed: {
      ja: 'まだ読み込めません。しばらくしてからもう一度お試しください。',
      en: 'It still cannot be loaded. Please try again in a moment.',
    },
    readOnly: {
      ja: 'このゲームは別のタブでも開かれています。このタブでの進行状況は保存されません。',
      en: 'The game is open in another tab, so nothing you do in this tab will be saved.',
    },
    stillOpen: {
      ja: '別のタブがまだ開いています。そのタブを閉じてから、もう一度お試しください。',
      en: 'The other tab is still open. Close it, then try again.',
    },
    notKept: {
      ja: 'ブラウザの保存領域がいっぱいか使えないため、進行状況を保存できません。ゲームは続けられます。保存は自動で再試行します。',
      en: 'Progress cannot be saved: the browser\'s storage is full or unavailable. You can keep playing; saving is tried again.',
    },
    retry: { ja: '再試行', en: 'Retry' },
    close: { ja: '閉じる', en: 'Close' },
  };

  const notices = (function () {
    let box = null;
    let shown = null;
    let message = null;
    const seen = new Set();
    let language = () => (/^ja/i.test(navigator.language || '') ? 'ja' : 'en');

    function build() {
      box = document.createElement('div');
      box.id = 'progress-notice';
      box.setAttribute('role', 'alert');
      box.style.cssText =
        'position:fixed;z-index:5;left:50%;transform:translateX(-50%);' +
        'top:calc(8px + env(safe-area-inset-top, 0px));max-width:min(92vw,640px);box-sizing:border-box;' +
        'display:none;align-items:center;gap:12px;padding:8px 12px;background:rgba(20,0,0,0.92);' +
        'border:1px solid #a33;border-radius:6px;color:#eee;font:14px/1.5 sans-serif;touch-action:manipulation';
      const text = document.createElement('span');
      text.className = 'text';
      const button = (cls) => {
        const b = document.createElement('button');
        b.className = cls;
        b.style.cssText =
          'min-width:64px;min-height:44px;padding:0 12px;font:14px sans-serif;color:#fff;' +
          'background:#622;border:1px solid #c66;border-radius:4px;flex:none';
        return b;
      };
      const retry = button('retry');
      const close = button('close');
      retry.addEventListener('click', () => api.retry());
      close.addEventListener('click', () => hide(shown));
      // Taps on the notice are the notice's, not the game's.
      for (const t of ['pointerdown', 'touchstart', 'touchend', 'mousedown'])
        box.addEventListener(t, (e) => e.stopPropagation());
      box.append(text, retry, close);
      document.body.appendChild(box);
    }

    function render() {
      if (!box || !shown) return;
      const l = language() === 'ja' ? 'ja' : 'en';
      box.lang = l;
      box.dataset.kind = shown;
      box.querySelector('.text').textContent = texts[message || shown][l];
      const retry = box.querySelector('.retry');
      retry.textContent = texts.retry[l];
      retry.style.display = shown === 'notKept' ? 'none' : '';
      box.querySelector('.close').textContent = texts.close[l];
      box.style.display = 'flex';
    }

    // Each kind of notice once a session: closed, it stays closed.
    function show(kind, detail) {
      if (!detail && seen.has(kind) && shown !== kind) return;
      seen.add(kind);
      if (!box) build();
      shown = kind;
      message = detail || null;
      render();
    }
    function hide(kind) {
      if (!box || shown !== kind) return;
      shown = null;
      box.style.display = 'none';
    }
    return {
      show,
      hide,
      render,
      setLanguage: (fn) => {
        language = fn;
        render();
      },
      get shown() {
        return shown;
      },
    };
  })();

  const api = {
    // Reads the save and puts it into the game's file system; resolves when
    // the game may start, whether or not the save could be read.
    load: async (fileSystem) => {
      fs = fileSystem;
      if (navigator.storage && navigator.storage.persist) {
        // Lasting storage: the browser then does not clear the save to make room.
        navigator.storage.persist().then(
          (granted) => console.log('kurayami: lasting storage ' + (granted ? 'granted' : 'not granted')),
          () => {});
      }
      let writer = true;
      try {
        writer = await becomeWriter();
      } catch (e) {
        writer = true;
      }
      try {
        const bytes = await readSave();
        if (bytes) fs.writeFile(FILE, bytes);
        state = writer ? 'read' : 'read-only';
        if (!writer) {
          console.warn('kurayami: another tab writes the save; this one saves nothing');
          if (db) db.close();
          db = null;
        }
      } catch (e) {
        state = 'not-read';
        console.error('kurayami: reading the save from IndexedDB failed; nothing will be saved this time:', e);
      }
    },
    // Shows the notice that the state calls for (once the page can show it).
    showNotice: () => {
      if (state === 'not-read') notices.show('notRead');
      else if (state === 'read-only') notices.show('readOnly');
    },
    // The game wrote its store.
    saved: () => copy(),
    // The tab is being hidden or closed: a copy still owed starts now.
    hiding: () => {
      if (dirty && !inFlight) {
        clearTimeout(retryTimer);
        retryTimer = null;
        copy();
      }
    },
    // Resolves true once everything written so far is in IndexedDB, false
    // when a copy failed or nothing is copied in this tab.
    flushed: () =>
      new Promise((resolve) => {
        if (state !== 'read') return resolve(false);
        if (!inFlight && !dirty) return resolve(true);
        if (!inFlight && retryTimer) return resolve(false);
        waiters.push(resolve);
      }),
    // The retry control: a save that can now be read (or a writer lock that
    // is now free) is loaded by starting the page again, so that everything
    // the game reads at start comes from it.
    retry: async () => {
      if (state === 'read-only') {
        if (await becomeWriter()) location.reload();
        else notices.show('readOnly', 'stillOpen');
        return;
      }
      if (state !== 'not-read') return;
      try {
        await readSave();
        location.reload();
      } catch (e) {
        console.error('kurayami: the save still cannot be read:', e);
        notices.show('notRead', 'retryFailed');
      }
    },
    setLanguage: (fn) => notices.setLanguage(fn),
    status: () => ({ state, generation, copies, failures, lastError, pending: inFlight || dirty, notice: notices.shown }),
    checksum,
  };
  return api;
})();
