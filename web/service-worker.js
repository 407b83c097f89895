// Keeps the game's files for offline play, under a name that changes with
// the build. What a visit needs to show the title is cached on install; the
// rest of the game (the facility part) is cached as it arrives, or when the
// page asks for a part it fetched before this worker took over. Files are
// served from the cache first, and older caches are dropped once the new
// build takes over.
'use strict';

// Replaced at build time by a digest of the game's files (web/CMakeLists.txt).
const BUILD = '@KURAYAMI_WEB_BUILD@';
const CACHE = 'kurayami-' + BUILD;
const SHELL = [
  './', 'index.html', 'loader.js', 'page.js', 'progress.js', 'kurayami.js', 'kurayami.wasm', 'title.js', 'title.data',
  'manifest.webmanifest', 'icon.svg', 'icon-192.png', 'icon-512.png', 'icon-maskable-192.png',
  'icon-maskable-512.png', 'apple-touch-icon.png',
];
const LATER = ['facility.js', 'facility.data'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(SHELL)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('kurayami-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

const later = new Set(LATER.map((f) => new URL(f, self.registration.scope).href));

self.addEventListener('message', (event) => {
  const files = (event.data && event.data.cache) || [];
  const wanted = files.filter((f) => later.has(new URL(f, self.registration.scope).href));
  event.waitUntil(caches.open(CACHE).then((cache) =>
    Promise.all(wanted.map((f) => cache.match(f).then((hit) => hit || cache.add(f))))).catch(() => {}));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const url = new URL(event.request.url);
  if (url.origin !== self.location.origin) return;
  // The address's options (?args=...) do not change the files.
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(event.request, { ignoreSearch: true }).then((hit) => {
        if (hit) return hit;
        return fetch(event.request).then((res) => {
          url.search = '';
          if (res.ok && later.has(url.href)) event.waitUntil(cache.put(url.href, res.clone()));
          return res;
        });
      })));
});
