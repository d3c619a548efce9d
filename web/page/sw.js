// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// Keeps the whole page on the device, so that it opens and calculates with the network off.
// Every file but the page itself (index.html) has its content's hash in its name: under one
// name there is only ever one content, so the copy any cache holds is the right one, and a new
// build brings new names. The page is asked of the host first, past any cache, so that a new
// build shows on the next visit whatever caching the host asks for; without a network, or
// while the network keeps it waiting, the page kept with this worker's files is shown.
const version = 'kov-@VERSION@';
const hashed = [/*@FILES@*/];
const patience = 4000; // ms a network that does not answer is waited for

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(version);
    // A hashed file already in the browser's cache, as the page has just loaded it, is taken
    // from there, however old: it cannot be out of date. The page is asked again of the host.
    await Promise.all([
      ...hashed.map((file) => cache.add(new Request(file, { cache: 'force-cache' }))),
      cache.add(new Request('./', { cache: 'no-cache' })),
    ]);
  })());
});

// A new worker takes over once no page of the old one is open: an open page keeps finding its
// own files. The caches of older builds go then.
self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name !== version) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

async function fromNetworkFirst(request) {
  const asked = fetch(request.url, { cache: 'no-cache', credentials: 'same-origin' });
  asked.catch(() => {}); // failing once the kept page is shown tells nothing more
  const waited = new Promise((done) => setTimeout(done, patience, null));
  const first = await Promise.race([asked, waited]).catch(() => null);
  if (first) return first;
  const kept = await (await caches.open(version)).match('./');
  return kept ?? asked.catch(() => Response.error());
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    event.respondWith(fromNetworkFirst(request));
    return;
  }
  // Any build's copy will do, even one whose worker is still waiting: the name says the bytes.
  event.respondWith((async () => (await caches.match(request, { ignoreSearch: true })) ?? fetch(request))());
});
