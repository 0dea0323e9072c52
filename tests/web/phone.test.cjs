// The browser build played on a phone's screen: Debian's Chromium driven by
// playwright-core, 390 x 844 points at 2 device pixels a point, with touch.
// One page plays through in order: load, the home screen, a ride with taps
// (nothing but the game running: no recorder), the crash and the results,
// sharing (the ride's video made from its replay in a worker, CANCEL) and
// the board of best rides, a reload, a hidden page, an offline reload; then a first visit on a
// slow network, where a ride is started before its files are in.
//
// scripts/web-test serves the build and sets:
//   LANEHOP_URL             the served page
//   LANEHOP_HOME_REFERENCE  the desktop's headless render of frame 200
//   LANEHOP_CHROMIUM        the browser to drive
//   LANEHOP_SERVE_LOG       the server's log of requests ("GET /path 200")
//   LANEHOP_RESULTS_SHOT, LANEHOP_BOARD_SHOT, LANEHOP_SIDEWAYS_SHOT  where the
//                           pictures of the results screen, the board and
//                           the phone held sideways go
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const { chromium } = require('playwright-core');
const { execFileSync } = require('node:child_process');

const url = process.env.LANEHOP_URL;
const DESIGN = { width: 640, height: 1136 };
// Where the game's controls are, in design points (origin bottom-left).
const PLAY = { x: 320, y: 180 };
const HOME_PLAY_HALF_HEIGHT = 70;
const HOME_TITLE_TOP = { x: 320, y: 960 };  // the top of the home screen's title
const LEFT_HALF = { x: 160, y: 568 };
const RIGHT_HALF = { x: 480, y: 568 };
// The results screen: its trophy and share buttons, and on the share page
// SHARE SCREENSHOT, SHARE VIDEO and the way back.
const RESULTS_TROPHY = { x: 231, y: 45 };
const RESULTS_SHARE = { x: 400, y: 45 };
const SHARE_SCREENSHOT = { x: 245, y: 250 };
const SHARE_VIDEO = { x: 245, y: 370 };
const SIDE_PAGE_BACK = { x: 563, y: 45 };
// The board of one ride: its panel sized to that row, in the screen's middle.
const BOARD_CLOSE = { x: 562, y: 622 };
const BOARD_FIRST_WATCH = { x: 540, y: 517 };
const PNG_SIGNATURE = [137, 80, 78, 71, 13, 10, 26, 10];

let browser, context, page, cdp;
const consoleErrors = [];  // the console's errors of every page

before(async () => {
  browser = await chromium.launch({
    executablePath: process.env.LANEHOP_CHROMIUM,
    // WebGL comes from Chromium's software rasteriser on a machine without
    // a GPU; sound waits for a gesture as on a phone.
    args: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader',
           '--autoplay-policy=document-user-activation-required'],
  });
  context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
  });
  // Every MediaRecorder a page makes is counted: a ride records nothing.
  await context.addInitScript(() => {
    const Recorder = window.MediaRecorder;
    window.mediaRecordersMade = 0;
    if (Recorder) {
      window.MediaRecorder = function (...args) { ++window.mediaRecordersMade; return new Recorder(...args); };
      window.MediaRecorder.isTypeSupported = Recorder.isTypeSupported;
    }
  });
  await openPage();
});

// A new tab: a page inherits the user activation of the pages before it in
// its tab (same site), which would let sound start without a tap.
async function openPage() {
  await page?.close();
  page = await context.newPage();
  page.on('pageerror', (error) => console.error('page error:', error.message));
  page.on('console', (message) => { if (message.type() === 'error') consoleErrors.push(message.text()); });
  cdp = await context.newCDPSession(page);
}

after(async () => { await browser?.close(); });

// Runs an expression in the page the way the page's own code would, without
// the user gesture that page.evaluate grants: sound must wait for a real tap.
async function evaluate(expression) {
  const answer = await cdp.send('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
  if (answer.exceptionDetails) throw new Error(`${expression}: ${answer.exceptionDetails.exception?.description}`);
  return answer.result.value;
}

function status() {
  return evaluate("typeof lanehopStatus === 'function' ? lanehopStatus() : null");
}

// Waits until the game's status passes `check`, and returns that status.
async function waitForStatus(check, timeout = 15000) {
  const end = Date.now() + timeout;
  for (;;) {
    const s = await status().catch(() => null);  // null too while a page loads
    if (s && check(s)) return s;
    if (Date.now() > end) throw new Error(`no such status within ${timeout} ms; the last: ${JSON.stringify(s)}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

async function load(query = '') {
  await page.goto(url + query);
  return waitForStatus((s) => s.frames > 0, 30000);
}

// A design point to the page's CSS pixels over the canvas.
async function pagePoint(at) {
  const box = await evaluate("JSON.parse(JSON.stringify(canvas.getBoundingClientRect()))");
  return { x: box.x + at.x / DESIGN.width * box.width, y: box.y + (1 - at.y / DESIGN.height) * box.height };
}

async function tap(at) {
  const p = await pagePoint(at);
  await page.touchscreen.tap(p.x, p.y);
}

// How far two pictures are apart: both drawn at 160 x 284 in the page, the
// mean difference of their channels (0..255) and the share of pixels off by
// more than 32 in some channel.
function pictureDistance(pngA, pngB) {
  return page.evaluate(async ([a, b]) => {
    const load = (data) => new Promise((resolve, reject) => {
      const image = new Image();
      image.onload = () => resolve(image);
      image.onerror = reject;
      image.src = 'data:image/png;base64,' + data;
    });
    const pixels = (image) => {
      const c = document.createElement('canvas');
      c.width = 160; c.height = 284;
      const g = c.getContext('2d');
      g.imageSmoothingQuality = 'high';  // a true average: the two come from different sizes
      g.drawImage(image, 0, 0, c.width, c.height);
      return g.getImageData(0, 0, c.width, c.height).data;
    };
    const [pa, pb] = [pixels(await load(a)), pixels(await load(b))];
    let sum = 0, off = 0;
    for (let i = 0; i < pa.length; i += 4) {
      let worst = 0;
      for (let k = 0; k < 3; ++k) {
        const d = Math.abs(pa[i + k] - pb[i + k]);
        sum += d;
        worst = Math.max(worst, d);
      }
      if (worst > 32) ++off;
    }
    return { mean: sum / (pa.length / 4 * 3), off: off / (pa.length / 4) };
  }, [pngA.toString('base64'), pngB.toString('base64')]);
}

let firstFrameMs;
const sounds = (s, file) => s.sounds[file] || 0;

// The first page stops after frame 200, the frame the desktop drew.
test('the page loads and draws its first frame', async (t) => {
  firstFrameMs = (await load('?frames=200')).firstFrameMs;
  t.diagnostic(`first frame ${firstFrameMs} ms after the page began to load`);
  assert.ok(firstFrameMs > 0 && firstFrameMs < 20000);
});

test('the page is served compressed; files named by their hash are kept for good, the page asked for again', async () => {
  const list = await evaluate('lanehopPackageList');
  // Asked from here, as a browser asks (the page's own fetches would meet its service worker).
  const headers = await Promise.all(['', 'page.js', list.wasm.url, list.parts[0].url, 'icon-192.png'].map(async (path) => {
    const r = await fetch(url + path, { method: 'HEAD', headers: { 'Accept-Encoding': 'gzip' } });
    return { encoding: r.headers.get('content-encoding'), caching: r.headers.get('cache-control') };
  }));
  const [html, script, wasm, part, icon] = headers;
  assert.equal(html.encoding, 'gzip');
  assert.equal(html.caching, 'no-cache');
  assert.equal(script.caching, 'no-cache');
  assert.equal(wasm.encoding, 'gzip');
  assert.match(wasm.caching, /immutable/);
  assert.equal(part.encoding, 'gzip');
  assert.match(part.caching, /immutable/);
  assert.equal(icon.encoding, null, 'a PNG is compressed already');
  // A browser that also takes brotli (this Chromium does: the page plays
  // on it) gets the WebAssembly in it, in fewer bytes than gzip's.
  const sent = await Promise.all(['br, gzip', 'br;q=0, gzip'].map(async (encodings) => {
    const r = await fetch(url + list.wasm.url, { method: 'HEAD', headers: { 'Accept-Encoding': encodings } });
    return { encoding: r.headers.get('content-encoding'), bytes: Number(r.headers.get('content-length')) };
  }));
  assert.equal(sent[0].encoding, 'br');
  assert.equal(sent[1].encoding, 'gzip', 'br;q=0 refuses brotli');
  assert.ok(sent[0].bytes < sent[1].bytes, `brotli ${sent[0].bytes} bytes, gzip ${sent[1].bytes}`);
});

test('the canvas has a device pixel for every device pixel of the screen', async () => {
  const size = await evaluate('[canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight]');
  assert.deepEqual(size, [780, 1688, 390, 844]);
});

test('the drawing surface has no depth or stencil buffer', async () => {
  const attributes = await evaluate(`(() => {
    const gl = canvas.getContext('webgl2') || canvas.getContext('webgl');
    const a = gl.getContextAttributes();
    return { depth: a.depth, stencil: a.stencil };
  })()`);
  assert.deepEqual(attributes, { depth: false, stencil: false });
});

test('the home screen looks as the desktop draws it', async (t) => {
  await waitForStatus((s) => s.frames === 200);
  await page.waitForTimeout(200);
  assert.equal((await status()).frames, 200);
  const shot = await page.locator('#canvas').screenshot();
  const distance = await pictureDistance(shot, fs.readFileSync(process.env.LANEHOP_HOME_REFERENCE));
  t.diagnostic(`home screen against the desktop's: mean ${distance.mean.toFixed(2)}, ${(distance.off * 100).toFixed(2)}% of pixels off`);
  assert.ok(distance.mean < 4, `mean difference ${distance.mean}`);
  assert.ok(distance.off < 0.02, `pixels off ${distance.off}`);
});

test('the manifest opens the game full screen in portrait, with its icons, one maskable', async () => {
  const manifest = await evaluate("fetch('manifest.webmanifest').then((r) => r.json())");
  assert.equal(manifest.display, 'fullscreen');
  assert.equal(manifest.orientation, 'portrait');
  assert.equal(manifest.icons.length, 3);
  assert.equal(manifest.icons.filter((icon) => icon.purpose === 'maskable').length, 1);
  for (const icon of manifest.icons) {
    const type = await evaluate(`fetch(${JSON.stringify(icon.src)}).then((r) => r.ok && r.headers.get('content-type'))`);
    assert.equal(type, 'image/png', icon.src);
  }
});

// What an audit of the page looks at: zoom is not forbidden (the canvas
// keeps gestures by touch-action), a description, an opaque
// apple-touch-icon, and no error in the console on a normal start.
test('the page lets zoom be, describes itself, has an opaque apple-touch-icon and logs no error', async () => {
  const head = await evaluate(`({
    viewport: document.querySelector('meta[name=viewport]').content,
    description: document.querySelector('meta[name=description]')?.content || '',
    touchAction: getComputedStyle(canvas).touchAction,
    appleIcon: document.querySelector('link[rel=apple-touch-icon]').href })`);
  assert.doesNotMatch(head.viewport, /user-scalable|maximum-scale/);
  assert.ok(head.description.length > 50, head.description);
  assert.equal(head.touchAction, 'none');
  const alphaCorner = await evaluate(`new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => {
      const c = document.createElement('canvas');
      c.width = image.width; c.height = image.height;
      const g = c.getContext('2d');
      g.drawImage(image, 0, 0);
      resolve(g.getImageData(0, 0, 1, 1).data[3]);
    };
    image.onerror = reject;
    image.src = ${JSON.stringify(head.appleIcon)};
  })`);
  assert.equal(alphaCorner, 255);
  assert.deepEqual(consoleErrors, []);
});

let coinsAfterRide, bestAfterRide, boardAfterRide;

test('a tap on play starts a ride, unlocks the sound and goes full screen', async () => {
  await openPage();
  await load();
  await waitForStatus((s) => s.frames > 90);  // the home screen has faded in
  // No sound output before the first tap (the tap opens it).
  const soundState = () => evaluate("lanehopAudio.context ? lanehopAudio.context.state : 'not opened'");
  assert.equal(await soundState(), 'not opened');
  await tap(PLAY);
  await waitForStatus((s) => s.rides === 1);
  assert.equal(await soundState(), 'running');
  assert.equal(await evaluate('document.fullscreenElement === document.documentElement'), true);
});

test('a tap on the left half changes lane, one on the right half jumps, each once', async () => {
  const riding = await status();
  await waitForStatus((s) => s.frames > riding.frames + 90);  // the fade into the ride takes no touches
  const before = await status();
  await tap(LEFT_HALF);
  await waitForStatus((s) => sounds(s, 'Change_lane.mp3') > sounds(before, 'Change_lane.mp3'), 3000);
  await tap(RIGHT_HALF);
  await waitForStatus((s) => sounds(s, 'Jump.mp3') > sounds(before, 'Jump.mp3'), 3000);
  await page.waitForTimeout(700);  // the jump is over; no mouse copy of either tap came after it
  const now = await status();
  assert.equal(sounds(now, 'Change_lane.mp3'), sounds(before, 'Change_lane.mp3') + 1);
  assert.equal(sounds(now, 'Jump.mp3'), sounds(before, 'Jump.mp3') + 1);
});

test('two fingers at once: a lane change and a jump together', async () => {
  const before = await status();
  const [left, right] = [await pagePoint(LEFT_HALF), await pagePoint(RIGHT_HALF)];
  const points = [{ x: left.x, y: left.y, id: 1 }, { x: right.x, y: right.y, id: 2 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await waitForStatus((s) => sounds(s, 'Change_lane.mp3') > sounds(before, 'Change_lane.mp3') &&
                             sounds(s, 'Jump.mp3') > sounds(before, 'Jump.mp3'), 3000);
  await page.waitForTimeout(300);
  const now = await status();
  assert.equal(sounds(now, 'Change_lane.mp3'), sounds(before, 'Change_lane.mp3') + 1);
  assert.equal(sounds(now, 'Jump.mp3'), sounds(before, 'Jump.mp3') + 1);
});

// A phone's player is told to tap; the tap that goes on is the panel's, so
// it neither jumps nor changes lane.
test('P pauses under the panel that says TAP TO GO ON; the tap that goes on never reaches the game', async () => {
  await page.keyboard.press('p');
  const paused = await waitForStatus((s) => !s.animating, 3000);
  if (process.env.LANEHOP_PAUSE_SHOT) await page.locator('#canvas').screenshot({ path: process.env.LANEHOP_PAUSE_SHOT });
  await tap(RIGHT_HALF);
  const back = await waitForStatus((s) => s.animating && s.frames > paused.frames + 30, 5000);
  assert.equal(sounds(back, 'Jump.mp3'), sounds(paused, 'Jump.mp3'), 'the tap jumped');
  assert.equal(sounds(back, 'Change_lane.mp3'), sounds(paused, 'Change_lane.mp3'));
});

test('a crash leads to the results with this ride\'s score, and the save takes it', async (t) => {
  const end = await waitForStatus((s) => s.scores.length === 1, 90000);
  await page.waitForTimeout(2500);  // the results screen fades in and counts the coins in
  const s = await status();
  t.diagnostic(`ride score ${end.scores[0]}, coins ${s.coins}, best ${s.best}`);
  assert.equal(s.best, end.scores[0]);  // the first ride of a new save is its best
  assert.ok(s.coins >= 1000);
  await page.locator('#canvas').screenshot({ path: process.env.LANEHOP_RESULTS_SHOT });
});

test('nothing but the game ran during the ride: no recorder', async () => {
  assert.equal(await evaluate('window.mediaRecordersMade'), 0);
});

test('the trophy opens the board with the new best; its close button and Esc close it', async () => {
  assert.equal((await status()).boardRows, 1);
  await tap(RESULTS_TROPHY);
  await waitForStatus((s) => s.boardShown, 3000);
  await page.locator('#canvas').screenshot({ path: process.env.LANEHOP_BOARD_SHOT });
  await tap(BOARD_CLOSE);
  await waitForStatus((s) => !s.boardShown, 3000);
  await tap(RESULTS_TROPHY);
  await waitForStatus((s) => s.boardShown, 3000);
  await page.keyboard.press('Escape');
  const closed = await waitForStatus((s) => !s.boardShown, 3000);
  assert.ok(closed.animating, 'Esc closed the board, the game did not pause');
});

// The video's streams as ffprobe reads them: [{ codec_type, codec_name, nb_frames, duration }].
function probe(file) {
  const out = execFileSync('ffprobe', ['-v', 'error', '-show_entries', 'stream=codec_type,codec_name,nb_frames,duration',
    '-of', 'json', file], { encoding: 'utf8' });
  return JSON.parse(out).streams;
}

// The game's frames while the video's progress bar is shown, a sample a
// second: each must have more than the one before.
async function framesWhileMaking() {
  const samples = [];
  for (;;) {
    const s = await status();
    if (!s.cancelAt) return samples;
    samples.push({ frames: s.frames, at: Date.now() });
    await new Promise((resolve) => setTimeout(resolve, 1000));
  }
}

// A download where the browser cannot share files (a desktop Chromium), the
// share sheet where it can (a phone; here a stand-in for navigator.share).
// The video is made from the ride's replay in a worker while the game goes
// on, with a progress bar and CANCEL; downloaded once made, or, where the
// browser shares files, offered at the next tap (the sheet wants a tap).
test('SHARE SCREENSHOT and SHARE VIDEO download the crash picture and the ride, or hand them to the share sheet', async (t) => {
  await tap(RESULTS_SHARE);
  await page.waitForTimeout(1000);  // the share page slides in
  const [picture] = await Promise.all([page.waitForEvent('download'), tap(SHARE_SCREENSHOT)]);
  assert.match(picture.suggestedFilename(), /^lanehop-ride-\d{8}-\d{6}\.png$/);
  const png = fs.readFileSync(await picture.path());
  assert.deepEqual([...png.subarray(0, 8)], PNG_SIGNATURE);
  await waitForStatus((s) => s.lastNotice === 'SCREENSHOT DOWNLOADED', 3000);

  // A browser without WebCodecs is told why, in one line.
  await evaluate('window.keptVideoEncoder = window.VideoEncoder; delete window.VideoEncoder');
  await tap(SHARE_VIDEO);
  await waitForStatus((s) => s.lastNotice === 'NO VIDEO' && !s.cancelAt, 3000);
  assert.match(await evaluate('lanehopShare.videoMessage()'), /WebCodecs/);
  await evaluate('window.VideoEncoder = window.keptVideoEncoder');

  // CANCEL, once the worker makes frames: it stops, and nothing comes.
  await tap(SHARE_VIDEO);
  const making = await waitForStatus((s) => s.cancelAt, 3000);
  const start = Date.now();
  while (!(await evaluate('lanehopShare.videoProgress()') > 0)) {
    assert.ok(Date.now() - start < 60000, 'the video maker made no frame in a minute');
    await page.waitForTimeout(200);
  }
  await tap({ x: making.cancelAt[0], y: making.cancelAt[1] });
  await waitForStatus((s) => s.lastNotice === 'VIDEO CANCELLED' && !s.cancelAt, 3000);
  assert.equal(await evaluate('lanehopShare.videoState()'), 0, 'the video maker is idle');
  assert.equal(await evaluate('lanehopShare.lastVideo()'), null);

  const ended = Number(/^(\d+) end$/m.exec(await evaluate("FS.readFile('/save/last-ride.txt', { encoding: 'utf8' })"))[1]);
  const made = Date.now();
  const downloaded = page.waitForEvent('download', { timeout: 600000 });
  await tap(SHARE_VIDEO);
  await waitForStatus((s) => s.cancelAt, 3000);
  const samples = await framesWhileMaking();
  const video = await downloaded;
  const seconds = (Date.now() - made) / 1000;
  await waitForStatus((s) => s.lastNotice === 'VIDEO DOWNLOADED', 3000);
  assert.match(video.suggestedFilename(), /^lanehop-ride-\d{8}-\d{6}\.mp4$/);
  for (let i = 1; i < samples.length; ++i) assert.ok(samples[i].frames > samples[i - 1].frames, 'the game stood still');
  if (samples.length > 1) {
    const last = samples[samples.length - 1];
    t.diagnostic(`the game while the video was made: ${((last.frames - samples[0].frames) / ((last.at - samples[0].at) / 1000)).toFixed(1)} frames a second`);
  }
  const streams = probe(await video.path());
  const sound = await evaluate('lanehopShare.lastVideo().sound');
  t.diagnostic(`video of ${ended} frames made in ${seconds.toFixed(1)} s: ${streams.map((s) => s.codec_name).join(' + ')}`);
  const pictures = streams.find((s) => s.codec_type === 'video');
  const track = streams.find((s) => s.codec_type === 'audio');
  assert.equal(pictures.codec_name, 'h264');
  assert.equal(Number(pictures.nb_frames), ended, 'a frame of the video for every frame of the ride');
  assert.ok(track, 'a sound track');
  assert.equal(track.codec_name, sound === 'aac' ? 'aac' : 'opus');
  assert.ok(Math.abs(Number(track.duration) - ended / 60) < 0.1, `sound of ${track.duration} s for ${ended / 60} s of ride`);

  await evaluate(`window.sharedFiles = [];
    Object.defineProperty(navigator, 'canShare', { configurable: true, value: (data) => data.files.length === 1 });
    Object.defineProperty(navigator, 'share', { configurable: true, value: (data) => {
      window.sharedFiles.push(...data.files);
      return Promise.resolve();
    } });`);
  await tap(SHARE_SCREENSHOT);
  await waitForStatus((s) => s.lastNotice === 'SCREENSHOT SHARED', 3000);
  await tap(SHARE_VIDEO);  // the same ride: the video made a moment ago
  await waitForStatus((s) => s.lastNotice === 'VIDEO SHARED', 3000);
  const shared = await evaluate(`Promise.all(window.sharedFiles.map(async (file) => ({
    name: file.name, type: file.type, size: file.size, head: [...new Uint8Array(await file.slice(0, 8).arrayBuffer())] })))`);
  assert.equal(shared.length, 2);
  assert.equal(shared[0].type, 'image/png');
  assert.deepEqual(shared[0].head, PNG_SIGNATURE);
  assert.equal(shared[0].size, png.length, 'the same crash picture as the download');
  assert.equal(shared[1].type, 'video/mp4');
  assert.equal(shared[1].size, fs.statSync(await video.path()).size, 'the same video as the download');
  await tap(SIDE_PAGE_BACK);
  await page.waitForTimeout(800);
});

test('the keyboard and the mouse play as on the desktop', async () => {
  await page.keyboard.press('Enter');  // the results screen's play
  const started = await waitForStatus((s) => s.rides === 2);
  // The fade into the ride (1 s, 60 frames) takes no input: counted in
  // frames, as a loaded machine may draw fewer a second.
  await waitForStatus((s) => s.frames > started.frames + 90);
  const before = await status();
  await page.keyboard.press('ArrowLeft');
  await waitForStatus((s) => sounds(s, 'Change_lane.mp3') > sounds(before, 'Change_lane.mp3'), 3000);
  const right = await pagePoint(RIGHT_HALF);
  await page.mouse.click(right.x, right.y);
  await waitForStatus((s) => sounds(s, 'Jump.mp3') > sounds(before, 'Jump.mp3'), 3000);
  await page.waitForTimeout(300);
  const now = await status();
  assert.equal(sounds(now, 'Change_lane.mp3'), sounds(before, 'Change_lane.mp3') + 1);
  assert.equal(sounds(now, 'Jump.mp3'), sounds(before, 'Jump.mp3') + 1);

  const end = await waitForStatus((s) => s.scores.length === 2, 90000);
  await page.waitForTimeout(2500);  // the results again, the coins counted in
  const s = await status();
  assert.equal(s.best, Math.max(...end.scores));
  coinsAfterRide = s.coins;
  bestAfterRide = s.best;
  boardAfterRide = s.boardRows;
});

test('WATCH plays the best ride under the board; a tap comes back to the board', async () => {
  const before = await status();
  await tap(RESULTS_TROPHY);
  await waitForStatus((s) => s.boardShown, 3000);
  await tap(BOARD_FIRST_WATCH);
  await waitForStatus((s) => s.watching && !s.boardShown, 3000);
  await page.waitForTimeout(2000);  // the replay fades in and rides
  await tap(LEFT_HALF);
  const back = await waitForStatus((s) => !s.watching && s.boardShown, 3000);
  assert.equal(back.coins, before.coins, 'the watched ride adds no coins');
  await page.keyboard.press('Escape');
  await waitForStatus((s) => !s.boardShown, 3000);
});

test('the saved game, the board and its rides go to the browser storage, not the crash picture', async () => {
  await page.waitForTimeout(500);  // the last write-back
  const kept = await evaluate(`new Promise((resolve, reject) => {
    const open = indexedDB.open('/save');
    open.onerror = reject;
    open.onsuccess = () => {
      const keys = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').getAllKeys();
      keys.onsuccess = () => resolve(keys.result);
      keys.onerror = reject;
    };
  })`);
  const rides = kept.filter((key) => /^\/save\/best-ride-\d{8}-\d{6}(-\d+)?\.txt$/.test(key));
  assert.equal(rides.length, boardAfterRide, `the board's replays among ${kept}`);
  assert.deepEqual(kept.filter((key) => !rides.includes(key)).sort(),
                   ['/save/best-rides.txt', '/save/last-ride.txt', '/save/save.txt']);
});

test('a reload keeps the coins, the best score and the board', async () => {
  const s = await load();
  assert.equal(s.coins, coinsAfterRide);
  assert.equal(s.best, bestAfterRide);
  assert.equal(s.boardRows, boardAfterRide);
});

test('a hidden page stops its frames and its sound; coming back goes on', async () => {
  await waitForStatus((s) => s.frames > 30 && s.soundsPlaying > 0);  // the music
  const setHidden = (hidden) => evaluate(`
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => ${hidden} });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => '${hidden ? 'hidden' : 'visible'}' });
    document.dispatchEvent(new Event('visibilitychange'));`);
  await setHidden(true);
  const paused = await waitForStatus((s) => !s.animating, 3000);
  assert.equal(paused.soundsPlaying, 0);
  await page.waitForTimeout(1000);
  assert.equal((await status()).frames, paused.frames);
  // The output is suspended, or (no tap since the reload) not opened yet.
  assert.notEqual(await evaluate("lanehopAudio.context ? lanehopAudio.context.state : 'not opened'"), 'running');

  await setHidden(false);
  const back = await waitForStatus((s) => s.animating && s.frames > paused.frames + 30, 5000);
  assert.ok(back.soundsPlaying > 0);
});

// The picture asking for the phone upright: shown, with its words, only
// while a touch screen is held sideways.
async function uprightPicture() {
  return evaluate(`(() => { const picture = document.getElementById('upright');
    return { shown: getComputedStyle(picture).display !== 'none', words: picture.innerText.trim() }; })()`);
}

test('turning the phone re-fits the canvas, still sharp, and asks for the phone upright', async () => {
  assert.equal((await uprightPicture()).shown, false);
  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForTimeout(300);
  const [w, h, cssW, cssH] = await evaluate('[canvas.width, canvas.height, canvas.clientWidth, canvas.clientHeight]');
  assert.equal(cssH, 390);  // a portrait column in the middle of a landscape screen
  assert.ok(Math.abs(w - 2 * cssW) <= 1 && h === 2 * cssH, `${w} x ${h} for ${cssW} x ${cssH}`);
  const sideways = await uprightPicture();
  assert.equal(sideways.shown, true);
  assert.equal(sideways.words, 'TURN YOUR PHONE UPRIGHT');
  if (process.env.LANEHOP_SIDEWAYS_SHOT) await page.screenshot({ path: process.env.LANEHOP_SIDEWAYS_SHOT });
  const before = (await status()).frames;
  await waitForStatus((s) => s.frames > before + 10);  // and the game goes on under it
  await page.setViewportSize({ width: 390, height: 844 });
  await page.waitForTimeout(300);
  assert.equal((await uprightPicture()).shown, false);
});

test('after the first visit the game loads without a network', async () => {
  await evaluate('navigator.serviceWorker.ready.then(() => true)');
  await context.setOffline(true);
  try {
    const s = await load();
    assert.equal(s.best, bestAfterRide);
  } finally {
    await context.setOffline(false);
  }
});

// The saved game as the storage holds it, from any page of the site. The
// game may open the storage at the same moment (a copy upgrading a cleared
// one closes this look's connection): such a look is taken again.
async function storedSave(on = page) {
  for (let tries = 1; ; ++tries) {
    try {
      return await storedSaveOnce(on);
    } catch (error) {
      if (tries === 3 || !/AbortError|connection was closed/.test(String(error))) throw error;
      await on.waitForTimeout(200);
    }
  }
}

function storedSaveOnce(on) {
  return on.evaluate(() => new Promise((resolve, reject) => {
    const open = indexedDB.open('/save');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const db = open.result;
      if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); resolve(''); return; }  // cleared
      const get = db.transaction('FILE_DATA').objectStore('FILE_DATA').get('/save/save.txt');
      get.onsuccess = () => { resolve(get.result ? new TextDecoder().decode(get.result.contents) : ''); db.close(); };
      get.onerror = () => reject(get.error);
    };
  }));
}

test('a second tab shows that the game is open in another, and starts once the first has gone', async () => {
  const first = page;
  const second = await context.newPage();
  second.on('pageerror', (error) => console.error('page error (second tab):', error.message));
  await second.addInitScript(() => {
    window.persistAsked = 0;
    const persist = navigator.storage.persist.bind(navigator.storage);
    navigator.storage.persist = () => { window.persistAsked += 1; return persist(); };
  });
  await second.goto(url);
  await second.waitForFunction(() => document.getElementById('message')?.textContent === 'Lanehop is open in another tab',
                               null, { timeout: 15000 });
  await second.waitForTimeout(2000);
  assert.equal(await second.evaluate(() => Module.calledRun === true), false, 'the second tab runs the game');
  assert.equal(await second.evaluate(() => document.getElementById('message')?.textContent),
               'Lanehop is open in another tab');

  // The first tab goes (its last saves flushed as it goes): the second plays.
  const saveBefore = await storedSave(second);
  await first.close();
  page = second;
  cdp = await context.newCDPSession(page);
  const s = await waitForStatus((st) => st.frames > 0, 30000);
  assert.equal(s.best, bestAfterRide, 'the second tab plays from the first one\'s save');
  assert.ok(saveBefore.includes(`KEY_BEST = ${bestAfterRide}\n`), saveBefore);
  assert.ok(await page.evaluate(() => window.persistAsked) >= 1 || await page.evaluate(() => navigator.storage.persisted()),
            'the page did not ask to keep its storage');
});

// The quota exhausted: the page's storage refuses every write (as a full
// quota does) until the test lets it go.
test('a save the storage refuses is said on the screen once, tried again, and lands when it can', async () => {
  const before = await storedSave();
  await evaluate(`window.realTransaction = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function (stores, mode) {
      if (mode === 'readwrite') throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      return window.realTransaction.apply(this, arguments);
    }; true`);
  try {
    await tap(PLAY);  // a ride: its street ambience is saved as it starts
    await page.waitForSelector('#save-notice:not([hidden])', { timeout: 10000 });
    await page.waitForTimeout(5000);  // tried again twice meanwhile, still refused
    assert.equal(await page.evaluate(() => document.getElementById('save-notice').dataset.said), '1');
    assert.match(await page.evaluate(() => document.getElementById('save-notice').textContent),
                 /cannot save .*QuotaExceededError/);
    assert.equal(await page.evaluate(() => document.getElementById('save-notice').dataset.state), 'failing');
    assert.equal(await storedSave(), before, 'written past the quota');
  } finally {
    await evaluate('IDBDatabase.prototype.transaction = window.realTransaction; true');
  }
  await page.waitForSelector('#save-notice[data-state="saved"]', { state: 'attached', timeout: 10000 });
  assert.equal(await page.evaluate(() => document.getElementById('save-notice').hidden), true);
  assert.notEqual(await storedSave(), before, 'the refused save never landed');
});

test('the storage cleared under a running game: the next save writes it again whole', async () => {
  const origin = new URL(url).origin;
  const ended = await waitForStatus((s) => s.scores.length === s.rides, 90000);  // the last ride's results
  await page.waitForTimeout(2500);  // its coins counted in and saved
  await cdp.send('Storage.clearDataForOrigin', { origin, storageTypes: 'indexeddb' });
  assert.equal(await storedSave(), '');
  await page.keyboard.press('Enter');  // the results screen's play: a ride, then its results
  await waitForStatus((s) => s.rides === ended.rides + 1 && s.scores.length === ended.rides + 1, 90000);
  await page.waitForTimeout(2500);
  const s = await status();
  const stored = await storedSave();
  assert.ok(stored.includes(`KEY_MONEY = ${s.coins}\n`) && stored.includes(`KEY_BEST = ${s.best}\n`), stored);
  const again = await load();
  assert.equal(again.coins, s.coins);
  assert.equal(again.best, s.best);
});

// The page fetched each big file once: the service worker keeps what the
// page fetched instead of fetching it again, and reloads (online or not)
// take them from the browser. A part fetched only when the game asks for
// it (the faces of names, for the board's WORLD page, which a page without
// a server never shows) never came: neither the page nor the video's
// worker asked for it.
test('every file of the build named by its hash came over the network once', async () => {
  const requests = fs.readFileSync(process.env.LANEHOP_SERVE_LOG, 'utf8').trim().split('\n');
  const hashed = requests.filter((line) => line.startsWith('GET ')).map((line) => line.split(' ')[1].split('?')[0])
    .filter((path) => /\.[0-9a-f]{16}\.(wasm|js|pack)$/.test(path));
  const list = await evaluate('lanehopPackageList');
  const asked = (part) => part.name.startsWith('asked');
  const expected = [list.wasm.url, ...list.parts.filter((part) => !asked(part)).map((part) => part.url)].map((url) => '/' + url);
  for (const url of expected) assert.equal(hashed.filter((path) => path === url).length, 1, url);
  const never = list.parts.filter(asked).map((part) => '/' + part.url);
  assert.ok(never.length > 0, 'the package has a part fetched only when asked for');
  for (const url of never) assert.equal(hashed.filter((path) => path === url).length, 0, `${url}: never asked for here`);
});

// A first visit on a slow link, without the offline copy: the loading bar
// follows the bytes; the first frame comes before the music, which starts
// once it is in; a tap on play before the ride's files are in waits, with
// the frames held behind the loading mark, and the ride then plays through.
test('on a slow network the first frame comes before the music, and a ride started at once waits for its files and plays', async (t) => {
  const slow = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true, serviceWorkers: 'block',
  });
  const kept = { page, cdp };
  try {
    page = await slow.newPage();
    const errors = [];
    page.on('console', (message) => { if (message.type() === 'error') errors.push(message.text()); });
    cdp = await slow.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: 100, downloadThroughput: 4e6 / 8, uploadThroughput: 1e6 / 8,
    });
    await page.goto(url, { waitUntil: 'commit' });
    const bars = new Set();
    for (let s = null; !(s && s.frames > 0);) {
      bars.add(await evaluate("document.getElementById('loading-bar')?.style.width || 'gone'").catch(() => 'loading'));
      s = await status().catch(() => null);
      await page.waitForTimeout(50);
    }
    const widths = [...bars].filter((w) => w.endsWith('%')).map(parseFloat);
    t.diagnostic(`loading bar at ${widths.join(', ')} %`);
    assert.ok(widths.some((w) => w > 0 && w < 100), 'the bar moved through the load');
    const first = await status();
    assert.ok(first.filesPending > 0, 'the rest of the package comes after the first frame');
    assert.equal(await evaluate("Module.lanehopPackage.coming('/package/Music.ogg')"), true, 'the music is not in yet');
    assert.equal(first.soundsWaiting, 1, 'the home screen\'s music waits for its file');

    await waitForStatus((s) => s.frames > 90);  // the home screen has faded in
    assert.ok((await status()).filesPending > 0, 'the ride\'s files are still coming');
    await tap(PLAY);
    const held = await waitForStatus((s) => s.waitingForFiles, 3000);
    assert.equal(held.rides, 0, 'the tap waits with the frames');
    assert.equal(await evaluate("getComputedStyle(document.getElementById('waiting')).display"), 'block');
    // The mark hides no button: it lies above the title, clear of play and
    // of the bar of buttons under it.
    const mark = await evaluate("JSON.parse(JSON.stringify(document.getElementById('waiting').getBoundingClientRect()))");
    const playTop = (await pagePoint({ x: PLAY.x, y: PLAY.y + HOME_PLAY_HALF_HEIGHT })).y;
    assert.ok(mark.bottom < playTop, `the mark (down to ${mark.bottom}) reaches the play button (from ${playTop})`);
    assert.ok(mark.bottom < (await pagePoint(HOME_TITLE_TOP)).y, `the mark (down to ${mark.bottom}) lies over the title`);
    await page.waitForTimeout(500);
    assert.equal((await status()).frames, held.frames, 'no frame runs while the files come');
    const riding = await waitForStatus((s) => s.rides === 1, 60000);
    assert.equal(riding.waitingForFiles, false);
    assert.equal(await evaluate("document.getElementById('waiting').hidden"), true);
    const end = await waitForStatus((s) => s.scores.length === 1, 90000);
    t.diagnostic(`the ride started at once scored ${end.scores[0]}`);
    const all = await waitForStatus((s) => s.filesPending === 0, 60000);
    assert.equal(all.soundsWaiting, 0, 'the music started when it came');
    assert.deepEqual(errors, [], 'no picture or sound was missing');
  } finally {
    ({ page, cdp } = kept);
    await slow.close();
  }
});
