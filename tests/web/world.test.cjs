// The browser build as the world's board's client: the page served by a
// real lanehop-server on 127.0.0.1 finds its server in its own origin,
// makes the player's key in WebCrypto (kept in IndexedDB, not to be taken
// out), plays a ride from the server's dice and sends it, and the server
// ranks it; a second phone whose page has no WebCrypto (as over plain http
// from another machine) signs with TweetNaCl, and both rides rank in score
// order; the same page served as static files has no server.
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

let browser, server, origin, folder;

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
