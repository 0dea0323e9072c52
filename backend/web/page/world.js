// The page's side of the world's board (backend/world/web_transport.h):
// whether lanehop-server served this page (its files carry "Lanehop-Api:
// /api/v1/"), the game's requests made with fetch, and its writes signed
// with the player's Ed25519 key, made on first use. Where the browser has
// Ed25519 in WebCrypto the key is a WebCrypto key that cannot be taken out
// of the browser, kept in IndexedDB ("lanehop-world"); where IndexedDB is
// refused, an exported copy is kept in the page's local storage instead.
// Where there is no such WebCrypto (an older browser, or a page served over
// plain http from another machine -- a phone on the same network --, to
// which browsers give no WebCrypto at all) the key is made and used by
// TweetNaCl (Debian's node-tweetnacl, nacl.js, fetched only then) and kept
// in the page's local storage. Answers wait here until the game takes
// them, between two frames.
'use strict';

var lanehopWorld = (function () {
  var MOST_BYTES = 512 * 1024;   // as world_transport.h's kMostAnswerBytes
  var REQUEST_MS = 20000;        // a request's deadline, as the desktop's
  var server = '';               // this page's origin, once it has answered as a lanehop-server
  var answers = [];              // { id, status, retryAfter, text }
  var inFlight = 0;
  var key = null;                // a promise of { publicKey, sign(bytes) }
  var lastSigned = {};           // a request's text -> the last time it was signed with

  // lanehop-server says so in every file of the page it serves (a HEAD of
  // the page: no failed request, and so no error in the console, where a
  // static server answers).
  var probed = Promise.resolve().then(function () {
    return fetch('./', { method: 'HEAD', cache: 'no-store', credentials: 'same-origin' });
  }).then(function (r) { if (r.ok && r.headers.get('Lanehop-Api') === '/api/v1/') server = location.origin; })
    .catch(function () {});

  // The game starts once the page knows (at most 3 s on): it reads the
  // server once, as it starts.
  if (typeof Module !== 'undefined') {
    Module.preRun = Module.preRun || [];
    Module.preRun.push(function () {
      var waiting = true;
      var go = function () { if (waiting) { waiting = false; removeRunDependency('world server'); } };
      addRunDependency('world server');
      probed.then(go);
      setTimeout(go, 3000);
    });
  }

  function base64(bytes) {
    var text = '';
    for (var i = 0; i < bytes.length; ++i) text += String.fromCharCode(bytes[i]);
    return btoa(text);
  }
  function unbase64(text) {
    var raw = atob(text), bytes = new Uint8Array(raw.length);
    for (var i = 0; i < raw.length; ++i) bytes[i] = raw.charCodeAt(i);
    return bytes;
  }

  function keyStore() {
    return new Promise(function (ok, fail) {
      var request = indexedDB.open('lanehop-world', 1);
      request.onupgradeneeded = function () { request.result.createObjectStore('keys'); };
      request.onsuccess = function () { ok(request.result); };
      request.onerror = function (event) { event.preventDefault(); fail(request.error || new Error('no IndexedDB')); };
      request.onblocked = function () { fail(new Error('IndexedDB is held')); };
    });
  }
  function inStore(db, mode, work) {
    return new Promise(function (ok, fail) {
      var transaction = db.transaction(['keys'], mode);
      var request = work(transaction.objectStore('keys'));
      transaction.oncomplete = function () { ok(request.result); };
      transaction.onerror = transaction.onabort = function () { fail(transaction.error || new Error('IndexedDB refused')); };
    });
  }

  var ED25519 = { name: 'Ed25519' };
  function made(pair) {
    return crypto.subtle.exportKey('raw', pair.publicKey).then(function (raw) {
      return {
        publicKey: base64(new Uint8Array(raw)),
        sign: function (bytes) {
          return crypto.subtle.sign(ED25519, pair.privateKey, bytes).then(function (s) { return base64(new Uint8Array(s)); });
        },
      };
    });
  }
  // In IndexedDB, as a key the page cannot read.
  function keptKey() {
    return keyStore().then(function (db) {
      return inStore(db, 'readonly', function (s) { return s.get('player'); }).then(function (pair) {
        if (pair && pair.privateKey && pair.publicKey) return pair;
        return crypto.subtle.generateKey(ED25519, false, ['sign', 'verify']).then(function (fresh) {
          return inStore(db, 'readwrite', function (s) { return s.put(fresh, 'player'); }).then(function () { return fresh; });
        });
      });
    });
  }
  // In local storage, where IndexedDB is refused (the browser's private modes).
  function pageStorageKey() {
    var name = 'lanehop-world-key';
    var saved = localStorage.getItem(name);
    var pair = saved ? Promise.resolve(JSON.parse(saved)).then(function (jwk) {
      return Promise.all([crypto.subtle.importKey('jwk', jwk, ED25519, false, ['sign']),
                          crypto.subtle.importKey('jwk', { kty: jwk.kty, crv: jwk.crv, x: jwk.x }, ED25519, true, ['verify'])]);
    }).then(function (keys) { return { privateKey: keys[0], publicKey: keys[1] }; })
      : crypto.subtle.generateKey(ED25519, true, ['sign', 'verify']).then(function (fresh) {
        return crypto.subtle.exportKey('jwk', fresh.privateKey).then(function (jwk) {
          localStorage.setItem(name, JSON.stringify(jwk));
          return fresh;
        });
      });
    return pair;
  }
  // TweetNaCl, fetched the first time it is needed.
  var naclLoading = null;
  function loadNacl() {
    if (!naclLoading) naclLoading = new Promise(function (ok, fail) {
      if (self.nacl && self.nacl.sign) return ok();
      var script = document.createElement('script');
      script.src = 'nacl.js';
      script.onload = ok;
      script.onerror = function () { naclLoading = null; fail(new Error('nacl.js did not load')); };
      document.head.appendChild(script);
    });
    return naclLoading;
  }
  // Without WebCrypto's Ed25519: TweetNaCl's, the secret in local storage.
  function naclKey() {
    return loadNacl().then(function () {
      var name = 'lanehop-world-secret';
      var saved = localStorage.getItem(name);
      var pair = saved ? nacl.sign.keyPair.fromSecretKey(unbase64(saved)) : nacl.sign.keyPair();
      if (!saved) localStorage.setItem(name, base64(pair.secretKey));
      return {
        publicKey: base64(pair.publicKey),
        sign: function (bytes) { return Promise.resolve(base64(nacl.sign.detached(bytes, pair.secretKey))); },
      };
    });
  }
  var webCrypto = typeof crypto !== 'undefined' && crypto.subtle && typeof crypto.subtle.generateKey === 'function';
  function playerKey() {
    if (!key) {
      if (!webCrypto) key = naclKey();
      else key = keptKey().catch(function (e) {
        if (e && e.name === 'NotSupportedError') throw e;
        return pageStorageKey();
      }).then(made).catch(function () { return naclKey(); });
      key.catch(function () { key = null; });  // asked again by the next write
    }
    return key;
  }

  function answer(id, status, text, retryAfter) {
    answers.push({ id: id, status: status, retryAfter: retryAfter || 0, text: text });
    --inFlight;
  }

  function send(origin, id, method, path, body, sign) {
    ++inFlight;
    var needsKey = sign || path.indexOf('{key}') >= 0;
    (needsKey ? playerKey() : Promise.resolve(null)).then(function (k) {
      if (k) path = path.replace('{key}', encodeURIComponent(k.publicKey));
      var headers = { 'Content-Type': 'application/json' };
      if (!sign) return headers;
      var same = method + ' ' + path + '\n' + body;
      var time = Math.max(Math.floor(Date.now() / 1000), (lastSigned[same] || 0) + 1);
      lastSigned[same] = time;
      var message = method + ' ' + path.split('?')[0] + '\n' + time + '\n' + body;
      return k.sign(new TextEncoder().encode(message)).then(function (signature) {
        headers['Lanehop-Key'] = k.publicKey;
        headers['Lanehop-Time'] = String(time);
        headers['Lanehop-Signature'] = signature;
        return headers;
      });
    }, function (e) {
      throw new Error('cannot sign: ' + (e && e.message ? e.message : e));
    }).then(function (headers) {
      var done = new AbortController();
      var timer = setTimeout(function () { done.abort(); }, REQUEST_MS);
      return fetch(origin + path, {
        method: method, headers: headers, body: method === 'GET' ? undefined : body,
        cache: 'no-store', redirect: 'error', credentials: 'omit', signal: done.signal,
      }).then(function (r) {
        return r.text().then(function (text) {
          clearTimeout(timer);
          if (text.length > MOST_BYTES) return answer(id, 0, "the server's answer is too long");
          answer(id, r.status, text, Number(r.headers.get('Retry-After')) || 0);
        });
      }, function (e) {
        clearTimeout(timer);
        throw new Error('the server cannot be reached' + (e && e.name === 'AbortError' ? ' in time' : ''));
      });
    }).catch(function (e) {
      answer(id, 0, e && e.message ? e.message : String(e));
    });
  }

  return {
    server: function () { return server; },
    probed: function () { return probed.then(function () { return server; }); },
    send: send,
    ready: function () { return answers.length; },
    inFlight: function () { return inFlight; },
    peek: function () { return answers[0]; },
    shift: function () { return answers.shift(); },
  };
})();
