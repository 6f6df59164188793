// The page's service worker (web/sw.js) on a fake worker scope: what it
// caches, which caches it drops, what it answers from the cache.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const vm = require('vm');

const SOURCE = fs.readFileSync(path.join(__dirname, '..', '..', 'web', 'sw.js'), 'utf8');
const SCOPE = 'https://example.test/game/';
const FILES = ['vorlix.html', 'vorlix.js', 'vorlix.wasm', 'vorlix.data', 'icons/vorlix-192.png'];

// Caches shared by the workers of one origin: name -> Map(url -> body).
function makeCaches(existing = {}) {
  const store = new Map(Object.entries(existing).map(([k, v]) => [k, new Map(Object.entries(v))]));
  const cacheOf = name => ({
    addAll: async requests => {
      for (const r of requests) store.get(name).set(r.url, { body: 'net:' + r.url, cacheMode: r.cache });
    },
    match: async url => store.get(name).get(String(url)),
  });
  return {
    store,
    open: async name => {
      if (!store.has(name)) store.set(name, new Map());
      return cacheOf(name);
    },
    keys: async () => [...store.keys()],
    delete: async name => store.delete(name),
  };
}

// Loads the worker as the build writes it (its first line names the build).
function loadWorker(version, caches) {
  const handlers = {};
  const calls = { skipWaiting: 0, claim: 0, fetched: [] };
  const self = {
    registration: { scope: SCOPE },
    addEventListener: (type, fn) => { handlers[type] = fn; },
    skipWaiting: () => { calls.skipWaiting++; return Promise.resolve(); },
    clients: { claim: () => { calls.claim++; return Promise.resolve(); } },
  };
  class Request {
    constructor(url, init = {}) { this.url = url; this.cache = init.cache || 'default'; }
  }
  const context = vm.createContext({
    self, caches, URL, Request, Promise,
    fetch: async r => { calls.fetched.push(r.url || r); return { body: 'net:' + (r.url || r) }; },
  });
  vm.runInContext(`self.VORLIX_BUILD = ${JSON.stringify({ version, files: FILES })};\n` + SOURCE, context);
  // What an event's waitUntil / respondWith were given.
  const fire = async (type, fields = {}) => {
    const seen = {};
    handlers[type]({
      ...fields,
      waitUntil: p => { seen.wait = p; },
      respondWith: p => { seen.respond = p; },
    });
    if (seen.wait) await seen.wait;
    return seen.respond ? await seen.respond : undefined;
  };
  return { fire, calls };
}

test('install puts a fresh copy of every file of the build in the cache named after its version', async () => {
  const caches = makeCaches();
  const { fire } = loadWorker('abc123', caches);
  await fire('install');
  assert.deepStrictEqual([...caches.store.keys()], ['vorlix-abc123']);
  const cached = caches.store.get('vorlix-abc123');
  assert.deepStrictEqual([...cached.keys()], FILES.map(f => SCOPE + f));
  for (const entry of cached.values()) assert.strictEqual(entry.cacheMode, 'no-cache');
});

test("taking over drops the older builds' caches, keeps other sites' and claims the open pages", async () => {
  const caches = makeCaches({ 'vorlix-old1': {}, 'vorlix-old2': {}, 'someone-else': {} });
  const { fire, calls } = loadWorker('new', caches);
  await fire('install');
  await fire('activate');
  assert.deepStrictEqual([...caches.store.keys()].sort(), ['someone-else', 'vorlix-new']);
  assert.strictEqual(calls.claim, 1);
});

test('a waiting build takes over only when the page says so', async () => {
  const { fire, calls } = loadWorker('v', makeCaches());
  await fire('message', { data: 'hello' });
  assert.strictEqual(calls.skipWaiting, 0);
  await fire('message', { data: 'take-over' });
  assert.strictEqual(calls.skipWaiting, 1);
});

test('requests: the game files come from the cache whatever the query, the rest from the network', async () => {
  const caches = makeCaches();
  const { fire, calls } = loadWorker('v1', caches);
  await fire('install');
  const get = url => ({ request: { method: 'GET', url } });
  const cases = [
    // [url, answered from, body]
    [SCOPE + 'vorlix.wasm', 'cache', 'net:' + SCOPE + 'vorlix.wasm'],
    [SCOPE + 'vorlix.html?autoplay=1&scene=Brawl', 'cache', 'net:' + SCOPE + 'vorlix.html'],
    [SCOPE + 'vorlix.html#top', 'cache', 'net:' + SCOPE + 'vorlix.html'],
    [SCOPE, 'cache', 'net:' + SCOPE + 'vorlix.html'],                // the folder is the page
    [SCOPE + '?autoplay=1', 'cache', 'net:' + SCOPE + 'vorlix.html'],
    [SCOPE + 'other.html', 'browser', null],                          // not the game's: left alone
    ['https://elsewhere.test/game/vorlix.js', 'browser', null],
  ];
  for (const [url, from, body] of cases) {
    const answer = await fire('fetch', get(url));
    if (from === 'browser') assert.strictEqual(answer, undefined, url);
    else assert.strictEqual(answer.body, body, url);
  }
  assert.deepStrictEqual(calls.fetched, []);
  // A POST is never answered from the cache.
  assert.strictEqual(await fire('fetch', { request: { method: 'POST', url: SCOPE + 'vorlix.html' } }), undefined);
  // A file missing from the cache (storage cleared under the worker) is fetched.
  caches.store.get('vorlix-v1').delete(SCOPE + 'vorlix.data');
  const answer = await fire('fetch', get(SCOPE + 'vorlix.data'));
  assert.deepStrictEqual(calls.fetched, [SCOPE + 'vorlix.data']);
  assert.strictEqual(answer.body, 'net:' + SCOPE + 'vorlix.data');
});
