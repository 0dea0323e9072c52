// The game's sound in the page, through Web Audio (backend/web/web_audio_device.h
// calls it): each sound file of the package is decoded by the browser's own
// decoder, off the main thread (decodeAudioData), and each sound plays as a
// buffer source through its own gain into the mix, which goes through a
// limiter to the speakers. Nothing of the sound runs on the main thread
// while it plays.
//
// The rules of the game's sound device: a sound starts, stops, pauses and
// turns with a 2 ms ramp of its gain (no click); a looping sound loops on
// its samples, seamlessly; a sound that ends by itself is reported once
// (finished()); one asked for while its file is still being decoded starts
// as soon as it is, unless stopped before; one whose file is missing or
// cannot be decoded is said once a file and ends at once. The effects
// (small files) are decoded ahead, as the package's parts come in; the
// music (large files) when it is asked for, and its samples let go once no
// sound plays it.
//
// The audio context (the sound card, slow to open) is made at the first
// gesture (page.js calls start()), when a browser lets sound begin: sounds
// asked for before it wait and start with it. Until then the files are
// decoded in an offline context, at the package's own rate.
'use strict';

var lanehopAudio = (function () {
  var RAMP = 0.002;  // seconds
  var FILE_RATE = 44100;  // the package's sound files
  var LARGEST_EFFECT_BYTES = 256 << 10;
  var SOUND_FILE = /\.(mp3|ogg|wav)$/;
  var context = null, mix = null, decoder = null;
  var files = {};   // path -> { buffer, decoding: Promise, failed, large }
  var sounds = {};  // id -> sound (below)
  var finished = [];
  var NONE = [];

  function open() {
    var Offline = window.OfflineAudioContext || window.webkitOfflineAudioContext;
    if (!(window.AudioContext || window.webkitAudioContext) || !Offline) return false;
    try {
      decoder = new Offline(2, 1, FILE_RATE);
    } catch (e) {
      return false;
    }
    return true;
  }

  // The sound card, once; the sounds waiting for it start.
  function startContext() {
    if (context || !decoder) return context;
    var Context = window.AudioContext || window.webkitAudioContext;
    try {
      context = new Context({ latencyHint: 'interactive' });
    } catch (e) {
      console.error('E/audio: the browser cannot open its sound output (' + e + '): the game plays silently');
      decoder = null;
      return null;
    }
    // The limiter: the mix never goes past -1.5 dB of full scale for long;
    // a pile of effects is turned down, not clipped.
    var limiter = context.createDynamicsCompressor();
    limiter.threshold.value = -1.5;
    limiter.knee.value = 0;
    limiter.ratio.value = 20;
    limiter.attack.value = 0.002;
    limiter.release.value = 0.1;
    limiter.connect(context.destination);
    mix = context.createGain();
    mix.connect(limiter);
    api.context = context;
    api.output = limiter;
    each(function (sound) {
      var entry = files[sound.path];
      if (!sound.paused && entry && entry.buffer) start(sound);
    });
    return context;
  }

  function say(path, why) {
    console.error('E/audio: cannot play sound "' + path.split('/').pop() + '" (' + path + '): ' + why);
  }

  // The file's samples, decoded once (a promise of the entry).
  function decode(path) {
    var entry = files[path];
    if (entry) return entry;
    entry = files[path] = { buffer: null, decoding: null, failed: false, large: false };
    var bytes;
    try {
      bytes = FS.readFile(path);
    } catch (e) {
      entry.failed = true;
      say(path, 'no such file');
      return entry;
    }
    entry.large = bytes.length > LARGEST_EFFECT_BYTES;
    entry.decoding = new Promise(function (resolve, reject) {
      // The older form (callbacks) is the one every browser has.
      (context || decoder).decodeAudioData(bytes.buffer, resolve, reject);
    }).then(function (buffer) {
      entry.buffer = buffer;
      entry.decoding = null;
      return entry;
    }, function (error) {
      entry.failed = true;
      entry.decoding = null;
      say(path, (error && error.message) || 'the browser cannot decode it');
      return entry;
    });
    return entry;
  }

  // The package's effects decoded ahead, smallest first: a few dozen files.
  function decodeAhead(folder) {
    if (!decoder) return;
    var names;
    try { names = FS.readdir(folder); } catch (e) { return; }
    names.filter(function (name) { return SOUND_FILE.test(name) && !files[folder + name]; })
      .map(function (name) { return { path: folder + name, size: FS.stat(folder + name).size }; })
      .filter(function (f) { return f.size <= LARGEST_EFFECT_BYTES; })
      .sort(function (a, b) { return a.size - b.size; })
      .forEach(function (f) { decode(f.path); });
  }

  // A sound: its file, loop flag and volume; while it plays, its source and
  // gain; paused, where in its samples it stopped.
  function Sound(id, path, loop, volume) {
    this.id = id;
    this.path = path;
    this.loop = loop;
    this.volume = volume;
    this.paused = false;
    this.source = null;
    this.gain = null;
    this.startedAt = 0;  // the context's time at offset 0 of this start
    this.offset = 0;     // where in the samples it starts (or was paused)
  }

  function start(sound) {
    var entry = files[sound.path];
    var buffer = entry.buffer;
    var now = context.currentTime;
    var gain = context.createGain();
    gain.gain.setValueAtTime(0, now);
    gain.gain.linearRampToValueAtTime(sound.volume, now + RAMP);
    gain.connect(mix);
    var source = context.createBufferSource();
    source.buffer = buffer;
    source.loop = sound.loop;
    source.connect(gain);
    var offset = sound.loop ? sound.offset % buffer.duration : Math.min(sound.offset, buffer.duration);
    source.onended = function () {
      if (sound.source !== source) return;  // stopped or paused on purpose
      forget(sound);
      finished.push(sound.id);
    };
    source.start(now, offset);
    sound.source = source;
    sound.gain = gain;
    sound.startedAt = now - offset;
  }

  // Its gain down over the ramp, then its source stops: no click.
  function silence(sound) {
    var source = sound.source, gain = sound.gain;
    if (!source) return;
    sound.source = sound.gain = null;
    var now = context.currentTime;
    gain.gain.cancelScheduledValues(now);
    gain.gain.setValueAtTime(gain.gain.value, now);
    gain.gain.linearRampToValueAtTime(0, now + RAMP);
    source.onended = null;
    source.stop(now + RAMP);
    source.onended = function () { gain.disconnect(); };
  }

  // A large file's samples (the music) go with the last sound that plays it.
  function forget(sound) {
    delete sounds[sound.id];
    var entry = files[sound.path];
    if (!entry || !entry.large) return;
    for (var id in sounds) if (sounds[id].path === sound.path) return;
    delete files[sound.path];
  }

  function startWhenDecoded(sound) {
    var entry = decode(sound.path);
    if (entry.failed) return false;
    if (entry.buffer) {
      if (!sound.paused && context) start(sound);
      return true;
    }
    entry.decoding.then(function (decoded) {
      if (sounds[sound.id] !== sound) return;  // stopped meanwhile
      if (decoded.failed) {
        forget(sound);
        finished.push(sound.id);
      } else if (!sound.paused && !sound.source && context) {
        start(sound);
      }
    });
    return true;
  }

  function pause(sound) {
    if (sound.paused) return;
    sound.paused = true;
    if (sound.source) {
      sound.offset = context.currentTime - sound.startedAt;
      silence(sound);
    }
  }

  function resume(sound) {
    if (!sound.paused) return;
    sound.paused = false;
    if (context && files[sound.path] && files[sound.path].buffer) start(sound);
  }

  function each(action) {
    Object.keys(sounds).forEach(function (id) { action(sounds[id]); });
  }

  var api = {
    context: null,  // made by start()
    output: null,   // the mix after the limiter (what the speakers get)
    open: open,
    start: startContext,
    decodeAhead: decodeAhead,
    // False: the file is missing or known not to decode (the id ends at once).
    play: function (id, path, loop, volume) {
      if (!decoder) return false;
      var sound = new Sound(id, path, loop, volume);
      sounds[id] = sound;
      if (startWhenDecoded(sound)) return true;
      delete sounds[id];
      return false;
    },
    setVolume: function (id, volume) {
      var sound = sounds[id];
      if (!sound) return;
      sound.volume = volume;
      if (!sound.gain) return;
      var now = context.currentTime;
      sound.gain.gain.cancelScheduledValues(now);
      sound.gain.gain.setValueAtTime(sound.gain.gain.value, now);
      sound.gain.gain.linearRampToValueAtTime(volume, now + RAMP);
    },
    // A sound stopped after it ended, before its end was taken, is not reported.
    stop: function (id) {
      var reported = finished.indexOf(id);
      if (reported >= 0) finished.splice(reported, 1);
      var sound = sounds[id];
      if (!sound) return;
      silence(sound);
      forget(sound);
    },
    pause: function (id) { if (sounds[id]) pause(sounds[id]); },
    resume: function (id) { if (sounds[id]) resume(sounds[id]); },
    stopAll: function () {
      finished = [];
      each(function (sound) { silence(sound); forget(sound); });
    },
    pauseAll: function () { each(pause); },
    resumeAll: function () { each(resume); },
    // Up to `room` of the ids that ended by themselves since the last call
    // (the others at the next).
    finished: function (room) {
      return finished.length ? finished.splice(0, room) : NONE;
    },
  };
  return api;
})();
