// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// The calculator's core, kov.wasm, and the texts in and out of it. Used by the page and, with
// Node's own WASI, by the checks that set it against the native build.

const encoder = new TextEncoder();
const decoder = new TextDecoder();

// The few system calls the core's C library links in. The page gives it no files: what it
// might write goes nowhere, and nothing is read.
export function quietSystem(memory) {
  const badDescriptor = 8;
  return {
    wasi_snapshot_preview1: {
      fd_close: () => badDescriptor,
      fd_seek: () => badDescriptor,
      fd_write: (fd, iovs, count, written) => {
        const view = new DataView(memory().buffer);
        let bytes = 0;
        for (let i = 0; i < count; i++) bytes += view.getUint32(iovs + 8 * i + 4, true);
        view.setUint32(written, bytes, true);
        return 0;
      },
    },
  };
}

export class Core {
  constructor(exports) {
    this.x = exports;
    this.memory = null;
    this.input = null;
    this.inputAt = 0;
    this.inputLength = 0;
    this.inputRoom(64);
  }

  // The module's memory as bytes, and the input buffer within it: made again only when the
  // memory has grown, which leaves the old views empty.
  bytes() {
    if (this.memory?.buffer !== this.x.memory.buffer) {
      this.memory = new Uint8Array(this.x.memory.buffer);
      this.input = this.memory.subarray(this.inputAt, this.inputAt + this.inputLength);
    }
    return this.memory;
  }

  inputRoom(bytes) {
    this.inputAt = this.x.kov_input_buffer(bytes);
    this.inputLength = bytes;
    this.memory = null;
    this.bytes();
  }

  text(pointer) {
    const length = this.x.kov_text_length();
    return decoder.decode(this.bytes().subarray(pointer, pointer + length));
  }

  get fieldCount() { return this.x.kov_field_count(); }
  fieldId(field) { return this.text(this.x.kov_field_id(field)); }
  fieldName(field) { return this.text(this.x.kov_field_name(field)); }
  fieldHint(field) { return this.text(this.x.kov_field_hint(field)); }
  fieldQuestion(field) { return this.text(this.x.kov_field_question(field)); }
  fieldPicture(field, scale) { return this.text(this.x.kov_field_picture(field, scale)); }
  fieldInitial(field) { return this.text(this.x.kov_field_initial(field)); }
  // The face's texts and colours, by the names the core gives them.
  faceText(name) { return this.text(this.x.kov_face_text(this.put(name))); }
  faceColour(name) { return colour(this.x.kov_face_colour(this.put(name))); }

  reset() { this.x.kov_reset(); }

  // The text into the core's input buffer, in place; returns its length in bytes. What is
  // typed into a box is short and nearly always ASCII, written here unit by unit; any other
  // text goes through the encoder, into the same buffer.
  put(text) {
    this.bytes();
    const length = text.length;
    if (length > this.inputLength) this.inputRoom(length);
    const input = this.input;
    for (let i = 0; i < length; i++) {
      const unit = text.charCodeAt(i);
      if (unit >= 0x80) {
        // at most three UTF-8 bytes for each UTF-16 unit
        if (3 * length > this.inputLength) this.inputRoom(3 * length);
        return encoder.encodeInto(text, this.input).written;
      }
      input[i] = unit;
    }
    return length;
  }

  // The box is left with `typed` in it; true when the text was refused as not a number.
  commit(field, typed) {
    return this.x.kov_commit(field, this.put(typed)) === 1;
  }
  shown(field) { return this.text(this.x.kov_shown(field)); }
  note(field) { return this.text(this.x.kov_note(field)); }
  description(field) { return this.text(this.x.kov_description(field)); }

  calculate() { this.x.kov_calculate(); }
  // 'none', 'current', 'incomplete' (boxes counted as 0) or 'stale'.
  get resultState() { return this.text(this.x.kov_result_state()); }
  get verdictGrey() { return this.x.kov_verdict_grey() === 1; }
  get force() { return this.x.kov_force(); }
  get newtons() { return this.x.kov_newtons(); }
  get heaviestHundredths() { return this.x.kov_heaviest_hundredths(); }
  resultText() { return this.text(this.x.kov_result_text()); }
  verdictText() { return this.text(this.x.kov_verdict_text()); }
  conclusion() { return this.text(this.x.kov_conclusion()); }
  verdictColour() { return colour(this.x.kov_verdict_colour()); }
  newtonsText() { return this.text(this.x.kov_newtons_text()); }
  heaviestText() { return this.text(this.x.kov_heaviest_text()); }
  heaviestLine() { return this.text(this.x.kov_heaviest_line()); }
  report() { return this.text(this.x.kov_report()); }
  staleNote() { return this.text(this.x.kov_stale_note()); }
  zeroNote() { return this.text(this.x.kov_zero_note()); }

  // The angles of points on a photo ({x, y} in its pixels: hip, shoulder, elbow, hands), by the
  // core's rule: { texts: [[field, text], …] } to enter into the boxes, or { problem }.
  // `facing` is 'right', 'left' or anything else for the side of the hands; `plumb` two more
  // points, or nothing.
  measurePhoto(points, facing, plumb) {
    const [from, to] = plumb ?? [{ x: 0, y: 0 }, { x: 0, y: 0 }];
    const faces = facing === 'right' ? 1 : facing === 'left' ? 2 : 0;
    const flat = points.flatMap((p) => [p.x, p.y]);
    if (this.x.kov_photo_measure(...flat, faces, plumb ? 1 : 0, from.x, from.y, to.x, to.y) !== 0) {
      return { problem: this.text(this.x.kov_photo_problem()) };
    }
    const texts = [];
    for (let field = 0; field < this.fieldCount; field++) {
      const text = this.text(this.x.kov_photo_angle_text(field));
      if (text !== '') texts.push([field, text]);
    }
    return { texts };
  }
  photoPointName(point) { return this.text(this.x.kov_photo_point_name(point)); }
}

function colour(rgb) {
  return '#' + rgb.toString(16).padStart(6, '0');
}

// The module from its bytes, instantiated and initialised.
export async function startCore(bytes) {
  let memory = null;
  const { instance } = await WebAssembly.instantiate(bytes, quietSystem(() => memory));
  memory = instance.exports.memory;
  instance.exports._initialize();
  return new Core(instance.exports);
}
