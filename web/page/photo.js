// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// Angles from a photo on the page: a side photo from the camera or the gallery, the four points
// placed by touch (or the mouse) with a magnifier above the finger, the angles by the core's
// own rule, and "Usar estos ángulos" enters them into their boxes as if typed. The photo is
// only drawn here: it is never sent anywhere and never stored.

const $ = (id) => document.getElementById(id);
const grab = 28; // how near a touch must be to a point to take it, in CSS pixels
const longestSide = 1600; // the photo is kept no larger than this, in its own pixels
const colours = ['#e03030', '#f0a000', '#20b040', '#3080f0', '#00c0c0', '#00c0c0'];

function element(tag, properties = {}, ...children) {
  const made = Object.assign(document.createElement(tag), properties);
  made.append(...children);
  return made;
}

// `enterAngle(field, text)` puts the text into the field's box as if typed and left; the button
// goes after `after`, so that the boxes and the result keep their order for Tab.
export function setUpPhoto(core, enterAngle, after) {
  const input = element('input', { id: 'foto_input', type: 'file', accept: 'image/*', hidden: true });
  input.setAttribute('capture', 'environment');
  const open = element('button', { id: 'foto_btn', type: 'button', textContent: 'Medir en una foto' });
  open.setAttribute('aria-describedby', 'foto_btn_desc');
  const openDescription = element('span', {
    id: 'foto_btn_desc', hidden: true,
    textContent: 'Una foto de lado de la persona: cuatro puntos sobre ella dan los ángulos del '
      + 'tronco, del brazo y del antebrazo. La foto no sale del dispositivo.',
  });
  after.after(element('div', { className: 'photo-open' }, open, input, openDescription));

  // What to touch next, and why there is no angle, is told as it changes while the dialog is
  // open; the page itself keeps only its own live regions.
  const state = element('p', { id: 'foto_estado' });
  // From the keyboard too: Tab goes from point to point, the arrows move the current one a
  // pixel of the screen (ten with Shift); a point not placed yet starts in the middle.
  const canvas = element('canvas', { id: 'foto_canvas', tabIndex: 0 });
  canvas.setAttribute('role', 'img');
  const facing = element('select', { id: 'foto_mira' },
    element('option', { value: '', textContent: 'donde están las manos' }),
    element('option', { value: 'right', textContent: 'la derecha de la foto' }),
    element('option', { value: 'left', textContent: 'la izquierda de la foto' }));
  const facingLabel = element('label', { htmlFor: 'foto_mira', textContent: 'Mira hacia: ' });
  const plumb = element('input', { id: 'foto_plomada', type: 'checkbox' });
  const plumbLabel = element('label', { htmlFor: 'foto_plomada',
                                        textContent: ' Plomada: la cámara estaba inclinada' });
  const angles = element('p', { id: 'foto_angulos' });
  const use = element('button', { id: 'foto_usar', type: 'button', textContent: 'Usar estos ángulos',
                                  disabled: true });
  const another = element('button', { id: 'foto_otra', type: 'button', textContent: 'Otra foto' });
  const close = element('button', { id: 'foto_cerrar', type: 'button', textContent: 'Cerrar' });
  const dialog = element('dialog', { id: 'foto_dialog', className: 'photo' },
    element('h2', { id: 'foto_titulo', textContent: 'Medir en una foto' }), state,
    element('div', { className: 'photo-area' }, canvas),
    element('p', {}, facingLabel, facing), element('p', {}, plumb, plumbLabel), angles,
    element('div', { className: 'photo-buttons' }, use, another, close));
  dialog.setAttribute('aria-labelledby', 'foto_titulo');
  document.body.append(dialog);
  const showDialog = () => {
    state.setAttribute('role', 'status');
    if (!dialog.open) dialog.showModal();
  };
  dialog.addEventListener('close', () => state.removeAttribute('role'));

  let photo = null; // { bitmap, width, height }: the photo's own size, the bitmap maybe smaller
  // The four joints, then the plumb line's two ends; those two only count with Plomada ticked.
  let points = [null, null, null, null, null, null];
  let dragged = -1;
  let finger = null; // where the magnifier looks, in CSS pixels of the canvas
  let measured = null;
  let current = 0; // the point the keyboard moves

  const names = [0, 1, 2, 3, 4, 5].map((point) => core.photoPointName(point));
  const inUse = () => (plumb.checked ? 6 : 4); // how many of the points are asked for
  const cssScale = () => canvas.getBoundingClientRect().width / photo.width; // CSS px a photo px
  const toPhoto = (event) => {
    const rect = canvas.getBoundingClientRect();
    const scale = rect.width / photo.width;
    return {
      x: Math.min(Math.max((event.clientX - rect.left) / scale, 0), photo.width),
      y: Math.min(Math.max((event.clientY - rect.top) / scale, 0), photo.height),
    };
  };

  // What a screen reader hears of the photo: the current point, where it is, and how to move it.
  function tellCurrent() {
    const p = points[current];
    const where = p ? `en x ${Math.round(p.x)}, y ${Math.round(p.y)} píxeles de la foto`
                    : 'sin colocar';
    canvas.setAttribute('aria-label', `Foto. ${names[current]}: ${where}. Tab pasa al siguiente `
      + 'punto; las flechas lo mueven, con Mayúsculas diez veces más.');
  }

  function measure() {
    tellCurrent();
    measured = null;
    use.disabled = true;
    const next = points.slice(0, inUse()).findIndex((p) => p === null);
    if (next >= 0) {
      state.textContent = `Toque en: ${names[next]}.`;
      angles.textContent = '';
      return;
    }
    const result = core.measurePhoto(points.slice(0, 4), facing.value,
                                     plumb.checked ? points.slice(4, 6) : null);
    if (result.problem) {
      state.textContent = result.problem;
      angles.textContent = '';
      return;
    }
    measured = result.texts;
    use.disabled = false;
    state.textContent = 'Arrastre un punto para moverlo.';
    angles.textContent = result.texts.map(([field, text]) => `${core.fieldName(field)}: ${text}°`)
      .join(' · ');
  }

  function draw() {
    if (!photo) return;
    const ratio = devicePixelRatio || 1;
    const rect = canvas.getBoundingClientRect();
    const width = Math.round(rect.width * ratio);
    const height = Math.round(rect.height * ratio);
    if (canvas.width !== width || canvas.height !== height) Object.assign(canvas, { width, height });
    const g = canvas.getContext('2d');
    g.drawImage(photo.bitmap, 0, 0, width, height);
    const scale = width / photo.width;
    const at = (p) => [p.x * scale, p.y * scale];
    g.lineCap = 'round';
    for (let i = 0; i + 1 < inUse(); i++) {
      if (i === 3 || !points[i] || !points[i + 1]) continue; // the hands and the plumb line apart
      for (const [colour, line] of [['rgba(0,0,0,0.6)', 6], ['#fff060', 3]]) {
        g.strokeStyle = colour;
        g.lineWidth = line * ratio;
        g.beginPath();
        g.moveTo(...at(points[i]));
        g.lineTo(...at(points[i + 1]));
        g.stroke();
      }
    }
    g.font = `${13 * ratio}px sans-serif`;
    points.forEach((p, i) => {
      if (!p || i >= inUse()) return;
      const [x, y] = at(p);
      g.fillStyle = colours[i];
      g.strokeStyle = '#000';
      g.lineWidth = 1.5 * ratio;
      g.beginPath();
      g.arc(x, y, 7 * ratio, 0, 2 * Math.PI);
      g.fill();
      g.stroke();
      g.fillStyle = '#fff';
      g.strokeStyle = 'rgba(0,0,0,0.8)';
      g.lineWidth = 3 * ratio;
      g.strokeText(names[i], x + 11 * ratio, y - 9 * ratio);
      g.fillText(names[i], x + 11 * ratio, y - 9 * ratio);
    });
    if (finger) {
      // Three times the photo round the finger, in a circle above it, which the finger does
      // not hide; beside it where the photo has no room above.
      const radius = 55 * ratio;
      const zoom = 3;
      const fx = finger.x * ratio;
      const fy = finger.y * ratio;
      const away = radius + 40 * ratio;
      const above = fy - away >= radius;
      const cx = above ? fx : fx > width / 2 ? fx - away : fx + away;
      const cy = above ? fy - away : Math.min(Math.max(fy, radius), height - radius);
      const half = radius / zoom / scale; // photo pixels
      const px = fx / scale;
      const py = fy / scale;
      const toBitmap = photo.bitmap.width / photo.width;
      g.save();
      g.beginPath();
      g.arc(cx, cy, radius, 0, 2 * Math.PI);
      g.clip();
      g.fillStyle = '#303030';
      g.fillRect(cx - radius, cy - radius, 2 * radius, 2 * radius);
      g.drawImage(photo.bitmap, (px - half) * toBitmap, (py - half) * toBitmap, 2 * half * toBitmap,
                  2 * half * toBitmap, cx - radius, cy - radius, 2 * radius, 2 * radius);
      g.restore();
      g.strokeStyle = '#fff';
      g.lineWidth = 2 * ratio;
      g.beginPath();
      g.arc(cx, cy, radius, 0, 2 * Math.PI);
      g.stroke();
      g.strokeStyle = '#e03030';
      g.lineWidth = 1 * ratio;
      g.beginPath();
      g.moveTo(cx - 10 * ratio, cy);
      g.lineTo(cx + 10 * ratio, cy);
      g.moveTo(cx, cy - 10 * ratio);
      g.lineTo(cx, cy + 10 * ratio);
      g.stroke();
    }
  }

  async function show(file) {
    let full;
    try {
      // Turned upright as its EXIF orientation says, as the browser shows it.
      full = await createImageBitmap(file, { imageOrientation: 'from-image' });
    } catch {
      state.textContent = 'No se puede leer esa foto: el navegador no la reconoce como imagen.';
      angles.textContent = '';
      showDialog();
      return;
    }
    const shrink = Math.min(1, longestSide / Math.max(full.width, full.height));
    const bitmap = shrink < 1
      ? await createImageBitmap(full, { resizeWidth: Math.round(full.width * shrink),
                                        resizeHeight: Math.round(full.height * shrink),
                                        resizeQuality: 'high' })
      : full;
    photo?.bitmap.close?.();
    photo = { bitmap, width: full.width, height: full.height };
    if (bitmap !== full) full.close();
    points = [null, null, null, null, null, null];
    current = 0;
    canvas.style.aspectRatio = `${photo.width} / ${photo.height}`;
    showDialog();
    measure();
    requestAnimationFrame(draw);
  }

  open.addEventListener('click', () => {
    if (!photo) {
      input.click();
      return;
    }
    showDialog();
    requestAnimationFrame(draw);
  });
  another.addEventListener('click', () => input.click());
  input.addEventListener('change', () => {
    if (input.files.length > 0) show(input.files[0]);
    input.value = '';
  });
  close.addEventListener('click', () => dialog.close());
  facing.addEventListener('change', () => { measure(); draw(); });
  plumb.addEventListener('change', () => {
    if (current >= inUse()) current = 0;
    measure();
    draw();
  });
  use.addEventListener('click', () => {
    if (!measured) return;
    dialog.close();
    for (const [field, text] of measured) enterAngle(field, text);
  });

  canvas.addEventListener('pointerdown', (event) => {
    if (!photo) return;
    event.preventDefault();
    canvas.setPointerCapture(event.pointerId);
    const rect = canvas.getBoundingClientRect();
    const here = toPhoto(event);
    const scale = cssScale();
    let nearest = -1;
    let best = grab;
    points.forEach((p, i) => {
      if (!p || i >= inUse()) return;
      const distance = Math.hypot((p.x - here.x) * scale, (p.y - here.y) * scale);
      if (distance <= best) {
        best = distance;
        nearest = i;
      }
    });
    if (nearest < 0) nearest = points.slice(0, inUse()).findIndex((p) => p === null);
    if (nearest < 0) return;
    dragged = nearest;
    current = nearest;
    points[dragged] = here;
    finger = { x: event.clientX - rect.left, y: event.clientY - rect.top };
    measure();
    draw();
  });
  canvas.addEventListener('pointermove', (event) => {
    if (dragged < 0) return;
    const rect = canvas.getBoundingClientRect();
    points[dragged] = toPhoto(event);
    finger = { x: event.clientX - rect.left, y: event.clientY - rect.top };
    measure();
    draw();
  });
  const release = () => {
    dragged = -1;
    finger = null;
    draw();
  };
  canvas.addEventListener('keydown', (event) => {
    if (!photo) return;
    if (event.key === 'Tab') {
      const to = current + (event.shiftKey ? -1 : 1);
      if (to < 0 || to >= inUse()) return; // on out of the photo
      event.preventDefault();
      current = to;
      measure();
      draw();
      return;
    }
    const steps = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
    const step = steps[event.key];
    if (!step) return;
    event.preventDefault();
    const size = (event.shiftKey ? 10 : 1) / cssScale();
    const from = points[current];
    points[current] = from
      ? { x: Math.min(Math.max(from.x + step[0] * size, 0), photo.width),
          y: Math.min(Math.max(from.y + step[1] * size, 0), photo.height) }
      : { x: photo.width / 2, y: photo.height / 2 };
    measure();
    draw();
  });
  canvas.addEventListener('focus', () => { measure(); draw(); });
  canvas.addEventListener('pointerup', release);
  canvas.addEventListener('pointercancel', release);
  addEventListener('resize', () => requestAnimationFrame(draw));
}
