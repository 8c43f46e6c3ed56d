// The page installed as an app: every file of the site kept in a cache of its own version, and
// the program started from there first, so that it runs with the network gone.
//
// A new version (this file changed on the server) fetches all its files into a cache of its own
// before it takes over, and then deletes the caches of older versions. If a file cannot be had,
// the new version gives up and the one in use goes on serving; the browser tries again later.
"use strict";

// The version and a digest of the files and of this worker (the same version rebuilt otherwise is
// another cache too), and the files as they lie beside this one. Written when the site is made.
const kVersion = "@SITE_CACHE@";
const kFiles = [@SITE_FILES@];

// Several copies of the site may share a server: each keeps to caches of its own folder.
const kScope = self.registration.scope;
const kOwnCaches = "bombdrop ";
const kCache = `${kOwnCaches}${kVersion} ${kScope}`;
const isOwnOlderCache = (name) => name.startsWith(kOwnCaches) && name.endsWith(` ${kScope}`) && name !== kCache;

self.addEventListener("install", (event) => {
  event.waitUntil(fillCache().then(() => self.skipWaiting()));
});

// All the files or none: each fetched afresh from the server, never from the browser's own
// store of downloads, which may still hold the files of the version before.
async function fillCache() {
  const cache = await caches.open(kCache);
  try {
    await cache.addAll(kFiles.map((file) => new Request(file, { cache: "reload" })));
  } catch (error) {
    await caches.delete(kCache);
    throw error;
  }
}

self.addEventListener("activate", (event) => {
  event.waitUntil(
    (async () => {
      const names = await caches.keys();
      await Promise.all(names.filter(isOwnOlderCache).map((name) => caches.delete(name)));
      await self.clients.claim();
    })()
  );
});

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET" || !event.request.url.startsWith(kScope)) return;
  event.respondWith(answer(event.request));
});

// From the cache if it holds the file (whatever the query: ?hold is the same page), else from
// the server. The folder itself is its index.html.
async function answer(request) {
  const url = new URL(request.url);
  url.search = "";
  url.hash = "";
  const key = url.href === kScope ? new URL("index.html", kScope).href : url.href;
  const cached = await caches.match(key, { cacheName: kCache });
  return cached || fetch(request);
}
