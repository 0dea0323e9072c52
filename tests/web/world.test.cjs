// The browser build as the world's board's client: the page served by a
// real lanehop-server on 127.0.0.1 finds its server in its own origin,
// makes the player's key in WebCrypto (kept in IndexedDB, not to be taken
// out), plays a ride from the server's dice and sends it, and the server
// ranks it; a second phone whose page has no WebCrypto (as over plain http
// from another machine) signs with TweetNaCl, and both rides rank in score
// order. The first one's board then shows WORLD with its ride on its own
// lit row, under the name it chose (Hebrew: drawn from the right), and
// WATCH on it plays it under that name on the REPLAY mark (the
// screenshots' pixels checked); loaded again with the server out of reach,
// WORLD says so in one line and shows the board it fetched before. The
// same page served as static files has no server.
//
// The rides are a tap on play and the first obstacle (about 5 s): the
// ?autoplay bot rides on to a score of 70 to 199, a minute or more.
//
// scripts/web-test sets LANEHOP_STATIC_URL (the static page, on a server
// of its own: the phone test counts LANEHOP_URL's requests), LANEHOP_CHROMIUM,
// and LANEHOP_SERVER_BINARY (build/lanehop-server).
'use strict';
const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { spawn } = require('node:child_process');
const { chromium } = require('playwright-core');

const SITE = path.join(__dirname, '../../build-web/site');
const DESIGN = { width: 640, height: 1136 };
const PLAY = { x: 320, y: 180 };
const HOME_TROPHY = { x: 320, y: 45 };
const RESULTS_TROPHY = { x: 231, y: 45 };
// The board's WORLD tab, its TODAY button, and its rows: the first
// one's middle at 858, one every 70 points down, WATCH at their right.
const WORLD_TAB = { x: 370, y: 1024 };
const TODAY = { x: 140, y: 938 };
const rowY = (i) => 858 - 70 * i;
const WATCH_X = 530;
const RIDER = '\u05D0\u05D5\u05E8\u05D9';  // a Hebrew name, written right to left

let browser, server, origin, folder;
let riderPage;  // the first phone, on its results screen, kept for WORLD
let freshShot;  // its WORLD page as fetched

before(async () => {
  folder = fs.mkdtempSync(path.join(os.tmpdir(), 'lanehop-world-web-'));
  server = spawn(process.env.LANEHOP_SERVER_BINARY, ['--port', '0', '--db', path.join(folder, 'board.db'),
                                                     '--site', SITE, '--workers', '2'],
                 { stdio: ['ignore', 'pipe', 'inherit'] });
  origin = await new Promise((resolve, reject) => {
    let out = '';
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const m = /on (http:\/\/127\.0\.0\.1:\d+)\//.exec(out);
      if (m) resolve(m[1]);
    });
    server.on('exit', (code) => reject(new Error(`lanehop-server ended (${code}): ${out}`)));
  });
  browser = await chromium.launch({
    executablePath: process.env.LANEHOP_CHROMIUM,
    args: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
  });
});

after(async () => {
  await browser?.close();
  server?.kill('SIGTERM');
  fs.rmSync(folder, { recursive: true, force: true });
});

async function phonePage(withoutWebCrypto = false) {
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
  });
  if (withoutWebCrypto) await context.addInitScript(() => {
    Object.defineProperty(Crypto.prototype, 'subtle', { get: () => undefined });
  });
  const page = await context.newPage();
  page.on('pageerror', (error) => console.error('page error:', error.message));
  return page;
}

async function waitFor(page, expression, timeout) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await page.evaluate(expression).catch(() => null);
    if (value) return value;
    if (Date.now() > end) throw new Error(`not within ${timeout} ms: ${expression}`);
    await page.waitForTimeout(100);
  }
}

async function tap(page, at) {
  const box = await page.evaluate(() => JSON.parse(JSON.stringify(canvas.getBoundingClientRect())));
  await page.touchscreen.tap(box.x + at.x / DESIGN.width * box.width, box.y + (1 - at.y / DESIGN.height) * box.height);
}

function status(page) { return page.evaluate(() => lanehopStatus()); }

// The pixels of a screenshot of the canvas in a box of design points
// ({ x0, x1, y0, y1 }, y up): their mean colour and how many of them are
// the board's yellow, the REPLAY mark's red and the small print's cream.
function pixelsIn(page, png, box) {
  return page.evaluate(async ([data, box]) => {
    const image = new Image();
    await new Promise((resolve, reject) => { image.onload = resolve; image.onerror = reject; image.src = 'data:image/png;base64,' + data; });
    const c = document.createElement('canvas');
    c.width = image.width; c.height = image.height;
    const g = c.getContext('2d');
    g.drawImage(image, 0, 0);
    const sx = image.width / 640, sy = image.height / 1136;
    const x = Math.round(box.x0 * sx), y = Math.round((1136 - box.y1) * sy);
    const w = Math.round((box.x1 - box.x0) * sx), h = Math.round((box.y1 - box.y0) * sy);
    const p = g.getImageData(x, y, w, h).data;
    const mean = [0, 0, 0];
    let yellow = 0, red = 0, cream = 0;
    for (let i = 0; i < p.length; i += 4) {
      for (let k = 0; k < 3; ++k) mean[k] += p[i + k] / (p.length / 4);
      if (p[i] > 200 && p[i + 1] > 200 && p[i + 2] < 110) ++yellow;
      if (p[i] > 170 && p[i + 1] < 110 && p[i + 2] < 110) ++red;
      if (p[i] > 200 && p[i + 1] > 190 && p[i + 2] > 160) ++cream;
    }
    const n = p.length / 4;
    return { mean: mean.map(Math.round), yellow: yellow / n, red: red / n, cream: cream / n };
  }, [png.toString('base64'), box]);
}

async function board() {
  const answer = await fetch(`${origin}/api/v1/board?period=all`);
  return (await answer.json()).rides;
}

test('a page served as static files has no server', async () => {
  const page = await phonePage();
  await page.goto((process.env.LANEHOP_STATIC_URL || process.env.LANEHOP_URL) + '?frames=60');
  await waitFor(page, "typeof lanehopStatus === 'function' && lanehopStatus() && lanehopStatus().frames > 0", 30000);
  assert.equal(await page.evaluate(() => lanehopWorld.probed()), '');
  await page.context().close();
});

// One phone as it should be; one whose page has no WebCrypto (as over plain
// http from another machine), which signs with TweetNaCl. They play at
// the same time.
async function ride(page, withoutWebCrypto) {
  await page.goto(origin + '/');
  await waitFor(page, "typeof lanehopStatus === 'function' && lanehopStatus() && lanehopStatus().frames > 90", 30000);
  assert.equal(await page.evaluate(() => lanehopWorld.probed()), origin);
  // The token is asked for at the start, signed: the key is made then.
  await waitFor(page, 'lanehopWorld.inFlight() === 0', 10000);
  if (withoutWebCrypto) {
    assert.equal(await page.evaluate(() => crypto.subtle), undefined);
    assert.equal(await page.evaluate(() => localStorage.getItem('lanehop-world-secret').length), 88,
                 'the 64-byte secret, in the page\'s storage');
  } else {
    const key = await page.evaluate(() => new Promise((resolve, reject) => {
      const open = indexedDB.open('lanehop-world', 1);
      open.onerror = () => reject(open.error);
      open.onsuccess = () => {
        const get = open.result.transaction(['keys']).objectStore('keys').get('player');
        get.onsuccess = () => resolve(get.result && {
          type: get.result.privateKey.type, algorithm: get.result.privateKey.algorithm.name,
          extractable: get.result.privateKey.extractable,
        });
      };
    }));
    assert.deepEqual(key, { type: 'private', algorithm: 'Ed25519', extractable: false });
    assert.equal(await page.evaluate(() => localStorage.getItem('lanehop-world-secret')), null);
  }
  await tap(page, PLAY);
  const end = await waitFor(page, 'lanehopStatus().scores.length === 1 && lanehopStatus()', 90000);
  return end.scores[0];
}

test('two phones served by lanehop-server send a ride each from its dice, ranked in score order', async (t) => {
  assert.deepEqual(await board(), []);
  const pages = [await phonePage(false), await phonePage(true)];
  const scores = await Promise.all([ride(pages[0], false), ride(pages[1], true)]);
  t.diagnostic(`ride scores ${scores}`);
  const stop = Date.now() + 30000;
  let rows = [];
  while (Date.now() < stop && rows.length < 2) {
    rows = await board();
    if (rows.length < 2) await new Promise((resolve) => setTimeout(resolve, 250));
  }
  riderPage = pages.shift();
  assert.equal(rows.length, 2, 'each phone\'s ride once, ranked: so made from the server\'s token');
  assert.deepEqual(rows.map((row) => row.score).sort(), [...scores].sort());
  assert.ok(rows[0].score >= rows[1].score);
  assert.deepEqual(rows.map((row) => row.rank), [1, 2]);
  for (const row of rows) {
    const replay = await (await fetch(`${origin}/api/v1/rides/${row.id}`)).text();
    assert.match(replay, /\nrandom \d+ \d+ \d+\ntoken [0-9a-f.]+\n/);
  }
  for (const page of pages) await page.context().close();
});

// Taps `at` until the board is up (the results screen takes touches once it has faded in).
async function openBoard(page, at) {
  const end = Date.now() + 10000;
  while (!(await status(page)).boardShown) {
    assert.ok(Date.now() < end, 'the trophy opens no board');
    await tap(page, at);
    await page.waitForTimeout(400);
  }
}

test('WORLD shows the ride on its own lit row, and WATCH plays it under its rider\'s name', async (t) => {
  const page = riderPage;
  await openBoard(page, RESULTS_TROPHY);
  assert.ok((await status(page)).world, 'a paged board');
  await tap(page, WORLD_TAB);
  // The first time, a name is offered: the rider's own, typed in the page's field.
  await waitFor(page, 'lanehopStatus().formShown && lanehopField.shown()', 5000);
  await page.fill('input[aria-label="Your name"]', RIDER);
  await page.press('input[aria-label="Your name"]', 'Enter');
  await waitFor(page, "lanehopStatus().lastNotice === 'NAME SET' && !lanehopStatus().formShown", 10000);
  // The board as the server has it now, with the name: TODAY asked again
  // once the server's copy of its board (kept a second) has the name.
  const fetched = "lanehopStatus().world.state === 'fresh' && !lanehopStatus().world.fetching";
  await waitFor(page, fetched, 10000);
  await page.waitForTimeout(1100);
  await tap(page, TODAY);
  await waitFor(page, `${fetched} && lanehopStatus().world.names.includes(${JSON.stringify(RIDER)})`, 10000);
  const rows = await board();
  const mine = rows.findIndex((row) => row.name === RIDER);
  assert.ok(mine >= 0, 'the server names the ride after its rider');
  assert.deepEqual((await status(page)).world.names, rows.map((row) => row.name), 'WORLD shows the server\'s rows');
  await page.waitForTimeout(300);  // the notice of the name fades
  const shot = freshShot = await page.locator('#canvas').screenshot({ path: process.env.LANEHOP_WORLD_SHOT });
  // The own row's band: yellow over the panel's blue, left of its rank;
  // the other rows' same spot is the panel's blue.
  const band = (i) => pixelsIn(page, shot, { x0: 42, x1: 52, y0: rowY(i) - 25, y1: rowY(i) + 25 });
  const lit = await band(mine), other = await band(1 - mine);
  t.diagnostic(`own row ${mine + 1}: ${lit.mean}, another: ${other.mean}`);
  assert.ok(lit.mean[0] > other.mean[0] + 25 && lit.mean[1] > other.mean[1] + 25, 'the own row lit');
  // Two rows, each with its WATCH (teal); none below them.
  for (let i = 0; i < 3; ++i) {
    const watch = await pixelsIn(page, shot, { x0: WATCH_X - 62, x1: WATCH_X - 50, y0: rowY(i) - 6, y1: rowY(i) + 6 });
    assert.equal(watch.mean[1] > watch.mean[0] + 40, i < 2, `WATCH on row ${i + 1}: ${watch.mean}`);
  }

  await tap(page, { x: WATCH_X, y: rowY(mine) });
  const watching = await waitFor(page, 'lanehopStatus().watching && lanehopStatus()', 15000);
  assert.equal(watching.replayRider, RIDER);
  await page.waitForTimeout(1500);  // the ride fades in
  const replay = await page.locator('#canvas').screenshot({ path: process.env.LANEHOP_WATCH_SHOT });
  const mark = await pixelsIn(page, replay, { x0: 190, x1: 450, y0: 950, y1: 995 });
  const name = await pixelsIn(page, replay, { x0: 250, x1: 390, y0: 915, y1: 942 });
  t.diagnostic(`REPLAY mark red ${mark.red.toFixed(3)}, its rider's name yellow ${name.yellow.toFixed(3)}`);
  assert.ok(mark.red > 0.08, 'REPLAY in red on its mark');
  assert.ok(name.yellow > 0.04, 'the rider\'s name in yellow under it');
  await tap(page, { x: 320, y: 568 });
  await waitFor(page, '!lanehopStatus().watching && lanehopStatus().boardShown', 5000);
});

test('loaded again with its server out of reach, WORLD says so and shows the board it fetched before', async () => {
  const page = riderPage;
  await page.route('**/api/v1/**', (route) => route.abort());
  await page.reload();
  await waitFor(page, "typeof lanehopStatus === 'function' && lanehopStatus() && lanehopStatus().frames > 60", 30000);
  await openBoard(page, HOME_TROPHY);
  await tap(page, WORLD_TAB);
  await waitFor(page, "lanehopStatus().world.state === 'offline'", 10000);
  const s = await status(page);
  assert.equal(s.world.rows, 2, 'the rows fetched before');
  assert.equal(s.formShown, false, 'the name was chosen before');
  const shot = await page.locator('#canvas').screenshot({ path: process.env.LANEHOP_OFFLINE_SHOT });
  // One line in cream at the page's foot, where the board as fetched had none.
  const foot = { x0: 60, x1: 580, y0: 72, y1: 100 };
  const offline = await pixelsIn(page, shot, foot), fresh = await pixelsIn(page, freshShot, foot);
  assert.ok(offline.cream > 0.03 && fresh.cream < 0.005, `a line at the foot (${offline.cream}, ${fresh.cream} before)`);
  // The rows as they were, the own one lit.
  for (let i = 0; i < 2; ++i) {
    const box = { x0: 42, x1: 52, y0: rowY(i) - 25, y1: rowY(i) + 25 };
    const [now, before] = [(await pixelsIn(page, shot, box)).mean, (await pixelsIn(page, freshShot, box)).mean];
    assert.ok(now.every((v, k) => Math.abs(v - before[k]) <= 4), `row ${i + 1}: ${now} as ${before}`);
  }
  await page.context().close();
});
