// Browser harness for page tests: Debian's Chromium through playwright-core, the assembled page
// tree on a loopback server with the program's policies, the real page bridge on a fake native
// host, Playwright's clock, seeded randomness, and a test failure on any content-security
// violation or uncaught page error.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { distDir, ROOT } from './dist.mjs';
import { startServer } from './server.mjs';
import { FakeNative, scripts } from './native.mjs';

export { scripts, jsNumber, FakeNative } from './native.mjs';
export { BUILTIN_CSP, stageCsp, splitCspDirectives } from './csp.mjs';
export { startServer } from './server.mjs';
export { distDir } from './dist.mjs';

export const START_TIME = Date.UTC(2026, 4, 4, 9, 0, 0); // a fixed wall clock for every page

export function launch() {
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox'],
  });
}

const bridgeSource = readFileSync(join(ROOT, 'pages/shell/bridge.js'), 'utf8');

// The shell injects its bridge into the top frame only; here its port is the fake host.
const shellInit = `(() => {
  if (window.top !== window || window.webkit) return;
  window.webkit = { messageHandlers: { wobblin: { postMessage: (text) => window.__wobNative(text) } } };
  ${bridgeSource}
})();`;

const watchInit = `(() => {
  document.addEventListener('securitypolicyviolation', (e) => {
    window.__wobCspViolation(JSON.stringify({ directive: e.violatedDirective, blocked: e.blockedURI, url: location.href, sample: e.sample }));
  });
})();`;

// mulberry32, the same stream in every frame of one test.
const randomInit = (seed) => `(() => {
  let a = ${seed >>> 0};
  Math.random = function () {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
})();`;

// Opens one page of the tree the way its window shows it.
//   path: the page ('stage.html'); window: 'stage' | 'builtin' | a policy text (see server);
//   stubs, files: for the server; seed: Math.random's seed; time: the clock's start (ms);
//   label: the window label the fake host answers for; allowViolations: do not fail on them.
// The clock is installed and paused at time + 1000: move it with runFor / fastForward.
export async function openPage(browser, options = {}) {
  const { path = 'stage.html', window = 'stage', stubs = false, files = {}, seed = 1, time = START_TIME, label = window === 'stage' ? 'stage' : 'team', viewport = { width: 1440, height: 900 } } = options;
  const server = await startServer({ root: await distDir(), window, stubs, files });
  const context = await browser.newContext({ viewport });
  const host = new FakeNative({ label, now: options.now });
  const violations = [];
  const errors = [];
  await context.exposeBinding('__wobNative', (source, text) => JSON.stringify(host.message(JSON.parse(text), source.frame.url())));
  await context.exposeBinding('__wobCspViolation', (source, text) => violations.push(JSON.parse(text)));
  await context.addInitScript(watchInit);
  await context.addInitScript(randomInit(seed));
  await context.addInitScript(shellInit);
  const page = await context.newPage();
  page.on('console', (msg) => {
    if (/Content Security Policy/i.test(msg.text())) violations.push({ console: msg.text(), url: msg.location().url });
  });
  page.on('pageerror', (err) => errors.push(err));
  await page.clock.install({ time });
  await page.clock.pauseAt(time + 1000);
  await page.goto(server.url(path));

  const evaluate = (text) => page.evaluate(text);
  const push = Object.fromEntries(Object.entries(scripts).map(([name, build]) => [name, async (...args) => {
    const text = build(...args);
    if (text !== null) await evaluate(text);
    return text;
  }]));

  // The newest frame shown for a character (a fading one may still be there, under it).
  async function frame(id) {
    const handle = await page.locator(`iframe.pet[title="${id}"]`).last().elementHandle();
    const f = await handle.contentFrame();
    await until(() => f.evaluate(() => !!window.__stub || document.readyState === 'complete').catch(() => false));
    return f;
  }

  return {
    page, context, server, host, violations, errors, push, evaluate, frame,
    // Calls a stub companion recorded, by listener name.
    calls: async (id, fn) => (await frame(id)).evaluate((name) => window.__stub.called(name), fn),
    post: async (id, name, v) => (await frame(id)).evaluate(([n, value]) => window.__stub.post(n, value), [name, v]),
    runFor: (ms) => page.clock.runFor(ms),
    // Stage log lines the fake host received, optionally only those matching a pattern.
    logged: (pattern) => host.log.filter((l) => (pattern ? pattern.test(l) : true)),
    deliver: (event, payload) => evaluate(`window.__wobblinShellDeliver(${JSON.stringify(JSON.stringify({ event, payload }))})`),
    async close() {
      await context.close();
      await server.close();
      const problems = [];
      if (violations.length && !options.allowViolations) problems.push(`content-security violations: ${JSON.stringify(violations)}`);
      if (errors.length && !options.allowErrors) problems.push(`page errors: ${errors.map((e) => e.message).join('; ')}`);
      if (problems.length) throw new Error(problems.join('\n'));
    },
  };
}

// Polls fn (real time) until it gives a truthy value; the page clock may be paused, so the
// waiting is done here, not in the page.
export async function until(fn, { timeout = 5000, every = 20 } = {}) {
  const end = Date.now() + timeout;
  for (;;) {
    const v = await fn();
    if (v) return v;
    if (Date.now() > end) throw new Error(`timed out waiting for ${fn}`);
    await new Promise((ok) => setTimeout(ok, every));
  }
}
