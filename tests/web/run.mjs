// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// node tests/web/run.mjs SITE NATIVE_BIN [CASES]: the page in Debian's Chromium, headless, and
// its core under Node's WASI against the native kovcalc on CASES generated cases (a million
// unless told).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';
import { test } from 'node:test';
import { compare, nativeCases, siteFile, wasmCore } from './cases.mjs';
import { desktop, launch, launchArguments, openPage, phone } from './browser.mjs';
import { contrast, decodePng } from './pixels.mjs';
import { serveSite } from '../../web/serve.mjs';

const [site, bin, caseCount = '1000000'] = process.argv.slice(2);
if (!site || !bin) {
  console.error('usage: node tests/web/run.mjs SITE NATIVE_BIN [CASES]');
  process.exit(2);
}
const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const typicalRun = ['70', '1,75', '10', '30', '30', '90'];
const darkRed = 'rgb(128, 0, 0)';
const darkBlue = 'rgb(0, 0, 128)';
const figureGrey = 'rgb(109, 109, 109)';
const verdictGrey = 'rgb(95, 95, 95)';
const amber = 'rgb(255, 244, 206)';

const served = await serveSite(site);
const browser = await launch();
test.after(async () => {
  await browser.close();
  served.server.close();
});

// What the page shows: the focused control, the six boxes, the result and the verdict.
function shownState(page) {
  return page.evaluate(() => {
    const style = (id) => getComputedStyle(document.getElementById(id));
    const text = (id) => document.getElementById(id).textContent;
    return {
      focused: document.activeElement.id,
      boxes: [...document.querySelectorAll('.field input')].map((box) => box.value),
      notes: [...document.querySelectorAll('.field .note')].map((note) => note.textContent),
      marked: [...document.querySelectorAll('.field input')].map((box) => box.classList.contains('marked')),
      backgrounds: [...document.querySelectorAll('.field input')].map((box) => getComputedStyle(box).backgroundColor),
      result: document.getElementById('resuno_txtbox').textContent,
      resultColour: style('resuno_txtbox').color,
      verdict: text('concl_txtbox'),
      verdictColour: style('concl_txtbox').color,
      newtons: text('newtons'),
      heaviest: text('heaviest'),
      report: text('report'),
      hint: text('resuno_hint'),
      zeroNote: document.getElementById('zero_note').hidden ? '' : text('zero_note'),
    };
  });
}

async function typeRun(page, values) {
  for (const value of values) {
    await page.keyboard.type(value);
    await page.keyboard.press('Tab');
  }
}

// Into a box as a user goes there, by a click: the whole text is selected as it takes the focus;
// one already focused keeps its caret where the click put it, so its text is selected by keys.
async function enter(page, field) {
  const selector = `.field:nth-of-type(${field + 1}) input`;
  const focused = await page.$eval(selector, (box) => box === document.activeElement);
  await page.click(selector);
  if (focused) {
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyA');
    await page.keyboard.up('Control');
  }
}

async function withPage(viewport, body) {
  const { context, page } = await openPage(browser, served.url, viewport);
  try {
    await body(page);
  } finally {
    await context.close();
  }
}

test('the typical run gives the form\'s answer in dark red, and nothing leaves the page', async () => {
  await withPage(desktop, async (page) => {
    const elsewhere = [];
    page.on('request', (request) => {
      if (!request.url().startsWith(served.url)) elsewhere.push(request.url());
    });
    const before = served.stats.requests.length;
    assert.equal((await shownState(page)).focused, 'peso_txtbox');
    await typeRun(page, typicalRun);
    const state = await shownState(page);
    assert.equal(state.focused, 'resuno_txtbox');
    assert.deepEqual(state.boxes, typicalRun);
    assert.equal(state.result, '281.33');
    assert.equal(state.verdict, 'El levantamiento es peligroso');
    assert.equal(state.verdictColour, darkRed);
    assert.equal(state.newtons, '2759 N');
    assert.match(state.heaviest, /: 7\.90 kg$/);
    assert.match(state.report, /^281\.33 kg de fuerza de compresión \(2759 N\)\. El levantamiento es peligroso\./);
    assert.equal(state.zeroNote, '');
    assert.deepEqual(state.marked, [false, false, false, false, false, false]);
    assert.deepEqual(elsewhere, []);
    // The whole run is worked on the device: not one request once the page is up, the
    // service worker's own fetches aside.
    assert.deepEqual(served.stats.requests.slice(before).filter((path) => !existsSync(join(site, path))), []);
  });
});

test('a safe lift in dark blue; all six at their lower bounds', async () => {
  await withPage(desktop, async (page) => {
    for (let field = 0; field < 6; field++) {
      await page.keyboard.press('Backspace');
      await page.keyboard.press('Tab');
    }
    // Empty boxes are refused and get their initial texts back, the lower bounds.
    const state = await shownState(page);
    assert.deepEqual(state.boxes, ['40', '1.40', '1', '1', '1', '10']);
    assert.match(state.result, /^23\.4\d?$/);
    assert.equal(state.verdict, 'El levantamiento es seguro');
    assert.equal(state.verdictColour, darkBlue);
    assert.equal(state.notes[0], 'El cuadro quedó vacío; se usa 40');
  });
});

test('a box left with a value it does not keep is marked and says why', async () => {
  const cases = [
    { name: 'held to the upper bound', field: 2, typed: '60', shown: '50',
      note: 'Se escribió 60; el máximo es 50, se usa 50' },
    { name: 'held to the lower bound', field: 3, typed: '0', shown: '1',
      note: 'Se escribió 0; el mínimo es 1, se usa 1' },
    { name: 'not a number', field: 1, typed: 'abc', shown: '1.40',
      note: 'Se escribió «abc», que no es un número; se usa 1.40' },
    { name: 'forearm rounded to whole degrees', field: 5, typed: '45.6', shown: '46',
      note: 'Se escribió 45.6; se usan grados enteros: 46' },
    { name: 'a decimal comma kept as typed', field: 1, typed: '1,75', shown: '1,75', note: '' },
  ];
  await withPage(desktop, async (page) => {
    for (const c of cases) {
      await enter(page, c.field);
      await page.keyboard.type(c.typed); // over the whole text, selected as the box was entered
      await page.keyboard.press('Tab');
      const state = await shownState(page);
      assert.equal(state.boxes[c.field], c.shown, c.name);
      assert.equal(state.notes[c.field], c.note, c.name);
      assert.equal(state.marked[c.field], c.note !== '', c.name);
      if (c.note) {
        assert.equal(state.backgrounds[c.field], amber, c.name);
        const description = await page.$eval(`.field:nth-of-type(${c.field + 1}) input`, (box) =>
          document.getElementById(box.getAttribute('aria-describedby')).textContent);
        assert.ok(description.startsWith(c.note + '. '), `${c.name}: ${description}`);
      }
    }
    // A text that is not a number brings back the box's last good text, as typed.
    await enter(page, 1);
    await page.keyboard.type('1.2.3');
    await page.keyboard.press('Tab');
    assert.equal((await shownState(page)).boxes[1], '1,75');
    // Committed as typed, the mark goes.
    await enter(page, 2);
    await page.keyboard.type('20');
    await page.keyboard.press('Tab');
    const state = await shownState(page);
    assert.equal(state.marked[2], false);
    assert.equal(state.notes[2], '');
  });
});

test('the result reached with boxes never visited counts them as 0, says the case is incomplete and names them', async () => {
  await withPage(desktop, async (page) => {
    await page.click('#resuno_txtbox'); // straight from the body weight box
    const state = await shownState(page);
    assert.equal(state.result, '19.');
    // No verdict and no heaviest safe object from zeros.
    assert.equal(state.verdict, 'Caso incompleto');
    assert.equal(state.verdictColour, verdictGrey);
    assert.equal(state.heaviest, '');
    assert.doesNotMatch(state.report, /seguro/);
    assert.equal(state.marked.join(), 'false,true,true,true,true,true');
    assert.equal(state.notes[1],
                 'Este cuadro no se ha confirmado: el cálculo usa 0, no 1.40. Pase por él para usar su valor.');
    assert.match(state.zeroNote, /^Calculado con 0 en: estatura, .* y ángulo del antebrazo\. /);
    assert.match(state.report, /Caso incompleto: calculado con 0 en estatura, /);
    // Visited and calculated again, the marks go and the verdict takes its colour.
    await enter(page, 0);
    await typeRun(page, typicalRun);
    const after = await shownState(page);
    assert.equal(after.result, '281.33');
    assert.equal(after.verdictColour, darkRed);
    assert.equal(after.zeroNote, '');
    assert.deepEqual(after.marked, [false, false, false, false, false, false]);
  });
});

test('a change after a calculation greys the result until the result box is entered again', async () => {
  await withPage(desktop, async (page) => {
    await typeRun(page, typicalRun);
    await enter(page, 3);
    await page.keyboard.type('10');
    await page.keyboard.press('Tab');
    let state = await shownState(page);
    assert.equal(state.result, '281.33');
    assert.equal(state.resultColour, figureGrey);
    assert.equal(state.verdictColour, verdictGrey);
    assert.match(state.hint, /Vuelva a este cuadro para recalcular/);
    // The same value again changes nothing the result used: it stays as it is shown.
    await enter(page, 0);
    await page.keyboard.type('70');
    await page.keyboard.press('Tab');
    assert.equal((await shownState(page)).resultColour, figureGrey);
    await page.click('#resuno_txtbox');
    state = await shownState(page);
    assert.notEqual(state.result, '281.33');
    assert.equal(state.resultColour, 'rgb(0, 0, 0)');
    assert.equal(state.hint, '');
    assert.equal(state.verdictColour, state.verdict.endsWith('seguro') ? darkBlue : darkRed);
  });
});

test('the verdict is heard once a calculation, through one live region, after the focus', async () => {
  await withPage(desktop, async (page) => {
    const regions = await page.$$eval('[aria-live], [role="status"], [role="alert"]', (all) =>
      all.map((element) => `${element.id}:${element.getAttribute('aria-live')}:${element.getAttribute('aria-atomic')}`));
    assert.deepEqual(regions, ['box_note:polite:true', 'concl_spoken:polite:true']);
    await page.evaluate(() => {
      window.spoken = { concl_spoken: [], box_note: [] };
      // Every text put into a region, each one a separate announcement, and where the focus
      // was when it came: it must come after the focus has moved, or a reader drops it.
      for (const id of Object.keys(window.spoken)) {
        new MutationObserver((records) => {
          for (const record of records) {
            for (const node of record.addedNodes) {
              window.spoken[id].push(`${node.textContent} @${document.activeElement.id}`);
            }
          }
        }).observe(document.getElementById(id), { childList: true, characterData: true, subtree: true });
      }
    });
    const heard = (id, n) => page.waitForFunction((i, k) => window.spoken[i].length >= k, {}, id, n)
      .then(() => page.evaluate((i) => window.spoken[i], id));
    await typeRun(page, typicalRun);
    await heard('concl_spoken', 1);
    await enter(page, 2); // leaving the result box and coming back
    await page.keyboard.type('60');
    await page.keyboard.press('Tab'); // held to 50: the note is told as the box is left
    assert.deepEqual(await heard('box_note', 1), ['Se escribió 60; el máximo es 50, se usa 50 @angtronco_txtbox']);
    await enter(page, 2);
    await page.keyboard.type('2');
    await page.keyboard.press('Tab');
    await page.click('#resuno_txtbox');
    await heard('concl_spoken', 2);
    await enter(page, 0);
    await page.click('#resuno_txtbox'); // the same verdict again, heard again: in other words
    await heard('concl_spoken', 3);
    await enter(page, 0); // for Orca, which drops a message the same as the last
    await page.click('#resuno_txtbox');
    assert.deepEqual(await heard('concl_spoken', 4), ['El levantamiento es peligroso', 'El levantamiento es seguro',
                                                      'El levantamiento es seguro.', 'El levantamiento es seguro']
      .map((v) => `${v} @resuno_txtbox`));
    // The verdict on the screen is not told twice.
    assert.equal(await page.$eval('#concl_txtbox', (box) => box.getAttribute('aria-hidden')), 'true');
    // What Chromium hands a screen reader: the focused result box by its name and figure, and
    // the verdict's region, polite and read whole.
    const tree = await page.accessibility.snapshot();
    const nodes = [];
    const walk = (node) => { nodes.push(node); (node.children ?? []).forEach(walk); };
    walk(tree);
    const focused = nodes.find((node) => node.focused);
    assert.deepEqual([focused.role, focused.name], ['textbox', 'Fuerza de compresión del disco']);
    assert.match(focused.value, /^\d*\.\d{0,2}$/);
    assert.equal(nodes.filter((node) => /El levantamiento es/.test(node.name ?? '')).length, 1);
    const { nodes: all } = await (await page.createCDPSession()).send('Accessibility.getFullAXTree');
    const status = all.filter((node) => node.role?.value === 'status');
    assert.equal(status.length, 1);
    const property = (name) => status[0].properties.find((p) => p.name === name)?.value.value;
    assert.deepEqual([status[0].name.value, property('live'), property('atomic')], ['Conclusión', 'polite', true]);
  });
});

test('on a phone (360 x 740, touch, 3x): decimal keyboard, Enter moves on, nothing cut off', async () => {
  await withPage(phone, async (page) => {
    const modes = await page.$$eval('.field input', (boxes) => boxes.map((box) => box.inputMode));
    assert.deepEqual(modes, Array(6).fill('decimal'));
    await page.tap('#peso_txtbox');
    for (const value of typicalRun) {
      await page.keyboard.type(value);
      await page.keyboard.press('Enter'); // the keyboard's Next, and Done on the last box
    }
    const state = await shownState(page);
    assert.equal(state.focused, 'resuno_txtbox');
    assert.equal(state.result, '281.33');
    assert.equal(state.verdictColour, darkRed);
    await page.waitForFunction(() => document.getElementById('Imagen').currentSrc !== '');
    const layout = await page.evaluate(() => ({
      width: document.documentElement.scrollWidth,
      picture: document.getElementById('Imagen').currentSrc,
      overflowing: [...document.querySelectorAll('main *')]
        .filter((element) => element.getBoundingClientRect().right > innerWidth + 0.5).map((element) => element.id || element.tagName),
    }));
    assert.ok(layout.width <= 360, `the page is ${layout.width} px wide`);
    assert.deepEqual(layout.overflowing, []);
    assert.match(layout.picture, /img\/kov6@2x\.[0-9a-f]{10}\.png$/);
    // A tap on a box shows its picture beside it, with the question as its text, and the box
    // stays where the finger is.
    const before = await page.$eval('#angtronco_txtbox', (box) => {
      box.scrollIntoView({ block: 'center' });
      return box.getBoundingClientRect().top;
    });
    await page.tap('#angtronco_txtbox');
    const shown = await page.evaluate(() => ({
      top: document.getElementById('angtronco_txtbox').getBoundingClientRect().top,
      beside: [document.getElementById('Frame1').nextElementSibling, document.getElementById('Frame1').previousElementSibling]
        .map((row) => row?.querySelector('input')?.id),
      alt: document.getElementById('Imagen').alt,
      selected: document.activeElement.selectionEnd - document.activeElement.selectionStart,
    }));
    assert.ok(shown.beside.includes('angtronco_txtbox'), shown.beside.join());
    assert.equal(shown.top, before);
    assert.match(shown.alt, /^¿Cuál es el ángulo del tronco\? Responda en grados, de 1 a 45\./);
    assert.equal(shown.selected, 2); // "30" selected whole, ready to be typed over
  });
});

// A tap or a click on a box, as a hand gives it; true when the box touched has the focus with its
// whole text selected, ready to be typed over, without a second try.
async function touchBox(page, selector, by) {
  const box = await page.$(selector);
  await (by === 'tap' ? box.tap() : box.click());
  return page.waitForFunction((s) => {
    const touched = document.querySelector(s);
    return touched === document.activeElement && touched.selectionStart === 0
      && touched.selectionEnd === touched.value.length;
  }, { timeout: 1000, polling: 'raf' }, selector).then(() => true, () => false);
}

test('cases typed by taps on a phone and by clicks on a desktop agree with kovcalc, each box taken at the first touch', async () => {
  const runs = [{ viewport: phone, by: 'tap', count: 400 }, { viewport: desktop, by: 'click', count: 100 }];
  for (const run of runs) {
    // One case after another in the same page, as a user goes on: boxes marked by one case are
    // put right by the next, and their notes come and go.
    const { cases } = nativeCases(bin, run.count);
    await withPage(run.viewport, async (page) => {
      const missed = [];
      const differ = [];
      for (const [n, c] of cases.entries()) {
        for (let field = 0; field < 6; field++) {
          const selector = `.field:nth-of-type(${field + 1}) input`;
          let tries = 1;
          while (!await touchBox(page, selector, run.by)) {
            missed.push(`case ${n}, box ${field + 1}: the focus in ${await page.evaluate(() => document.activeElement.id)}`);
            assert.ok(++tries <= 3, `${run.by}: box ${field + 1} of case ${n} not taken in three tries`);
          }
          await page.keyboard.type(c.typed[field]);
        }
        const result = await page.$('#resuno_txtbox');
        await (run.by === 'tap' ? result.tap() : result.click());
        await page.waitForFunction(() => document.activeElement.id === 'resuno_txtbox', { timeout: 2000 });
        const shown = await page.evaluate(() => [document.getElementById('resuno_txtbox').textContent,
          document.getElementById('concl_txtbox').textContent,
          document.getElementById('newtons').textContent.replace(/ N$/, '')].join('\t'));
        const expected = c.kovcalc.split('\t').slice(0, 3).join('\t');
        if (shown !== expected) differ.push(`case ${n} (${c.typed.join(' ')}): ${shown} | ${expected}`);
      }
      console.log(`# ${run.by}s over ${run.count} cases: ${missed.length} needed a second try; ${differ.length} cases differ from kovcalc`);
      assert.deepEqual(missed, [], run.by);
      assert.deepEqual(differ, [], run.by);
    });
  }
});

const zoomed = { width: 640, height: 400, deviceScaleFactor: 2 }; // 1280 x 800 at 200 %
const keyboardUp = { width: 360, height: 400, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const landscape = { width: 740, height: 360, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true };

// Whether the element is whole inside the window, after the frame now coming.
async function inView(page, selector) {
  await page.evaluate(() => new Promise((done) => requestAnimationFrame(done)));
  const [whole, where] = await page.$eval(selector, (element) => {
    const r = element.getBoundingClientRect();
    return [r.top >= 0 && r.bottom <= innerHeight + 0.5 && r.left >= 0 && r.right <= innerWidth + 0.5,
            `${element.id || element.tagName} at ${r.left.toFixed(1)}, ${r.top.toFixed(1)} to ${r.right.toFixed(1)},`
            + ` ${r.bottom.toFixed(1)} in ${innerWidth} x ${innerHeight}`];
  });
  inView.last = where;
  return whole;
}

test('the box the keyboard goes to is in view with its name, at 200 % and with a phone keyboard up', async () => {
  const runs = [['200 %, Tab', zoomed, 'Tab'], ['keyboard up, Next', keyboardUp, 'Enter'],
                ['keyboard up, Tab', keyboardUp, 'Tab']];
  for (const [name, viewport, key] of runs) {
    await withPage(viewport, async (page) => {
      const out = [];
      for (let field = 0; field <= 6; field++) {
        const id = await page.evaluate(() => document.activeElement.id);
        if (!await inView(page, `#${id}`)) out.push(inView.last);
        if (field < 6 && !await inView(page, `label[for="${id}"]`)) out.push(`the name of ${id}: ${inView.last}`);
        await page.keyboard.press(key);
      }
      assert.deepEqual(out, [], name);
    });
  }
});

test('with large text the boxes go under their names and hints, which stay whole', async () => {
  for (const width of [360, 412]) {
    for (const font of [16, 28, 32]) {
      const context = await browser.createBrowserContext();
      try {
        const page = await context.newPage();
        await page.setViewport({ ...phone, width });
        // The browser's default font size, as a user sets it.
        await (await page.createCDPSession()).send('Page.setFontSizes', { fontSizes: { standard: font } });
        await page.goto(served.url);
        await page.waitForSelector('body[data-ready="true"]');
        const rows = await page.$$eval('.field', (fields) => fields.map((field) => {
          const rect = (selector) => field.querySelector(selector).getBoundingClientRect().toJSON();
          return { label: rect('label'), hint: rect('.hint'), box: rect('input'), scale: parseFloat(getComputedStyle(field).fontSize) };
        }));
        const where = `${font} px on ${width} px`;
        const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
        for (const [i, row] of rows.entries()) {
          assert.ok(row.scale >= font, `${where}: the page's text is ${row.scale} px`);
          assert.ok(!overlap(row.box, row.label) && !overlap(row.box, row.hint), `${where}, box ${i + 1}: ${JSON.stringify(row)}`);
          assert.ok(row.box.right <= width && row.label.right <= width && row.hint.right <= width, `${where}, box ${i + 1}`);
          // Beside them at the usual size, under them when large.
          assert.equal(row.box.top >= row.hint.bottom, font > 16, `${where}, box ${i + 1}`);
        }
        assert.ok(await page.evaluate(() => document.documentElement.scrollWidth) <= width, where);
      } finally {
        await context.close();
      }
    }
  }
});

test('a phone on its side shows the whole picture beside each box tapped', async () => {
  await withPage(landscape, async (page) => {
    for (let field = 0; field < 6; field++) {
      const selector = `.field:nth-of-type(${field + 1}) input`;
      // Scrolled to the middle of the screen, as a user would before the tap.
      await page.$eval(selector, (box) => box.scrollIntoView({ block: 'center' }));
      assert.ok(await touchBox(page, selector, 'tap'), `box ${field + 1}`);
      await page.waitForFunction(() => document.getElementById('Imagen').complete);
      assert.ok(await inView(page, '#Imagen'), `the picture of box ${field + 1}: ${inView.last}`);
      assert.ok(await inView(page, selector), `box ${field + 1}: ${inView.last}`);
      const [w, h] = await page.$eval('#Imagen', (picture) => [picture.clientWidth, picture.clientHeight]);
      assert.ok(Math.abs(w / h - 265 / 281) < 0.01, `the picture drawn ${w} x ${h}`);
    }
  });
});

test('the focus ring stands out, and under a browser\'s forced dark mode too', async () => {
  for (const dark of [false, true]) {
    const own = await launch(dark ? { args: [...launchArguments, '--enable-features=WebContentsForceDark'] } : {});
    try {
      const { page } = await openPage(own, served.url, desktop);
      for (const selector of ['#peso_txtbox', '#resuno_txtbox']) {
        // Along the middle of the box's left side, from 10 px out to the box: the ring lies in
        // the 7 px next to the box, the page beyond it.
        const band = async () => {
          const { x, y, height } = await (await page.$(selector)).boundingBox();
          const shot = decodePng(Buffer.from(await page.screenshot({ clip: { x: x - 10, y, width: 10, height } })));
          const middle = Math.floor(shot.height / 2);
          return [...Array(10).keys()].map((i) => shot.pixel(i, middle));
        };
        await page.evaluate(() => document.activeElement.blur());
        const before = await band();
        await page.focus(selector);
        const after = await band();
        const page_ = after[0];
        const ring = Math.max(...after.slice(3).map((p) => contrast(p, page_)));
        const unfocused = Math.max(...before.slice(3).map((p) => contrast(p, before[0])));
        assert.ok(ring >= 3, `${dark ? 'forced dark' : 'light'}, ${selector}: the ring's contrast ${ring.toFixed(2)}`);
        assert.ok(unfocused < 1.5, `${selector} unfocused: ${unfocused.toFixed(2)}`);
      }
    } finally {
      await own.close();
    }
  }
});

// The posture figure's joints as a side photo shows them: pixels, y down, facing right.
function photoPoints(trunk, arm, forearm, stature = 1.75, perMetre = 420, hip = { x: 450, y: 560 }) {
  const r = Math.PI / 180;
  const shoulder = { x: hip.x + 0.2337 * stature * perMetre * Math.sin(trunk * r),
                     y: hip.y - 0.2337 * stature * perMetre * Math.cos(trunk * r) };
  const elbow = { x: shoulder.x + 0.1896 * stature * perMetre * Math.sin(arm * r),
                  y: shoulder.y + 0.1896 * stature * perMetre * Math.cos(arm * r) };
  const hands = { x: elbow.x + 0.1907 * stature * perMetre * Math.sin(forearm * r),
                  y: elbow.y + 0.1907 * stature * perMetre * Math.cos(forearm * r) };
  return [hip, shoulder, elbow, hands];
}

for (const turned of [false, true]) {
test(`on a phone, a photo taken${turned ? ' with the phone held sideways (EXIF orientation 6)' : ''}: four touches give the angles, which go into their boxes, and the photo stays on the device`, async () => {
  await withPage(phone, async (page) => {
    const elsewhere = [];
    page.on('request', (request) => {
      if (!request.url().startsWith(served.url)) elsewhere.push(request.url());
    });
    const before = served.stats.requests.length;
    const points = photoPoints(30, 45, 100);
    // A photo drawn in the page itself, as the camera would hand it over: held sideways, its
    // pixels are the scene turned a quarter anticlockwise, with an EXIF orientation saying to
    // turn them back.
    await page.evaluate(async (joints, sideways) => {
      const canvas = sideways ? new OffscreenCanvas(900, 1200) : new OffscreenCanvas(1200, 900);
      const g = canvas.getContext('2d');
      if (sideways) {
        g.translate(0, 1200);
        g.rotate(-Math.PI / 2);
      }
      g.fillStyle = '#d8d4cc';
      g.fillRect(0, 0, 1200, 900);
      g.strokeStyle = '#203060';
      g.lineWidth = 24;
      g.beginPath();
      joints.forEach((p, i) => (i ? g.lineTo(p.x, p.y) : g.moveTo(p.x, p.y)));
      g.stroke();
      let blob = await canvas.convertToBlob({ type: 'image/jpeg', quality: 0.9 });
      if (sideways) {
        const jpeg = new Uint8Array(await blob.arrayBuffer());
        const tiff = [0x4d, 0x4d, 0, 0x2a, 0, 0, 0, 8, 0, 1, 0x01, 0x12, 0, 3, 0, 0, 0, 1, 0, 6, 0, 0,
                      0, 0, 0, 0];
        const exif = [0x45, 0x78, 0x69, 0x66, 0, 0, ...tiff];
        const app1 = [0xff, 0xe1, (exif.length + 2) >> 8, (exif.length + 2) & 0xff, ...exif];
        blob = new Blob([jpeg.slice(0, 2), new Uint8Array(app1), jpeg.slice(2)], { type: 'image/jpeg' });
      }
      const file = new File([blob], 'foto.jpg', { type: 'image/jpeg' });
      const input = document.getElementById('foto_input');
      const transfer = new DataTransfer();
      transfer.items.add(file);
      input.files = transfer.files;
      input.dispatchEvent(new Event('change'));
    }, points, turned);
    await page.waitForSelector('#foto_dialog[open]');
    assert.equal(await page.$eval('#foto_input', (input) => input.getAttribute('capture')), 'environment');
    assert.equal(await page.$eval('#foto_input', (input) => input.accept), 'image/*');
    assert.match(await page.$eval('#foto_estado', (p) => p.textContent), /^Toque en: L5\/S1/);
    const rect = await page.$eval('#foto_canvas', (c) => {
      const r = c.getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height };
    });
    // Shown upright, whichever way its pixels are kept.
    assert.ok(Math.abs(rect.width / rect.height - 4 / 3) < 0.01, `${rect.width} x ${rect.height}`);
    const onScreen = points.map((p) => ({ x: rect.left + p.x * rect.width / 1200,
                                          y: rect.top + p.y * rect.height / 900 }));
    for (const p of onScreen) await page.touchscreen.tap(p.x, p.y);
    const shown = await page.$eval('#foto_angulos', (p) => p.textContent);
    assert.match(shown, /Ángulo del tronco: [\d.]+°/);
    // Each touch lands on a whole CSS pixel: each end of a segment L pixels long is within a
    // pixel of its point, so its angle is within asin(2 / L).
    const within = (a, b) => Math.asin(2 / Math.hypot(a.x - b.x, a.y - b.y)) * 180 / Math.PI;
    await page.tap('#foto_usar');
    await page.waitForSelector('#foto_dialog:not([open])');
    const state = await shownState(page);
    const drawn = [30, 45, 100];
    for (let i = 0; i < 3; i++) {
      const got = Number(state.boxes[3 + i]);
      assert.ok(Math.abs(got - drawn[i]) <= within(onScreen[i], onScreen[i + 1]) + (i === 2 ? 0.5 : 0.05),
                `${state.boxes[3 + i]} for ${drawn[i]}`);
    }
    assert.match(state.boxes[5], /^\d+$/); // the forearm's box takes whole degrees
    assert.deepEqual(elsewhere, []);
    assert.deepEqual(served.stats.requests.slice(before).filter((path) => !existsSync(join(site, path))), []);
  });
});
}

test('a photo taken with the camera tilted: two more touches on a plumb line give the angles as drawn', async () => {
  await withPage(desktop, async (page) => {
    // The figure and a door frame, both turned 10° clockwise by the tilted camera.
    const roll = 10 * Math.PI / 180;
    const turn = (p) => ({ x: 600 + (p.x - 600) * Math.cos(roll) - (p.y - 450) * Math.sin(roll),
                           y: 450 + (p.x - 600) * Math.sin(roll) + (p.y - 450) * Math.cos(roll) });
    const joints = photoPoints(30, 45, 100).map(turn);
    const frame = [{ x: 250, y: 150 }, { x: 250, y: 800 }].map(turn);
    await page.evaluate(async (points) => {
      const canvas = new OffscreenCanvas(1200, 900);
      const g = canvas.getContext('2d');
      g.fillStyle = '#d8d4cc';
      g.fillRect(0, 0, 1200, 900);
      g.strokeStyle = '#203060';
      g.lineWidth = 24;
      g.beginPath();
      points.forEach((p, i) => (i === 4 ? g.moveTo(p.x, p.y) : i ? g.lineTo(p.x, p.y) : g.moveTo(p.x, p.y)));
      g.stroke();
      const blob = await canvas.convertToBlob({ type: 'image/png' });
      const input = document.getElementById('foto_input');
      const transfer = new DataTransfer();
      transfer.items.add(new File([blob], 'inclinada.png', { type: 'image/png' }));
      input.files = transfer.files;
      input.dispatchEvent(new Event('change'));
    }, [...joints, ...frame]);
    await page.waitForSelector('#foto_dialog[open]');
    await page.click('#foto_plomada');
    const rect = await page.$eval('#foto_canvas', (c) => {
      const r = c.getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height };
    });
    const onScreen = [...joints, ...frame].map((p) => ({ x: rect.left + p.x * rect.width / 1200,
                                                       y: rect.top + p.y * rect.height / 900 }));
    for (let i = 0; i < 4; i++) await page.mouse.click(onScreen[i].x, onScreen[i].y);
    assert.match(await page.$eval('#foto_estado', (p) => p.textContent), /^Toque en: Plomada, arriba/);
    for (let i = 4; i < 6; i++) await page.mouse.click(onScreen[i].x, onScreen[i].y);
    await page.click('#foto_usar');
    const state = await shownState(page);
    const within = (a, b) => Math.asin(2 / Math.hypot(a.x - b.x, a.y - b.y)) * 180 / Math.PI;
    // The plumb line's own rounding turns every angle by up to asin(2 / its length) more.
    const tilt = within(onScreen[4], onScreen[5]);
    [30, 45, 100].forEach((drawn, i) => {
      const got = Number(state.boxes[3 + i]);
      assert.ok(Math.abs(got - drawn) <= within(onScreen[i], onScreen[i + 1]) + tilt + (i === 2 ? 0.5 : 0.05),
                `${state.boxes[3 + i]} for ${drawn}`);
    });
  });
});

test('the photo\'s points from the keyboard: arrows place and move the current one, Tab goes on to the next', async () => {
  await withPage(desktop, async (page) => {
    await page.evaluate(async () => {
      const canvas = new OffscreenCanvas(800, 600);
      const g = canvas.getContext('2d');
      g.fillStyle = '#d8d4cc';
      g.fillRect(0, 0, 800, 600);
      const blob = await canvas.convertToBlob({ type: 'image/png' });
      const input = document.getElementById('foto_input');
      const transfer = new DataTransfer();
      transfer.items.add(new File([blob], 'foto.png', { type: 'image/png' }));
      input.files = transfer.files;
      input.dispatchEvent(new Event('change'));
    });
    await page.waitForSelector('#foto_dialog[open]');
    await page.focus('#foto_canvas');
    const label = () => page.$eval('#foto_canvas', (c) => c.getAttribute('aria-label'));
    assert.match(await label(), /^Foto\. L5\/S1 \(cadera\): sin colocar\./);
    await page.keyboard.press('ArrowDown'); // placed in the middle
    assert.match(await label(), /L5\/S1 \(cadera\): en x 400, y 300 píxeles de la foto/);
    const perScreen = await page.$eval('#foto_canvas', (c) => 800 / c.getBoundingClientRect().width);
    await page.keyboard.down('Shift');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.up('Shift');
    assert.match(await label(), new RegExp(`en x ${Math.round(400 - 10 * perScreen)}, y 300 `));
    await page.keyboard.press('Tab');
    assert.match(await label(), /^Foto\. Hombro: sin colocar\./);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'foto_canvas');
    for (const key of ['Tab', 'Tab', 'Tab']) await page.keyboard.press(key);
    assert.notEqual(await page.evaluate(() => document.activeElement.id), 'foto_canvas');
  });
});

test('two points of a photo on each other give no angle, say so, and enter nothing', async () => {
  await withPage(desktop, async (page) => {
    const result = await page.evaluate(async (coreScript, module) => {
      const { startCore } = await import(`./${coreScript}`);
      const core = await startCore(await (await fetch(module)).arrayBuffer());
      const same = { x: 10, y: 10 };
      return [core.measurePhoto([same, same, { x: 20, y: 30 }, { x: 40, y: 30 }], '', null),
              core.measurePhoto([{ x: 0, y: 100 }, { x: 50, y: 13.4 }, { x: 150, y: 13.4 },
                                 { x: 150, y: -86.6 }], '', null)];
    }, siteFile(site, 'core.js'), siteFile(site, 'kov.wasm'));
    assert.deepEqual(result[0], { problem: 'L5/S1 y el hombro están en el mismo sitio: no hay ángulo del tronco.' });
    assert.deepEqual(result[1].texts.map(([, text]) => text), ['30.0', '90.0', '180']);
  });
});

test('axe-core finds no violations, before and after a calculation, on a phone and a desktop', async () => {
  for (const viewport of [desktop, phone]) {
    await withPage(viewport, async (page) => {
      await page.evaluate(axeSource); // as the browser's own script: the page's policy allows no inline one
      const check = async (when) => {
        const { violations } = await page.evaluate(() => axe.run(document));
        assert.deepEqual(violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`), [], when);
      };
      await check('as the page opens');
      await typeRun(page, ['70', 'abc', '60', '30', '30', '90']);
      await enter(page, 3);
      await page.keyboard.type('20');
      await page.keyboard.press('Tab'); // marks, and an out-of-date result
      await check('with marks and an out-of-date result');
    });
  }
});

// A browser of its own for the checks of what its service worker keeps between visits, as a
// returning user's browser: nothing the other checks did is in it.
async function ownBrowser() {
  const own = await launch();
  return { context: own.defaultBrowserContext(), close: () => own.close() };
}

test('offline: the service worker keeps the page, which reloads and calculates with the server gone', async () => {
  const own = await serveSite(site);
  const { context, close } = await ownBrowser();
  try {
    const page = await context.newPage();
    await page.goto(own.url);
    await page.waitForSelector('body[data-ready="true"]');
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    await page.waitForFunction(() => document.getElementById('offline_state').textContent !== '');
    own.server.closeAllConnections();
    await new Promise((done) => own.server.close(done));
    await page.reload();
    await page.waitForSelector('body[data-ready="true"]');
    await typeRun(page, typicalRun);
    const state = await shownState(page);
    assert.equal(state.result, '281.33');
    assert.equal(state.verdictColour, darkRed);
    // Every picture came from the cache too.
    for (let field = 1; field <= 6; field++) {
      const loaded = await page.evaluate(async (name) => {
        const picture = new Image();
        picture.src = name;
        try { await picture.decode(); return true; } catch { return false; }
      }, siteFile(site, `img/kov${field}@2x.png`));
      assert.ok(loaded, `kov${field}@2x.png offline`);
    }
  } finally {
    await close();
  }
});

// The site of a next build: the same page with a change in its script, its style sheet and a
// picture, put together as make web puts it together.
function nextBuild(work) {
  const stage = join(work, 'stage');
  cpSync(join(site, '..', 'stage'), stage, { recursive: true });
  appendFileSync(join(stage, 'kov.js'), "\ndocument.body.dataset.build = 'next';\n");
  appendFileSync(join(stage, 'kov.css'), '\n:root { --build: next; }\n');
  appendFileSync(join(stage, 'img', 'kov1.png'), 'next'); // after the picture's end: still shown
  const source = fileURLToPath(new URL('../../web/', import.meta.url));
  execFileSync('cmake', [`-DSTAGE=${stage}`, `-DSITE=${join(work, 'site')}`,
                         `-DTEMPLATE=${join(source, 'page', 'sw.js')}`, '-P', join(source, 'site.cmake')]);
  return join(work, 'site');
}

async function visit(page, url) {
  await page.goto(url);
  await page.waitForSelector('body[data-ready="true"]');
  await page.waitForFunction(() => document.getElementById('Imagen').complete);
  return page.evaluate(() => ({
    build: document.body.dataset.build ?? 'first',
    style: getComputedStyle(document.documentElement).getPropertyValue('--build').trim() || 'first',
    picture: new URL(document.getElementById('Imagen').currentSrc).pathname,
  }));
}

test('a new build shows on the next visit, whatever caching the host asks for', async () => {
  const work = mkdtempSync(join(tmpdir(), 'kov-next-'));
  try {
    const next = nextBuild(work);
    const shown = (where, build) => ({ build, style: build, picture: '/' + siteFile(where, 'img/kov1.png') });
    for (const caching of ['max-age', 'last-modified', 'no-cache']) {
      const host = await serveSite(site, 0, { caching });
      const { context, close } = await ownBrowser();
      try {
        const page = await context.newPage();
        assert.deepEqual(await visit(page, host.url), shown(site, 'first'), caching);
        await page.waitForFunction(() => document.getElementById('offline_state').textContent !== '');
        assert.ok(await page.evaluate(() => navigator.serviceWorker.controller !== null), caching);
        host.serveFrom(next);
        assert.deepEqual(await visit(page, host.url), shown(next, 'next'), `${caching}: the next visit`);
        await typeRun(page, typicalRun);
        assert.equal((await shownState(page)).result, '281.33', caching);
      } finally {
        await close();
        host.server.close();
      }
    }
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
});

test('a first visit to a host with no validators fetches each file once', async () => {
  const host = await serveSite(site, 0, { caching: 'none' });
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.setViewport(phone);
    await visit(page, host.url);
    await page.waitForFunction(() => document.getElementById('offline_state').textContent !== '');
    await page.waitForNetworkIdle({ idleTime: 300 });
    const sent = new Map();
    for (const file of host.stats.files) sent.set(file.path, (sent.get(file.path) ?? 0) + 1);
    // The page itself is asked for again as the worker keeps it: a host that gives no
    // validator cannot say it is unchanged.
    const twice = [...sent].filter(([path, times]) => times > 1 && path !== '/index.html');
    assert.deepEqual(twice, []);
    assert.ok(sent.get('/' + siteFile(site, 'kov.wasm')) === 1 && sent.size > 20, [...sent.keys()].join());
  } finally {
    await context.close();
    host.server.close();
  }
});

test('the page works under its Content-Security-Policy, which refuses what it does not allow', async () => {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.evaluateOnNewDocument(() => {
      window.refused = [];
      document.addEventListener('securitypolicyviolation', (event) => {
        window.refused.push(`${event.effectiveDirective} ${event.blockedURI}`);
      });
    });
    const answer = await page.goto(served.url);
    const meta = await page.$eval('meta[http-equiv="Content-Security-Policy"]', (element) => element.content);
    assert.match(meta, /^default-src 'self'; script-src 'self' 'wasm-unsafe-eval';/);
    assert.equal(answer.headers()['content-security-policy'], `${meta}; frame-ancestors 'none'`);
    await page.waitForSelector('body[data-ready="true"]');
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    await typeRun(page, typicalRun);
    assert.equal((await shownState(page)).result, '281.33');
    await page.waitForFunction(() => document.getElementById('Imagen').complete);
    assert.deepEqual(await page.evaluate(() => window.refused), []);
    // And it is in force, by the header and by the meta element alike: an inline script, a style
    // attribute and a picture from elsewhere are refused.
    await page.evaluate(() => {
      const script = document.createElement('script');
      script.textContent = 'window.ran = true';
      document.body.append(script);
      document.body.insertAdjacentHTML('beforeend', '<p style="color: red">x</p><img src="https://example.invalid/x.png">');
    });
    await page.waitForFunction(() => window.refused.length >= 3);
    const refused = new Set((await page.evaluate(() => window.refused)).map((r) => r.split(' ')[0]));
    assert.deepEqual([...refused].sort(), ['img-src', 'script-src-elem', 'style-src-attr']);
    assert.equal(await page.evaluate(() => window.ran), undefined);
  } finally {
    await context.close();
  }
});

test('installable: Chromium finds its manifest whole and nothing in the way of installing it', async () => {
  // In the browser's own profile: a private window is never offered an install.
  const page = await browser.newPage();
  try {
    await page.setViewport(phone);
    await page.goto(served.url);
    await page.waitForSelector('body[data-ready="true"]');
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    const cdp = await page.createCDPSession();
    const manifest = await cdp.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, []);
    const parsed = JSON.parse(manifest.data);
    assert.equal(parsed.lang, 'es');
    assert.deepEqual(parsed.icons.map((icon) => icon.sizes), ['192x192', '512x512']);
    assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
  } finally {
    await page.close();
  }
});

test('a text reaches the core whole: beyond ASCII, longer than the buffer, shorter than the last', async () => {
  const core = await wasmCore(site);
  const cases = [
    { typed: 'ñ70', refused: true, shown: '40', quoted: '«ñ70»' },
    { typed: '😀1', refused: true, shown: '40', quoted: '«😀1»' },
    { typed: '55', refused: false, shown: '55', quoted: '' },
    { typed: '1'.repeat(100) + 'x', refused: true, shown: '55', quoted: '«11111111111' },
    { typed: '45', refused: false, shown: '45', quoted: '' }, // not read with the tail of the last
    { typed: '€'.repeat(30) + '1', refused: true, shown: '45', quoted: '«€€€€' },
    { typed: '６０', refused: true, shown: '45', quoted: '«６０»' },
    { typed: '', refused: true, shown: '45', quoted: '' },
  ];
  for (const c of cases) {
    assert.equal(core.commit(0, c.typed), c.refused, c.typed);
    assert.equal(core.shown(0), c.shown, c.typed);
    if (c.quoted) assert.ok(core.note(0).includes(c.quoted), `${c.typed}: ${core.note(0)}`);
  }
});

test(`the core in WebAssembly gives kovcalc's answers on ${caseCount} generated cases`, async () => {
  const { cases } = nativeCases(bin, Number(caseCount));
  const found = compare(await wasmCore(site), cases);
  const share = (100 * found.bitsDiffer / found.count).toFixed(3);
  console.log(`# ${found.count} cases: ${found.bitsDiffer} forces differ in their bits from the native`
              + ` build (${share} %, at most ${found.mostUlp} ulp); ${found.visible} differ in what a user`
              + ` sees; ${(found.count / found.wasmSeconds).toFixed(0)} cases/s through the page's exports`);
  for (const example of found.examples) console.log(`#   differs: ${example}`);
  assert.equal(found.nativeDisagree, 0, 'force_table and kovcalc disagree');
  assert.equal(found.visible, 0);
  assert.ok(found.count === Number(caseCount) && found.count > 0);
});
