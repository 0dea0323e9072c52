// The ride's video, made in a worker of its own from the ride's replay (as
// the desktop's `lanehop --headless --input RIDE --video FILE` makes it),
// so that nothing of it runs on the page's thread but the sound files'
// decoding, which the browser does on threads of its own:
//   - the video's own program (lanehop-video, backend/desktop/web_video_run.h)
//     in this worker's WebAssembly instance -- never the game's, whose random
//     source and sound are one per instance -- with the package's parts
//     fetched again (the browser's caches hold them), drawing every frame
//     into this worker's OffscreenCanvas;
//   - pictures encoded as H.264 and the sound, mixed again from the run's
//     sound events, as AAC (Opus where the browser has no AAC encoder, as
//     Chromium on Linux), by WebCodecs, put into an MP4 by mediabunny
//     (video_muxer.js).
// Messages from the page: { start: { replay, packageList, frameRate } },
// then { sound: { path, left, right } } answers to each { decode } asked.
// To the page: { decode: { path, bytes } } (the page decodes at 48 kHz),
// { progress: 0..1 }, then { done: { bytes, type } } or { failed: 'one line' }.
// The page ends a video it no longer wants by ending the worker.
'use strict';

var SAMPLE_RATE = 48000;       // backend/desktop/web_video_run.cpp's mix
var FRAMES_PER_SECOND = 60;
var KEY_FRAME_EVERY = 120;     // frames: a key frame every 2 seconds
var VIDEO_BITS = 4000000;
var SOUND_BITS = 128000;
var QUEUE_AHEAD = 8;           // frames in the encoders before the loop waits

var soundsComing = {};         // path -> the resolve of its decode

self.onmessage = function (event) {
  var message = event.data;
  if (message.start) {
    makeVideo(message.start).then(function (done) {
      self.postMessage({ done: done }, [done.bytes]);
    }, function (error) {
      if (error && error.stack) console.warn(error.stack);
      self.postMessage({ failed: String(error && error.message || error) });
    });
  } else if (message.sound && soundsComing[message.sound.path]) {
    soundsComing[message.sound.path](message.sound);
    delete soundsComing[message.sound.path];
  }
};

function failure(line) { return new Error(line); }

// The encoders this browser has: H.264 for the pictures, AAC or else Opus
// for the sound. A browser without them gets one line saying so.
async function chooseCodecs(width, height) {
  if (typeof VideoEncoder === 'undefined' || typeof AudioEncoder === 'undefined' || typeof OffscreenCanvas === 'undefined') {
    throw failure('this browser has no video encoder for pages (WebCodecs)');
  }
  var video = {
    codec: h264Codec(width, height), width: width, height: height, bitrate: VIDEO_BITS,
    framerate: FRAMES_PER_SECOND, avc: { format: 'avc' }, latencyMode: 'quality',
  };
  if (!(await VideoEncoder.isConfigSupported(video)).supported) throw failure('this browser cannot encode H.264 video');
  var sounds = [{ codec: 'mp4a.40.2', muxed: 'aac' }, { codec: 'opus', muxed: 'opus' }];
  for (var i = 0; i < sounds.length; ++i) {
    var sound = { codec: sounds[i].codec, sampleRate: SAMPLE_RATE, numberOfChannels: 2, bitrate: SOUND_BITS };
    if ((await AudioEncoder.isConfigSupported(sound)).supported) return { video: video, sound: sound, soundMuxed: sounds[i].muxed };
  }
  throw failure('this browser cannot encode the video\'s sound (neither AAC nor Opus)');
}

// Constrained baseline, at the lowest level that holds the picture at 60
// frames a second (3.2 for the game's 640 x 1136, 4.2 up to 1080 x 1920).
function h264Codec(width, height) {
  var blocks = Math.ceil(width / 16) * Math.ceil(height / 16);
  var level = blocks <= 5120 && blocks * FRAMES_PER_SECOND <= 216000 ? 0x20 : 0x2a;
  return 'avc1.42e0' + level.toString(16);
}

// The package's parts into the program's file system, as the page lays
// them out (page/files.js); the fonts' licences are not read by the game,
// and the parts named asked... (the faces of the players' names) hold
// nothing a video draws: its program has no board and no REPLAY mark.
async function loadPackage(FS, list) {
  FS.mkdir('/package');
  var parts = list.parts.filter(function (part) { return part.name !== 'licences' && part.name.indexOf('asked') !== 0; });
  await Promise.all(parts.map(async function (part) {
    var response = await fetch(part.url);
    if (!response.ok) throw failure('part of the game could not be loaded (' + part.url + ': ' + response.status + ')');
    var bytes = new Uint8Array(await response.arrayBuffer());
    part.files.forEach(function (f) { FS.writeFile('/package/' + f[0], bytes.subarray(f[1], f[1] + f[2])); });
  }));
}

async function loadProgram(list) {
  var canvas = new OffscreenCanvas(1, 1);
  canvas.style = {};  // SDL sets the cursor's style on its canvas
  importScripts(list.video.script);
  var program = await LanehopVideo({
    canvas: canvas,
    locateFile: function (name) { return name.endsWith('.wasm') ? list.video.wasm : name; },
    print: function () {},
    printErr: function (line) { console.warn(line); },
  });
  return program;
}

function lastError(program) {
  return program.UTF8ToString(program._lanehop_video_error()) || 'the video could not be made';
}

// The page decodes the files of the sounds started in the last frame;
// each comes back as two channels at 48 kHz, given to the program
// interleaved.
async function giveSounds(program) {
  var needed = program.UTF8ToString(program._lanehop_video_sounds_needed()).split('\n').filter(Boolean);
  for (var i = 0; i < needed.length; ++i) {
    var path = needed[i], bytes;
    try { bytes = program.FS.readFile(path); } catch (e) { continue; }  // missing: silent, as the game plays it
    var decoded = await new Promise(function (resolve) {
      soundsComing[path] = resolve;
      self.postMessage({ decode: { path: path, bytes: bytes.buffer } }, [bytes.buffer]);
    });
    if (!decoded.left) continue;  // the page could not decode it: silent
    var frames = decoded.left.length;
    var at = program._malloc(frames * 8);
    var samples = program.HEAPF32.subarray(at >> 2, (at >> 2) + frames * 2);
    var right = decoded.right || decoded.left;
    for (var f = 0; f < frames; ++f) {
      samples[f * 2] = decoded.left[f];
      samples[f * 2 + 1] = right[f];
    }
    var name = program._malloc(program.lengthBytesUTF8(path) + 1);
    program.stringToUTF8(path, name, program.lengthBytesUTF8(path) + 1);
    program._lanehop_video_give_sound(name, at, frames);
    program._free(name);
    program._free(at);
  }
}

// Resolves once the encoder has room for more.
function room(encoder) {
  if (encoder.encodeQueueSize < QUEUE_AHEAD) return Promise.resolve();
  return new Promise(function (resolve) {
    encoder.addEventListener('dequeue', function check() {
      if (encoder.encodeQueueSize < QUEUE_AHEAD) {
        encoder.removeEventListener('dequeue', check);
        resolve();
      }
    });
  });
}

async function makeVideo(start) {
  var list = start.packageList;
  await chooseCodecs(640, 1136);  // a first look, before anything is fetched
  var program = await loadProgram(list);
  await loadPackage(program.FS, list);

  var text = new TextEncoder().encode(start.replay);
  var replay = program._malloc(text.length + 1);
  program.HEAPU8.set(text, replay);
  program.HEAPU8[replay + text.length] = 0;
  var frames = program._lanehop_video_open(replay);
  program._free(replay);
  if (frames < 0) throw failure(lastError(program));
  if (!program._lanehop_video_step()) throw failure(lastError(program));
  var width = program.canvas.width, height = program.canvas.height;
  var codecs = await chooseCodecs(width, height);

  importScripts('video_muxer.js');
  var M = LanehopMuxer;
  var output = new M.Output({ format: new M.Mp4OutputFormat({ fastStart: 'in-memory' }), target: new M.BufferTarget() });
  var videoTrack = new M.EncodedVideoPacketSource('avc');
  var soundTrack = new M.EncodedAudioPacketSource(codecs.soundMuxed);
  output.addVideoTrack(videoTrack, { frameRate: FRAMES_PER_SECOND });
  output.addAudioTrack(soundTrack);
  await output.start();

  // The packets go to the muxer in the order they come, one after another.
  var muxing = Promise.resolve(), encodeError = null;
  function mux(track) {
    return function (chunk, meta) {
      var packet = M.EncodedPacket.fromEncodedChunk(chunk);
      muxing = muxing.then(function () { return track.add(packet, meta); });
    };
  }
  function failed(error) { encodeError = encodeError || error; }
  var videoEncoder = new VideoEncoder({ output: mux(videoTrack), error: failed });
  videoEncoder.configure(codecs.video);
  var soundEncoder = new AudioEncoder({ output: mux(soundTrack), error: failed });
  soundEncoder.configure(codecs.sound);

  var frameMicroseconds = 1e6 / FRAMES_PER_SECOND, soundFrames = 0, lastProgress = -1;
  for (var frame = 1; frame <= frames; ++frame) {
    if (frame > 1 && !program._lanehop_video_step()) throw failure(lastError(program));
    if (encodeError) throw failure('the video could not be encoded (' + encodeError.message + ')');
    var picture = new VideoFrame(program.canvas, {
      timestamp: Math.round((frame - 1) * frameMicroseconds), duration: Math.round(frameMicroseconds),
    });
    videoEncoder.encode(picture, { keyFrame: (frame - 1) % KEY_FRAME_EVERY === 0 });
    picture.close();

    await giveSounds(program);
    var count = program._lanehop_video_mix();
    if (count > 0) {
      var at = program._lanehop_video_sound() >> 2;
      var sound = new AudioData({
        format: 'f32', sampleRate: SAMPLE_RATE, numberOfChannels: 2, numberOfFrames: count,
        timestamp: Math.round(soundFrames * 1e6 / SAMPLE_RATE), data: program.HEAPF32.slice(at, at + count * 2),
      });
      soundEncoder.encode(sound);
      sound.close();
      soundFrames += count;
    }
    var progress = Math.floor(frame / frames * 100);
    if (progress !== lastProgress) {
      lastProgress = progress;
      self.postMessage({ progress: frame / frames });
    }
    await room(videoEncoder);
  }
  await videoEncoder.flush();
  await soundEncoder.flush();
  if (encodeError) throw failure('the video could not be encoded (' + encodeError.message + ')');
  await muxing;
  await output.finalize();
  return { bytes: output.target.buffer, type: 'video/mp4', sound: codecs.soundMuxed, frames: frames };
}
