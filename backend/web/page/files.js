// The game's file system in the page (runs inside the module, before main):
// the save folder lives in the browser's IndexedDB, read before the game
// starts and written back after every save; the folder for files that may
// be lost (the crash picture, written at every crash) stays in memory.
// The folders' names are backend/web/web_host.h's.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var saves = '/save';
  FS.mkdir('/cache');
  FS.mkdir(saves);
  FS.mount(IDBFS, {}, saves);

  var syncing = false, again = false;
  function writeBack() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (error) {
      if (error) console.error('lanehop: the saved game could not be written to the browser storage (' + error + ')');
      syncing = false;
      if (again) { again = false; writeBack(); }
    });
  }

  // The store writes a whole new file and renames it over the old one: that
  // rename is the save.
  var rename = FS.rename;
  FS.rename = function (from, to) {
    rename(from, to);
    if (to.indexOf(saves + '/') === 0) writeBack();
  };

  addRunDependency('saved game');
  FS.syncfs(true, function (error) {
    if (error) console.error('lanehop: the saved game could not be read from the browser storage (' + error + '); the game starts from a new one');
    removeRunDependency('saved game');
  });
});
