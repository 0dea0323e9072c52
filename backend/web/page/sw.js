// The offline copy of the game. Installing it stores the page and its small
// files (from the browser's own cache, mostly); the WebAssembly and the
// package's parts are put into the same store by the page as it fetches
// them (files.js), so nothing big is fetched twice. Later visits are served
// from the store, so the game plays without a network; a file missing from
// it is fetched and kept. The browser looks for a new sw.js in the
// background at each visit: a new build has a new version, whose store
// replaces the old one once it is installed.
'use strict';
const VERSION = 'lanehop-@VERSION@';
const FILES = [@FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(VERSION).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('lanehop-') && name !== VERSION)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  // The world's board (lanehop-server's API) is always asked afresh.
  if (url.pathname.startsWith('/api/') || url.pathname === '/healthz' || url.pathname === '/metrics') return;
  event.respondWith(caches.open(VERSION).then((cache) => cache.match(request, { ignoreSearch: true }).then((hit) => {
    if (hit) return hit;
    return fetch(request).then((response) => {
      if (response.ok && response.type === 'basic') cache.put(request, response.clone());
      return response;
    });
  })));
});
