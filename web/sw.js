// The page's service worker: every file of one build is kept in a cache named by the build's content
// hash and served from it first, so that after one visit the game starts with no network at all.
// A new build (this file changes with every one) fills its own cache, takes over, and deletes the
// caches of the builds before it; a page already running keeps what it has loaded, and the next
// start is the new build's. make_site.py fills in the build's hash and its files.
var CACHE = 'shoucheng-@BUILD@';
var FILES = @FILES@;

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) {
    // The game's files are named by their content: one the browser already holds is the right one.
    // The others are asked for again, past the browser's own cache.
    return cache.addAll(FILES.map(function (file) {
      return new Request(file, {cache: /\.[0-9a-f]{12}\./.test(file) ? 'default' : 'no-cache'});
    }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf('shoucheng-') === 0 && name !== CACHE;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET') return;
  // The page itself, whatever its query ("?console"), is this build's index.html.
  var key = request.mode === 'navigate' ? 'index.html' : request;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(key, {ignoreSearch: request.mode === 'navigate'});
  }).then(function (cached) { return cached || fetch(request); }));
});
