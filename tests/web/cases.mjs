// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// The page's core under Node's own WASI, set against the native build on generated cases: the
// native force_table makes the cases (the same fixed generator the Windows check uses) and
// gives each force's 64 bits; the native kovcalc works the same typed texts as a sheet. The
// core in kov.wasm is driven through the exports the page calls, a fresh form per case.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { WASI } from 'node:wasi';

// A file of the site by the name it has before its hash: siteFile(site, 'img/kov1.png') is
// 'img/kov1.0123456789.png'.
export function siteFile(site, name) {
  const [, folder, stem, extension] = name.match(/^(.*\/)?([^/]+)\.([^./]+)$/);
  const pattern = new RegExp(`^${stem.replace(/[.@]/g, '\\$&')}\\.[0-9a-f]{10}\\.${extension}$`);
  const found = readdirSync(join(site, folder ?? '')).filter((file) => pattern.test(file));
  if (found.length !== 1) throw new Error(`${name} in ${site}: ${found.length} files`);
  return (folder ?? '') + found[0];
}

export async function wasmCore(site) {
  const { Core } = await import(pathToFileURL(join(site, siteFile(site, 'core.js'))).href);
  const wasi = new WASI({ version: 'preview1', args: [], env: {}, returnOnExit: true });
  const module = await WebAssembly.compile(readFileSync(join(site, siteFile(site, 'kov.wasm'))));
  const instance = await WebAssembly.instantiate(module, wasi.getImportObject());
  wasi.initialize(instance);
  return new Core(instance.exports);
}

// The native cases: for each, the six typed texts, the force's bits in hex, and what kovcalc
// shows for it (result text, verdict, newtons, heaviest safe object or '-').
export function nativeCases(bin, count) {
  const table = execFileSync(join(bin, 'force_table'), [String(count)],
                             { maxBuffer: 1 << 30, encoding: 'utf8' }).split('\n');
  table.pop();
  const work = mkdtempSync(join(tmpdir(), 'kov-cases-'));
  try {
    const sheet = join(work, 'cases.csv');
    const typed = table.map((line) => line.slice(0, line.indexOf('\t')).trim().split(' '));
    writeFileSync(sheet, 'peso,estatura,pobjeto,angtronco,angbrazo,angantbrazo\n'
                         + typed.map((texts) => texts.join(',')).join('\n') + '\n');
    const started = process.hrtime.bigint();
    const output = execFileSync(join(bin, 'kovcalc'), ['--silencio', sheet],
                                { maxBuffer: 1 << 30, encoding: 'utf8' });
    const kovcalcSeconds = Number(process.hrtime.bigint() - started) / 1e9;
    const rows = output.split('\n').slice(1);
    const cases = table.map((line, i) => {
      const fields = line.split('\t');
      const cells = rows[i].split(',');
      return { typed: typed[i], bits: fields[1].padStart(16, '0'),
               table: fields.slice(2).join('\t'),
               kovcalc: [cells[6], cells[8], cells[7], cells[9] === '' ? '-' : cells[9]].join('\t') };
    });
    return { cases, kovcalcSeconds };
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

const bitsOf = (() => {
  const view = new DataView(new ArrayBuffer(8));
  return (x) => {
    view.setFloat64(0, x);
    return view.getBigUint64(0);
  };
})();

// One case through the exports, as the page goes: a fresh form, six boxes left in turn, the
// result box entered.
export function throughCore(core, typed) {
  core.reset();
  for (let field = 0; field < typed.length; field++) core.commit(field, typed[field]);
  core.calculate();
  const heaviest = core.heaviestText();
  return { force: core.force,
           shown: [core.resultText(), core.verdictText(), String(core.newtons),
                   heaviest === '' ? '-' : heaviest].join('\t') };
}

// Every case through the core; counts forces whose bits differ and cases where anything a user
// sees differs from kovcalc (and, as a check on the check, from the native table).
export function compare(core, cases) {
  const found = { count: cases.length, bitsDiffer: 0, mostUlp: 0n, visible: 0, nativeDisagree: 0,
                  examples: [], wasmSeconds: 0 };
  const started = process.hrtime.bigint();
  for (const c of cases) {
    const got = throughCore(core, c.typed);
    const bits = bitsOf(got.force);
    const expected = BigInt('0x' + c.bits);
    if (bits !== expected) {
      found.bitsDiffer++;
      const ulp = bits > expected ? bits - expected : expected - bits;
      if (ulp > found.mostUlp) found.mostUlp = ulp;
    }
    if (got.shown !== c.kovcalc) {
      found.visible++;
      if (found.examples.length < 5) found.examples.push(`${c.typed.join(' ')}: ${got.shown} | ${c.kovcalc}`);
    }
    if (c.table !== c.kovcalc) found.nativeDisagree++;
  }
  found.wasmSeconds = Number(process.hrtime.bigint() - started) / 1e9;
  return found;
}

// The core's own speed on the cases, without the comparisons: cases per second.
export function timeCore(core, cases) {
  const started = process.hrtime.bigint();
  for (const c of cases) throughCore(core, c.typed);
  return cases.length / (Number(process.hrtime.bigint() - started) / 1e9);
}
