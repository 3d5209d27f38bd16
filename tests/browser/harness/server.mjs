// A loopback server for the page tree, answering as the program's scheme does: the same content
// types, the window's content-security policy on every HTML page, 404 for anything else. It can
// put stub companion pages over the real ones and serve extra files a test makes up.
import http from 'node:http';
import { readFile } from 'node:fs/promises';
import { join, normalize, sep, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createRequire } from 'node:module';
import { BUILTIN_CSP, stageCsp } from './csp.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(import.meta.url);
const { ROSTER, KINDS } = require('../../node/harness').loadScripts('stage.js').WobblinStage;

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.glb': 'model/gltf-binary',
  '.png': 'image/png',
  '.webp': 'image/webp',
};
export function contentType(path) {
  const name = path.slice(path.lastIndexOf('/') + 1);
  const dot = name.lastIndexOf('.');
  return (dot > 0 && TYPES[name.slice(dot)]) || 'application/octet-stream';
}

// The policy a window's pages get: 'stage' (rewritten by the stage hook), 'builtin', or a text.
export function policyFor(window) {
  if (window === 'stage') return stageCsp(BUILTIN_CSP);
  if (window === 'builtin' || window === undefined) return BUILTIN_CSP;
  return window;
}

function stubPage(id) {
  return `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>stub ${id}</title></head>
<body>
<script src="../host.js"></script>
<script src="../lib/apart.js"></script>
<script src="/__stub/config/${encodeURIComponent(id)}.js"></script>
<script src="/__stub/companion.js"></script>
</body></html>
`;
}

// options: root (the page tree), window (see policyFor), stubs (true for all four companions,
// or a list of ids), files ({path: text} served as extra files).
export async function startServer({ root, window = 'stage', stubs = false, files = {} } = {}) {
  const csp = policyFor(window);
  const stubIds = new Set(stubs === true ? ROSTER.map((r) => r.id) : stubs || []);
  const stubConfig = new Map(); // id -> extra config for the stub page
  const hits = new Map(); // path -> requests served
  const companion = await readFile(join(here, 'stub-companion.js'), 'utf8');

  function resolveFile(path) {
    if (Object.prototype.hasOwnProperty.call(files, path)) return { text: files[path] };
    if (path === '/__stub/companion.js') return { text: companion };
    const cfg = /^\/__stub\/config\/([^/]+)\.js$/.exec(path);
    if (cfg) {
      const id = decodeURIComponent(cfg[1]);
      const row = ROSTER.find((r) => r.id === id);
      const listeners = row ? Object.values(KINDS[row.kind]).filter(Boolean) : [];
      return { text: `window.__stubConfig = ${JSON.stringify({ id, listeners, ...(stubConfig.get(id) || {}) })};\n` };
    }
    const page = /^\/3d\/([^/]+)\/index\.html$/.exec(path);
    if (page && stubIds.has(decodeURIComponent(page[1]))) return { text: stubPage(decodeURIComponent(page[1])) };
    const file = normalize(join(root, path));
    if (!file.startsWith(normalize(root) + sep)) return null;
    return { file };
  }

  const server = http.createServer(async (req, res) => {
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    } catch (_) {
      res.writeHead(400).end();
      return;
    }
    if (path === '/') path = '/index.html';
    hits.set(path, (hits.get(path) || 0) + 1);
    const found = resolveFile(path);
    let body = null;
    if (found && found.text !== undefined) body = Buffer.from(found.text);
    else if (found) body = await readFile(found.file).catch(() => null);
    if (body === null) {
      res.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('not found');
      return;
    }
    const headers = { 'Content-Type': contentType(path), 'Cache-Control': 'no-store' };
    if (path.endsWith('.html')) headers['Content-Security-Policy'] = csp;
    res.writeHead(200, headers).end(body);
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  const origin = `http://127.0.0.1:${server.address().port}`;
  return {
    origin,
    csp,
    url: (path) => `${origin}/${path.replace(/^\//, '')}`,
    hits: (path) => hits.get(path) || 0,
    // Changes what a stub page is told when it (re)loads: {ready: false, rect: [...]}.
    stub(id, config) {
      stubConfig.set(id, { ...(stubConfig.get(id) || {}), ...config });
    },
    close: () => new Promise((ok) => {
      server.closeAllConnections();
      server.close(() => ok());
    }),
  };
}
