// The browser half of scripts/web-check: drives the page in headless Chromium
// through puppeteer-core and reads the game through its probe
// (vorlix_probe in app/browser_loop.cpp).
//
//   node scripts/web-check.js URL OUT_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');

const [url, out] = process.argv.slice(2);
const GAME_PLAY = 6;  // GameState values (src/menu/StartManager.h)
const GAME_PAUSED = 7;
const failures = [];
const figures = [];
const consoleLog = [];

function fail(what) {
  failures.push(what);
  console.log('web-check: FAIL ' + what);
}
function note(what) {
  figures.push(what);
  console.log('web-check: ' + what);
}
const sleep = ms => new Promise(r => setTimeout(r, ms));
function percentile(values, p) {
  if (!values.length) return 0;
  const s = [...values].sort((a, b) => a - b);
  return s[Math.max(0, Math.min(s.length, Math.ceil(p / 100 * s.length)) - 1)];
}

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

async function open(browser, query, label, expectedError = null) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 720, hasTouch: true });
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
  await page.waitForFunction(() => window.vorlix && window.vorlix.firstFrameMs !== null, { timeout: 60000 });
  return { page, lines };
}

async function probe(page) {
  return page.evaluate(() => JSON.parse(Module.UTF8ToString(Module.ccall('vorlix_probe', 'number', [], []))));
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
function centredButton(p, method) {
  let best = null;
  for (const b of p.buttons.filter(x => x.method === method)) {
    const d = Math.hypot(b.at.x - 640, b.at.y - 360);
    if (!best || d < best.d) best = { at: b.at, d };
  }
  return best ? best.at : null;
}

// Clicks the button bound to `method` until `reached` holds: the menu's
// fade-in holds presses off for its first second, so a click may need to
// come again, as a player would click again.
async function clickUntil(page, method, reached, what) {
  for (let i = 0; i < 15; ++i) {
    const p = await probe(page);
    if (reached(p)) return p;
    const at = centredButton(p, method);
    if (at) await page.mouse.click(at.x, at.y);
    await sleep(700);
  }
  const p = await probe(page);
  if (reached(p)) return p;
  fail(`${what} (last probe ${JSON.stringify(p)})`);
  return null;
}

async function shot(page, name) {
  const file = path.join(out, name);
  await page.screenshot({ path: file });
  console.log('web-check: screenshot ' + file);
}

// 0. The first start of a fresh profile opens the menu, which writes the
// first-run defaults (the starting coins among them); they are stored at once.
async function firstRun(browser) {
  const { page } = await open(browser, '', 'first-run');
  const p = await until(page, q => q.scene === 'Start' && q.coins > 0, 20, 'the first start writes the starting coins');
  await page.evaluate(() => new Promise(done => {
    Module.onPrefsStored = done;
    Module.ccall('vorlix_save', null, [], []);
    Module.vorlixPersist();
  }));
  await page.close();
  if (p) note(`first run: the menu starts the player with ${p.coins} coins`);
  return p ? p.coins : null;
}

// 1. A level with the autoplay on the profile of step 0, on the virtual clock
// (headless=1): the level plays as the desktop's headless run of the same
// seed does, however fast this machine draws. The bot does not win every
// seed; the seeds are tried in turn until a level has paid coins.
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
  note(`time to first frame: ${(await page.evaluate(() => window.vorlix.firstFrameMs)).toFixed(0)} ms`);
  const start = await probe(page);
  const fight = await until(page, p => p.gameState === GAME_PLAY && !p.paused, 60, 'the autoplayed level reaches the fight');
  if (fight) {
    await sleep(4000);
    await shot(page, 'fight.png');
  }
  await page.waitForFunction(() => window.vorlix.ended, { timeout: 480000 }).catch(() => fail('the autoplayed level did not end within 8 minutes'));
  const end = await probe(page);
  const runLine = lines.find(l => l.startsWith('run scene=')) || '';
  note('level: ' + runLine);
  if (!/winner=\w+/.test(runLine)) fail('the level ended without a verdict');
  // The save reaches IndexedDB asynchronously: give the copy a moment.
  await sleep(1000);
  await page.close();
  return { coins: end.coins, paid: end.coins > start.coins };
}

// 2. Reload: the saved coins, the title, and the player's own input.
async function reloadAndPlay(browser, coins) {
  const { page } = await open(browser, '', 'reload');
  let p = await probe(page);
  if (p.scene !== 'Start') fail(`the page without options opens ${p.scene}, not the title "Start"`);
  await sleep(1000);
  await shot(page, 'title.png');
  if (p.coins !== coins) fail(`after the reload the coins are ${p.coins}, not the ${coins} the level left`);
  else note(`reload: ${coins} coins kept`);
  const stored = await page.evaluate(() => {
    try {
      const prefs = JSON.parse(new TextDecoder().decode(Module.FS.readFile('/prefs/prefs.json')));
      return prefs.values.currency;
    } catch (e) {
      return String(e);
    }
  });
  if (!stored || stored.int !== coins) fail(`IndexedDB's prefs.json holds currency ${JSON.stringify(stored)}, not ${coins}`);

  // Mouse: past the daily reward (LATER), PLAY, the centred mode card, a level.
  const daily = 'DailyManager.clickBackDaily';
  if (buttonAt(p, daily) && !(await clickUntil(page, daily, q => !buttonAt(q, daily), 'a click on LATER closes the daily reward'))) return page.close();
  if (!(await clickUntil(page, 'StartManager.activeSelectMode', q => buttonAt(q, 'ButtonMode.OnClickButton'), 'a click on PLAY opens the mode list'))) return page.close();
  if (!(await clickUntil(page, 'ButtonMode.OnClickButton', q => buttonAt(q, 'ButtonLevel.OnClickButton'), 'a click on the mode card opens its levels'))) return page.close();
  p = await clickUntil(page, 'ButtonLevel.OnClickButton', q => q.scene.startsWith('Classic_'), 'a click on a level button opens the level');
  if (!p) return page.close();
  note(`mouse: the menu's play, mode and level buttons opened ${p.scene}`);

  // Touch: a tap on the mission panel's start (the tutorial was dismissed for good in step 1).
  p = await until(page, q => buttonAt(q, 'PanelMission.clickStart'), 10, 'the mission panel shows its start button');
  if (!p) return page.close();
  // The screen fades in over the panel and takes no presses until it is
  // clear: tap as a player would, again after a second until the fight starts.
  for (let i = 0; i < 15; ++i) {
    const start = buttonAt(await probe(page), 'PanelMission.clickStart');
    if (!start) break;
    await page.touchscreen.tap(start.x, start.y);
    await sleep(1000);
  }
  p = await until(page, q => q.gameState === GAME_PLAY && !q.paused, 15, 'a tap on start leads to the fight');
  if (!p) return page.close();
  note('touch: a tap started the fight');

  // Touch: one finger on the joystick, then a second finger elsewhere.
  const stick = p.joysticks[0];
  if (!stick) return fail('the fight shows no joystick') || page.close();
  const cdp = await page.target().createCDPSession();
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  const a = { x: stick.at.x, y: stick.at.y, id: 1 };
  await touch('touchStart', [a]);
  for (let dx = 20; dx <= 100; dx += 20) await touch('touchMove', [{ ...a, x: a.x + dx }]);
  await sleep(200);
  p = await probe(page);
  if (!(p.axes.Horizontal > 0.5 && p.joysticks[0].held)) fail(`a finger dragged right on the joystick gives Horizontal ${p.axes.Horizontal}`);
  const b = { x: 900, y: 300, id: 2 };
  await touch('touchStart', [{ ...a, x: a.x + 100 }, b]);
  await touch('touchMove', [{ ...a, x: a.x + 100 }, { ...b, x: 850 }]);
  await sleep(200);
  const two = await probe(page);
  if (!(two.axes.Horizontal > 0.5)) fail(`a second finger elsewhere moved the joystick (Horizontal ${two.axes.Horizontal})`);
  await touch('touchEnd', []);
  await sleep(200);
  p = await probe(page);
  if (p.axes.Horizontal !== 0 || p.joysticks[0].held) fail(`lifting the fingers leaves Horizontal ${p.axes.Horizontal}`);
  else note(`touch: joystick Horizontal ${two.axes.Horizontal.toFixed(2)} while dragged (a second finger elsewhere left it alone), 0 after`);

  // Keys.
  await page.keyboard.down('ArrowRight');
  await sleep(200);
  p = await probe(page);
  await page.keyboard.up('ArrowRight');
  if (p.deviceAxes.Horizontal !== 1) fail(`the right arrow key gives Horizontal ${p.deviceAxes.Horizontal}`);
  else note('keys: the right arrow steers');
  await shot(page, 'fight-touch.png');

  // The back key: Escape, then the browser's back step (a phone's back gesture).
  const before = (await probe(page)).backPresses;
  await page.keyboard.press('Escape');
  p = await until(page, q => q.backPresses === before + 1, 5, 'Escape reaches the game as the back key');
  p = await until(page, q => q.paused && q.gameState === GAME_PAUSED, 5, 'the back key pauses the fight');
  await sleep(1000);
  await shot(page, 'paused.png');
  await page.evaluate(() => history.back());
  p = await until(page, q => q.backPresses === before + 2, 5, "the browser's back step reaches the game as the back key");
  if (!page.url().includes('vorlix.html')) fail(`the back step left the page for ${page.url()}`);
  if (p) note('back: Escape and the back step each arrive as the back key; the page stays');

  const audio = await page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'));
  if (audio !== 'running') fail(`the audio is ${audio} after clicks, taps and keys`);
  else note('audio: running after the first gestures');
  await page.close();
}

// 4. A broken save: set aside (and kept in IndexedDB), the game starts empty
// (so its menu writes the first-run defaults again: `startCoins`).
async function brokenSave(browser, startCoins) {
  let { page } = await open(browser, '', 'broken');
  await page.evaluate(() => new Promise(done => {
    Module.FS.writeFile('/prefs/prefs.json', '{"version": 1, "values": {');
    Module.onPrefsStored = done;
    Module.vorlixPersist();
  }));
  await page.close();
  const opened = await open(browser, '', 'broken', /prefs: .*prefs\.json is unreadable .*kept as .*prefs\.json\.corrupt/);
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

// 5. Every scene of the build list loads and runs two seconds (virtual clock)
// without an error line, as the desktop's headless_build_list test does.
async function everyScene(browser, buildList) {
  for (const scene of buildList) {
    const { page, lines } = await open(browser, `?headless=1&frames=120&scene=${encodeURIComponent(scene)}`, scene);
    await page.waitForFunction(() => window.vorlix.ended, { timeout: 60000 }).catch(() => fail(`${scene} did not run 120 frames`));
    const closing = lines.find(l => l.startsWith('vorlix: ')) || '';
    if (!/ 0 error\(s\)/.test(closing)) fail(`${scene}: ${closing || 'no closing line'}`);
    await page.close();
  }
  note(`every scene of the build list runs in the page without an error (${buildList.join(' ')})`);
}

// 3. Frame times in the Brawl arena.
async function brawl(browser) {
  const { page, lines } = await open(browser, '?autoplay=1&scene=Brawl&seconds=20&stats=1', 'brawl');
  await until(page, p => p.gameState === GAME_PLAY && !p.paused, 30, 'the Brawl arena reaches the fight');
  const from = await page.evaluate(() => window.__frameGaps.length);
  await sleep(4000);
  await shot(page, 'brawl.png');
  await page.waitForFunction(() => window.vorlix.ended, { timeout: 120000 }).catch(() => fail('the Brawl run did not end'));
  const gaps = (await page.evaluate(() => window.__frameGaps)).slice(from);
  const stats = lines.find(l => l.startsWith('stats ')) || '';
  note(`brawl: ${gaps.length} frames between animation frames p50 ${percentile(gaps, 50).toFixed(1)} ms p99 ${percentile(gaps, 99).toFixed(1)} ms`);
  note('brawl: game ' + stats);
  await page.close();
}

(async () => {
  const profile = path.join(out, 'profile');
  fs.rmSync(profile, { recursive: true, force: true });
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--window-size=1280,720',
           '--autoplay-policy=user-gesture-required'],
  });
  try {
    const startCoins = await firstRun(browser);
    const coins = await playLevel(browser);
    if (coins !== null) await reloadAndPlay(browser, coins);
    await brawl(browser);
    await brokenSave(browser, startCoins);
    const buildList = JSON.parse(fs.readFileSync(path.join(__dirname, '..', 'assets', 'build.json'), 'utf8')).scenes;
    await everyScene(browser, buildList);
  } catch (e) {
    fail('the check stopped: ' + (e && e.stack ? e.stack : e));
  } finally {
    await browser.close();
    fs.writeFileSync(path.join(out, 'console.log'), consoleLog.join('\n') + '\n');
  }
  if (failures.length) {
    console.log(`web-check: ${failures.length} failure(s)`);
    process.exit(1);
  }
  console.log('web-check: passed');
})();
