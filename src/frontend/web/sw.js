// The page's service worker: it keeps one build's files in a cache named after that build's version and
// answers the page's requests for them from there, so that the game starts and plays with no network. A
// new build (a new worker, since its version differs) fetches every file of its own before it counts as
// installed, and a file of the wrong size fails the install: either the whole build is kept or none of it.
// It takes over when no page of the old one runs, or when a starting page asks it to, before the game loads.
const build = /*BUILD*/{ "version": "dev", "sizes": {} }/*BUILD*/;
const cacheName = "streak-" + build.version;
const files = ["index.html", "manifest.webmanifest", "icon-180.png", "icon-192.png", "icon-512.png", ...Object.keys(build.sizes)];
const scope = new URL(self.registration.scope);

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(cacheName);
    for (const file of files) {
      // The page put what it downloaded here already (a first visit downloads each file once).
      if (await cache.match(file)) continue;
      const response = await fetch(new Request(file, { cache: "no-store" }));
      if (!response.ok) throw new Error(file + ": HTTP status " + response.status);
      const bytes = await response.clone().arrayBuffer();
      const expected = build.sizes[file];
      if (expected && bytes.byteLength !== expected) throw new Error(file + ": " + bytes.byteLength + " of " + expected + " bytes");
      await cache.put(file, response);
    }
  })());
});

self.addEventListener("message", (event) => {
  if (event.data === "take over") self.skipWaiting();
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith("streak-") && name !== cacheName) await caches.delete(name);
  })());
});

// The build's files from the cache (the page itself for any address of it: its query string is the
// game's command line); everything else (a script, the promotion feed, its icons) from the network.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  const url = new URL(request.url);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const file = request.mode === "navigate" ? "index.html" : url.pathname.slice(scope.pathname.length);
  if (!files.includes(file)) return;
  event.respondWith((async () => {
    const cache = await caches.open(cacheName);
    return (await cache.match(file)) || fetch(request);
  })());
});
