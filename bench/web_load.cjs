// The browser build's first load and ride frames, measured from outside in
// Debian's Chromium (playwright-core) on a phone's screen (390 x 844 points,
// 3 device pixels a point, touch), under Chromium's network and CPU
// emulation:
//   - load, on each link (9 Mbit/s with 40 ms, and 1.6 Mbit/s with 150 ms,
//     "slow 4G"; CPU 4x slower), from a fresh profile: the bytes on the wire
//     before the first frame (headers and compressed bodies of everything
//     the page had in by then), the time from opening the address to the
//     first frame, and everything the page fetched once all was in;
//   - a ride (no network limit; CPU 1x and 4x; on the phone's 3 device
//     pixels a point, and the frames' gaps again on 1): the main thread's
//     milliseconds per animation frame in the game, the main thread's busy
//     time per frame in all (the browser's work for the page included), the
//     animation frames that came more than 25 ms apart, the size of the
//     WebAssembly memory, and the textures' bytes (every WebGL texture's
//     level 0 as the page made it, the most held at once).
// Each figure is the median of RUNS runs; the sites take turns. With
// `quick` (CI's single look at every figure) the slower link is followed
// only to its first frame: what comes after it is the same bytes as on the
// first link, only later; and the ride is watched on 3 device pixels only.
// With `ride` only the rides are measured, with `load` only the loads.
//
// Usage (bench/web_bench.sh serves the sites and sets these):
//   LANEHOP_CHROMIUM=... LANEHOP_SITES="NAME=URL NAME=URL" node bench/web_load.cjs [RUNS] [RIDE_SECONDS] [quick|ride|load]
'use strict';
const { chromium } = require('playwright-core');

const runs = Number(process.argv[2] || 3);
const rideSeconds = Number(process.argv[3] || 8);
const quick = process.argv[4] === 'quick';
const ridesOnly = process.argv[4] === 'ride';
const loadsOnly = process.argv[4] === 'load';
const sites = process.env.LANEHOP_SITES.trim().split(/\s+/).map((s) => {
  const at = s.indexOf('=');
  return { name: s.slice(0, at), url: s.slice(at + 1) };
});
const LINKS = [
  { name: '9Mbit-40ms', down: 9e6 / 8, up: 9e6 / 8, latency: 40 },
  { name: '1.6Mbit-150ms', down: 1.6e6 / 8, up: 750e3 / 8, latency: 150 },
];
const LOAD_CPU = 4;
const FIRST_FRAME_LIMIT_MS = 180000;

let browser;

// Counts the bytes of every texture the page's WebGL makes (level 0, as
// the game's renderer makes no others), into window.benchTextures.
function countTextures() {
  const held = new Map();  // texture -> bytes
  const bound = new Map();  // context -> unit -> target -> texture
  const stats = { bytes: 0, most: 0 };
  window.benchTextures = stats;
  const perPixel = (gl, format, type) => {
    if (type === gl.UNSIGNED_SHORT_5_6_5 || type === gl.UNSIGNED_SHORT_4_4_4_4 || type === gl.UNSIGNED_SHORT_5_5_5_1) return 2;
    if (format === gl.ALPHA || format === gl.LUMINANCE || format === 0x1903 /* RED */) return 1;
    if (format === gl.LUMINANCE_ALPHA) return 2;
    if (format === gl.RGB) return 3;
    return 4;
  };
  const set = (texture, bytes) => {
    stats.bytes += bytes - (held.get(texture) || 0);
    held.set(texture, bytes);
    stats.most = Math.max(stats.most, stats.bytes);
  };
  for (const proto of [WebGLRenderingContext.prototype, self.WebGL2RenderingContext && WebGL2RenderingContext.prototype]) {
    if (!proto) continue;
    const { activeTexture, bindTexture, texImage2D, texStorage2D, deleteTexture } = proto;
    const units = (gl) => { if (!bound.has(gl)) bound.set(gl, { unit: gl.TEXTURE0, targets: new Map() }); return bound.get(gl); };
    proto.activeTexture = function (unit) { units(this).unit = unit; return activeTexture.call(this, unit); };
    proto.bindTexture = function (target, texture) {
      units(this).targets.set(units(this).unit + ':' + target, texture);
      return bindTexture.call(this, target, texture);
    };
    proto.texImage2D = function (...a) {
      const texture = units(this).targets.get(units(this).unit + ':' + a[0]);
      if (texture && a[1] === 0) {
        const [w, h, format, type] = a.length >= 9 ? [a[3], a[4], a[6], a[7]]
                                                   : [a[5].width, a[5].height, a[3], a[4]];
        set(texture, w * h * perPixel(this, format, type));
      }
      return texImage2D.apply(this, a);
    };
    if (texStorage2D) {
      proto.texStorage2D = function (target, levels, format, w, h) {
        const texture = units(this).targets.get(units(this).unit + ':' + target);
        if (texture) set(texture, w * h * 4);
        return texStorage2D.call(this, target, levels, format, w, h);
      };
    }
    proto.deleteTexture = function (texture) { set(texture, 0); held.delete(texture); return deleteTexture.call(this, texture); };
  }
}

async function newPage(cpu, link, dpr = 3) {
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: dpr, isMobile: true, hasTouch: true,
    // A first visit measured on the wire: the offline copy's worker would
    // fetch outside the page's network emulation and hide its bytes.
    serviceWorkers: 'block',
  });
  await context.addInitScript(countTextures);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  if (link) {
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: link.latency, downloadThroughput: link.down, uploadThroughput: link.up,
    });
  }
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: cpu });
  return { context, page, cdp };
}

const status = (page) => page.evaluate(() => (typeof lanehopStatus === 'function' ? lanehopStatus() : null))
  .catch(() => null);

async function waitFor(page, check, timeout) {
  const end = Date.now() + timeout;
  for (;;) {
    const s = await status(page);
    if (s && check(s)) return s;
    if (Date.now() > end) throw new Error(`timed out; last status ${JSON.stringify(s)}`);
    await page.waitForTimeout(50);
  }
}

// What the page had fetched by `untilMs` (its own clock), on the wire:
// navigation and resources whose response had ended by then.
// `onlyPackage`: only the package's files (".data", ".pack").
function bytesBy(page, untilMs, onlyPackage = false) {
  return page.evaluate(([until, only]) => {
    const entries = performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'));
    let bytes = 0;
    for (const e of entries) {
      if (only && !/\.(data|pack)$/.test(new URL(e.name).pathname)) continue;
      if (until === null || e.responseEnd <= until) bytes += e.transferSize;
    }
    return bytes;
  }, [untilMs, onlyPackage]);
}

async function measureLoad(site, link, toFirstFrame) {
  const { context, page } = await newPage(LOAD_CPU, link);
  try {
    await page.goto(site.url, { waitUntil: 'commit' });
    const s = await waitFor(page, (x) => x.frames > 0, FIRST_FRAME_LIMIT_MS);
    const before = await bytesBy(page, s.firstFrameMs);
    if (toFirstFrame) return { firstFrameMs: s.firstFrameMs, bytesBeforeFirstFrame: before };
    // Everything in: the page says so once its last file has come (a page
    // that loads all before its first frame has it all now).
    await waitFor(page, (x) => x.filesPending === undefined || x.filesPending === 0, FIRST_FRAME_LIMIT_MS);
    await page.waitForTimeout(500);
    const whole = await bytesBy(page, null);
    const pack = await bytesBy(page, null, true);
    return { firstFrameMs: s.firstFrameMs, bytesBeforeFirstFrame: before, bytesWhole: whole, bytesPackage: pack };
  } finally {
    await context.close();
  }
}

// The main thread's busy time so far (every task: the game, the browser's
// own work for the page such as a recorder's), in milliseconds.
async function mainThreadMs(cdp) {
  const { metrics } = await cdp.send('Performance.getMetrics');
  return 1000 * metrics.find((m) => m.name === 'TaskDuration').value;
}

async function measureRide(site, cpu, dpr) {
  const { context, page, cdp } = await newPage(cpu, null, dpr);
  await cdp.send('Performance.enable');
  try {
    await page.goto(site.url + '?autoplay');
    await waitFor(page, (x) => x.rides >= 1, 120000);
    await page.waitForTimeout(2000);  // the fade into the ride
    await page.evaluate(() => {
      window.benchGaps = [];
      let last = performance.now();
      const step = (now) => { window.benchGaps.push(now - last); last = now; requestAnimationFrame(step); };
      requestAnimationFrame(step);
    });
    const a = await status(page);
    const busyA = await mainThreadMs(cdp);
    await page.waitForTimeout(rideSeconds * 1000);
    const b = await status(page);
    const busyB = await mainThreadMs(cdp);
    const gaps = await page.evaluate(() => window.benchGaps.slice(1));
    const wasmMiB = await page.evaluate(() => Module.HEAP8.buffer.byteLength / 1048576);
    const textures = await page.evaluate(() => window.benchTextures);
    const turns = Math.max(1, b.turns - a.turns);
    return {
      msPerFrame: (b.turnsMs - a.turnsMs) / turns,
      mainThreadMsPerFrame: (busyB - busyA) / turns,
      gapsOver25ms: gaps.filter((g) => g > 25).length,
      wasmMiB,
      textureMB: textures.bytes / 1e6,
      mostTextureMB: textures.most / 1e6,
      stillRiding: b.rides === a.rides && b.scores.length === a.scores.length,
    };
  } finally {
    await context.close();
  }
}

const median = (values) => {
  const v = values.filter((x) => Number.isFinite(x)).sort((p, q) => p - q);
  return v.length ? v[Math.floor((v.length - 1) / 2)] : NaN;
};

(async () => {
  browser = await chromium.launch({
    executablePath: process.env.LANEHOP_CHROMIUM,
    args: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
  });
  const results = {};
  for (const site of sites) results[site.name] = { load: {}, ride: {} };
  for (let run = 0; run < runs; ++run) {
    for (const site of sites) {
      for (const link of ridesOnly ? [] : LINKS) {
        const r = await measureLoad(site, link, quick && link !== LINKS[0]);
        (results[site.name].load[link.name] ||= []).push(r);
        console.error(`${site.name} ${link.name} run ${run + 1}: ${JSON.stringify(r)}`);
      }
      for (const dpr of loadsOnly ? [] : quick ? [3] : [3, 1]) {
        for (const cpu of [1, 4]) {
          const r = await measureRide(site, cpu, dpr);
          (results[site.name].ride[`cpu${cpu}x-dpr${dpr}`] ||= []).push(r);
          console.error(`${site.name} ride cpu ${cpu}x dpr ${dpr} run ${run + 1}: ${JSON.stringify(r)}`);
        }
      }
    }
  }
  for (const site of sites) {
    const r = results[site.name];
    console.log(`${site.name} (median of ${runs}):`);
    for (const [link, list] of Object.entries(r.load)) {
      const whole = list[0].bytesWhole === undefined ? `(followed to its first frame only)` :
        `${(median(list.map((x) => x.bytesWhole)) / 1e6).toFixed(2)} MB in all, ` +
        `the package ${(median(list.map((x) => x.bytesPackage)) / 1e6).toFixed(2)} MB of it`;
      console.log(`  ${link.padEnd(14)} first frame ${(median(list.map((x) => x.firstFrameMs)) / 1000).toFixed(2)} s, ` +
                  `${(median(list.map((x) => x.bytesBeforeFirstFrame)) / 1e6).toFixed(2)} MB before it, ${whole}`);
    }
    for (const [cpu, list] of Object.entries(r.ride)) {
      console.log(`  ride at ${cpu.padEnd(12)} ${median(list.map((x) => x.msPerFrame)).toFixed(2)} ms in the game a frame, ` +
                  `${median(list.map((x) => x.mainThreadMsPerFrame)).toFixed(2)} ms main thread busy in all, ` +
                  `${median(list.map((x) => x.gapsOver25ms))} frames over 25 ms apart in ${rideSeconds} s, ` +
                  `WebAssembly memory ${median(list.map((x) => x.wasmMiB)).toFixed(1)} MiB, ` +
                  `textures ${median(list.map((x) => x.textureMB)).toFixed(1)} MB (at most ${median(list.map((x) => x.mostTextureMB)).toFixed(1)})`);
    }
  }
})().catch((error) => { console.error(error); process.exitCode = 1; }).finally(() => browser?.close());
