// The service worker: the site in one cache, so that a second visit plays without a network
// and the page can be added to the home screen. Every file of the first download is cached at
// install; the images of other languages, fetched when the game first asks for them, as they
// come. web.sh writes the file list and a version made from the files' contents in place of
// the two markers below; a new build gets a new cache, and the old one is dropped once the
// new one is whole.
'use strict';
const cache_name = 'quill-@VERSION@';
const site_files = [@FILES@];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cache_name).then((cache) => cache.addAll(site_files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('quill-') && n !== cache_name)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The cache first (the page's address options are ignored for the match), then the network;
// what the network gives (the images fetched on first use) is kept too.
self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(caches.open(cache_name).then((cache) => cache.match(event.request, { ignoreSearch: true })
    .then((hit) => hit || fetch(event.request).then((response) => {
      if (response.ok && new URL(event.request.url).origin === self.location.origin) {
        cache.put(event.request, response.clone());
      }
      return response;
    }))));
});
