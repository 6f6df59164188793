// The canvas's pixel ratio (web/display.js) fed with frame gaps from a model
// of a device: where it starts, when it steps down, when it gives a step back.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('fs');
const path = require('path');
const vm = require('vm');

const context = vm.createContext({ Module: {} });
vm.runInContext(fs.readFileSync(path.join(__dirname, '..', '..', 'web', 'display.js'), 'utf8'), context);
const { VorlixPixelRatio } = context;

// Runs `frames` frames whose gap is gapAt(ratio, frameIndex); the ratios seen.
function run(deviceRatio, gapAt, frames) {
  const g = new VorlixPixelRatio(deviceRatio);
  const start = g.ratio;
  for (let i = 0; i < frames; ++i) g.frame(gapAt(g.ratio, i));
  return { start, end: g.ratio, settled: g.settled, changes: Array.from(g.changes, c => c.to) };
}

test('the back buffer starts at the device ratio, capped', () => {
  for (const [device, start] of [[2.625, 1.5], [3.5, 1.5], [1.25, 1.25], [1, 1], [0.5, 0.5], [0, 1], [NaN, 1]]) {
    assert.strictEqual(new VorlixPixelRatio(device).ratio, start, `device ratio ${device}`);
  }
  // Nothing to give up at or below one pixel per CSS pixel.
  assert.strictEqual(new VorlixPixelRatio(1).settled, true);
});

test('frames at the display rate keep the ratio', () => {
  const r = run(2.625, () => 16.7, 5000);
  assert.deepStrictEqual(r.changes, []);
  assert.strictEqual(r.end, 1.5);
});

test('a device slowed by its pixels steps down until the frames are fast, or to one', () => {
  // Fill-bound: the gap grows with the pixel count (ratio squared).
  const fill = msAtOne => ratio => msAtOne * ratio * ratio;
  // 27 ms at 1.5, 18.75 at 1.25: one step.
  assert.deepStrictEqual(run(2.625, fill(12), 2000).changes, [1.25]);
  // Slow even at 1: down to 1 and no further.
  const slow = run(2.625, fill(30), 3000);
  assert.deepStrictEqual(slow.changes, [1.25, 1]);
  assert.strictEqual(slow.settled, true);
  // Fast enough from the start.
  assert.deepStrictEqual(run(2.625, fill(8), 3000).changes, []);
});

test('a step that does not make the frames faster is taken back, once and for good', () => {
  // Bound by its own work: 40 ms whatever the pixels.
  const r = run(2.625, () => 40, 5000);
  assert.deepStrictEqual(r.changes, [1.25, 1.5]);
  assert.strictEqual(r.end, 1.5);
  assert.strictEqual(r.settled, true);
});

test('stalls, hidden pages and a single slow stretch are no reason to step down', () => {
  // Stalls of a quarter second and more (loading, a page in the background
  // at a frame a second), however many.
  assert.deepStrictEqual(run(2.625, () => 1000, 3000).changes, []);
  assert.deepStrictEqual(run(2.625, (_, i) => (i % 2 ? 900 : 16.7), 3000).changes, []);
  // One slow window (a scene load's busy second) among fast ones.
  assert.deepStrictEqual(run(2.625, (_, i) => (i >= 60 && i < 120 ? 45 : 16.7), 3000).changes, []);
  // Gaps that are no gaps (a clock that did not move).
  assert.deepStrictEqual(run(2.625, () => 0, 3000).changes, []);
});
