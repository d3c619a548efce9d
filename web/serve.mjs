// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// A small static server for the built site, on 127.0.0.1 only:
//
//     node web/serve.mjs build-web/web/site [PORT]
//
// Text and the WebAssembly module go out gzip-compressed when the browser takes it, as a static
// host would send them. The checks import serveSite() to count what a visit transfers.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { gzipSync } from 'node:zlib';
import { pathToFileURL } from 'node:url';

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};
const compressible = new Set(['.html', '.js', '.css', '.webmanifest', '.wasm']);

export function serveSite(root, port = 0) {
  const base = resolve(root);
  const stats = { requests: [], bytes: 0 };
  const gzipped = new Map();
  const server = createServer(async (request, response) => {
    let path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(base, path));
    if (file !== base && !file.startsWith(base + sep)) {
      response.writeHead(403).end();
      return;
    }
    let body;
    try {
      body = await readFile(file);
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('no existe');
      return;
    }
    const extension = extname(file);
    const headers = { 'Content-Type': types[extension] ?? 'application/octet-stream',
                      'Cache-Control': 'no-cache' };
    if (compressible.has(extension) && /\bgzip\b/.test(request.headers['accept-encoding'] ?? '')) {
      if (!gzipped.has(file)) gzipped.set(file, gzipSync(body, { level: 9 }));
      body = gzipped.get(file);
      headers['Content-Encoding'] = 'gzip';
      headers.Vary = 'Accept-Encoding';
    }
    headers['Content-Length'] = body.length;
    stats.requests.push(path);
    stats.bytes += body.length;
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : body);
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => {
      done({ server, stats, url: `http://127.0.0.1:${server.address().port}/` });
    });
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [root = 'build-web/web/site', port = '8028'] = process.argv.slice(2);
  const { url } = await serveSite(root, Number(port));
  console.log(`kov en el navegador: ${url}  (Ctrl+C para terminar)`);
}
