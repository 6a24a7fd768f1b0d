// Offline after the first visit: every file of the page is kept as it was last fetched,
// and fetched again whenever the network answers, so that a new version shows at once.
'use strict';
const CACHE = 'quillmarsh';
const FILES = ['./', 'index.html', 'style.css', 'app.js', 'engine-worker.js', 'quillmarsh-engine.js',
  'quillmarsh-engine.wasm', 'quillmarsh-engine-plain.js', 'quillmarsh-engine-plain.wasm', 'manifest.webmanifest'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => event.waitUntil(self.clients.claim()));

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request)
      .then((response) => {
        if (response.ok) {
          const copy = response.clone();
          caches.open(CACHE).then((cache) => cache.put(request, copy));
        }
        return response;
      })
      .catch(() => caches.match(request, { ignoreSearch: true }).then((kept) => kept || Response.error())),
  );
});
