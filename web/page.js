// The game's side of the page, run before the game starts: the player's data folder on IndexedDB
// (read back before the game opens it), and sound once the player first touches the page, as
// browsers allow it only then.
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
