// Runs inside the program's script before it starts (--pre-js): the program's
// arguments from the page's URL, and the preference folder on IndexedDB.
//
// URL: ?autoplay=1&scene=Classic_1&seconds=60 becomes
//   --assets /assets --prefs-dir /prefs --autoplay --scene Classic_1 --seconds 60
// A switch given as 0 or false is left out; the program refuses anything it
// does not know, with the reason on the console.
(function () {
  var switches = ['autoplay', 'headless', 'stats', 'debug-physics', 'help', 'version'];
  var args = ['--assets', '/assets', '--prefs-dir', '/prefs'];
  var query = typeof location !== 'undefined' ? new URLSearchParams(location.search) : new URLSearchParams();
  query.forEach(function (value, key) {
    if (key === 'assets' || key === 'prefs-dir') return;  // the page's own folders
    if (switches.indexOf(key) >= 0) {
      if (value !== '0' && value !== 'false') args.push('--' + key);
    } else {
      args.push('--' + key, value);
    }
  });
  Module['arguments'] = args;

  // /prefs lives in memory while the game runs; it is read back from
  // IndexedDB before main starts and copied there after every save. A copy
  // is one IndexedDB transaction (emscripten's IDBFS reconciles every changed
  // file in one), so the stored store is the old one or the new one, whole.
  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    FS.mkdir('/prefs');
    FS.mount(IDBFS, {}, '/prefs');
    addRunDependency('vorlix-prefs');
    FS.syncfs(true, function (err) {
      if (err) console.error('error: prefs: cannot read the saved progress from IndexedDB: ' + err);
      removeRunDependency('vorlix-prefs');
    });
  });

  // Copies run one at a time; a save during a copy is copied right after it.
  var copying = false, again = false;
  function copy() {
    copying = true;
    FS.syncfs(false, function (err) {
      copying = false;
      if (err) console.error('error: prefs: cannot store the progress in IndexedDB: ' + err);
      if (again) {
        again = false;
        copy();
      } else if (Module['onPrefsStored']) {
        Module['onPrefsStored'](!err);
      }
    });
  }
  Module['vorlixPersist'] = function () {
    if (copying) again = true;
    else copy();
  };
})();
