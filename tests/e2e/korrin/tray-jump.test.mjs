// The road of one request: a tray host activates Korrin's "Jump up" item (stage:hero-korrin:jump)
// through the exported menu, the stage hands his page the word, he jumps onto the window top in
// his reach, his lines reach "stage.log", and while he is in the air a press beside him still
// reaches the window below while a press on him reaches his page (the stage takes the mouse only
// over his box).
import test from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { Session, waitFor, sleep } from '../harness/index.mjs';
import { TrayHost } from '../harness/tray-host.mjs';

const run = promisify(execFile);
const SCREEN_H = 900;
const korrinLines = async (s) => (await s.readLog('stage.log').catch(() => '')).split('\n').filter((l) => l.startsWith('hero-korrin: '));
async function activeWindow(s) {
  const { stdout } = await run('xprop', ['-root', '_NET_ACTIVE_WINDOW'], { env: s.env() });
  return parseInt(stdout.split('#')[1], 16);
}

test('the tray item stage:hero-korrin:jump makes him jump onto a window top', { timeout: 240000 }, async (t) => {
  const s = await Session.start({ wm: true, dbus: true, screen: `1440x${SCREEN_H}x24`, network: 'private' });
  t.after(() => s.close());
  const tray = await TrayHost.start(s);
  // Its top about 510 pt above the floor, within his jump; a second window far from him to press.
  const w = await s.openWindow({ geometry: '560x300+520+390' });
  const far = await s.openWindow({ geometry: '200x200+1200+100' });
  const app = s.launch();
  await tray.waitForItem({ program: app });
  await waitFor(async () => (await korrinLines(s)).some((l) => / started: screen /.test(l)), { timeout: 60000, interval: 250, what: 'Korrin started' });
  // Give him a moment on the floor; if his own life took him up already, bring him down first.
  await sleep(2000);
  const menu = await tray.menu();
  const onTop = async () => {
    const lines = await korrinLines(s);
    const up = lines.map((l, i) => (/(jump: to window \d+|climb: on top of window \d+)/.test(l) ? i : -1)).filter((i) => i >= 0).pop() ?? -1;
    const down = lines.map((l, i) => (/(jump: to the floor|fall: landed on the floor|edge: landed on the floor)/.test(l) ? i : -1)).filter((i) => i >= 0).pop() ?? -1;
    return up > down;
  };
  if (await onTop()) {
    await tray.click(TrayHost.find(menu, 'Korrin', 'Jump down'));
    await waitFor(async () => !(await onTop()) && (await korrinLines(s)).some((l) => /land: /.test(l)), { timeout: 20000, what: 'Korrin back on the floor' });
    await sleep(2500);
  }
  const before = (await korrinLines(s)).length;
  await tray.click(TrayHost.find(menu, 'Korrin', 'Jump up'));
  const jumped = await waitFor(async () => {
    const lines = (await korrinLines(s)).slice(before);
    const at = lines.findIndex((l) => /jump: to window (\d+) x \d+ y \d+ \(up onto a window top\)$/.test(l));
    return at >= 0 ? { id: +lines[at].match(/to window (\d+)/)[1], at, lines } : null;
  }, { timeout: 30000, interval: 50, what: 'the jump' });
  // The word came first (a line of his own life may come between the click and the word).
  const word = jumped.lines.findIndex((l) => l.endsWith(' command jump'));
  assert.ok(word >= 0 && word < jumped.at, jumped.lines.join('\n'));
  assert.equal(jumped.id, Number(w.windowId));
  // In the air: a press far from him goes to the window under it.
  await s.xdotool('mousemove', 1300, 200, 'click', 1);
  await waitFor(async () => (await activeWindow(s)) === Number(far.windowId), { timeout: 10000, what: 'the far window to get the press made while he flew' });
  const landed = await waitFor(async () => (await korrinLines(s)).slice(before).find((l) => / land: \d+ pt\/s/.test(l)), { timeout: 20000, what: 'his landing' });
  const lines = (await korrinLines(s)).slice(before);
  assert.ok(lines.indexOf(landed) > lines.findIndex((l) => /jump: to window/.test(l)));
  assert.equal(lines.filter((l) => / press button /.test(l)).length, 0, 'the press never reached his page');

  // Down again and up once more: now a press on him while he flies reaches his page. Presses go
  // again and again to just above his landing spot, which his box comes down over before he
  // lands (80 px: within his height, so it is covered the longest), from one xdotool run, a
  // click every 20 ms with no round trip between them; the middle button, which his page only
  // logs (no menu opens).
  await tray.click(TrayHost.find(menu, 'Korrin', 'Jump down'));
  await waitFor(async () => !(await onTop()) && (await korrinLines(s)).slice(before).some((l) => /(jump: to the floor|fall: landed on the floor)/.test(l)), { timeout: 20000, what: 'Korrin back on the floor' });
  await sleep(2500);
  const again = (await korrinLines(s)).length;
  await tray.click(TrayHost.find(menu, 'Korrin', 'Jump up'));
  const spot = await waitFor(async () => {
    const m = (await korrinLines(s)).slice(again).map((l) => l.match(/jump: to window \d+ x (\d+) y (\d+) \(up onto a window top\)$/)).find(Boolean);
    return m ? { x: +m[1], y: SCREEN_H - +m[2] - 80 } : null;
  }, { timeout: 30000, interval: 50, what: 'the second jump' });
  const pressOrLanding = () => korrinLines(s).then((l) => l.slice(again).find((x) => / press button 1: ignored$/.test(x) || / land: \d+ pt\/s/.test(x)));
  await s.xdotool('mousemove', spot.x, spot.y);
  const clicks = s.spawn('xdotool', ['click', '--repeat', '1000', '--delay', '20', '2']);
  try {
    await waitFor(pressOrLanding, { timeout: 15000, interval: 20, what: 'a press on him in the air or his landing' });
  } finally {
    await clicks.stop();
  }
  const second = await waitFor(async () => {
    const l = (await korrinLines(s)).slice(again);
    return l.some((x) => / land: \d+ pt\/s/.test(x)) ? l : null;
  }, { timeout: 10000, what: 'the second landing' });
  const pressAt = second.findIndex((l) => / press button 1: ignored$/.test(l));
  const landAt = second.findIndex((l) => / land: \d+ pt\/s/.test(l));
  assert.ok(pressAt >= 0 && pressAt < landAt, `a press on him before he landed:\n${second.join('\n')}`);
  assert.ok(app.running, app.stderr);
});
