// The page's part of the game's platform services (backend/web/page_share.h):
// every ride recorded as it runs -- the canvas and the game's sound through
// the page's MediaRecorder -- the last one kept, and files offered through
// the phone's share sheet (Web Share with files) where the browser can share
// them, else downloaded.
'use strict';

var lanehopShare = (function () {
  var NOTHING = 0, SHARE_SHEET = 1, DOWNLOAD = 2;  // as page_share.h's PageShare
  // What the browser records, best first: WebM plays in every browser that
  // records it (VP8 costs a phone the least to encode); Safari records only MP4.
  var TYPES = ['video/webm;codecs=vp8,opus', 'video/webm;codecs=vp9,opus', 'video/webm', 'video/mp4'];

  var recorder = null;   // the ride being recorded
  var lastRide = null;   // { blob, tracks } of the last recorded ride
  var finishing = null;  // a promise of lastRide while its recorder finishes
  var soundTap = null;   // the game's sound as a stream, made once

  function recordedType() {
    if (typeof MediaRecorder === 'undefined') return null;
    for (var i = 0; i < TYPES.length; ++i) if (MediaRecorder.isTypeSupported(TYPES[i])) return TYPES[i];
    return null;
  }

  function extensionOf(type) { return type && type.indexOf('mp4') >= 0 ? 'mp4' : 'webm'; }

  // SDL plays the game's sound through one script node into the speakers;
  // the same node also feeds the recording.
  function soundTracks() {
    var sdl = Module.SDL2;
    var node = sdl && sdl.audio && sdl.audio.scriptProcessorNode;
    if (!node || !sdl.audioContext.createMediaStreamDestination) return [];
    if (!soundTap) {
      soundTap = sdl.audioContext.createMediaStreamDestination();
      node.connect(soundTap);
    }
    return soundTap.stream.getAudioTracks();
  }

  function startRecording() {
    stopRecording();
    var type = recordedType();
    var canvas = Module.canvas;
    if (!type || !canvas.captureStream) {
      console.warn('lanehop: this browser cannot record the ride');
      return;
    }
    var stream = new MediaStream(canvas.captureStream().getVideoTracks().concat(soundTracks()));
    var chunks = [];
    var made = new MediaRecorder(stream, { mimeType: type, videoBitsPerSecond: 4000000 });
    made.ondataavailable = function (event) { if (event.data.size > 0) chunks.push(event.data); };
    made.onerror = function (event) { console.error('lanehop: the ride could not be recorded (' + event.error + ')'); };
    var tracks = stream.getTracks().map(function (track) { return track.kind; });
    made.ride = function () {
      stream.getVideoTracks().forEach(function (track) { track.stop(); });  // the sound tap stays for the next ride
      return { blob: new Blob(chunks, { type: type.split(';')[0] }), tracks: tracks };
    };
    made.start(1000);
    recorder = made;
  }

  // The recording ends; its file is ready once the recorder has handed over
  // its last data.
  function stopRecording() {
    var made = recorder;
    recorder = null;
    if (!made || made.state === 'inactive') return;
    var done = new Promise(function (resolve) {
      made.onstop = function () {
        lastRide = made.ride();
        if (finishing === done) finishing = null;
        resolve(lastRide);
      };
    });
    finishing = done;
    made.stop();
  }

  function canShareFile(file) {
    return !!(navigator.canShare && navigator.share && navigator.canShare({ files: [file] }));
  }

  function download(file) {
    var link = document.createElement('a');
    link.href = URL.createObjectURL(file);
    link.download = file.name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(function () { URL.revokeObjectURL(link.href); }, 60000);
  }

  // The share sheet; a sheet the player closes is the player's choice.
  function offer(file) {
    navigator.share({ files: [file], title: 'Lanehop' }).catch(function (error) {
      if (error.name !== 'AbortError') console.error('lanehop: the file could not be shared (' + error + ')');
    });
  }

  function shareFile(file) {
    if (canShareFile(file)) {
      offer(file);
      return SHARE_SHEET;
    }
    download(file);
    return DOWNLOAD;
  }

  function rideFile(ride, name) { return new File([ride.blob], name, { type: ride.blob.type }); }

  // The last ride; while its recorder is still finishing, once it has (the
  // choice between sheet and download is made now, during the tap).
  function shareVideo(name) {
    if (finishing) {
      var probe = new File([], name, { type: (recordedType() || '').split(';')[0] });
      var how = canShareFile(probe) ? SHARE_SHEET : DOWNLOAD;
      finishing.then(function (ride) {
        if (how === SHARE_SHEET) offer(rideFile(ride, name));
        else download(rideFile(ride, name));
      });
      return how;
    }
    return lastRide ? shareFile(rideFile(lastRide, name)) : NOTHING;
  }

  return {
    startRecording: startRecording,
    stopRecording: stopRecording,
    // What the rides are recorded as: 'webm' or 'mp4'.
    videoExtension: function () { return extensionOf(recordedType()); },
    shareVideo: shareVideo,
    shareFile: shareFile,
    // The last recorded ride ({ blob, tracks: ['video', 'audio'] },
    // or null), once its recorder has finished.
    lastRide: function () { return finishing || Promise.resolve(lastRide); },
  };
})();
