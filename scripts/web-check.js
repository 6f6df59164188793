// The browser half of scripts/web-check: drives the page in headless Chromium
// through puppeteer-core, as a phone, and reads the game through its probe
// (vorlix_probe in app/browser_loop.cpp).
//
//   node scripts/web-check.js SITE PORT OUT_DIR
//
// SITE is a copy of the build that this check serves with scripts/web-serve
// on 127.0.0.1:PORT (it stops the server to go offline and changes the copy
// to stand for a new build).
'use strict';
const fs = require('fs');
const path = require('path');
const { spawn } = require('child_process');
const puppeteer = require('puppeteer-core');

const [site, port, out] = process.argv.slice(2);
const origin = `http://127.0.0.1:${port}`;
const url = origin + '/vorlix.html';
const GAME_PLAY = 6;  // GameState values (src/menu/StartManager.h)
const GAME_PAUSED = 7;
const GAME_OVER = 8;
const GAME_COMPLETED = 9;

// The phone: a large Android phone held sideways, and upright; and a desktop
// window of the same shape worked with a mouse.
const PHONE = { width: 915, height: 412, deviceScaleFactor: 2.625, isMobile: true, hasTouch: true, isLandscape: true };
const PHONE_UPRIGHT = { ...PHONE, width: 412, height: 915, isLandscape: false };
const MOUSE_UPRIGHT = { width: 412, height: 915, deviceScaleFactor: 1, isMobile: false, hasTouch: false };
// What the page may cost: the first load, compressed, and its first frame on
// a 10 Mbit/s link with 70 ms of latency.
const FIRST_LOAD_BUDGET = 1.5e6;
const FIRST_FRAME_BUDGET_MS = 2500;
const LINK = { offline: false, latency: 70, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8 };
const RATIO_CAP = 1.5;  // web/display.js

const failures = [];
const consoleLog = [];
function fail(what) {
  failures.push(what);
  console.log('web-check: FAIL ' + what);
}
function note(what) {
  console.log('web-check: ' + what);
}
const sleep = ms => new Promise(r => setTimeout(r, ms));
function percentile(values, p) {
  if (!values.length) return 0;
  const s = [...values].sort((a, b) => a - b);
  return s[Math.max(0, Math.min(s.length, Math.ceil(p / 100 * s.length)) - 1)];
}
const kb = bytes => (bytes / 1000).toFixed(0) + ' KB';

// --- the server -------------------------------------------------------------
let server = null;
async function startServer() {
  server = spawn('python3', [path.join(__dirname, 'web-serve'), site, '--port', port, '--quiet'],
                 { stdio: ['ignore', 'pipe', 'inherit'] });
  await new Promise((resolve, reject) => {
    server.stdout.on('data', d => { if (String(d).includes('web-serve: http://')) resolve(); });
    server.on('exit', code => reject(new Error('web-serve ended with ' + code)));
  });
}
async function stopServer() {
  if (!server) return;
  const s = server;
  server = null;
  await new Promise(resolve => {
    s.on('exit', resolve);
    s.kill('SIGTERM');
  });
}

// --- pages ------------------------------------------------------------------
// Every page records the time between animation frames from its start.
function recordFrames() {
  window.__frameGaps = [];
  let last = null;
  const tick = t => {
    if (last !== null) window.__frameGaps.push(t - last);
    last = t;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

async function open(browser, query, label, { device = PHONE, expectedError = null, waitFrame = true } = {}) {
  const page = await browser.newPage();
  await page.setViewport(device);
  const lines = [];
  page.on('console', m => {
    const text = m.text();
    lines.push(text);
    consoleLog.push(`[${label}] [${m.type()}] ${text}`);
    if (m.type() === 'error' && !(expectedError && expectedError.test(text))) fail(`${label}: console error: ${text}`);
  });
  page.on('pageerror', e => fail(`${label}: page error: ${e.message}`));
  await page.evaluateOnNewDocument(recordFrames);
  await page.goto(url + query);
  if (waitFrame) await firstFrame(page);
  return { page, lines };
}
async function firstFrame(page) {
  await page.waitForFunction(() => window.vorlix && window.vorlix.firstFrameMs !== null, { timeout: 90000 });
}

// The game's state; the places it gives (CSS pixels of the canvas) are
// moved to the page's (the canvas may not start at the page's corner).
async function probe(page) {
  return page.evaluate(() => {
    const p = JSON.parse(Module.UTF8ToString(Module.ccall('vorlix_probe', 'number', [], [])));
    const r = canvas.getBoundingClientRect();
    for (const thing of [...(p.buttons || []), ...(p.otherButtons || []), ...(p.joysticks || [])])
      if (thing.at) thing.at = { x: thing.at.x + r.left, y: thing.at.y + r.top };
    return p;
  });
}
async function pageState(page) {
  return page.evaluate(() => ({
    ...window.vorlix,
    ratio: Module.vorlixRatioGovernor ? Module.vorlixRatioGovernor.ratio : null,
    ratioChanges: Module.vorlixRatioGovernor ? Module.vorlixRatioGovernor.changes : [],
    canvas: [canvas.width, canvas.height],
    css: [canvas.clientWidth, canvas.clientHeight],
    startShown: document.getElementById('start').classList.contains('shown'),
    turnShown: getComputedStyle(document.getElementById('turn')).display !== 'none',
    fullscreenElement: !!document.fullscreenElement,
    controlled: !!(navigator.serviceWorker && navigator.serviceWorker.controller),
  }));
}

// Waits until the probe satisfies `test` (checked every 100 ms).
async function until(page, test, seconds, what) {
  const end = Date.now() + seconds * 1000;
  let p;
  while (Date.now() < end) {
    p = await probe(page);
    if (test(p)) return p;
    await sleep(100);
  }
  fail(`${what} (not within ${seconds} s; last probe ${JSON.stringify(p)})`);
  return null;
}

function buttonAt(p, method) {
  const b = p.buttons.find(x => x.method === method);
  return b ? b.at : null;
}

// Of the shown buttons bound to `method`, the one nearest the page's centre
// (the mode carousel shows its centred card and the edges of the next ones).
function centredButton(p, method, device) {
  let best = null;
  for (const b of p.buttons.filter(x => x.method === method)) {
    const d = Math.hypot(b.at.x - device.width / 2, b.at.y - device.height / 2);
    if (!best || d < best.d) best = { at: b.at, d };
  }
  return best ? best.at : null;
}

// Presses the button bound to `method` (a tap, or a mouse click) until
// `reached` holds: the menu's fade-in holds presses off for its first
// second, so a press may need to come again, as a player would press again.
async function pressUntil(page, method, reached, what, { device = PHONE, mouse = false } = {}) {
  for (let i = 0; i < 15; ++i) {
    const p = await probe(page);
    if (reached(p)) return p;
    const at = centredButton(p, method, device);
    if (at) {
      if (mouse) await page.mouse.click(at.x, at.y);
      else await page.touchscreen.tap(at.x, at.y);
    }
    await sleep(700);
  }
  const p = await probe(page);
  if (reached(p)) return p;
  fail(`${what} (last probe ${JSON.stringify(p)})`);
  return null;
}

// Past today's reward, if it shows (LATER).
async function pastDaily(page, label, opts = {}) {
  const daily = 'DailyManager.clickBackDaily';
  if (!buttonAt(await probe(page), daily)) return true;
  return !!(await pressUntil(page, daily, q => !buttonAt(q, daily), `${label}: LATER closes the daily reward`, opts));
}

// From the title to a fight: past the daily reward (LATER), PLAY, the
// centred mode card, a level, the mission panel's start.
async function menuToFight(page, opts, label) {
  if (!(await pastDaily(page, label, opts))) return null;
  if (!(await pressUntil(page, 'StartManager.activeSelectMode', q => buttonAt(q, 'ButtonMode.OnClickButton'),
                         `${label}: PLAY opens the mode list`, opts))) return null;
  if (!(await pressUntil(page, 'ButtonMode.OnClickButton', q => buttonAt(q, 'ButtonLevel.OnClickButton'),
                         `${label}: the mode card opens its levels`, opts))) return null;
  const level = await pressUntil(page, 'ButtonLevel.OnClickButton', q => q.scene.startsWith('Classic_'),
                                 `${label}: a level button opens the level`, opts);
  if (!level) return null;
  if (!(await until(page, q => buttonAt(q, 'PanelMission.clickStart'), 10, `${label}: the mission panel shows its start`))) return null;
  // The screen fades in over the panel and takes no presses until it is clear.
  if (!(await pressUntil(page, 'PanelMission.clickStart', q => q.gameState === GAME_PLAY && !q.paused,
                         `${label}: start leads to the fight`, opts))) return null;
  return level.scene;
}

async function shot(page, name) {
  const file = path.join(out, name);
  await page.screenshot({ path: file });
  note('screenshot ' + file);
}

// The "tap to play" layer of a phone: a tap takes it away, asks for full
// screen and the landscape lock.
async function tapToPlay(page, label) {
  const s = await pageState(page);
  if (!s.startShown) return fail(`${label}: no "Tap to play" on a phone`);
  await page.touchscreen.tap(PHONE.width / 2, PHONE.height / 2);
  await page.waitForFunction(() => !document.getElementById('start').classList.contains('shown'), { timeout: 5000 })
    .catch(() => fail(`${label}: the tap left "Tap to play" up`));
  await page.waitForFunction(() => window.vorlix.fullscreen !== 'not asked', { timeout: 5000 }).catch(() => {});
  await sleep(300);
  return pageState(page);
}

// The back buffer of a page at the phone's ratio: capped, whole, and the
// game's own notion of its size.
function checkBackBuffer(s, device, label) {
  const ratio = s.canvas[0] / s.css[0];
  if (!(ratio <= RATIO_CAP + 0.01 && ratio >= 1 - 0.01)) fail(`${label}: the canvas is drawn at ${ratio.toFixed(2)} pixels per CSS pixel`);
  if (Math.abs(s.canvas[0] - Math.floor(s.css[0] * s.ratio)) > 1 || Math.abs(s.canvas[1] - Math.floor(s.css[1] * s.ratio)) > 1)
    fail(`${label}: the canvas is ${s.canvas} for ${s.css} CSS pixels at ratio ${s.ratio}`);
  if (s.css[0] !== device.width || s.css[1] !== device.height) fail(`${label}: the canvas fills ${s.css}, not the ${device.width}x${device.height} window`);
  return ratio;
}

// One load of the page in a fresh profile, on `link` (DevTools' throttling;
// null: as fast as this machine goes): the first frame's time and each of
// the site's files as the network carried it.
async function freshLoad(browser, link) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(PHONE);
  page.on('console', m => {
    consoleLog.push(`[fresh load] [${m.type()}] ${m.text()}`);
    if (m.type() === 'error') fail('fresh load: console error: ' + m.text());
  });
  const cdp = await page.createCDPSession();
  await cdp.send('Network.enable');
  if (link) await cdp.send('Network.emulateNetworkConditions', link);
  const files = new Map();
  cdp.on('Network.responseReceived', e => {
    const h = Object.fromEntries(Object.entries(e.response.headers).map(([k, v]) => [k.toLowerCase(), v]));
    files.set(e.requestId, { url: e.response.url, coding: h['content-encoding'] || 'none', bytes: 0 });
  });
  cdp.on('Network.loadingFinished', e => { if (files.has(e.requestId)) files.get(e.requestId).bytes = e.encodedDataLength; });
  await page.goto(url);
  // The loading bar's counts (web/shell.html's `loaded`) read every 50 ms
  // until the first frame: the wasm and the data file still arrive after
  // the page's load event. (A script of the check's own in the page, by
  // evaluateOnNewDocument, leaves this Chromium unable to close the fresh
  // profile afterwards.)
  const samples = [];
  for (;;) {
    const bar = await page.evaluate(() => ({ wasm: loaded.wasm, data: loaded.data, drawn: window.vorlix.firstFrameMs !== null }));
    if (bar.drawn) break;
    samples.push({ wasm: bar.wasm, data: bar.data });
    await sleep(50);
  }
  await firstFrame(page);
  const ms = await page.evaluate(() => window.vorlix.firstFrameMs);
  // What the loading bar counted of each file by the first frame.
  const counted = await page.evaluate(() => ({ wasm: loaded.wasm, data: loaded.data }));
  counted.samples = samples;
  await cdp.detach();
  await page.close();
  await context.close();
  return { ms, counted, got: [...files.values()].filter(f => f.url.startsWith(origin)) };
}

// --- the steps --------------------------------------------------------------

// 1. What the first load costs: each file raw, gzipped and in brotli as the
// build made them, and the first load on the throttled link in a fresh
// profile (the files as the network carried them, the time to the first
// frame; three loads, the median counts).
async function firstLoad(browser) {
  const sizes = JSON.parse(fs.readFileSync(path.join(site, 'sizes.json'), 'utf8'));
  let total = 0;
  for (const [file, s] of Object.entries(sizes.files)) {
    const best = Math.min(...Object.values(s));
    const page = ['vorlix.html', 'vorlix.js', 'vorlix.wasm', 'vorlix.data'].includes(file);
    if (page) total += best;
    note(`size: ${file.padEnd(22)} raw ${kb(s.raw).padStart(8)}  gzip ${(s.gzip ? kb(s.gzip) : '-').padStart(8)}  brotli ${(s.br ? kb(s.br) : '-').padStart(8)}${page ? '' : '  (installed after the first frame)'}`);
  }
  note(`size: first load ${kb(total)} compressed (budget ${kb(FIRST_LOAD_BUDGET)})`);
  if (total > FIRST_LOAD_BUDGET) fail(`the first load is ${kb(total)} compressed, over ${kb(FIRST_LOAD_BUDGET)}`);

  // A phone's browser is running already: the browser's own start is no
  // part of the page's (one load in a throwaway profile first).
  const warm = await browser.createBrowserContext();
  await (await warm.newPage()).goto(origin + '/sizes.json');
  await warm.close();
  // The same loads without the throttle first: what this machine's own
  // speed gives, the baseline of the figure.
  const local = [];
  for (let run = 0; run < 3; ++run) local.push((await freshLoad(browser, null)).ms);
  const times = [];
  for (let run = 0; run < 3; ++run) {
    const { ms, got, counted } = await freshLoad(browser, LINK);
    times.push(ms);
    // The wasm is counted as its body arrives (unpacked bytes); the data file
    // as emscripten's loader reports it (bytes carried).
    // While the wasm arrives its share of the bar is measured against its
    // whole unpacked size, not the compressed Content-Length.
    const raw = sizes.files['vorlix.wasm'].raw;
    const [wasmDone, wasmTotal] = counted.wasm, [dataDone, dataTotal] = counted.data;
    const partial = counted.samples.filter(b => b.wasm[0] > 0 && b.wasm[0] < raw);
    const wrong = partial.filter(b => b.wasm[1] !== raw);
    if (wasmDone !== raw || wasmTotal !== raw || !(dataDone > 0 && dataDone === dataTotal) || wrong.length || !partial.length)
      fail(`the loading bar counted the wasm ${wasmDone}/${wasmTotal} (of ${raw} bytes) and the data ${dataDone}/${dataTotal}; ` +
           `${partial.length} samples while the wasm arrived, against a wrong total: ${JSON.stringify(wrong.slice(0, 3))}`);
    else if (run === 0) note(`loading bar: the wasm counted against its ${kb(raw)} unpacked (${partial.length} samples on the way), the data's ${kb(dataDone)}`);
    const carried = got.reduce((sum, f) => sum + f.bytes, 0);
    note(`throttled load ${run + 1}: first frame ${ms.toFixed(0)} ms, ${kb(carried)} carried: ` +
         got.map(f => `${f.url.slice(origin.length + 1)} ${kb(f.bytes)} ${f.coding}`).join(', '));
    if (carried > FIRST_LOAD_BUDGET) fail(`the throttled first load carried ${kb(carried)}, over ${kb(FIRST_LOAD_BUDGET)}`);
    for (const f of got) if (/\.(wasm|data|js)$/.test(f.url) && f.coding === 'none') fail(`${f.url} came uncompressed`);
  }
  const median = percentile(times, 50), base = percentile(local, 50);
  note(`first frame on ${LINK.downloadThroughput * 8 / 1e6} Mbit/s, ${LINK.latency} ms: median ${median.toFixed(0)} ms of ${times.map(t => t.toFixed(0)).join(' / ')} (budget ${FIRST_FRAME_BUDGET_MS} ms); ` +
       `unthrottled in the same run ${base.toFixed(0)} ms of ${local.map(t => t.toFixed(0)).join(' / ')} (throttled / unthrottled ${(median / base).toFixed(2)})`);
  if (median > FIRST_FRAME_BUDGET_MS) fail(`the first frame on the throttled link took ${median.toFixed(0)} ms, over ${FIRST_FRAME_BUDGET_MS}`);
  return sizes.version;
}

// 2. The first start on the phone: "Tap to play", full screen, the landscape
// lock where allowed, the back buffer, the service worker with this build's
// cache; the menu writes the first-run defaults (the starting coins), stored
// at once.
async function firstRun(browser, version) {
  const { page } = await open(browser, '', 'first-run');
  let s = await pageState(page);
  const ratio = checkBackBuffer(s, PHONE, 'phone');
  note(`back buffer: ${s.canvas.join('x')} for ${s.css.join('x')} CSS pixels at device ratio ${PHONE.deviceScaleFactor} (${ratio.toFixed(2)} per CSS pixel)`);
  s = await tapToPlay(page, 'first run');
  if (s) {
    if (s.fullscreen !== 'on' || !s.fullscreenElement) fail(`the tap to play left the page out of full screen (${s.fullscreen})`);
    note(`tap to play: full screen ${s.fullscreen}, landscape lock ${s.orientationLock}`);
  }
  const p = await until(page, q => q.scene === 'Start' && q.coins > 0, 20, 'the first start writes the starting coins');
  await sleep(1500);
  await shot(page, 'daily.png');
  await pastDaily(page, 'first run');
  await sleep(1000);
  await shot(page, 'menu.png');
  // QUIT, YES: a page cannot end itself; the game goes back to its home panel.
  const yes = 'StartManager.click_Yes_Exit';
  if (await pressUntil(page, 'StartManager.click_Exit', q => buttonAt(q, yes), 'QUIT asks to confirm')) {
    const back = await pressUntil(page, yes, q => !buttonAt(q, yes), 'YES closes the quit dialog');
    await sleep(500);
    const after = await probe(page);
    if (!back || after.ended || after.frames <= back.frames || after.gameState !== 1 || !buttonAt(after, 'StartManager.activeSelectMode'))
      fail(`after QUIT, YES the page is not back on the running home panel (${JSON.stringify({ ...after, buttons: after.buttons.length })})`);
    else note('quit: QUIT, YES leads back to the home panel; the page runs on');
  }
  await page.evaluate(() => new Promise(done => {
    Module.onPrefsStored = done;
    Module.ccall('vorlix_save', null, [], []);
    Module.vorlixPersist();
  }));
  // The worker installs this build's files, takes the page, and nothing else.
  const sw = await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 60000 })
    .then(() => page.evaluate(async () => {
      const names = await caches.keys();
      const files = {};
      for (const n of names) files[n] = (await (await caches.open(n)).keys()).map(r => r.url);
      return { names, files, state: navigator.serviceWorker.controller.state };
    }))
    .catch(e => fail('the service worker never took the page: ' + e.message));
  if (sw) {
    const want = 'vorlix-' + version;
    if (sw.names.length !== 1 || sw.names[0] !== want) fail(`caches ${JSON.stringify(sw.names)}, not [${want}]`);
    else note(`service worker ${sw.state}: cache ${want} holds ${sw.files[want].length} files`);
  }
  await page.close();
  if (p) note(`first run: the menu starts the player with ${p.coins} coins`);
  return p ? p.coins : null;
}

// 3. A level with the autoplay on the profile of step 2, on the virtual clock
// (headless=1): the level plays as the desktop's headless run of the same
// seed does, however fast this machine draws. The bot does not win every
// seed; the seeds are tried in turn until a level has paid coins. The run
// stops at the verdict, with the end panel up.
async function playLevel(browser) {
  for (const seed of [4, 1, 2, 3, 5, 6, 7, 8]) {
    const result = await playLevelOnce(browser, seed);
    if (result.paid) return result.coins;
  }
  fail('no seed won a level: no coins to find after the reload');
  return null;
}

async function playLevelOnce(browser, seed) {
  const { page, lines } = await open(browser, `?autoplay=1&headless=1&scene=Classic_1&seed=${seed}`, 'level');
  const start = await probe(page);
  if ((await pageState(page)).startShown) fail('an unattended run shows "Tap to play"');
  const fight = await until(page, p => p.gameState === GAME_PLAY && !p.paused, 60, 'the autoplayed level reaches the fight');
  if (fight) {
    await sleep(4000);
    await shot(page, 'fight.png');
  }
  await page.waitForFunction(() => window.vorlix.ended, { timeout: 480000 }).catch(() => fail('the autoplayed level did not end within 8 minutes'));
  const end = await probe(page);
  if (end.gameState === GAME_OVER || end.gameState === GAME_COMPLETED) await shot(page, 'end.png');
  const runLine = lines.find(l => l.startsWith('run scene=')) || '';
  note('level: ' + runLine);
  if (!/winner=\w+/.test(runLine)) fail('the level ended without a verdict');
  // The save reaches IndexedDB asynchronously: give the copy a moment.
  await sleep(1000);
  await page.close();
  return { coins: end.coins, paid: end.coins > start.coins };
}

// 4. Reload on the phone: the saved coins, the title, the player's own
// touches (the menu, the joystick, two fingers), keys, the back key, the
// sound, and the screen kept on during the fight only.
async function reloadAndPlay(browser, coins) {
  const { page } = await open(browser, '', 'reload');
  let p = await probe(page);
  if (p.scene !== 'Start') fail(`the page without options opens ${p.scene}, not the title "Start"`);
  if (p.coins !== coins) fail(`after the reload the coins are ${p.coins}, not the ${coins} the level left`);
  else note(`reload: ${coins} coins kept`);
  const stored = await page.evaluate(() => {
    try {
      return JSON.parse(new TextDecoder().decode(Module.FS.readFile('/prefs/prefs.json'))).values.currency;
    } catch (e) {
      return String(e);
    }
  });
  if (!stored || stored.int !== coins) fail(`IndexedDB's prefs.json holds currency ${JSON.stringify(stored)}, not ${coins}`);
  await tapToPlay(page, 'reload');
  const scene = await menuToFight(page, {}, 'touch');
  if (!scene) return page.close();
  note(`touch: taps on the menu's play, mode, level and start buttons opened ${scene} and its fight`);
  await sleep(500);
  let s = await pageState(page);
  if (s.wakeLock !== 'held') fail(`the screen is not held on during the fight (wake lock: ${s.wakeLock})`);

  // One finger on the joystick, then a second finger elsewhere.
  p = await probe(page);
  const stick = p.joysticks[0];
  if (!stick) return fail('the fight shows no joystick') || page.close();
  const cdp = await page.createCDPSession();
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  const a = { x: stick.at.x, y: stick.at.y, id: 1 };
  await touch('touchStart', [a]);
  for (let dx = 10; dx <= 50; dx += 10) await touch('touchMove', [{ ...a, x: a.x + dx }]);
  await sleep(300);
  p = await probe(page);
  if (!(p.axes.Horizontal > 0.5 && p.joysticks[0].held)) fail(`a finger dragged right on the joystick gives Horizontal ${p.axes.Horizontal}`);
  const b = { x: PHONE.width * 0.7, y: PHONE.height * 0.4, id: 2 };
  await touch('touchStart', [{ ...a, x: a.x + 50 }, b]);
  await touch('touchMove', [{ ...a, x: a.x + 50 }, { ...b, x: b.x - 40 }]);
  await sleep(300);
  const two = await probe(page);
  if (!(two.axes.Horizontal > 0.5)) fail(`a second finger elsewhere moved the joystick (Horizontal ${two.axes.Horizontal})`);
  await shot(page, 'fight-touch.png');
  await touch('touchEnd', []);
  await sleep(300);
  p = await probe(page);
  if (p.axes.Horizontal !== 0 || p.joysticks[0].held) fail(`lifting the fingers leaves Horizontal ${p.axes.Horizontal}`);
  else note(`touch: joystick Horizontal ${two.axes.Horizontal.toFixed(2)} while dragged (a second finger elsewhere left it alone), 0 after`);

  // Keys.
  await page.keyboard.down('ArrowRight');
  await sleep(300);
  p = await probe(page);
  await page.keyboard.up('ArrowRight');
  if (p.deviceAxes.Horizontal !== 1) fail(`the right arrow key gives Horizontal ${p.deviceAxes.Horizontal}`);
  else note('keys: the right arrow steers');

  // The back key: Escape, then the browser's back step (a phone's back gesture).
  const before = (await probe(page)).backPresses;
  await page.keyboard.press('Escape');
  await until(page, q => q.backPresses === before + 1, 5, 'Escape reaches the game as the back key');
  p = await until(page, q => q.paused && q.gameState === GAME_PAUSED, 5, 'the back key pauses the fight');
  await sleep(1000);
  await shot(page, 'paused.png');
  s = await pageState(page);
  if (s.wakeLock === 'held') fail('the screen is still held on with the fight paused');
  else note(`wake lock: held during the fight, ${s.wakeLock} when paused`);
  await page.evaluate(() => history.back());
  p = await until(page, q => q.backPresses === before + 2, 5, "the browser's back step reaches the game as the back key");
  if (!page.url().includes('vorlix.html')) fail(`the back step left the page for ${page.url()}`);
  if (p) note('back: Escape and the back step each arrive as the back key; the page stays');

  const audio = await page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
  if (audio !== 'running') fail(`the audio is ${audio} after taps and keys`);
  else note('audio: running after the first gestures');
  await page.close();
}

// 5. Offline: the server stopped and the page offline, the reload still
// plays from the worker's cache, with the progress kept.
async function offline(browser, coins) {
  await stopServer();
  const page = await browser.newPage();
  await page.setViewport(PHONE);
  page.on('console', m => consoleLog.push(`[offline] [${m.type()}] ${m.text()}`));
  page.on('pageerror', e => fail('offline: page error: ' + e.message));
  await page.setOfflineMode(true);
  try {
    await page.goto(url);
    await firstFrame(page);
    const p = await probe(page);
    if (p.coins !== coins) fail(`offline the coins are ${p.coins}, not ${coins}`);
    await tapToPlay(page, 'offline');
    const scene = await menuToFight(page, {}, 'offline');
    if (scene) note(`offline: the reload came from the service worker, ${p.coins} coins kept, ${scene} played`);
  } catch (e) {
    fail('offline: the page did not start without the network: ' + e.message);
  }
  await page.close();
  await startServer();
}

// 6. Upright: the phone asks to be turned (the game runs behind), turning it
// lays the game out sideways; a mouse-driven upright window plays in a 4:3
// band; the layout in CSS pixels is the same whatever the pixel ratio.
async function upright(browser) {
  let { page } = await open(browser, '', 'upright', { device: PHONE_UPRIGHT });
  let s = await pageState(page);
  if (!s.turnShown) fail('a phone held upright is not asked to turn');
  await sleep(1000);
  await shot(page, 'portrait.png');
  await page.setViewport(PHONE);
  await page.waitForFunction(w => canvas.clientWidth === w, { timeout: 5000 }, PHONE.width).catch(() => {});
  await sleep(1000);
  s = await pageState(page);
  if (s.turnShown) fail('the request to turn stays up sideways');
  checkBackBuffer(s, PHONE, 'turned');
  await tapToPlay(page, 'turned');
  await pastDaily(page, 'turned');
  const turned = await probe(page);
  const outside = turned.buttons.filter(b => b.at.x < 0 || b.at.y < 0 || b.at.x > PHONE.width || b.at.y > PHONE.height);
  if (outside.length) fail(`after turning, buttons lie off the screen: ${JSON.stringify(outside)}`);
  if (await pressUntil(page, 'StartManager.activeSelectMode', q => buttonAt(q, 'ButtonMode.OnClickButton'), 'turned: PLAY opens the mode list'))
    note(`turned: no request to turn, canvas ${s.canvas.join('x')}, ${turned.buttons.length} buttons on the screen, a tap on PLAY opens the mode list`);
  await shot(page, 'turned.png');
  await page.close();

  // The phone's title at ratio 1: the buttons where the turned phone had them.
  const flat = { ...PHONE, deviceScaleFactor: 1, isMobile: false, hasTouch: false };
  // A shared link's own parameter is no option: a warning, and the game plays.
  let lines;
  ({ page, lines } = await open(browser, '?utm_source=share', 'ratio-1', { device: flat }));
  const ignored = lines.filter(l => l.includes('utm_source'));
  if (ignored.length !== 1 || !/^warning: /.test(ignored[0])) fail(`?utm_source=share gives ${JSON.stringify(ignored)}, not one warning`);
  else note('url: ?utm_source=share left out with a warning: ' + ignored[0]);
  await pastDaily(page, 'ratio 1', { device: flat, mouse: true });
  const mine = (await probe(page)).buttons;
  const mismatch = [];
  const methods = [...new Set(mine.map(b => b.method))].filter(m => turned.buttons.some(b => b.method === m));
  for (const m of methods) {
    const here = mine.filter(b => b.method === m), there = turned.buttons.filter(b => b.method === m);
    here.forEach((b, i) => {
      if (i < there.length && Math.hypot(there[i].at.x - b.at.x, there[i].at.y - b.at.y) > 2) mismatch.push({ m, ratio1: b.at, phone: there[i].at });
    });
  }
  if (mismatch.length || methods.length < 3) fail(`the layout differs between pixel ratios (${methods.length} kinds of button compared): ${JSON.stringify(mismatch)}`);
  else note(`layout: ${methods.length} kinds of button at the same CSS places at ratio 1 and at the phone's`);
  await page.close();

  ({ page } = await open(browser, '', 'upright-mouse', { device: MOUSE_UPRIGHT }));
  s = await pageState(page);
  if (s.startShown) fail('a mouse-driven upright window shows "Tap to play"');
  if (s.turnShown) {
    // A page may ask any upright window to be turned: then nothing of the
    // game is to be pressed there.
    note('upright window (mouse): asked to turn');
    await shot(page, 'portrait-mouse.png');
    return page.close();
  }
  if (s.css[0] !== MOUSE_UPRIGHT.width || Math.abs(s.css[1] - MOUSE_UPRIGHT.width * 3 / 4) > 1)
    fail(`an upright window's canvas is ${s.css.join('x')} CSS pixels, not a 4:3 band`);
  const mouse = { device: MOUSE_UPRIGHT, mouse: true };
  await pastDaily(page, 'upright window', mouse);
  const band = await probe(page);
  const top = (MOUSE_UPRIGHT.height - s.css[1]) / 2;
  const off = band.buttons.filter(b => b.at.x < 0 || b.at.x > s.css[0] || b.at.y < top || b.at.y > top + s.css[1]);
  if (off.length) fail(`in the upright window, buttons lie outside the game: ${JSON.stringify(off)}`);
  if (await pressUntil(page, 'StartManager.activeSelectMode', q => buttonAt(q, 'ButtonMode.OnClickButton'),
                       'upright window: a click on PLAY opens the mode list', mouse))
    note(`upright window (mouse): no overlay, the game in a ${s.css.join('x')} band, a click on PLAY opens the mode list`);
  await sleep(1000);
  await shot(page, 'portrait-mouse.png');
  await page.close();
}

// 7. Frame times in the Brawl arena at the phone's size and ratio.
async function brawl(browser) {
  const { page, lines } = await open(browser, '?autoplay=1&scene=Brawl&seconds=20&stats=1', 'brawl');
  await until(page, p => p.gameState === GAME_PLAY && !p.paused, 30, 'the Brawl arena reaches the fight');
  const from = await page.evaluate(() => window.__frameGaps.length);
  await sleep(6000);
  await shot(page, 'brawl.png');
  await page.waitForFunction(() => window.vorlix.ended, { timeout: 180000 }).catch(() => fail('the Brawl run did not end'));
  const gaps = (await page.evaluate(() => window.__frameGaps)).slice(from);
  const s = await pageState(page);
  const stats = lines.find(l => l.startsWith('stats ')) || '';
  note(`brawl at ${PHONE.width}x${PHONE.height}, device ratio ${PHONE.deviceScaleFactor}: ${gaps.length} frames, between animation frames p50 ${percentile(gaps, 50).toFixed(1)} ms p99 ${percentile(gaps, 99).toFixed(1)} ms`);
  note('brawl: game ' + stats);
  note(`brawl: back buffer ${s.canvas.join('x')} (ratio ${s.ratio}), steps: ${s.ratioChanges.map(c => `${c.from} -> ${c.to} (${c.why})`).join('; ') || 'none'}`);
  await page.close();
}

// 8. A broken save: set aside (and kept in IndexedDB), the game starts empty
// (so its menu writes the first-run defaults again: `startCoins`).
async function brokenSave(browser, startCoins) {
  let { page } = await open(browser, '', 'broken');
  await page.evaluate(() => new Promise(done => {
    Module.FS.writeFile('/prefs/prefs.json', '{"version": 1, "values": {');
    Module.onPrefsStored = done;
    Module.vorlixPersist();
  }));
  await page.close();
  const opened = await open(browser, '', 'broken', { expectedError: /prefs: .*prefs\.json is unreadable .*kept as .*prefs\.json\.corrupt/ });
  page = opened.page;
  const errors = opened.lines.filter(l => /is unreadable/.test(l));
  if (errors.length !== 1) fail(`a broken save gives ${errors.length} error lines, not one`);
  const p = await probe(page);
  if (p.coins !== startCoins) fail(`after a broken save the game starts with ${p.coins} coins, not an empty store's ${startCoins}`);
  await sleep(1000);
  await page.close();
  // The file set aside was stored too: the next start finds it and no error.
  page = (await open(browser, '', 'broken-again')).page;
  const files = await page.evaluate(() => Module.FS.readdir('/prefs'));
  if (!files.includes('prefs.json.corrupt')) fail(`the broken save was not kept aside (files: ${files.join(' ')})`);
  else note('broken save: kept as prefs.json.corrupt in IndexedDB, one error line, the game starts empty');
  await page.close();
}

// 9. Every scene of the build list loads and runs two seconds (virtual clock)
// without an error line, as the desktop's headless_build_list test does.
async function everyScene(browser, buildList) {
  for (const scene of buildList) {
    const { page, lines } = await open(browser, `?headless=1&frames=120&scene=${encodeURIComponent(scene)}`, scene);
    await page.waitForFunction(() => window.vorlix.ended, { timeout: 90000 }).catch(() => fail(`${scene} did not run 120 frames`));
    const closing = lines.find(l => l.startsWith('vorlix: ')) || '';
    if (!/ 0 error\(s\)/.test(closing)) fail(`${scene}: ${closing || 'no closing line'}`);
    await page.close();
  }
  note(`every scene of the build list runs in the page without an error (${buildList.join(' ')})`);
}

// 10. A new build served: the page running the old one finds it, the new
// worker takes over once the page has its files, the old cache goes, and
// the next start runs the new build.
async function update(browser, version) {
  const worker = path.join(site, 'sw.js');
  const newVersion = version + '-next';
  fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(`"version": "${version}"`, `"version": "${newVersion}"`));
  const html = path.join(site, 'vorlix.html');
  fs.writeFileSync(html, fs.readFileSync(html, 'utf8').replace('</body>', '<!-- the next build --></body>'));
  const { page } = await open(browser, '', 'update');
  const names = await page.waitForFunction(want => caches.keys().then(n => (n.length === 1 && n[0] === want ? n : null)),
                                           { timeout: 60000, polling: 500 }, 'vorlix-' + newVersion)
    .then(h => h.jsonValue())
    .catch(() => null);
  if (!names) fail(`the new build's worker did not take over (caches ${JSON.stringify(await page.evaluate(() => caches.keys()))})`);
  await page.reload();
  await firstFrame(page);
  const fresh = await page.evaluate(() => document.documentElement.outerHTML.includes('<!-- the next build -->'));
  if (!fresh) fail('after the update the page still runs the old build');
  else note(`update: a new build (cache vorlix-${newVersion}) took over and the old cache went; the next start runs it`);
  await page.close();
}

(async () => {
  const profile = path.join(out, 'profile');
  fs.rmSync(profile, { recursive: true, force: true });
  await startServer();
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
           '--autoplay-policy=user-gesture-required'],
  });
  // The screen wake lock is a permission the phone's browser grants to a
  // visible page; headless Chromium asks for it to be granted.
  const cdp = await browser.target().createCDPSession();
  await cdp.send('Browser.setPermission', { permission: { name: 'screen-wake-lock' }, setting: 'granted', origin })
    .catch(e => note('wake lock permission not settable: ' + e.message));
  try {
    const version = await firstLoad(browser);
    const startCoins = await firstRun(browser, version);
    const coins = await playLevel(browser);
    if (coins !== null) {
      await reloadAndPlay(browser, coins);
      await offline(browser, coins);
    }
    await upright(browser);
    await brawl(browser);
    await brokenSave(browser, startCoins);
    const buildList = JSON.parse(fs.readFileSync(path.join(__dirname, '..', 'assets', 'build.json'), 'utf8')).scenes;
    await everyScene(browser, buildList);
    await update(browser, version);
  } catch (e) {
    fail('the check stopped: ' + (e && e.stack ? e.stack : e));
  } finally {
    await browser.close();
    await stopServer();
    fs.writeFileSync(path.join(out, 'console.log'), consoleLog.join('\n') + '\n');
  }
  if (failures.length) {
    console.log(`web-check: ${failures.length} failure(s)`);
    process.exit(1);
  }
  console.log('web-check: passed');
})();
