// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// node tests/web/bench.mjs SITE NATIVE_BIN: what the page costs, in Debian's Chromium.
//   - the bytes a first visit transfers, compressed as a static host sends them, everything the
//     service worker keeps included, from a host with validators and from one without; target at
//     most 300 KB;
//   - the time from the Tab that leaves the last box to the frame that shows the result, with
//     the CPU slowed down four times; target within one frame, 16.7 ms;
//   - force_table's generated cases in WebAssembly (Node) against native, a million of them;
//   - the time a case takes through the page's exports against a row of the native kovcalc, on
//     the same 10^5 cases; target at most 3 times.
// Says for each target whether it was met; exits 1 only when the core shows a user anything
// other than kovcalc does.
import { execFileSync } from 'node:child_process';
import { closeSync, openSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { WASI } from 'node:wasi';
import { compare, nativeCases, timeCore, wasmCore } from './cases.mjs';
import { desktop, launch, openPage, phone } from './browser.mjs';
import { serveSite } from '../../web/serve.mjs';

const [site, bin, caseCount = '1000000'] = process.argv.slice(2);
const transferBudget = 300 * 1024;
const exportCases = 100000;
const exportTarget = 3;
const frame = 1000 / 60;
let missed = false;
const kb = (bytes) => (bytes / 1024).toFixed(1) + ' KB';

const browser = await launch();
async function leavingTheLastBox(rate) {
    const served = await serveSite(site);
    const { context, page } = await openPage(browser, served.url, desktop);
    const cdp = await page.createCDPSession();
    await cdp.send('Emulation.setCPUThrottlingRate', { rate });
    // The browser's own account of the Tab that leaves the last box (Event Timing): from the key
    // event to the paint of the next frame after its handlers, in steps of 8 ms; it reports only
    // those of 16 ms or more. The digits typed into the same box, which run nothing of the page's,
    // show what any key costs here. Beside it the time from the key to the result in place, and,
    // as a check, that the frame after the Tab shows the result.
    await page.evaluate(() => {
      window.slow = { tab: [], digit: [] };
      const tabs = new Set();
      const digits = new Set();
      window.handled = [];
      window.leaving = [];
      const last = document.querySelectorAll('.field input')[5];
      const result = document.getElementById('resuno_txtbox');
      new PerformanceObserver((list) => {
        for (const entry of list.getEntries()) {
          if (entry.name !== 'keydown') continue;
          if (tabs.has(entry.startTime)) window.slow.tab.push(entry.duration);
          if (digits.has(entry.startTime)) window.slow.digit.push(entry.duration);
        }
      }).observe({ type: 'event', durationThreshold: 16 });
      let start = null;
      document.addEventListener('keydown', (event) => {
        if (event.target !== last) return;
        if (event.key !== 'Tab') {
          digits.add(event.timeStamp);
          return;
        }
        tabs.add(event.timeStamp);
        start = performance.now();
        requestAnimationFrame(() => window.leaving.push(result.textContent));
      }, true);
      // After the page's own focus-in handler, which calculates.
      document.addEventListener('focusin', (event) => {
        if (event.target === result && start !== null) window.handled.push(performance.now() - start);
        start = null;
      });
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
    await new Promise((done) => setTimeout(done, 500)); // the last entries are reported late
    const { slow, handled, leaving } = await page.evaluate(() => ({ slow: window.slow, handled: window.handled, leaving: window.leaving }));
    const unshown = leaving.filter((shown) => !/^\d*\.\d*$/.test(shown));
    if (unshown.length) throw new Error(`a frame after the Tab without the result: ${unshown}`);
    const sorted = [...handled].sort((a, b) => a - b);
    const worst = Math.max(0, ...slow.tab);
    const listed = (values) => values.length ? [...values].sort((a, b) => a - b).join(', ') + ' ms' : 'none';
    console.log(`leaving the last box, CPU ${rate}x slower, ${runs} runs: key to result in place median`
                + ` ${sorted[runs >> 1].toFixed(1)} ms, worst ${sorted[runs - 1].toFixed(1)} ms;`
                + ` key to painted frame 16 ms or more in ${slow.tab.length} of ${runs} (${listed(slow.tab)}),`
                + ` under 16 ms in the rest — target ≤ ${frame.toFixed(1)} ms: ${worst <= 16 ? 'met' : 'MISSED'}`);
    console.log(`  a digit typed into the same box, for comparison: 16 ms or more in ${slow.digit.length}`
                + ` of ${2 * runs} (${listed(slow.digit)})`);
    if (rate === 4) missed ||= worst > 16;
    await context.close();
    served.server.close();
}

try {
  const hosts = { 'ETag and no-cache': 'no-cache', 'no validator, no Cache-Control': 'none' };
  const screens = { 'phone 360 x 740 at 3x': phone, 'desktop 1280 x 900 at 1x': desktop };
  for (const [host, caching] of Object.entries(hosts)) {
    for (const [name, viewport] of Object.entries(screens)) {
      const served = await serveSite(site, 0, { caching });
      const { context, page } = await openPage(browser, served.url, viewport);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
      await page.waitForFunction(() => document.getElementById('offline_state').textContent !== '');
      await page.waitForNetworkIdle({ idleTime: 300 });
      const total = served.stats.bytes;
      const largest = [...served.stats.files].sort((a, b) => b.bytes - a.bytes).slice(0, 3)
        .map((f) => `${f.path} ${kb(f.bytes)}`).join(', ');
      console.log(`first visit, ${name}, host with ${host}: ${kb(total)} in ${served.stats.files.length} files sent,`
                  + ` ${served.stats.requests.length} requests (largest: ${largest})`
                  + ` — target ≤ ${kb(transferBudget)}: ${total <= transferBudget ? 'met' : 'MISSED'}`);
      missed ||= total > transferBudget;
      await context.close();
      served.server.close();
    }
  }

  await leavingTheLastBox(4);
  await leavingTheLastBox(1);
} finally {
  await browser.close();
}

// The same program both ways: force_table generating and working the cases, its table thrown away.
function seconds(run) {
  const started = process.hrtime.bigint();
  run();
  return Number(process.hrtime.bigint() - started) / 1e9;
}
const nothing = openSync('/dev/null', 'w');
const nativeTable = seconds(() => execFileSync(join(bin, 'force_table'), [caseCount], { stdio: ['ignore', nothing, 'inherit'] }));
const tableModule = await WebAssembly.compile(readFileSync(join(site, '..', '..', 'bin', 'force_table.wasm')));
const wasi = new WASI({ version: 'preview1', args: ['force_table', caseCount], env: {}, stdout: nothing, returnOnExit: true });
const tableInstance = await WebAssembly.instantiate(tableModule, wasi.getImportObject());
const wasmTable = seconds(() => wasi.start(tableInstance));
closeSync(nothing);
console.log(`force_table, ${caseCount} cases made and worked: native ${(Number(caseCount) / nativeTable).toFixed(0)} cases/s,`
            + ` WebAssembly under Node ${(Number(caseCount) / wasmTable).toFixed(0)} cases/s: ratio ${(wasmTable / nativeTable).toFixed(2)} : 1`);

// The page's exports against kovcalc on the same sheet of cases, three times over, interleaved.
const sheetCases = Math.min(Number(caseCount), exportCases);
const core = await wasmCore(site);
const ratios = [];
let cases = [];
for (let run = 0; run < 3; run++) {
  const native = nativeCases(bin, sheetCases);
  cases = native.cases;
  timeCore(core, cases.slice(0, 20000)); // compiled and warm
  const wasmRate = timeCore(core, cases);
  const nativeRate = cases.length / native.kovcalcSeconds;
  ratios.push(nativeRate / wasmRate);
  console.log(`the page's exports on ${cases.length} cases: ${(1e6 / wasmRate).toFixed(2)} µs a case (Node ${process.versions.node};`
              + ` a fresh form each, six commits with their notes, the calculation with its report, the texts read`
              + ` back), against native kovcalc's ${(1e6 / nativeRate).toFixed(2)} µs a row (the whole sheet, reading`
              + ` and writing included): ratio ${(nativeRate / wasmRate).toFixed(2)} : 1`);
}
const middle = [...ratios].sort((a, b) => a - b)[1];
console.log(`  median ratio ${middle.toFixed(2)} : 1 — target ≤ ${exportTarget} : 1: ${middle <= exportTarget ? 'met' : 'MISSED'}`);
missed ||= middle > exportTarget;
const found = compare(core, cases);
console.log(`  forces differing in their bits: ${found.bitsDiffer} (${(100 * found.bitsDiffer / found.count).toFixed(3)} %,`
            + ` at most ${found.mostUlp} ulp); differing in what a user sees: ${found.visible}`);
if (missed) console.log('some target was missed: see above');
process.exit(found.visible ? 1 : 0);
