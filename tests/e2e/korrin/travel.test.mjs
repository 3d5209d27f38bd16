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

// Where his newest move took him: "window <id>" or "the floor"; neither (no group) while a fall
// or an edge run of his own takes him away and has not landed yet.
const WHERE = /(?:jump: to|leap: to|fall: landed on|edge: landed on) (window \d+|the floor)|climb: on top of (window \d+)|(?:fall|edge): (?!landed on |queued )/;
const korrinLines = async (s) => (await s.readLog('stage.log').catch(() => '')).split('\n').filter((l) => l.startsWith('hero-korrin: '));
// The newest line matching re after the first `from` lines, as its match.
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

test('he gets onto a window top within two minutes, and falls to the floor when it closes', { timeout: 420000 }, async (t) => {
  const s = await Session.start({ wm: true, compositor: true, screen: `1440x${SCREEN_H}x24`, network: 'private' });
  t.after(() => s.close());
  // Its top (with the frame) about 510 pt above the floor: within his 840 pt jump.
  const w = await s.openWindow({ geometry: '560x300+520+390' });
  s.launch();

  // Up there: his newest move took him onto a window, and he has landed (a jump's landing line,
  // or the wall run's arrival).
  const up = await waitFor(async () => {
    const lines = await korrinLines(s);
    const i = lines.findLastIndex((l) => WHERE.test(l));
    const m = i >= 0 && lines[i].match(WHERE);
    const where = m && (m[1] || m[2]);
    const top = i >= 0 && lines[i].match(/ y (\d+)$| y (\d+) \(/);
    if (!where || !where.startsWith('window') || !top) return null;
    const landed = /climb: on top/.test(lines[i]) || lines.slice(i + 1).some((l) => / land: \d+ pt\/s/.test(l));
    return landed && { id: +where.split(' ')[1], top: +(top[1] || top[2]), lines };
  }, { timeout: 120000, interval: 500, what: 'Korrin on a window top' });
  assert.equal(up.id, Number(w.windowId), up.lines.join('\n'));
  assert.ok(up.top <= 840, `a top ${up.top} pt above the floor`);

  // Standing on it: his colours just above the window's top edge, in a screenshot; his box is
  // posted where he stands: a press there is his (the stage takes the pointer over the posted
  // boxes only). A right press, which leaves him standing; he strolls now and then, so the
  // press is tried again on a fresh screenshot until one lands (his own life may take him off
  // the top for a while, and back).
  const g = await s.windowGeometry(w.windowId);
  const stage = (await s.xdotool('search', '--name', '^Wobblin stage$')).trim().split('\n')[0];
  const row = SCREEN_H - up.top;
  const presses = async () => (await korrinLines(s)).filter((l) => / press button 2: menu$/.test(l)).length;
  const tries = [];
  await waitFor(async () => {
    const shot = await s.screenshot(`${OUT}/e2e-korrin-on-window.png`);
    const cols = (await bodyColumns(shot, row - 130, row)).filter((x) => x >= g.x && x <= g.x + g.width);
    if (cols.length < 10) return !tries.push(`${cols.length} columns of his colours on the top`);
    const mid = cols[Math.floor(cols.length / 2)];
    const before = await presses();
    await s.xdotool('mousemove', mid, row - 50);
    // He set off meanwhile when the stage does not take the pointer there.
    if (!(await s.stageTakesPointer(stage, { timeout: 5000 }))) return !tries.push(`the pointer not taken at ${mid},${row - 50}`);
    await s.xdotool('click', 3);
    const ok = await waitFor(async () => (await presses()) > before, { timeout: 5000, what: 'the press' }).then(() => true, () => false);
    await sleep(200);
    await s.xdotool('key', 'Escape');
    await s.xdotool('mousemove', 20, 20);
    return ok || !tries.push(`no press line for the press at ${mid},${row - 50}`);
  }, { timeout: 120000, interval: 300, what: 'a press on his box over the window top' })
    .catch(async (err) => { throw new Error(`${err.message}:\n${tries.join('\n')}\nhis lines:\n${(await korrinLines(s)).slice(-30).join('\n')}`); });

  // Still up there (he may have gone down and up again meanwhile): the window closes under him.
  await waitFor(async () => { const m = newest(await korrinLines(s), WHERE); return m && (m[1] || m[2]) === `window ${up.id}`; }, { timeout: 120000, interval: 250, what: 'him on the window' })
    .catch(async (err) => { throw new Error(`${err.message}; his last lines:\n${(await korrinLines(s)).slice(-30).join('\n')}`); });

  // The window closes: he falls to the floor.
  const before = (await korrinLines(s)).length;
  await w.stop();
  const fell = await waitFor(async () => {
    const lines = await korrinLines(s);
    const why = newest(lines, /fall: (hopped clear as his window went|the window closed|the window went away|nothing (?:left )?under his feet)$/, before);
    const landed = newest(lines, /fall: landed on the floor$/, before);
    return why && landed ? { why: why[1], lines } : null;
  }, { timeout: 30000, interval: 250, what: 'the fall to the floor' })
    .catch(async (err) => { throw new Error(`${err.message}; his lines since the window closed:\n${(await korrinLines(s)).slice(before).join('\n')}`); });
  assert.ok(fell.why);
  await s.screenshot(`${OUT}/e2e-korrin-fell.png`);
});
