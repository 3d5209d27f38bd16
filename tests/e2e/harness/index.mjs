// The end-to-end harness: a virtual X display with a window manager (and a compositor when asked),
// the real program with a temporary HOME and XDG folders, test windows of given geometry, input
// through xdotool, screenshots through ImageMagick. Everything a Session starts, it stops.
//
//   const s = await Session.start({ wm: true });      t.after(() => s.close());
//   const w = await s.openWindow({ geometry: '400x300+100+200' });
//   const app = s.launch();                          await app.waitForStderr(/…/);
//   await s.xdotool('mousemove', 120, 220, 'click', 1);
//   await s.screenshot('test-output/e2e/name.png');
import { spawn, execFile } from 'node:child_process';
import { mkdtemp, mkdir, readFile, readdir, rm, stat } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';

const run = promisify(execFile);
export const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
export const IDENTIFIER = 'app.wobblin.desktop';
const MARKER_LOCK = join(tmpdir(), 'wobblin-e2e-marker-port.lock');

// Display numbers the sessions take: far above the low ones where servers started with
// -displayfd land; spread by process so parallel sessions rarely try the same one.
const DISPLAY_BASE = 200;
const DISPLAY_SPREAD = 400;

// The pid in an X server's lock file for display n (0 when there is none).
async function lockHolder(n) {
  const text = await readFile(`/tmp/.X${n}-lock`, 'utf8').catch(() => '');
  return parseInt(text.trim(), 10) || 0;
}

// True when a live server holds display n's lock (a stale lock is the next server's to clear).
async function displayLocked(n) {
  const pid = await lockHolder(n);
  if (!pid) return false;
  try {
    process.kill(pid, 0);
    return true;
  } catch (err) {
    return err.code === 'EPERM';
  }
}

// The program under test: $WOBBLIN_BUILD_DIR/wobblin, else build/wobblin.
export function programPath() {
  const dir = process.env.WOBBLIN_BUILD_DIR || join(repoRoot, 'build');
  return join(dir, 'wobblin');
}

export function sleep(ms) {
  return new Promise((r) => setTimeout(r, ms));
}

// Polls check() until it gives a truthy value (returned) or the time is up (throws with what).
export async function waitFor(check, { timeout = 15000, interval = 50, what = 'condition' } = {}) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(interval);
  }
}

// A child process whose output is kept, and that is stopped (with its group) on close.
class Child {
  constructor(command, args, options = {}) {
    this.command = command;
    this.stdout = '';
    this.stderr = '';
    this.proc = spawn(command, args, { stdio: ['ignore', 'pipe', 'pipe'], detached: true, ...options });
    this.proc.stdout.on('data', (d) => (this.stdout += d));
    this.proc.stderr.on('data', (d) => (this.stderr += d));
    this.exited = new Promise((resolveExit) => {
      this.proc.on('exit', (code, signal) => {
        this.code = code;
        this.signal = signal;
        resolveExit({ code, signal });
      });
      this.proc.on('error', (err) => {
        this.error = err;
        resolveExit({ code: null, signal: null, error: err });
      });
    });
  }
  get pid() {
    return this.proc.pid;
  }
  get running() {
    return this.code === undefined && this.signal === undefined && !this.error;
  }
  waitForStderr(pattern, timeout = 15000) {
    return waitFor(() => pattern.test(this.stderr), { timeout, what: `${pattern} on the standard error of ${this.command}` });
  }
  waitForStdout(pattern, timeout = 15000) {
    return waitFor(() => pattern.test(this.stdout), { timeout, what: `${pattern} on the standard output of ${this.command}` });
  }
  // True while any process of the child's group (its web processes too) is left.
  groupAlive() {
    try {
      process.kill(-this.proc.pid, 0);
      return true;
    } catch {
      return false;
    }
  }

  // Ends the whole process group with SIGTERM, then SIGKILL after grace ms; resolves once the
  // child and every process of its group are gone.
  async stop(grace = 2000) {
    const kill = (sig) => {
      try {
        process.kill(-this.proc.pid, sig);
      } catch {}
    };
    if (!this.running && !this.groupAlive()) return this.exited;
    kill('SIGTERM');
    const end = Date.now() + grace;
    while ((this.running || this.groupAlive()) && Date.now() < end) await sleep(20);
    if (this.running || this.groupAlive()) kill('SIGKILL');
    // Killed orphans linger until reaped by the system; do not wait on them for ever.
    const reap = Date.now() + grace;
    while (this.groupAlive() && Date.now() < reap) await sleep(20);
    return this.exited;
  }
}

export class Session {
  // options: wm (openbox, default true), compositor (xcompmgr), screen ('1440x900x24'), home (reuse
  // a folder), exclusive (default true: hold the machine-wide lock of the program's fixed marker
  // port for the session's life, so sessions that run the program never meet on 127.0.0.1:37421;
  // pass false for a session that never starts the program), dbus (a session bus of its own),
  // network ('private': the program runs in a network namespace of the session's own, so its
  // marker port is the session's alone and no lock is taken; needs root, else the lock is)
  static async start(options = {}) {
    const s = new Session();
    // A start that fails half-way stops what it started: a lock holder left behind would stall
    // every later exclusive session.
    try {
      await s.#start(options);
    } catch (err) {
      await s.close();
      throw err;
    }
    return s;
  }

  #children = [];
  #ownsHome = false;

  async #start({ wm = true, compositor = false, screen = '1440x900x24', home, exclusive = true, dbus = false, network } = {}) {
    if (network === 'private') {
      // A holder process keeps the namespace alive; launch() enters it.
      const holder = this.spawn('unshare', ['-n', 'sh', '-c', 'ip link set lo up && echo up && exec sleep 2147483647']);
      await waitFor(() => /up/.test(holder.stdout) || !holder.running, { timeout: 10000, what: 'the network namespace' });
      if (holder.running) this.networkHolder = holder.pid;
    }
    if (exclusive && !this.networkHolder) {
      const lock = this.spawn('flock', ['-x', MARKER_LOCK, '-c', 'echo locked; exec sleep infinity']);
      await waitFor(() => lock.stdout.includes('locked') || !lock.running, {
        timeout: 600000,
        what: 'the marker port lock',
      });
      if (!lock.running) throw new Error(`no marker port lock: ${lock.stderr}`);
    }
    this.root = home || (await mkdtemp(join(tmpdir(), 'wob-e2e-')));
    this.#ownsHome = !home;
    this.home = join(this.root, 'home');
    this.xdg = {
      XDG_DATA_HOME: join(this.root, 'data'),
      XDG_STATE_HOME: join(this.root, 'state'),
      XDG_CONFIG_HOME: join(this.root, 'config'),
      XDG_CACHE_HOME: join(this.root, 'cache'),
      XDG_RUNTIME_DIR: join(this.root, 'runtime'),
    };
    for (const d of [this.home, ...Object.values(this.xdg)]) await mkdir(d, { recursive: true, mode: 0o700 });
    this.dataDir = join(this.xdg.XDG_DATA_HOME, IDENTIFIER);
    this.logDir = join(this.xdg.XDG_STATE_HOME, IDENTIFIER);
    this.webkitDir = join(this.xdg.XDG_DATA_HOME, 'webkit', IDENTIFIER);
    this.autostartFile = join(this.xdg.XDG_CONFIG_HOME, 'autostart', `${IDENTIFIER}.desktop`);

    const [width, height] = screen.split('x').map(Number);
    this.screen = { width, height };
    await this.#startDisplay(screen);
    if (wm) {
      const openbox = this.spawn('openbox', ['--sm-disable']);
      await waitFor(async () => (await this.#wmRunning()) || !openbox.running, { timeout: 10000, what: 'openbox' });
    }
    if (compositor) this.spawn('xcompmgr', []);
    if (dbus) {
      // A path socket, not an abstract one: those belong to a network namespace.
      const socket = join(this.root, 'bus');
      const bus = this.spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1', `--address=unix:path=${socket}`]);
      await waitFor(() => bus.stdout.includes('\n') || !bus.running, { timeout: 10000, what: 'the session bus' });
      if (!bus.running) throw new Error(`no session bus: ${bus.stderr}`);
      this.busAddress = bus.stdout.trim();
    }
  }

  // Xvfb on a display number of its own. The number is claimed by the server's lock file, which
  // every network namespace sees: with -displayfd the server takes no lock, and one in another
  // namespace (where the abstract socket of the same number is free) would take the same number
  // and replace its socket file under the program, which runs in a namespace of its own.
  async #startDisplay(screen) {
    const first = process.pid % DISPLAY_SPREAD;
    let failure = '';
    for (let i = 0; i < DISPLAY_SPREAD; i++) {
      const n = DISPLAY_BASE + ((first + i) % DISPLAY_SPREAD);
      if (await displayLocked(n)) continue;
      this.display = `:${n}`;
      const xvfb = this.spawn('Xvfb', [this.display, '-screen', '0', screen, '-nolisten', 'tcp', '-noreset']);
      // Ours once its lock names it and it answers (another server on that number in this
      // namespace makes it exit instead).
      await waitFor(async () => !xvfb.running || ((await lockHolder(n)) === xvfb.pid && (await this.#answers())), {
        timeout: 30000,
        what: `Xvfb to start on ${this.display}`,
      });
      if (xvfb.running) return;
      failure = xvfb.stderr;
    }
    throw new Error(`Xvfb did not start: ${failure}`);
  }

  async #answers() {
    try {
      await run('xprop', ['-root', '_NET_WORKAREA'], { env: this.env(), timeout: 10000 });
      return true;
    } catch {
      return false;
    }
  }

  async #wmRunning() {
    try {
      // openbox sets the work area at the end of its start-up; windows mapped before that may
      // be left unmanaged.
      const { stdout } = await run('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK', '_NET_WORKAREA'], { env: this.env() });
      return /window id/.test(stdout) && /_NET_WORKAREA\(CARDINAL\) = \d/.test(stdout);
    } catch {
      return false;
    }
  }

  // The environment of every process of the session: its display, home and XDG folders.
  env(extra = {}) {
    const base = { ...process.env };
    delete base.WAYLAND_DISPLAY;
    delete base.DBUS_SESSION_BUS_ADDRESS;
    const bus = this.busAddress ? { DBUS_SESSION_BUS_ADDRESS: this.busAddress } : {};
    return { ...base, DISPLAY: this.display, HOME: this.home, ...this.xdg, ...bus, GDK_BACKEND: 'x11', NO_AT_BRIDGE: '1', ...extra };
  }

  spawn(command, args, options = {}) {
    const child = new Child(command, args, { env: this.env(options.env), ...options, env: this.env(options.env) });
    this.#children.push(child);
    return child;
  }

  // The real program. options: args, env (added to the session's), path.
  launch({ args = [], env = {}, path = programPath() } = {}) {
    if (!existsSync(path)) throw new Error(`no program at ${path}: build it first`);
    return this.spawnInNetwork(path, args, { env });
  }

  // spawn(), inside the session's private network when it has one (the program's loopback).
  spawnInNetwork(command, args, options = {}) {
    if (!this.networkHolder) return this.spawn(command, args, options);
    return this.spawn('nsenter', ['-t', String(this.networkHolder), '-n', '--', command, ...args], options);
  }

  // An ordinary window of known geometry ("WxH+X+Y"): xlogo (default) or xclock from x11-apps.
  // Resolves once the window is mapped, with its X id.
  async openWindow({ geometry = '400x300+100+100', kind = 'xlogo', title } = {}) {
    const name = title || `wob-${kind}-${this.#children.length}`;
    const child = this.spawn(kind, ['-geometry', geometry, '-title', name]);
    const { stdout } = await run('xdotool', ['search', '--sync', '--onlyvisible', '--name', `^${name}$`], {
      env: this.env(),
      timeout: 15000,
    });
    child.windowId = stdout.trim().split('\n')[0];
    child.title = name;
    return child;
  }

  // xdotool with the session's display; resolves with its standard output.
  async xdotool(...args) {
    const { stdout } = await run('xdotool', args.map(String), { env: this.env(), timeout: 15000 });
    return stdout;
  }

  // The window on the root that takes the pointer where it is now (a window manager's frame,
  // where the window has one): one whose input shape leaves the point out does not count.
  async pointerWindow() {
    return Number((await this.xdotool('getmouselocation', '--shell')).match(/WINDOW=(\d+)/)[1]);
  }

  // The window on the root that holds a client window: its frame, or the window itself.
  async topWindow(windowId) {
    for (let id = Number(windowId); ;) {
      const { stdout } = await run('xwininfo', ['-id', String(id), '-tree'], { env: this.env(), timeout: 15000 });
      const parent = Number(stdout.match(/Parent window id: (0x[0-9a-f]+)/)[1]);
      if (/Parent window id: 0x[0-9a-f]+ \(the root window\)/.test(stdout)) return id;
      id = parent;
    }
  }

  // Resolves with true once the stage window (X id) has taken the pointer where it is (its page
  // has a box there) and kept it for `hold` ms, a few of its 50 ms ticks (a press in the first
  // moments after it takes the pointer can be lost to its web view), or with false after timeout
  // ms; `taken: false` waits for it to let the pointer go.
  async stageTakesPointer(stageId, { taken = true, timeout = 15000, hold = 300 } = {}) {
    const top = await this.topWindow(stageId);
    let since = null;
    return waitFor(async () => {
      if (((await this.pointerWindow()) === top) !== taken) since = null;
      else if (since === null) since = Date.now();
      return since !== null && Date.now() - since >= hold;
    }, { timeout, interval: 20, what: 'the pointer' }).then(() => true, () => false);
  }

  // The outer geometry of a window as the X server has it.
  async windowGeometry(windowId) {
    const out = await this.xdotool('getwindowgeometry', '--shell', windowId);
    const v = Object.fromEntries(out.trim().split('\n').map((l) => l.split('=')));
    return { x: +v.X, y: +v.Y, width: +v.WIDTH, height: +v.HEIGHT };
  }

  // A PNG of the whole screen (or one window) at path; resolves with the path.
  async screenshot(path, windowId = 'root') {
    await mkdir(dirname(path), { recursive: true });
    await run('import', ['-window', windowId, path], { env: this.env(), timeout: 20000 });
    return path;
  }

  // The colour of one screen pixel as [r, g, b] (0-255).
  async pixel(x, y) {
    const { stdout } = await run('import', ['-window', 'root', '-crop', `1x1+${x}+${y}`, '-depth', '8', 'txt:-'], {
      env: this.env(),
      timeout: 20000,
    });
    const m = stdout.match(/\((\d+),(\d+),(\d+)/);
    return m ? [+m[1], +m[2], +m[3]] : null;
  }

  async readLog(name) {
    return readFile(join(this.logDir, name), 'utf8');
  }
  async readData(name) {
    return readFile(join(this.dataDir, name), 'utf8');
  }
  async listData() {
    return readdir(this.dataDir).catch(() => []);
  }
  async exists(path) {
    return stat(path).then(
      () => true,
      () => false,
    );
  }

  // Stops every process the session started (newest first), then the display, then removes the
  // temporary folder (unless it was handed in).
  async close() {
    for (const child of [...this.#children].reverse()) await child.stop();
    this.#children = [];
    if (this.#ownsHome) await rm(this.root, { recursive: true, force: true });
  }
}
