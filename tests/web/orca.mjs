// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// node tests/web/orca.mjs SITE STEPS: drives Debian's Chromium, on the screen and with its
// accessibility on, through the page while Orca listens (tests/web/orca-check runs both):
// the typical run, then the forearm typed above its range, then the result box again with
// nothing changed. Each step is written to STEPS as it starts.
import { appendFileSync } from 'node:fs';
import puppeteer from 'puppeteer-core';
import { chromium } from './browser.mjs';
import { serveSite } from '../../web/serve.mjs';

const [site, steps] = process.argv.slice(2);
const served = await serveSite(site);
const step = (what) => appendFileSync(steps, `${what}\n`);
const pause = (ms) => new Promise((done) => setTimeout(done, ms));
const args = ['--force-renderer-accessibility', '--no-first-run', '--window-size=1200,900', `--app=${served.url}`];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: chromium, headless: false, args, defaultViewport: null,
                                         ignoreDefaultArgs: ['--enable-automation'] });
try {
  const [page] = await browser.pages();
  await page.waitForSelector('body[data-ready="true"]');
  await pause(4000); // Orca reads the page as it loads
  for (const value of ['70', '1,75', '10', '30', '30', '90']) {
    await page.keyboard.type(value);
    step(`tab after ${value}`);
    await page.keyboard.press('Tab');
    await pause(2500);
  }
  step('shift+tab, 200 and tab');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  await pause(2000);
  await page.keyboard.type('200');
  await page.keyboard.press('Tab');
  await pause(3000);
  step('shift+tab and tab, nothing changed');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  await pause(2000);
  await page.keyboard.press('Tab');
  await pause(3000);
  await page.keyboard.press('Tab'); // on, so that Orca writes out what it said
  await pause(3000);
  step('done');
} finally {
  await browser.close();
  served.server.close();
}
