// SPDX-FileCopyrightText: 2026 The kov developers
// SPDX-License-Identifier: MIT
//
// A small static server for the built site, on 127.0.0.1 only:
//
//     node web/serve.mjs build-web/web/site [PORT]
//
// Text and the WebAssembly module go out gzip-compressed when the browser takes it, and every
// file with an ETag, so that a browser asking again gets a bare 304, as from a static host. The
// page's Content-Security-Policy goes with every answer as a header. The checks import
// serveSite() to count what a visit transfers, and to play hosts that cache differently:
//   caching: 'no-cache' (the default: ETag and Cache-Control: no-cache), 'max-age' (ETag and
//   Cache-Control: max-age=3600), 'last-modified' (Last-Modified, no Cache-Control: a browser
//   keeps the file for a while on its own reckoning) or 'none' (no validator, no Cache-Control).
import { createServer } from 'node:http';
import { readFileSync } from 'node:fs';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { createHash } from 'node:crypto';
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

// The page's own Content-Security-Policy, from its meta element, sent as a header too, with
// what only a header can say: that no other site may frame the page.
function contentSecurityPolicy(root) {
  const page = readFileSync(join(root, 'index.html'), 'utf8');
  const meta = page.match(/<meta http-equiv="Content-Security-Policy" content="([^"]*)">/);
  if (!meta) throw new Error(`serveSite: no Content-Security-Policy in ${root}/index.html`);
  return `${meta[1]}; frame-ancestors 'none'`;
}

const policies = {
  'no-cache': { etag: true, cacheControl: 'no-cache' },
  'max-age': { etag: true, cacheControl: 'max-age=3600' },
  'last-modified': { lastModified: true },
  none: {},
};

export function serveSite(root, port = 0, { caching = 'no-cache' } = {}) {
  const policy = policies[caching];
  if (!policy) throw new Error(`serveSite: no caching called ${caching}`);
  const site = { root: resolve(root), policy: contentSecurityPolicy(root) };
  const stats = { requests: [], files: [], bytes: 0 }; // bodies sent, in bytes as sent
  const gzipped = new Map();
  const server = createServer(async (request, response) => {
    const base = site.root;
    let path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(join(base, path));
    if (file !== base && !file.startsWith(base + sep)) {
      response.writeHead(403).end();
      return;
    }
    let body;
    let modified;
    try {
      body = await readFile(file);
      modified = (await stat(file)).mtime;
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('no existe');
      return;
    }
    const extension = extname(file);
    const headers = { 'Content-Type': types[extension] ?? 'application/octet-stream',
                      'Content-Security-Policy': site.policy };
    if (policy.cacheControl) headers['Cache-Control'] = policy.cacheControl;
    stats.requests.push(path);
    let unchanged = false;
    if (policy.etag) {
      headers.ETag = '"' + createHash('sha256').update(body).digest('base64url').slice(0, 22) + '"';
      unchanged = request.headers['if-none-match'] === headers.ETag;
    }
    if (policy.lastModified) {
      headers['Last-Modified'] = modified.toUTCString();
      const since = Date.parse(request.headers['if-modified-since'] ?? '');
      unchanged = Math.floor(modified.getTime() / 1000) <= since / 1000;
    }
    if (unchanged) {
      response.writeHead(304, headers).end();
      return;
    }
    if (compressible.has(extension) && /\bgzip\b/.test(request.headers['accept-encoding'] ?? '')) {
      if (!gzipped.has(file)) gzipped.set(file, gzipSync(body, { level: 9 }));
      body = gzipped.get(file);
      headers['Content-Encoding'] = 'gzip';
      headers.Vary = 'Accept-Encoding';
    }
    headers['Content-Length'] = body.length;
    stats.bytes += body.length;
    stats.files.push({ path, bytes: body.length });
    response.writeHead(200, headers);
    response.end(request.method === 'HEAD' ? undefined : body);
  });
  return new Promise((done, fail) => {
    server.once('error', fail);
    server.listen(port, '127.0.0.1', () => {
      done({
        server, stats, url: `http://127.0.0.1:${server.address().port}/`,
        // The host from now on serves another build, as after a deployment.
        serveFrom(other) {
          site.root = resolve(other);
          site.policy = contentSecurityPolicy(other);
          gzipped.clear();
        },
      });
    });
  });
}

if (import.meta.url === pathToFileURL(process.argv[1]).href) {
  const [root = 'build-web/web/site', port = '8028'] = process.argv.slice(2);
  const { url } = await serveSite(root, Number(port));
  console.log(`kov en el navegador: ${url}  (Ctrl+C para terminar)`);
}
