// Serves the assembled page tree at / and the fake stage under /test/ (loopback, port 0, the
// stage window's script policy on every page), and opens the fake stage in Chromium.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { join, normalize, dirname, extname, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.mjs': 'text/javascript', '.css': 'text/css', '.glb': 'model/gltf-binary', '.webp': 'image/webp', '.json': 'application/json' };
const POLICY = "default-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; connect-src 'self' blob:; script-src 'self' 'wasm-unsafe-eval'";

// overrides: {path: Buffer} served in place of the tree's file.
export function serve(dist, overrides = {}) {
  const server = createServer(async (req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    if (path === '/favicon.ico') { res.writeHead(204).end(); return; }
    if (overrides[path]) { res.writeHead(200, { 'content-type': TYPES[extname(path)] || 'application/octet-stream' }).end(overrides[path]); return; }
    const [root, rel] = path.startsWith('/test/') ? [join(here, 'fixtures'), path.slice(6)] : [dist, path.slice(1)];
    const file = normalize(join(root, rel));
    if (!file.startsWith(root + sep)) { res.writeHead(400).end(); return; }
    try {
      const body = await readFile(file);
      res.writeHead(200, { 'content-type': TYPES[extname(file)] || 'application/octet-stream', 'content-security-policy': POLICY }).end(body);
    } catch { res.writeHead(404).end(); }
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok(server)));
}

export const launch = () => chromium.launch({
  executablePath: '/usr/bin/chromium',
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : [])],
});

// Opens the fake stage; the page clock is Playwright's, paused from the start and moved only by
// runFor, so a busy machine sees the same frames (and the same random draws) as an idle one.
export async function openStage(browser, server, { seed = 7, viewport = { width: 1280, height: 800 } } = {}) {
  const context = await browser.newContext({ viewport });
  await context.addInitScript(`(() => { let a = ${seed}; Math.random = () => { a = (a + 0x6d2b79f5) >>> 0; let t = a; t = Math.imul(t ^ (t >>> 15), t | 1); t ^= t + Math.imul(t ^ (t >>> 7), t | 61); return ((t ^ (t >>> 14)) >>> 0) / 4294967296; }; })();`);
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error' || /Content Security Policy/i.test(m.text())) problems.push(m.text()); });
  const start = Date.UTC(2026, 4, 4, 9);
  await page.clock.install({ time: start });
  await page.clock.pauseAt(start + 1000);
  await page.goto(`http://127.0.0.1:${server.address().port}/test/fake-stage.html`);
  const posts = (name) => page.evaluate((n) => window.__posts.filter((p) => !n || p.name === n), name);
  const logs = async () => (await posts('log')).map((p) => p.v);
  const call = (fn, ...args) => page.evaluate(([f, a]) => window.__call(f, ...a), [fn, args]);
  const korrin = (fn, arg) => page.frames().find((f) => f.url().includes('hero-korrin')).evaluate(fn, arg);
  // Runs the page clock in 100 ms steps until Korrin posted "ready": his loading takes real time
  // too, waited for between the steps (generously: a busy machine loads slowly).
  async function ready() {
    for (const end = Date.now() + 60000; Date.now() < end; ) {
      if ((await posts('ready')).length) return;
      await page.clock.runFor(100);
      await new Promise((ok) => setTimeout(ok, 100));
    }
    throw new Error(`no ready; ${JSON.stringify(await logs())}`);
  }
  return { page, context, problems, posts, logs, call, korrin, ready, runFor: (ms) => page.clock.runFor(ms), close: () => context.close() };
}
