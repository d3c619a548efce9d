// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// Debian's Chromium, headless, for the checks and the benchmark: no browser is downloaded.
import puppeteer from 'puppeteer-core';

export const chromium = process.env.KOV_CHROMIUM ?? '/usr/bin/chromium';

export const launchArguments = ['--disable-gpu', '--no-first-run', '--no-default-browser-check'];
// Chromium's sandbox refuses to start as root; only then is it left off.
if (process.getuid?.() === 0) launchArguments.push('--no-sandbox');

export function launch(options = {}) {
  return puppeteer.launch({ executablePath: chromium, headless: true, args: launchArguments, ...options });
}

export const phone = { width: 360, height: 740, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
export const desktop = { width: 1280, height: 900, deviceScaleFactor: 1 };

// A fresh page at the site's address, once the core has filled it in.
export async function openPage(browser, url, viewport = desktop) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(viewport);
  await page.goto(url);
  await page.waitForSelector('body[data-ready="true"]');
  return { context, page };
}
