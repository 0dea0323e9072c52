// The game's file system in the page (runs inside the module, before main):
// the save folder lives in the browser's IndexedDB, read before the game
// starts and written back at once after every change to it; the folder for
// files that may be lost (the crash picture, written at every crash) stays
// in memory. The folders' names are backend/web/web_host.h's.
//
// One game at a time plays on the page's storage: two tabs would each write
// their whole state over the other's. The game holds a Web Lock for as long
// as its page lives; a tab that finds it held says "Lanehop is open in
// another tab" instead of starting, and starts (reading the storage then)
// once the other tab has gone.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var saves = '/save';
  FS.mkdir('/cache');
  FS.mkdir(saves);
  FS.mount(IDBFS, {}, saves);

  var message = document.getElementById('message');
  // held: the text stays over the loader's progress lines.
  function say(text, held) {
    if (!message) return;
    message.textContent = text;
    if (held) message.dataset.held = '1';
    else delete message.dataset.held;
  }

  addRunDependency('one game at a time');
  oneGameAtATime(function () {
    if (message && message.dataset.held) say('Loading Lanehop\u2026', false);
    askToKeepTheStorage();
    FS.syncfs(true, function (error) {
      if (error) console.error('lanehop: the saved game could not be read from the browser storage (' + error + '); the game starts from a new one');
      watchTheSaves();
      removeRunDependency('one game at a time');
    });
  });

  function oneGameAtATime(start) {
    if (!navigator.locks) { start(); return; }  // no Web Locks: nothing to keep two tabs apart
    var holdForEver = function () { return new Promise(function () {}); };
    navigator.locks.request('lanehop-game', { ifAvailable: true }, function (lock) {
      if (lock) { start(); return holdForEver(); }
      say('Lanehop is open in another tab', true);
      navigator.locks.request('lanehop-game', function () { start(); return holdForEver(); });
    });
  }

  // Without it a browser may clear the site's storage to make room.
  function askToKeepTheStorage() {
    if (!navigator.storage || !navigator.storage.persist) return;
    navigator.storage.persisted().then(function (kept) {
      if (!kept) return navigator.storage.persist();
    }).catch(function () {});
  }

  // The save folder's files are copied to IndexedDB in one transaction (all
  // of them: a save, a board and its replays are a few kilobytes), in the
  // records that IDBFS reads back at the start. A copy that fails (the
  // storage cleared under the page, the quota exhausted) is said on the
  // screen once, and tried again until one lands.
  function watchTheSaves() {
    var db = null;
    var writing = false, again = false, failing = false, retry = null;
    var notice = null, said = 0;

    function openStorage(done) {
      if (db) return done(null, db);
      var request;
      try { request = indexedDB.open(saves, IDBFS.DB_VERSION); } catch (e) { return done(e); }
      request.onupgradeneeded = function () {
        var store = request.result.objectStoreNames.contains(IDBFS.DB_STORE_NAME)
          ? request.transaction.objectStore(IDBFS.DB_STORE_NAME)
          : request.result.createObjectStore(IDBFS.DB_STORE_NAME);
        if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
      };
      request.onsuccess = function () {
        db = request.result;
        // Cleared or closed under the page: the next copy opens it afresh.
        db.onclose = function () { db = null; };
        db.onversionchange = function () { if (db) db.close(); db = null; };
        done(null, db);
      };
      request.onerror = function (event) { event.preventDefault(); done(request.error || new Error('cannot open the storage')); };
      request.onblocked = function () { done(new Error('the storage is held by another tab')); };
    }

    function copy(done) {
      openStorage(function (error, opened) {
        if (error) return done(error);
        var finished = false;
        var once = function (e) { if (!finished) { finished = true; done(e); } };
        try {
          var transaction = opened.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
          var store = transaction.objectStore(IDBFS.DB_STORE_NAME);
          var present = {};
          FS.readdir(saves).forEach(function (name) {
            var path = saves + '/' + name;
            if (name === '.' || name === '..' || name.indexOf('.tmp.') >= 0) return;
            var stat = FS.stat(path);
            if (!FS.isFile(stat.mode)) return;
            present[path] = true;
            store.put({ timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path) }, path);
          });
          store.getAllKeys().onsuccess = function (event) {
            event.target.result.forEach(function (key) { if (!present[key]) store.delete(key); });
          };
          transaction.oncomplete = function () { once(null); };
          transaction.onabort = function () { once(transaction.error || new Error('the write was stopped')); };
        } catch (e) {
          db = null;
          once(e);
        }
      });
    }

    // One line over the top of the game, for a few seconds: said once for
    // each spell of refused saves.
    function tell(error) {
      if (!notice) {
        notice = document.createElement('div');
        notice.id = 'save-notice';
        notice.setAttribute('role', 'alert');
        notice.style.cssText = 'position:fixed;left:0;right:0;top:0;padding:0.5em;background:rgba(160,0,0,0.85);' +
          'color:#fff;font:14px sans-serif;text-align:center;pointer-events:none;z-index:10';
        document.body.appendChild(notice);
      }
      notice.textContent = 'Lanehop cannot save in this browser (' + (error && error.name || error) + '); it keeps trying';
      notice.hidden = false;
      notice.dataset.said = String(++said);
      notice.dataset.state = 'failing';
      clearTimeout(notice.timer);
      notice.timer = setTimeout(function () { notice.hidden = true; }, 8000);
    }

    function writeBack() {
      if (writing) { again = true; return; }
      writing = true;
      copy(function (error) {
        writing = false;
        if (error) {
          if (!failing) {
            console.error('lanehop: the saved game could not be written to the browser storage (' + error + '); trying again');
            tell(error);
          }
          failing = true;
          if (!retry) retry = setTimeout(function () { retry = null; writeBack(); }, 2000);
        } else if (failing) {
          failing = false;
          if (notice) { notice.hidden = true; notice.dataset.state = 'saved'; }
          console.log('lanehop: the saved game is in the browser storage again');
        }
        if (again) { again = false; writeBack(); }
      });
    }

    function inSaves(path) { return typeof path === 'string' && path.indexOf(saves + '/') === 0; }

    // The store writes a whole new file and renames it over the old one:
    // that rename is the save; a kept copy is written and closed; a board's
    // replay that leaves is unlinked.
    var rename = FS.rename;
    FS.rename = function (from, to) {
      rename(from, to);
      if (inSaves(to)) writeBack();
    };
    var unlink = FS.unlink;
    FS.unlink = function (path) {
      unlink(path);
      if (inSaves(path) && path.indexOf('.tmp.') < 0) writeBack();
    };
    var close = FS.close;
    FS.close = function (stream) {
      var path = stream && stream.path;
      var written = stream && (stream.flags & 3) !== 0;  // opened to write
      close(stream);
      if (written && inSaves(path) && path.indexOf('.tmp.') < 0) writeBack();
    };

    // Whatever is still on its way goes before the page can go.
    window.addEventListener('pagehide', writeBack);
    document.addEventListener('visibilitychange', function () { if (document.hidden) writeBack(); });
  }
});
