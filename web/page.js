// The game's side of the page, run before the game starts: the player's data folder on IndexedDB
// (read back before the game opens it) and the request to keep it, and sound once the player first
// touches the page, as browsers allow it only then.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  ENV['XDG_DATA_HOME'] = '/data';
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('shoucheng-data');
  FS.syncfs(true, function (error) {
    if (error) console.error('守城: the progress kept in this browser cannot be read: ' + error);
    removeRunDependency('shoucheng-data');
  });
});

// The browser may clear its storage, the player's progress with it, when space runs short, unless
// it grants this page persistent storage. Its answer goes to Module.storagePersisted (the settings
// panel shows it); a browser that cannot promise it counts as a refusal.
(function () {
  var storage = navigator.storage;
  if (!storage || !storage.persist || !storage.persisted) {
    Module['storagePersisted'] = false;
    return;
  }
  storage.persisted().then(function (kept) { return kept || storage.persist(); }).then(
      function (kept) { Module['storagePersisted'] = !!kept; },
      function () { Module['storagePersisted'] = false; });
})();

(function () {
  var events = ['touchend', 'mouseup', 'keydown'];
  function resume() {
    var sdl = Module['SDL2'];
    var context = sdl && sdl.audioContext;
    if (!context) return;  // the sound device is not open yet: the next touch tries again
    if (context.state !== 'running') context.resume();
    events.forEach(function (name) { document.removeEventListener(name, resume, true); });
  }
  events.forEach(function (name) { document.addEventListener(name, resume, true); });
})();

// The automation commands from the page's script (docs/automation.md): one JSON line (or an object,
// sent as its JSON text) in, its answer line out, e.g.
//   JSON.parse(Module.shoucheng.command('{"cmd": "state", "only": ["panels"]}'))
// Opened with ?automation=1 (and ?seed=N) the page runs frames only when "step" or "advance" asks.
Module['shoucheng'] = {
  command: function (line) {
    if (typeof line !== 'string') line = JSON.stringify(line);
    if (!runtimeInitialized) return '{"ok": false, "error": "the game has not started yet"}';
    return ccall('sc_page_command', 'string', ['string'], [line]);
  }
};
