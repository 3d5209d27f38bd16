import test from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { mkdtemp, readFile, rm, stat } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join, normalize, dirname, extname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { assemble } from '../../../tools/dist/assemble.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.glb': 'model/gltf-binary', '.webp': 'image/webp', '.json': 'application/json' };

// Serves the assembled tree at / and the fixture page under /test/, loopback only.
function serve(dist) {
  const server = createServer(async (req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (path === '/favicon.ico') { res.writeHead(204).end(); return; }
    const [root, rel] = path.startsWith('/test/') ? [join(here, 'fixtures'), path.slice(6)] : [dist, path.slice(1)];
    const file = normalize(join(root, rel));
    if (!file.startsWith(root)) { res.writeHead(400).end(); return; }
    try {
      const body = await readFile(file);
      res.writeHead(200, { 'content-type': TYPES[extname(file)] || 'application/octet-stream', 'content-security-policy': "script-src 'self' 'wasm-unsafe-eval'" });
      res.end(body);
    } catch { res.writeHead(404).end(); }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

test('korrin.glb loads with the meshopt decoder and draws in Chromium; the contact sheet exists', async () => {
  const root = await mkdtemp(join(tmpdir(), 'korrin-browser-'));
  const dist = join(root, 'dist');
  const server = await serve(dist);
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [])];
  let browser;
  try {
    await assemble(dist);
    assert.ok((await stat(join(root, 'contact-sheets', 'hero-korrin.png'))).size > 10000);
    browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args });
    const page = await browser.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    await page.goto(`http://127.0.0.1:${server.address().port}/test/korrin-view.html`);
    await page.waitForFunction(() => window.__result, null, { timeout: 60000 });
    const r = await page.evaluate(() => window.__result);
    assert.ok(r.ok, r.error);
    assert.deepEqual(errors, []);
    assert.equal(r.skinned, 1);
    assert.equal(r.mapWidth, 128);
    assert.ok(r.clips > 20);
    assert.ok(r.covered > 2000, `only ${r.covered} pixels drawn`);
  } finally {
    if (browser) await browser.close();
    server.close();
    await rm(root, { recursive: true, force: true });
  }
});
