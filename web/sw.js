// The service worker: the site in one cache, so that a second visit plays without a network
// and the page can be added to the home screen. Every file but the languages' packs is cached
// at install, each checked with the server first (`no-cache`): a host that lets files be
// cached for a while must not put the last build's files into the new build's cache, yet a
// file the page has just fetched is only confirmed (a 304), not downloaded again, so a first
// visit fetches the packs once. The other languages' picture packs come when the page asks
// for them to be kept (once this worker is active) or when the game first asks for one of
// their pictures. web.sh writes the file list and a version made from the files' contents in
// place of the two markers below; a new build gets a new cache, and the old one is dropped
// once the new one is whole.
'use strict';
const cache_name = 'quill-@VERSION@';
const site_files = [@FILES@];

// The file as the server has it now, from the browser's own copy when the server says that
// copy is current.
const get_current = (file) => new Request(file, { cache: 'no-cache' });

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(cache_name)
    .then((cache) => cache.addAll(site_files.map(get_current)))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n.startsWith('quill-') && n !== cache_name)
      .map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page asks for files to be kept ({ keep: [...] }): those not in the cache yet are
// fetched in the background, and the page's port is told 'cached' or 'failed' at the end.
self.addEventListener('message', (event) => {
  const files = event.data && Array.isArray(event.data.keep) ? event.data.keep : [];
  const port = event.ports && event.ports[0];
  event.waitUntil(caches.open(cache_name).then((cache) => Promise.all(files.map((file) => cache.match(file)
    .then((hit) => hit || cache.add(get_current(file))))))
    .then(() => { if (port) port.postMessage('cached'); },
          () => { if (port) port.postMessage('failed'); }));
});

// The cache first (the page's address options are ignored for the match), then the network;
// what the network gives (the packs fetched on first use) is kept too.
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
