// The bar in the real program: opened from the tray the way a panel opens it (this test owns
// the status-notifier watcher name on its own session bus and clicks through the exported
// menu), docked at the bottom edge, dragged with xdotool, and put back there on the next start.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, readFileSync, existsSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';

const BUILD = resolve(process.env.WOBBLIN_BUILD_DIR || 'build');
const PROGRAM = join(BUILD, 'wobblin');
const TRAY_HOST = join(BUILD, 'tests/native/bar_place/tray_host');
const OUT = resolve('test-output/bar');
const SCREEN = { w: 1280, h: 800 };

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function until(what, fn, ms = 15000) {
  const end = Date.now() + ms;
  let last;
  while (Date.now() < end) {
    try {
      last = await fn();
      if (last) return last;
    } catch (e) {
      last = e;
    }
    await sleep(100);
  }
  throw new Error(`timed out waiting for ${what} (last: ${last})`);
}

// One display, window manager, session bus and tray host; every process is ended by close().
async function desktop() {
  const root = mkdtempSync(join(tmpdir(), 'wob-bar-e2e-'));
  const procs = [];
  const own = (p) => {
    procs.push(p);
    return p;
  };
  const xvfb = own(spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `${SCREEN.w}x${SCREEN.h}x24`, '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] }));
  const display = await new Promise((res, rej) => {
    let text = '';
    xvfb.stdio[3].on('data', (d) => {
      text += d;
      if (text.includes('\n')) res(':' + text.trim());
    });
    xvfb.on('exit', () => rej(new Error('Xvfb ended')));
  });
  const bus = own(spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], { stdio: ['ignore', 'pipe', 'ignore'] }));
  const address = await new Promise((res) => createInterface({ input: bus.stdout }).once('line', res));
  for (const d of ['home', 'data', 'state', 'config', 'cache', 'runtime']) mkdirSync(join(root, d), { mode: 0o700 });
  const env = {
    PATH: process.env.PATH,
    DISPLAY: display,
    DBUS_SESSION_BUS_ADDRESS: address,
    HOME: join(root, 'home'),
    XDG_DATA_HOME: join(root, 'data'),
    XDG_STATE_HOME: join(root, 'state'),
    XDG_CONFIG_HOME: join(root, 'config'),
    XDG_CACHE_HOME: join(root, 'cache'),
    XDG_RUNTIME_DIR: join(root, 'runtime'),
    GDK_BACKEND: 'x11',
    NO_AT_BRIDGE: '1',
  };
  own(spawn('openbox', ['--sm-disable'], { env, stdio: 'ignore' }));
  own(spawn('xcompmgr', [], { env, stdio: 'ignore' }));

  const host = own(spawn(TRAY_HOST, [], { env, stdio: ['pipe', 'pipe', 'inherit'] }));
  const lines = [];
  const waiters = [];
  createInterface({ input: host.stdout }).on('line', (l) => {
    lines.push(l);
    for (const w of waiters.splice(0)) w();
  });
  const next = async (prefix) => until(`tray host "${prefix}"`, () => {
    const i = lines.findIndex((l) => l.startsWith(prefix));
    return i < 0 ? null : lines.splice(i, 1)[0];
  });
  await next('ready');

  let program = null;
  const x = (...args) => execFileSync('xdotool', args, { env, encoding: 'utf8' }).trim();
  return {
    env,
    data: join(root, 'data', 'app.wobblin.desktop'),
    x,
    async start() {
      program = spawn(PROGRAM, [], { env, stdio: ['ignore', 'ignore', 'pipe'] });
      program.stderr.on('data', (d) => process.stderr.write(d));
      await next('item ');
    },
    async stop() {
      if (!program) return;
      const p = program;
      program = null;
      p.kill('SIGTERM');
      await new Promise((r) => (p.exitCode !== null ? r() : p.once('exit', r)));
    },
    async click(label) {
      host.stdin.write(`click ${label}\n`);
      return next('clicked ').catch(() => next('missing '));
    },
    // The bar window's geometry once it is mapped and has stopped moving.
    async bar() {
      const id = await until('the bar window', () => x('search', '--onlyvisible', '--name', '^Wobblin team$').split('\n')[0]);
      let last = '';
      return until('the bar to settle', () => {
        const g = x('getwindowgeometry', '--shell', id);
        const settled = g === last;
        last = g;
        if (!settled) return null;
        const v = Object.fromEntries(g.split('\n').map((l) => l.split('=')));
        return { id, x: +v.X, y: +v.Y, w: +v.WIDTH, h: +v.HEIGHT };
      });
    },
    shot(file) {
      mkdirSync(OUT, { recursive: true });
      execFileSync('import', ['-window', 'root', join(OUT, file)], { env });
    },
    async close() {
      await this.stop();
      host.stdin.end();
      for (const p of procs.reverse()) p.kill('SIGTERM');
      await sleep(100);
      rmSync(root, { recursive: true, force: true });
    },
  };
}

const ready = existsSync(PROGRAM) && existsSync(TRAY_HOST);

test('the tray opens the bar docked at the bottom; a drag moves it and the next start puts it back', { skip: !ready && 'build the program first', timeout: 120000 }, async () => {
  const d = await desktop();
  try {
    await d.start();
    assert.match(await d.click('Open Wobblin bar'), /^clicked /);
    const bar = await d.bar();
    // Flat, 82 high, centred 53 above the work area's bottom edge (no panel: the screen's).
    assert.equal(bar.h, 82);
    assert.ok(bar.w >= 298 && bar.w <= 700, `width ${bar.w}`);
    assert.equal(bar.y + bar.h / 2, SCREEN.h - 53);
    assert.ok(Math.abs(bar.x + bar.w / 2 - SCREEN.w / 2) <= 1, `x ${bar.x}`);
    d.shot('e2e-bar-docked.png');

    // Grab the capsule near its left end and drag it up and to the left.
    const from = { x: bar.x + 14, y: bar.y + 41 };
    d.x('mousemove', String(from.x), String(from.y));
    d.x('mousedown', '1');
    for (let i = 1; i <= 20; i++) {
      d.x('mousemove', String(from.x - i * 10), String(from.y - i * 15));
      await sleep(30);
    }
    d.x('mouseup', '1');
    const file = join(d.data, 'bar-place.json');
    const saved = await until('bar-place.json', () => existsSync(file) && JSON.parse(readFileSync(file, 'utf8')));
    const moved = await d.bar();
    assert.ok(Math.abs(moved.x - (bar.x - 200)) <= 3, `moved to x ${moved.x}`);
    assert.ok(Math.abs(moved.y - (bar.y - 300)) <= 3, `moved to y ${moved.y}`);
    assert.ok(Math.abs(saved.x - (moved.x + moved.w / 2)) <= 1 && Math.abs(saved.y - (moved.y + moved.h / 2)) <= 1,
      `saved ${JSON.stringify(saved)}`);
    d.shot('e2e-bar-dragged.png');

    await d.stop();
    await d.start();
    assert.match(await d.click('Open Wobblin bar'), /^clicked /);
    const back = await d.bar();
    assert.ok(Math.abs(back.x - moved.x) <= 1 && Math.abs(back.y - moved.y) <= 1, `reopened at ${back.x},${back.y}`);
  } finally {
    await d.close();
  }
});
