// The page's service worker: the game's files kept for offline play.
//
// The build writes the first line of this file (scripts/web-finish):
//   self.VORLIX_BUILD = { version: '<hash of the files>', files: ['vorlix.html', ...] };
// so every build with other files is a new worker. It fetches the files of
// its build into the cache 'vorlix-<version>' while the old build keeps
// running, and waits: the page tells it to take over once its own files are
// all loaded (a page never mixes the script of one build with the
// WebAssembly of another). Taking over drops the caches of older builds; the
// next start of the page runs the new build.
//
// The game's files are answered from the cache first, whatever the URL's
// query (?autoplay=1 is the same page); anything else goes to the network.
'use strict';

var BUILD = self.VORLIX_BUILD;
var PREFIX = 'vorlix-';
var CACHE = PREFIX + BUILD.version;

// The URL of each of the game's files, relative to this worker's folder.
function gameUrls() {
  return BUILD.files.map(function (f) { return new URL(f, self.registration.scope).href; });
}

function isGameFile(url) {
  var u = new URL(url);
  u.search = '';
  u.hash = '';
  var scope = self.registration.scope;
  // The folder itself is the page.
  if (u.href === scope) return true;
  return gameUrls().indexOf(u.href) >= 0;
}

self.addEventListener('install', function (event) {
  // A fresh request for each file (cache: 'no-cache' revalidates what the
  // browser holds): the cache must hold this build's files, not older ones.
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    return cache.addAll(gameUrls().map(function (u) { return new Request(u, { cache: 'no-cache' }); }));
  }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return n.indexOf(PREFIX) === 0 && n !== CACHE; })
      .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('message', function (event) {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || !isGameFile(request.url)) return;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    var url = new URL(request.url);
    url.search = '';
    url.hash = '';
    var key = url.href === self.registration.scope ? new URL(BUILD.files[0], url).href : url.href;
    return cache.match(key).then(function (hit) { return hit || fetch(request); });
  }));
});
