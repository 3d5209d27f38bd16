// Korrin in the real program on a real desktop: within two minutes he gets onto the top edge of
// a window in his reach by his own moves, his body box stands on that top (a press there reaches
// his page), and when the window closes he falls to the floor.
import test from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { PNG } from 'pngjs';
import { Session, waitFor, sleep } from '../harness/index.mjs';

const SCREEN_H = 900;
const OUT = 'test-output/e2e/korrin';

const korrinLines = async (s) => (await s.readLog('stage.log').catch(() => '')).split('\n').filter((l) => l.startsWith('hero-korrin: '));
// The newest line matching re after the first `from` lines.
const newest = (lines, re, from = 0) => lines.slice(from).reverse().map((l) => l.match(re)).find(Boolean) || null;

// The columns of the screenshot holding his colours in the band of rows [y0, y1): pixels that are
// clearly coloured (the test window is black and white, the desktop black).
async function bodyColumns(path, y0, y1) {
  const png = PNG.sync.read(await readFile(path));
  const cols = [];
  for (let x = 0; x < png.width; x++) {
    let n = 0;
    for (let y = Math.max(0, y0); y < Math.min(png.height, y1); y++) {
      const i = (y * png.width + x) * 4;
      const [r, g, b] = [png.data[i], png.data[i + 1], png.data[i + 2]];
      if (Math.max(r, g, b) - Math.min(r, g, b) > 40) n += 1;
    }
    if (n >= 3) cols.push(x);
  }
  return cols;
}

test('he gets onto a window top within two minutes, and falls to the floor when it closes', { timeout: 240000 }, async (t) => {
  const s = await Session.start({ wm: true, compositor: true, screen: `1440x${SCREEN_H}x24`, network: 'private' });
  t.after(() => s.close());
  // Its top (with the frame) about 510 pt above the floor: within his 840 pt jump.
  const w = await s.openWindow({ geometry: '560x300+520+390' });
  s.launch();

  const up = await waitFor(async () => {
    const lines = await korrinLines(s);
    const i = lines.findIndex((l) => /(climb: on top of window \d+|land: \d+ pt\/s)/.test(l) && lines.some((k) => /(jump: to window|climb: on top of window)/.test(k)));
    if (i < 0) return null;
    const m = newest(lines, /(?:climb: on top of window|jump: to window) (\d+) (?:at )?x (\d+) y (\d+)/);
    return m && { id: +m[1], x: +m[2], top: +m[3], lines };
  }, { timeout: 120000, interval: 500, what: 'Korrin on a window top' });
  assert.equal(up.id, Number(w.windowId), up.lines.join('\n'));
  assert.ok(up.top <= 840, `a top ${up.top} pt above the floor`);

  // Standing on it: his colours just above the window's top edge, in a screenshot.
  await sleep(1500);
  const shot = await s.screenshot(`${OUT}/e2e-korrin-on-window.png`);
  const row = SCREEN_H - up.top;
  const cols = await bodyColumns(shot, row - 130, row);
  assert.ok(cols.length >= 10, `his body above the top edge at row ${row}: ${cols.length} columns`);
  const g = await s.windowGeometry(w.windowId);
  const mid = cols[Math.floor(cols.length / 2)];
  assert.ok(mid > g.x - 20 && mid < g.x + g.width + 20, `he stands over the window (${mid} in ${g.x}..${g.x + g.width})`);
  const lines0 = (await korrinLines(s)).length;
  assert.equal(newest(await korrinLines(s), /^hero-korrin: [\d.]+ fall: /, lines0), null);

  // His box is posted where he stands: a press there is his (the stage takes the pointer over
  // the posted boxes only). A right press, which leaves him standing.
  const presses = async () => (await korrinLines(s)).filter((l) => / press button 2: menu$/.test(l)).length;
  const pressed = await presses();
  await s.xdotool('mousemove', mid, row - 55);
  await sleep(400);
  await s.xdotool('click', 3);
  await waitFor(async () => (await presses()) > pressed, { timeout: 5000, what: 'the press on his box over the window top' });
  await sleep(200);
  await s.xdotool('key', 'Escape');
  await s.xdotool('mousemove', 20, 20);

  // The window closes: he falls to the floor.
  const before = (await korrinLines(s)).length;
  await w.stop();
  const fell = await waitFor(async () => {
    const lines = await korrinLines(s);
    const why = newest(lines, /fall: (hopped clear as his window went|the window closed|the window went away|nothing left under his feet)$/, before);
    const landed = newest(lines, /fall: landed on the floor$/, before);
    return why && landed ? { why: why[1], lines } : null;
  }, { timeout: 15000, interval: 250, what: 'the fall to the floor' });
  assert.ok(fell.why);
  await s.screenshot(`${OUT}/e2e-korrin-fell.png`);
});
