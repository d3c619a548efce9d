// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// The page's wiring, the form's way: leaving a box hands its text to the core, which says what
// the box shows and what its note is; taking the focus in the result box calculates. Every
// rule, bound and text of the calculator comes from the core.
import { startCore } from './core.js';
import { setUpPhoto } from './photo.js';

const $ = (id) => document.getElementById(id);

const core = await startCore(await (await fetch('kov.wasm')).arrayBuffer());
// The stylesheet's colours of the same names.
for (const name of ['mark', 'stale', 'stale-verdict']) {
  document.documentElement.style.setProperty(`--${name}`, core.faceColour(name));
}
$('titulo_lbl').textContent = core.faceText('title');
$('etiq1_lbl').textContent = core.faceText('result-label');
$('etiq2_lbl').textContent = core.faceText('conclusion-label');
$('concl_spoken').setAttribute('aria-label', core.faceText('conclusion-name'));

const result = $('resuno_txtbox');
const resultSection = result.closest('.result');
const conclusion = $('concl_txtbox');
const figure = $('Frame1');
const picture = $('Imagen');

// A pointer that is down, or a tap not yet done: a touch becomes its mouse events and click only
// once the finger is lifted, and the focus moves with them. Meanwhile a note that would move the
// boxes waits, so that nothing slides under the finger between the touch and its click.
let pointerBusy = false;
const waitingNotes = new Set();

// One row per field, in the boxes' order: its name, its unit and range, the box, its note.
const boxes = [];
for (let field = 0; field < core.fieldCount; field++) {
  const id = core.fieldId(field);
  const row = document.createElement('div');
  row.className = 'field';
  const label = document.createElement('label');
  label.htmlFor = id;
  label.textContent = core.fieldName(field);
  const hint = document.createElement('p');
  hint.className = 'hint';
  hint.textContent = core.fieldHint(field);
  const box = document.createElement('input');
  Object.assign(box, { id, type: 'text', value: core.fieldInitial(field), autocomplete: 'off',
                       spellcheck: false });
  box.setAttribute('inputmode', 'decimal');
  box.setAttribute('enterkeyhint', field + 1 < core.fieldCount ? 'next' : 'done');
  box.setAttribute('autocapitalize', 'off');
  box.setAttribute('autocorrect', 'off');
  box.setAttribute('aria-describedby', `${id}_desc`);
  const note = document.createElement('p');
  note.className = 'note';
  note.id = `${id}_note`;
  note.setAttribute('aria-hidden', 'true'); // told through the box's description
  const description = document.createElement('span');
  description.id = `${id}_desc`;
  description.hidden = true;
  const words = document.createElement('div');
  words.className = 'words';
  words.append(label, hint);
  row.append(words, box, note, description);
  figure.before(row);
  boxes.push({ field, row, box, note, description, shownNote: null });
}
for (const entry of boxes) showNote(entry);
// Two columns put the picture beside the boxes wherever it stands among them; in one column it
// goes next to the box it asks for.
const oneColumn = matchMedia('(max-width: 45.99rem)');

function pointerDone() {
  pointerBusy = false;
  for (const entry of waitingNotes) showNote(entry);
  waitingNotes.clear();
}

// A box's mark and note, touched only when they change: most commits leave them as they are.
function showNote(entry) {
  if (pointerBusy) {
    waitingNotes.add(entry);
    return;
  }
  const note = core.note(entry.field);
  if (note === entry.shownNote) return;
  entry.shownNote = note;
  entry.note.textContent = note;
  entry.row.classList.toggle('marked', note !== '');
  entry.box.classList.toggle('marked', note !== '');
  entry.description.textContent = core.description(entry.field);
}

// The core's picture names as this build calls them: with their content's hash (web/site.cmake).
const builtNames = {/*@BUILT_NAMES@*/};
const built = (name) => builtNames[name] ?? name;

function showPicture(entry) {
  const one = built(core.fieldPicture(entry.field, 1));
  const two = built(core.fieldPicture(entry.field, 2));
  if (picture.getAttribute('src') !== one) {
    picture.srcset = `${one} 1x, ${two} 2x`;
    picture.src = one;
  }
  picture.alt = core.fieldQuestion(entry.field);
  if (!oneColumn.matches) return;
  // On a phone the picture stands next to the box it asks for: above it when the box lies
  // below the picture, below it otherwise, so that the box itself never moves under a finger.
  if (figure.compareDocumentPosition(entry.row) & Node.DOCUMENT_POSITION_FOLLOWING) {
    if (figure.nextElementSibling !== entry.row) entry.row.before(figure);
  } else {
    entry.row.after(figure);
  }
}

let beeper = null;
function beep() {
  navigator.vibrate?.(60);
  try {
    beeper ??= new AudioContext();
    const tone = beeper.createOscillator();
    const gain = beeper.createGain();
    gain.gain.value = 0.05;
    tone.frequency.value = 880;
    tone.connect(gain).connect(beeper.destination);
    tone.start();
    tone.stop(beeper.currentTime + 0.08);
  } catch {
    // no sound here; the box's note says it all
  }
}

function showWhetherCurrent() {
  const state = core.resultState;
  resultSection.classList.toggle('stale', state === 'stale');
  resultSection.classList.toggle('grey-verdict', core.verdictGrey);
  $('resuno_hint').textContent = state === 'none' ? core.faceText('result-opening')
                               : state === 'stale' ? core.staleNote() : '';
}

function leave(entry) {
  if (core.commit(entry.field, entry.box.value)) beep();
  entry.box.value = core.shown(entry.field);
  showNote(entry);
  // Heard as the box is left, after the box that takes the focus.
  const note = core.note(entry.field);
  if (note !== '') say($('box_note'), note);
  showWhetherCurrent();
}

// What a screen reader is told on its own, through a live region: set two frames later, after
// the focus that moved meanwhile has been told (a reader drops what came before it). Orca also
// drops a message the same as the region's last, so the same words again end in a full stop,
// which is not spoken.
function say(region, text) {
  const spoken = region.dataset.said === text ? `${text}.` : text;
  region.dataset.said = spoken;
  region.textContent = '';
  requestAnimationFrame(() => requestAnimationFrame(() => {
    if (region.dataset.said === spoken) region.textContent = spoken; // not overtaken meanwhile
  }));
}

function calculate() {
  core.calculate();
  result.textContent = core.resultText();
  $('newtons').textContent = core.newtonsText();
  conclusion.style.color = core.verdictColour();
  // Shown at once; heard once a calculation, after the figure the focus brings.
  conclusion.textContent = core.conclusion();
  say($('concl_spoken'), core.conclusion());
  $('heaviest').textContent = core.heaviestLine();
  $('report').textContent = core.report();
  $('report_box').hidden = false;
  const zero = core.zeroNote();
  $('zero_note').textContent = zero;
  $('zero_note').hidden = zero === '';
  for (const entry of boxes) showNote(entry); // boxes counted as 0 are marked now
  showWhetherCurrent();
}

// The control whose focus-in ran last and whose leaving has not been handled: a switch to
// another window and back neither commits nor enters again.
let holder = null;
// The box whose text the coming click selects whole, as Tab does: one the click itself brings
// the focus to (its mouse-down put the caret where it landed), or the first box, focused as the
// page opens. A click into a box that already had the focus leaves the caret where it lands.
let selectOnClick = null;
const entryOf = (element) => boxes.find((entry) => entry.box === element);

// The focused control in view, when the keyboard brought it there: the picture may have moved
// and a note come or gone above it since the browser scrolled to it.
function keepInView(control, row = control) {
  if (pointerBusy) return; // under the finger already, and it must stay there
  const bring = () => {
    row.scrollIntoView({ block: 'nearest' });
    if (row !== control) control.scrollIntoView({ block: 'nearest' });
  };
  bring();
  // Once more as the next frame is drawn, in case the page has moved meanwhile.
  requestAnimationFrame(() => {
    if (document.activeElement === control) bring();
  });
}

document.addEventListener('focusin', (event) => {
  const target = event.target;
  if (target === holder) return;
  const left = entryOf(holder);
  if (left) leave(left); // its focus-out came while the window was away
  holder = null;
  const entry = entryOf(target);
  selectOnClick = null;
  if (entry) {
    holder = target;
    showPicture(entry);
    target.select();
    if (pointerBusy) selectOnClick = target;
    keepInView(target, entry.row);
  } else if (target === result) {
    holder = target;
    calculate();
    keepInView(result);
  }
});

document.addEventListener('focusout', (event) => {
  if (event.target !== holder || !document.hasFocus()) return;
  const entry = entryOf(holder);
  holder = null;
  if (entry) leave(entry);
});

document.addEventListener('pointerdown', () => { pointerBusy = true; }, true);
// A press inside a selection puts the caret there only as the button is released, which this
// keeps from happening the once.
document.addEventListener('mouseup', (event) => {
  if (event.target === selectOnClick && event.target === document.activeElement) event.preventDefault();
}, true);
document.addEventListener('click', (event) => {
  const box = event.target;
  if (box === selectOnClick && box === document.activeElement && box.selectionStart === box.selectionEnd) {
    box.select();
  }
  selectOnClick = null;
  pointerDone();
}, true);
// A touch that became a scroll or a long press, or a drag, ends without a click.
for (const type of ['pointercancel', 'contextmenu', 'dragstart']) {
  document.addEventListener(type, pointerDone, true);
}

// Enter (the phone keyboard's Next) moves on, as Tab does; from the last box, to the result.
document.addEventListener('keydown', (event) => {
  if (pointerBusy) pointerDone(); // whatever pointer there was is done with
  selectOnClick = null;
  const entry = entryOf(event.target);
  if (event.key !== 'Enter' || !entry) return;
  event.preventDefault();
  const next = boxes[entry.field + 1];
  (next ? next.box : result).focus();
});

// Angles measured on a photo go into their boxes as if typed there and left.
setUpPhoto(core, (field, text) => {
  const entry = boxes[field];
  entry.box.value = text;
  leave(entry);
}, resultSection);

result.setAttribute('aria-label', core.faceText('result-name'));
showWhetherCurrent();
showPicture(boxes[0]);
boxes[0].box.focus();
selectOnClick = boxes[0].box;
document.body.dataset.ready = 'true';

if ('serviceWorker' in navigator) {
  // Its own script is always asked of the host, never of a cache, whatever the host says.
  navigator.serviceWorker.register('sw.js', { updateViaCache: 'none' }).then(async () => {
    await navigator.serviceWorker.ready;
    $('offline_state').textContent = 'Esta página ya funciona sin conexión.';
  }).catch(() => {
    $('offline_state').textContent = 'Este navegador no puede guardar la página para usarla sin conexión.';
  });
}
