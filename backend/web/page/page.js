// The page around the game: the command line made of the address, the
// loading screen, sound unlocked by the first tap, full screen on the first
// tap, the sound stopped while the page is hidden, and the offline copy.
'use strict';

// ?autoplay gives --autoplay, ?frames=N gives --frames N.
function argumentsFromAddress() {
  var query = new URLSearchParams(location.search);
  var args = [];
  if (query.has('autoplay')) args.push('--autoplay');
  if (query.get('frames')) args.push('--frames', query.get('frames'));
  return args;
}

// The WebAssembly and the first part of the package are asked for as soon
// as the loading screen is on the screen (its picture in, and the browser
// saying it has painted), whether or not the game's own script has come:
// files.js takes these fetches over (waiting for them if it comes first).
// Not sooner: the loading screen's picture first has the link to itself, and
// an audit counts every download begun before the first paint against it
// (a frame handed to the compositor may show a good while later on a busy
// phone, so a drawn frame is not yet a paint).
var lanehopEarlyFetches = (function () {
  var urls = [], started = null, painted = null, taken = {};
  function start() {
    if (!started) {
      started = {};
      urls.forEach(function (url) { started[url] = fetch(url); });
    }
    return started;
  }
  // The loading screen painted, as PerformanceObserver reports it once the
  // screen shows it: its picture (the largest thing on it) where the
  // browser reports the largest paint, else the first paint; a browser
  // without paint timing, or a hidden tab that never paints, goes one frame
  // after the picture, and none waits past a second.
  function afterPaint(picture, then) {
    var done = false;
    var go = function () { if (!done) { done = true; then(); } };
    var types = (window.PerformanceObserver && PerformanceObserver.supportedEntryTypes) || [];
    var largest = picture && types.indexOf('largest-contentful-paint') >= 0;
    if (document.hidden || (!largest && types.indexOf('paint') < 0)) {
      requestAnimationFrame(function () { setTimeout(go, 0); });
      if (document.hidden) setTimeout(go, 0);
      return;
    }
    var painted = largest ? function (e) { return e.element === picture; }
                          : function (e) { return e.name === 'first-contentful-paint'; };
    new PerformanceObserver(function (list, observer) {
      if (list.getEntries().some(painted)) {
        observer.disconnect();
        go();
      }
    }).observe({ type: largest ? 'largest-contentful-paint' : 'paint', buffered: true });
    setTimeout(go, 1000);
  }
  return {
    // package.js names them.
    ask: function (list) {
      urls = [list.wasm.url, list.parts[0].url];
      var picture = document.querySelector('#loading img');
      painted = new Promise(function (resolve) {
        var drawn = function (shown) { afterPaint(shown, function () { start(); resolve(); }); };
        if (!picture || picture.complete) drawn(picture && picture.naturalWidth > 0 ? picture : null);
        else {
          picture.addEventListener('load', function () { drawn(picture); });
          picture.addEventListener('error', function () { drawn(null); });
        }
      });
    },
    // A promise of the response of url's fetch, made once the loading screen
    // is painted; null for a file not asked for early (or taken already).
    take: function (url) {
      if (!painted || urls.indexOf(url) < 0 || taken[url]) return null;
      taken[url] = true;
      return painted.then(function () { return started[url]; });
    },
  };
})();

var message = document.getElementById('message');
var loading = document.getElementById('loading');
var canvas = document.getElementById('canvas');
var Module = {
  canvas: canvas,
  arguments: argumentsFromAddress(),
  print: function (text) { console.log(text); },
  // The game's log lines start with their level (D/, I/, E/): its debug and
  // information lines (the start-up line among them) are not the console's
  // errors; everything else on stderr is.
  printErr: function (text) { (/^[DI]\//.test(text) ? console.log : console.error)(text); },
  // The loading screen's bar shows the bytes instead (files.js), and a
  // message files.js holds ("open in another tab") stays over it.
  setStatus: function () {},
  onRuntimeInitialized: function () { loading.remove(); message.remove(); },
  onAbort: function (what) {
    loading.remove();
    message.textContent = 'Lanehop stopped: ' + what;
    message.hidden = false;
    document.body.appendChild(message);
  },
};

// The game's status, as the game tells it (see backend/web/web_status.h);
// null while the game is still loading.
// filesPending counts the package's files still to come (files.js).
function lanehopStatus() {
  if (!Module.calledRun) return null;
  var status = JSON.parse(Module.UTF8ToString(Module._lanehop_status()));
  if (Module.lanehopPackage) status.filesPending = Module.lanehopPackage.pending();
  return status;
}

// The game's sound device makes one audio context when it opens (audio.js).
function audioContext() {
  return lanehopAudio.context;
}

// Browsers start sound only from a real gesture: touchstart does not count,
// the end of a touch, a click or a key does. The first opens the sound
// output (audio.js); sound is resumed on each until it runs, and after the
// page comes back.
var askedFullscreen = false;
function onGesture() {
  if (!document.hidden) lanehopAudio.start();
  var context = audioContext();
  if (context && context.state === 'suspended' && !document.hidden) context.resume();
  if (!askedFullscreen) {
    askedFullscreen = true;
    goFullscreen();
  }
}
['touchend', 'pointerup', 'click', 'keydown'].forEach(function (type) {
  window.addEventListener(type, onGesture, { capture: true, passive: true });
});

// Full screen and portrait where the browser allows it (not when the game
// was opened from the home screen, which is full screen already).
function goFullscreen() {
  if (matchMedia('(display-mode: fullscreen)').matches || document.fullscreenElement) return;
  var root = document.documentElement;
  if (!root.requestFullscreen) return;
  root.requestFullscreen({ navigationUI: 'hide' }).then(function () {
    if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('portrait');
  }).catch(function () {});
}

// A hidden page (another tab, a locked phone): the game pauses itself; the
// sound device stops here too, so nothing plays in the background.
document.addEventListener('visibilitychange', function () {
  var context = audioContext();
  if (!context) return;
  if (document.hidden) context.suspend();
  else context.resume();
});

canvas.addEventListener('contextmenu', function (event) { event.preventDefault(); });

// The offline copy: a service worker keeps every file of this build
// (only on https or on this machine, where browsers allow one).
if ('serviceWorker' in navigator && window.isSecureContext) {
  navigator.serviceWorker.register('sw.js').catch(function (error) {
    console.warn('lanehop: no offline copy (' + error + ')');
  });
}
