// Measures the browser build from outside: the first frame after load and
// the frame rate over a minute of autoplay, in Debian's headless Chromium
// with a phone's screen (the setting of phone.test.cjs). Bounded: about 70 s.
//
// Usage (with the build served, as scripts/web-test does):
//   LANEHOP_URL=http://127.0.0.1:8000/ LANEHOP_CHROMIUM=$(command -v chromium) \
//   NODE_PATH=build-web/npm/node_modules node tests/web/autoplay_rate.cjs [SECONDS]
'use strict';
const { chromium } = require('playwright-core');

const seconds = Number(process.argv[2] || 60);

(async () => {
  const browser = await chromium.launch({
    executablePath: process.env.LANEHOP_CHROMIUM,
    args: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader'],
  });
  try {
    const context = await browser.newContext({
      viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
    });
    const page = await context.newPage();
    const status = () => page.evaluate(() => (typeof lanehopStatus === 'function' ? lanehopStatus() : null));
    await page.goto(process.env.LANEHOP_URL + '?autoplay');
    let s;
    while (!(s = await status()) || s.frames === 0) await page.waitForTimeout(20);
    await page.waitForTimeout(2000);  // the first fade and the first textures
    // Every animation frame's time, from the page itself.
    await page.evaluate(() => {
      window.rate = { frames: [] };
      const step = (now) => { window.rate.frames.push(now); requestAnimationFrame(step); };
      requestAnimationFrame(step);
    });
    const start = await status();
    const t0 = await page.evaluate(() => performance.now());
    await page.waitForTimeout(seconds * 1000);
    const end = await status();
    const t1 = await page.evaluate(() => performance.now());
    const gaps = await page.evaluate(() => {
      const f = window.rate.frames, out = [];
      for (let i = 1; i < f.length; ++i) out.push(f[i] - f[i - 1]);
      return out.sort((a, b) => a - b);
    });
    const at = (q) => gaps[Math.min(gaps.length - 1, Math.floor(q * gaps.length))];
    console.log(JSON.stringify({
      seconds: +((t1 - t0) / 1000).toFixed(1),
      firstFrameMs: start.firstFrameMs,
      gameFramesPerSecond: +((end.frames - start.frames) / ((t1 - t0) / 1000)).toFixed(2),
      gameMsPerAnimationFrame: +((end.turnsMs - start.turnsMs) / (end.turns - start.turns)).toFixed(2),
      animationFrames: gaps.length + 1,
      frameGapMs: { median: +at(0.5).toFixed(2), p99: +at(0.99).toFixed(2), max: +gaps[gaps.length - 1].toFixed(2) },
      gapsOver25ms: gaps.filter((g) => g > 25).length,
      rides: end.rides, scores: end.scores,
    }));
  } finally {
    await browser.close();
  }
})().catch((error) => { console.error(error); process.exit(1); });
