// The page's part of the game's platform services (backend/web/page_share.h):
// files offered through the phone's share sheet (Web Share with files) where
// the browser can share them, else downloaded; and the ride's video, made
// from the ride's replay in a worker of its own (video_worker.js) while the
// game goes on. Nothing of it runs while a ride is played.
'use strict';

var lanehopShare = (function () {
  var NOTHING = 0, SHARE_SHEET = 1, DOWNLOAD = 2;      // as page_share.h's PageShare
  var IDLE = 0, WORKING = 1, DONE = 2, FAILED = 3;     // as page_share.h's PageVideo
  // makeVideo's answers, as page_share.h's PageVideoStart: one is being
  // made, this ride's video offered (SHARE_SHEET, DOWNLOAD), started, cannot.
  var BUSY = 0, STARTED = 3, CANNOT = 4;

  // The video being made, or the last one made.
  var video = { state: IDLE, progress: 0, message: '', how: NOTHING, worker: null, replay: null, file: null };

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

  // Why this browser cannot make the video, or '' when it may.
  function cannotMake() {
    if (typeof Worker === 'undefined') return 'this browser has no workers for pages';
    if (typeof OffscreenCanvas === 'undefined') return 'this browser cannot draw in a worker (no OffscreenCanvas)';
    if (typeof VideoEncoder === 'undefined' || typeof AudioEncoder === 'undefined') {
      return 'this browser has no video encoder for pages (WebCodecs)';
    }
    if (typeof OfflineAudioContext === 'undefined') return 'this browser cannot decode the sound for a video';
    if (!window.lanehopPackageList || !window.lanehopPackageList.video) return 'this page has no video maker';
    return '';
  }

  // A sound file the worker needs, decoded by the browser (on its own
  // threads) at the mix's rate. The channels are copied out a slice a task
  // (a music track is twenty megabytes a channel: at once, a long task of
  // the page's thread) and handed over to the worker without a copy.
  var COPIED_A_TASK = 65536;  // frames
  function decodeFor(worker, path, bytes) {
    var context = new OfflineAudioContext(2, 1, 48000);
    context.decodeAudioData(bytes).then(function (buffer) {
      var channels = [new Float32Array(buffer.length)];
      if (buffer.numberOfChannels > 1) channels.push(new Float32Array(buffer.length));
      var at = 0;
      (function copy() {
        var end = Math.min(buffer.length, at + COPIED_A_TASK);
        channels.forEach(function (channel, c) { buffer.copyFromChannel(channel.subarray(at, end), c, at); });
        at = end;
        if (at < buffer.length) { setTimeout(copy, 0); return; }
        worker.postMessage({ sound: { path: path, left: channels[0], right: channels[1] || null } },
          channels.map(function (channel) { return channel.buffer; }));
      })();
    }, function (error) {
      console.warn('lanehop: the sound ' + path + ' cannot be decoded (' + error + '); it stays silent in the video');
      worker.postMessage({ sound: { path: path } });
    });
  }

  function finish(state, message) {
    if (video.worker) video.worker.terminate();
    video.worker = null;
    video.state = state;
    video.message = message;
  }

  // The ride's video: a video made of this same ride a moment ago is
  // offered again (the share sheet wants the player's tap, so a video made
  // for it waits for the next one); otherwise a worker starts to make it.
  function makeVideo(name, replay) {
    if (video.state === WORKING) return BUSY;
    if (video.file && video.replay === replay) {
      var how = shareFile(new File([video.file], name, { type: video.file.type }));
      video.how = how;
      return how;
    }
    var why = cannotMake();
    if (why) {
      video.state = FAILED;
      video.message = why;
      return CANNOT;
    }
    var worker = new Worker('video_worker.js');
    video = { state: WORKING, progress: 0, message: name, how: NOTHING, worker: worker, replay: replay, file: null };
    var made = video;
    worker.onmessage = function (event) {
      var m = event.data;
      if (made !== video) return;
      if (m.decode) decodeFor(worker, m.decode.path, m.decode.bytes);
      else if (m.progress !== undefined) made.progress = m.progress;
      else if (m.failed) {
        console.error('lanehop: no video: ' + m.failed);
        finish(FAILED, m.failed);
      } else if (m.done) {
        var file = new File([m.done.bytes], name, { type: m.done.type });
        finish(DONE, name);
        made.file = file;
        made.sound = m.done.sound;
        // Downloaded at once; kept for the share sheet, which needs a tap.
        made.how = canShareFile(file) ? NOTHING : (download(file), DOWNLOAD);
      }
    };
    worker.onerror = function (event) {
      event.preventDefault();
      if (made === video) finish(FAILED, 'the video maker stopped (' + (event.message || 'an error') + ')');
    };
    worker.postMessage({ start: { replay: replay, packageList: window.lanehopPackageList } });
    return STARTED;
  }

  // CANCEL: the worker ends at once; nothing is kept.
  function cancelVideo() {
    if (video.state !== WORKING) return;
    finish(IDLE, '');
    video.replay = null;
  }

  return {
    shareFile: shareFile,
    makeVideo: makeVideo,
    cancelVideo: cancelVideo,
    // The video's state (IDLE, WORKING, DONE, FAILED), its progress (0..1),
    // its file's name or why it failed, how it left (SHARE_SHEET after a
    // second tap, DOWNLOAD, NOTHING while it waits for the tap).
    videoState: function () { return video.state; },
    videoProgress: function () { return video.progress; },
    videoMessage: function () { return video.message; },
    videoLeftBy: function () { return video.how; },
    // The last video made ({ file, sound: 'aac' or 'opus' }), or null.
    lastVideo: function () { return video.file ? { file: video.file, sound: video.sound } : null; },
  };
})();
