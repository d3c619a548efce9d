// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// node tests/web/bench.mjs SITE NATIVE_BIN: what the page costs, in Debian's Chromium.
//   - the bytes a first visit transfers, compressed as a static host sends them, everything the
//     service worker keeps included; target at most 300 KB;
//   - the time from the Tab that leaves the last box to the frame that shows the result, with
//     the CPU slowed down four times; target within one frame, 16.7 ms;
//   - the core's cases per second in WebAssembly (Node, through the page's exports) against the
//     native kovcalc's rows per second on the same million cases.
// Exits 1 when a target is missed.
import { compare, nativeCases, timeCore, wasmCore } from './cases.mjs';
import { desktop, launch, openPage, phone } from './browser.mjs';
import { serveSite } from '../../web/serve.mjs';

const [site, bin, caseCount = '1000000'] = process.argv.slice(2);
const transferBudget = 300 * 1024;
const frame = 1000 / 60;
let missed = false;
const kb = (bytes) => (bytes / 1024).toFixed(1) + ' KB';

const browser = await launch();
try {
  for (const [name, viewport] of [['phone 360 x 740 at 3x', phone], ['desktop 1280 x 900 at 1x', desktop]]) {
    const served = await serveSite(site);
    const { context, page } = await openPage(browser, served.url, viewport);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    await page.waitForFunction(() => document.getElementById('offline_state').textContent !== '');
    await page.waitForNetworkIdle({ idleTime: 300 });
    const total = served.stats.bytes;
    const largest = [...served.stats.files].sort((a, b) => b.bytes - a.bytes).slice(0, 3)
      .map((f) => `${f.path} ${kb(f.bytes)}`).join(', ');
    console.log(`first visit, ${name}: ${kb(total)} in ${served.stats.files.length} files sent,`
                + ` ${served.stats.requests.length} requests (largest: ${largest})`
                + ` — target ≤ ${kb(transferBudget)}: ${total <= transferBudget ? 'met' : 'MISSED'}`);
    missed ||= total > transferBudget;
    await context.close();
    served.server.close();
  }

  const served = await serveSite(site);
  const { context, page } = await openPage(browser, served.url, desktop);
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  await page.evaluate(() => {
    window.leaving = [];
    const last = document.querySelectorAll('.field input')[5];
    document.addEventListener('keydown', (event) => {
      if (event.target !== last || event.key !== 'Tab') return;
      const start = event.timeStamp;
      requestAnimationFrame(() => {
        // The frame this callback opens is the first to paint the result.
        window.leaving.push({ toFrame: performance.now() - start,
                              shown: document.getElementById('resuno_txtbox').value });
      });
    }, true);
  });
  const runs = 30;
  for (let run = 0; run < runs; run++) {
    await page.click('.field:nth-of-type(1) input');
    for (const value of ['70', '1,75', String(5 + run), '30', '30', '90']) {
      await page.keyboard.type(value);
      await page.keyboard.press('Tab');
    }
    await page.waitForFunction((n) => window.leaving.length === n, {}, run + 1);
  }
  const times = (await page.evaluate(() => window.leaving)).map((entry) => {
    if (!/^\d+\.\d*$/.test(entry.shown)) throw new Error(`no result in the frame: ${entry.shown}`);
    return entry.toFrame;
  }).sort((a, b) => a - b);
  const median = times[Math.floor(times.length / 2)];
  const worst = times[times.length - 1];
  console.log(`leaving the last box to the frame with the result, CPU 4x slower, ${runs} runs:`
              + ` median ${median.toFixed(1)} ms, worst ${worst.toFixed(1)} ms`
              + ` — target ≤ ${frame.toFixed(1)} ms: ${worst <= frame ? 'met' : 'MISSED'}`);
  missed ||= worst > frame;
  await context.close();
  served.server.close();
} finally {
  await browser.close();
}

const { cases, kovcalcSeconds } = nativeCases(bin, Number(caseCount));
const core = await wasmCore(site);
timeCore(core, cases.slice(0, 20000)); // compiled and warm
const wasmRate = timeCore(core, cases);
const nativeRate = cases.length / kovcalcSeconds;
const found = compare(core, cases);
console.log(`core on ${cases.length} cases: WebAssembly ${wasmRate.toFixed(0)} cases/s (Node ${process.versions.node},`
            + ` a fresh form each, through the page's exports), native kovcalc ${nativeRate.toFixed(0)} rows/s`
            + ` (the whole sheet, reading and writing included): ratio ${(nativeRate / wasmRate).toFixed(1)} : 1`);
console.log(`  forces differing in their bits: ${found.bitsDiffer} (${(100 * found.bitsDiffer / found.count).toFixed(3)} %,`
            + ` at most ${found.mostUlp} ulp); differing in what a user sees: ${found.visible}`);
process.exit(missed || found.visible ? 1 : 0);
