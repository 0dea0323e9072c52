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
//
// The package comes in parts (package.js lists them: scripts/web-package.py
// makes them): the WebAssembly and the first part ("home", what the home
// screen needs) before the game starts, with the loading screen's bar
// following the bytes as they come; the others after the game's first
// frame, one after another in the background. Each file is written into
// /package as its part comes in. The host asks which files are still
// coming (Module.lanehopPackage, see backend/web/page_package.h). What came
// over the network is also put into the offline copy's store (sw.js), so
// the service worker never fetches it a second time.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  var saves = '/save';
  FS.mkdir('/cache');
  FS.mkdir(saves);
  FS.mount(IDBFS, {}, saves);

  var message = document.getElementById('message');
  // held: the text stays over the loading screen; otherwise the loading
  // screen shows alone.
  function say(text, held) {
    if (!message) return;
    message.textContent = text;
    message.hidden = !held;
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
      if (Module.lanehopPackage) Module.lanehopPackage.startWith(savedVehicle());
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

  // The vehicle the save rides (0, the first, for a new player).
  function savedVehicle() {
    try {
      var match = /^KEY_SELECT = (\d+)$/m.exec(FS.readFile(saves + '/save.txt', { encoding: 'utf8' }));
      return match ? Number(match[1]) : 0;
    } catch (e) {
      return 0;
    }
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

Module.lanehopPackage = (function () {
  var list = window.lanehopPackageList;  // package.js
  if (!list) return null;
  var FOLDER = '/package/';
  // Parts named asked... come only when the game asks for them (fetchPart).
  var ASKED = function (part) { return part.name.indexOf('asked') === 0; };
  var TOUCH_WAITS_FOR = function (part) {
    return part.name.indexOf('music') !== 0 && part.name !== 'licences' && !ASKED(part);
  };
  var store = window.isSecureContext && window.caches ? caches.open('lanehop-' + list.version) : null;

  var received = 0;  // bytes of the WebAssembly and the first part so far
  var firstTotal = list.wasm.bytes + list.parts[0].bytes;
  var bar = document.getElementById('loading-bar');
  function progress(bytes) {
    received += bytes;
    if (bar) bar.style.width = (100 * Math.min(1, received / firstTotal)).toFixed(1) + '%';
  }

  // The page asked for the first files already (page.js).
  function fetchOnce(url) {
    return (typeof lanehopEarlyFetches !== 'undefined' && lanehopEarlyFetches.take(url)) || fetch(url);
  }

  // A file of this build, counted as its bytes come; kept in the offline store.
  function fetchCounted(url, size, counted) {
    return fetchOnce(url).then(function (response) {
      if (!response.ok) throw new Error(url + ': ' + response.status);
      var bytes = new Uint8Array(size), at = 0;
      var reader = response.body.getReader();
      function next() {
        return reader.read().then(function (chunk) {
          if (chunk.done) {
            if (at !== size) throw new Error(url + ': ' + at + ' bytes, not ' + size);
            keep(url, bytes, response.headers.get('Content-Type'));
            return bytes;
          }
          if (at + chunk.value.length > size) throw new Error(url + ': more than ' + size + ' bytes');
          bytes.set(chunk.value, at);
          at += chunk.value.length;
          if (counted) progress(chunk.value.length);
          return next();
        });
      }
      return next();
    });
  }

  // Into the offline store, unless it came from there.
  function keep(url, bytes, type) {
    if (!store) return;
    store.then(function (cache) {
      return cache.match(url).then(function (hit) {
        if (!hit) return cache.put(url, new Response(bytes, { headers: { 'Content-Type': type || '' } }));
      });
    }).catch(function () {});
  }

  // The WebAssembly, fetched here so that its bytes move the bar, and
  // compiled as it comes.
  function instantiateStreaming(imports) {
    return fetchOnce(list.wasm.url).then(function (response) {
      if (!response.ok) throw new Error(list.wasm.url + ': ' + response.status);
      var halves = response.body.tee();
      var kept = halves[1];
      var reader = halves[0].getReader();
      var at = 0;
      var counted = new ReadableStream({
        pull: function (controller) {
          return reader.read().then(function (chunk) {
            if (chunk.done) {
              if (at !== list.wasm.bytes) controller.error(new Error(list.wasm.url + ': ' + at + ' bytes, not ' + list.wasm.bytes));
              else controller.close();
              return;
            }
            at += chunk.value.length;
            progress(chunk.value.length);
            controller.enqueue(chunk.value);
          });
        },
      });
      if (store) {
        new Response(kept).arrayBuffer().then(function (bytes) {
          if (bytes.byteLength === list.wasm.bytes) keep(list.wasm.url, new Uint8Array(bytes), 'application/wasm');
        }).catch(function () {});
      } else {
        kept.cancel();
      }
      return WebAssembly.instantiateStreaming(new Response(counted, { headers: { 'Content-Type': 'application/wasm' } }),
                                              imports);
    });
  }
  Module['instantiateWasm'] = function (imports, receiveInstance) {
    (WebAssembly.instantiateStreaming ? instantiateStreaming(imports) : fetchCounted(list.wasm.url, list.wasm.bytes, true).then(function (bytes) {
      return WebAssembly.instantiate(bytes, imports);
    })).then(function (result) {
      receiveInstance(result.instance, result.module);
    }).catch(function (error) {
      abort('the game could not be loaded (' + error + ')');
    });
    return {};
  };

  var parts = list.parts.map(function (part) { return { part: part, bytes: null, written: false }; });
  var coming = {};  // file name -> its part, until written (those asked for: once asked)
  function expect(p) { p.part.files.forEach(function (f) { coming[f[0]] = p; }); }
  parts.forEach(function (p) { if (!ASKED(p.part)) expect(p); });
  var partsIn = 0;
  parts[0].bytes = fetchCounted(parts[0].part.url, parts[0].part.bytes, true);

  function write(p, bytes) {
    if (!FS.analyzePath(FOLDER).exists) FS.mkdir(FOLDER);
    p.part.files.forEach(function (f) {
      FS.writeFile(FOLDER + f[0], bytes.subarray(f[1], f[1] + f[2]), { canOwn: true });
      delete coming[f[0]];
    });
    p.written = true;
    ++partsIn;
  }

  // The others, one after another, once the first frame is on the screen.
  var backgroundStarted = false;
  function fetchRest(from) {
    for (var i = from; i < parts.length; ++i) {
      if (!parts[i].written && !ASKED(parts[i].part)) {
        var p = parts[i];
        return fetchCounted(p.part.url, p.part.bytes, false).then(function (bytes) {
          write(p, bytes);
          return fetchRest(i + 1);
        }).catch(function (error) {
          console.error('lanehop: part of the game could not be loaded (' + error + '); trying again in 5 s');
          setTimeout(function () { fetchRest(from); }, 5000);
        });
      }
    }
    return Promise.resolve();
  }

  var waiting = document.getElementById('waiting');
  return {
    // The first part before the game starts; a player whose save rides
    // another vehicle than the first also waits for the screens' part (its
    // pictures are there).
    startWith: function (vehicle) {
      addRunDependency('package');
      var needed = [parts[0].bytes.then(function (bytes) { write(parts[0], bytes); })];
      if (vehicle !== 0 && parts.length > 1) {
        needed.push(fetchCounted(parts[1].part.url, parts[1].part.bytes, false).then(function (bytes) {
          write(parts[1], bytes);
        }));
      }
      Promise.all(needed).then(function () { removeRunDependency('package'); }).catch(function (error) {
        abort('the game could not be loaded (' + error + ')');
      });
    },
    firstFrameDrawn: function () {
      if (backgroundStarted) return;
      backgroundStarted = true;
      fetchRest(1);
    },
    // A part of those the game asks for, fetched (once) in the background.
    fetchPart: function (name) {
      parts.forEach(function (p) {
        if (p.part.name !== name || p.written || p.asked) return;
        p.asked = true;
        expect(p);
        (function fetchIt() {
          fetchCounted(p.part.url, p.part.bytes, false).then(function (bytes) { write(p, bytes); }).catch(function (error) {
            console.error('lanehop: part of the game could not be loaded (' + error + '); trying again in 5 s');
            setTimeout(fetchIt, 5000);
          });
        })();
      });
    },
    coming: function (path) {
      return path.indexOf(FOLDER) === 0 && coming.hasOwnProperty(path.slice(FOLDER.length));
    },
    partsIn: function () { return partsIn; },
    touchReady: function () {
      return parts.every(function (p) { return p.written || !TOUCH_WAITS_FOR(p.part); });
    },
    // Files of the package still to come (the status's filesPending).
    pending: function () { return Object.keys(coming).length; },
    showWaiting: function (on) { if (waiting) waiting.hidden = !on; },
  };
})();
