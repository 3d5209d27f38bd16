// The harness itself, and the program's first start on a fresh home folder.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { execFileSync } from 'node:child_process';
import { join } from 'node:path';

import { Session, repoRoot, waitFor } from './index.mjs';

const shots = join(repoRoot, 'test-output/e2e/harness');

function alive(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

test('opens windows of the given geometry, drives the pointer, takes screenshots, and cleans up', async (t) => {
  const s = await Session.start({ wm: true, exclusive: false });
  t.after(() => s.close());
  const logo = await s.openWindow({ geometry: '400x300+200+150' });
  const clock = await s.openWindow({ kind: 'xclock', geometry: '220x180+800+400' });
  const g = await s.windowGeometry(logo.windowId);
  assert.deepEqual([g.width, g.height], [400, 300]);
  const c = await s.windowGeometry(clock.windowId);
  assert.deepEqual([c.width, c.height], [220, 180]);

  await s.xdotool('mousemove', 300, 250);
  const loc = await s.xdotool('getmouselocation', '--shell');
  assert.match(loc, /X=300\nY=250/);

  const file = await s.screenshot(join(shots, 'two-windows.png'));
  const png = await readFile(file);
  assert.equal(png.subarray(1, 4).toString(), 'PNG');
  // xlogo paints white inside its window; the bare root is black.
  assert.deepEqual(await s.pixel(205 + 5, 150 + 40), [255, 255, 255]);

  const pids = [logo.pid, clock.pid];
  await s.close();
  for (const pid of pids) assert.equal(alive(pid), false);
});

// Servers started with -displayfd take no lock: one in another network namespace took the number
// of a session's display and replaced its socket file under the program.
test('a server started in another network namespace cannot take a session\'s display', { skip: process.getuid() !== 0 && 'needs root for a namespace' }, async (t) => {
  const s = await Session.start({ wm: false, exclusive: false });
  t.after(() => s.close());
  const other = s.spawn('unshare', ['-n', 'Xvfb', s.display, '-nolisten', 'tcp', '-noreset']);
  await waitFor(() => !other.running, { timeout: 15000, what: 'the other server to give up' });
  assert.notEqual(other.code, 0);
  assert.match(other.stderr, /Server is already active for display/);
  await s.xdotool('mousemove', 10, 20);
  assert.match(await s.xdotool('getmouselocation', '--shell'), /X=10\nY=20/);
});

test('the program starts on a fresh home, makes its web view folder, and leaves nothing running', async (t) => {
  const s = await Session.start({ wm: true });
  t.after(() => s.close());
  const app = s.launch();
  await waitFor(() => s.exists(s.webkitDir), { timeout: 20000, what: 'the web view data folder' });
  // Still running a moment later.
  await new Promise((r) => setTimeout(r, 500));
  assert.equal(app.running, true, app.stderr);
  // Run from the build folder, the program only says once that it will not update itself.
  assert.equal(app.stderr.replace(/^updates are off for this run: .* is a build folder\n/, ''), '');
  const pid = app.pid;
  await s.close();
  assert.equal(alive(pid), false);
  const left = execFileSync('ps', ['-eo', 'pgid=']).toString().split('\n').map(Number);
  assert.equal(left.includes(pid), false, 'no process of its group is left');
});
