// Runs inside the program's script before it starts (--pre-js): how many
// back-buffer pixels the canvas gets per CSS pixel.
//
// A phone's screen has 2 to 3.5 device pixels per CSS pixel; filling all of
// them costs 4 to 12 times the pixels of the CSS size, and the frame rate
// goes with it. The back buffer starts at the device's ratio capped at
// `cap`, and while the frames run slow it steps down (never below `floor`):
// each step is kept only if it made the frames faster, since a game slowed
// by its own work gains nothing from fewer pixels. The ratio never climbs
// back: frames at the display's rate tell nothing of the headroom left.
//
// SDL sizes the canvas from emscripten_get_device_pixel_ratio, which
// web/library.js answers from here; a change reaches the game as a window
// resize, and the game lays itself out again from the CSS size and draws its
// text afresh at the new pixel size (so the text stays sharp).
function VorlixPixelRatio(deviceRatio, settings) {
  settings = settings || {};
  var cap = settings.cap || 1.5;
  var floor = settings.floor || 1;
  var step = settings.step || 0.25;
  var slowMs = settings.slowMs || 20;    // a median gap above this is under 50 frames a second
  var windowFrames = settings.windowFrames || 60;
  var slowWindows = settings.slowWindows || 2;  // in a row before a step down
  var gain = settings.gain || 0.9;       // a step must bring the median under this share of the old one
  var device = deviceRatio > 0 ? deviceRatio : 1;

  var self = this;
  self.ratio = Math.min(device, cap);
  self.settled = self.ratio <= Math.min(device, floor);
  self.changes = [];  // {from, to, medianMs, why} for the page's checks

  var gaps = [];
  var slowInARow = 0;
  var trial = null;  // {from, medianMs}: a step down waiting for its verdict

  function median(values) {
    var s = values.slice().sort(function (a, b) { return a - b; });
    var n = s.length;
    return n % 2 ? s[(n - 1) / 2] : (s[n / 2 - 1] + s[n / 2]) / 2;
  }
  function change(to, m, why) {
    self.changes.push({ from: self.ratio, to: to, medianMs: m, why: why });
    self.ratio = to;
  }

  // One gap between animation frames, in milliseconds. Returns true when the
  // ratio changed (the caller resizes the canvas).
  self.frame = function (gapMs) {
    if (self.settled) return false;
    // A hidden page, a scene load or a stall of the machine says nothing of
    // the drawing cost.
    if (!(gapMs > 0) || gapMs > 250) return false;
    gaps.push(gapMs);
    if (gaps.length < windowFrames) return false;
    var m = median(gaps);
    gaps = [];
    if (trial) {
      var from = trial.from, before = trial.medianMs;
      trial = null;
      if (m > before * gain) {
        change(from, m, 'no faster at fewer pixels (' + before.toFixed(1) + ' -> ' + m.toFixed(1) + ' ms)');
        self.settled = true;
        return true;
      }
    }
    slowInARow = m > slowMs ? slowInARow + 1 : 0;
    if (slowInARow < slowWindows) return false;
    slowInARow = 0;
    var lowest = Math.min(device, floor);
    var to = Math.max(lowest, Math.round((self.ratio - step) / step) * step);
    if (to >= self.ratio) {
      self.settled = true;
      return false;
    }
    trial = { from: self.ratio, medianMs: m };
    change(to, m, 'median frame gap ' + m.toFixed(1) + ' ms');
    return true;
  };
}

(function () {
  if (typeof window === 'undefined' || typeof requestAnimationFrame === 'undefined') return;
  var governor = new VorlixPixelRatio(window.devicePixelRatio || 1);
  Module['vorlixPixelRatio'] = function () { return governor.ratio; };
  Module['vorlixRatioGovernor'] = governor;

  // Measured from the first frame on: loading says nothing of drawing.
  var last = null;
  function tick(t) {
    if (last !== null && document.visibilityState === 'visible' && governor.frame(t - last)) {
      // SDL's resize handler reads the ratio again, sizes the canvas and
      // tells the game the window changed.
      window.dispatchEvent(new Event('resize'));
    }
    last = t;
    if (!governor.settled) requestAnimationFrame(tick);
  }
  var first = Module['onFirstFrame'];
  Module['onFirstFrame'] = function () {
    if (first) first();
    requestAnimationFrame(tick);
  };
  document.addEventListener('visibilitychange', function () { last = null; });
})();
