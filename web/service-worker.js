// Keeps the game's files for offline play: every file of the build is cached
// on install under a name that changes with the build, served from the cache
// first, and older caches are dropped once the new build takes over.
'use strict';

// Replaced at build time by a digest of the game's files (web/CMakeLists.txt).
const BUILD = '@KURAYAMI_WEB_BUILD@';
const CACHE = 'kurayami-' + BUILD;
const FILES = [
  './', 'index.html', 'page.js', 'progress.js', 'kurayami.js', 'kurayami.wasm', 'kurayami.data',
  'manifest.webmanifest', 'icon.svg',
];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('kurayami-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  const url = new URL(event.request.url);
  if (url.origin !== self.location.origin) return;
  // The address's options (?args=...) do not change the files.
  event.respondWith(
    caches.open(CACHE).then((cache) =>
      cache.match(event.request, { ignoreSearch: true }).then((hit) => hit || fetch(event.request))));
});
