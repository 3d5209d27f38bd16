// The bar in the real program: opened from the tray the way a panel opens it (the session owns
// the status-notifier watcher name on its own bus and clicks through the exported menu), docked
// at the bottom edge, dragged with xdotool, and put back there on the next start.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { Session, waitFor, sleep } from '../harness/index.mjs';
import { TrayHost } from '../harness/tray-host.mjs';

const OUT = 'test-output/bar';

// The bar window's geometry once it is mapped and has stopped moving.
async function barWindow(s) {
  const id = await waitFor(async () => (await s.xdotool('search', '--onlyvisible', '--name', '^Wobblin team$').catch(() => '')).trim().split('\n')[0], {
    what: 'the bar window',
  });
  let last = null;
  return waitFor(async () => {
    const g = await s.windowGeometry(id);
    const settled = last && JSON.stringify(g) === JSON.stringify(last);
    last = g;
    return settled ? g : null;
  }, { interval: 150, what: 'the bar to settle' });
}

// Starts the program and chooses the tray's bar item, as a panel does.
async function openBar(s, tray, starts) {
  const app = s.launch();
  await tray.waitForItem({ program: app, count: starts });
  await tray.click(TrayHost.find(await tray.menu(), 'Open Wobblin bar'));
  return { app, bar: await barWindow(s) };
}

test('the tray opens the bar docked at the bottom; a drag moves it and the next start puts it back', { timeout: 120000 }, async (t) => {
  const s = await Session.start({ compositor: true, dbus: true });
  t.after(() => s.close());
  const tray = await TrayHost.start(s);
  const { app, bar } = await openBar(s, tray, 1);
  const { width: W, height: H } = s.screen;
  // Flat and 82 high, centred 53 above the work area's bottom edge (no panel: the screen's).
  assert.equal(bar.height, 82);
  assert.ok(bar.width >= 298 && bar.width <= 700, `width ${bar.width}`);
  assert.equal(bar.y + bar.height / 2, H - 53);
  assert.ok(Math.abs(bar.x + bar.width / 2 - W / 2) <= 1, `x ${bar.x}`);
  await s.screenshot(join(OUT, 'e2e-bar-docked.png'));

  // Grab the capsule near its left end and drag it up and to the left.
  const from = { x: bar.x + 14, y: bar.y + 41 };
  await s.xdotool('mousemove', from.x, from.y, 'mousedown', 1);
  for (let i = 1; i <= 20; i++) {
    await s.xdotool('mousemove', from.x - i * 10, from.y - i * 15);
    await sleep(30);
  }
  await s.xdotool('mouseup', 1);
  const saved = await waitFor(() => s.readData('bar-place.json').then(JSON.parse, () => null), { what: 'bar-place.json' });
  const moved = await barWindow(s);
  assert.ok(Math.abs(moved.x - (bar.x - 200)) <= 3, `moved to x ${moved.x}`);
  assert.ok(Math.abs(moved.y - (bar.y - 300)) <= 3, `moved to y ${moved.y}`);
  assert.ok(Math.abs(saved.x - (moved.x + moved.width / 2)) <= 1 && Math.abs(saved.y - (moved.y + moved.height / 2)) <= 1,
    `saved ${JSON.stringify(saved)} for ${JSON.stringify(moved)}`);
  await s.screenshot(join(OUT, 'e2e-bar-dragged.png'));

  await app.stop();
  const again = await openBar(s, tray, 2);
  assert.ok(Math.abs(again.bar.x - moved.x) <= 1 && Math.abs(again.bar.y - moved.y) <= 1, `reopened at ${again.bar.x},${again.bar.y}`);
});
