// The real program's stage under a compositor: a walking Korrin leaves nothing behind him, and
// the frames of companions whose pages are missing show nothing at all.
import test from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { Session, waitFor } from '../harness/index.mjs';

const run = promisify(execFile);
const W = 1440;
const H = 900;

// The screen's pixels as packed RGB.
async function grab(s) {
  const { stdout } = await run('import', ['-window', 'root', '-depth', '8', 'rgb:-'], {
    env: s.env(),
    encoding: 'buffer',
    maxBuffer: W * H * 3 + 1024,
    timeout: 20000,
  });
  return stdout;
}

// The box of every pixel that differs from the bare desktop (the colour of a corner nothing covers).
function drawnBox(rgb, area = { x0: 0, y0: 0, x1: W, y1: H }) {
  const at = (x, y) => (y * W + x) * 3;
  const bg = rgb.subarray(at(W - 1, 0), at(W - 1, 0) + 3);
  let box = null;
  for (let y = area.y0; y < area.y1; y++) {
    for (let x = area.x0; x < area.x1; x++) {
      const i = at(x, y);
      if (Math.max(Math.abs(rgb[i] - bg[0]), Math.abs(rgb[i + 1] - bg[1]), Math.abs(rgb[i + 2] - bg[2])) <= 24) continue;
      if (!box) box = { x0: x, y0: y, x1: x + 1, y1: y + 1 };
      box.x0 = Math.min(box.x0, x);
      box.x1 = Math.max(box.x1, x + 1);
      box.y0 = Math.min(box.y0, y);
      box.y1 = Math.max(box.y1, y + 1);
    }
  }
  return box;
}

const width = (b) => b.x1 - b.x0;
const centre = (b) => (b.x0 + b.x1) / 2;

test('a walk under a compositor leaves no copies behind, and missing pages show no text', { timeout: 150000 }, async (t) => {
  const s = await Session.start({ wm: true, compositor: true, screen: `${W}x${H}x24`, network: 'private' });
  t.after(() => s.close());
  const app = s.launch();
  const log = () => s.readLog('stage.log').catch(() => '');
  const missing = ['bluebird', 'cat-tufton', 'hero-tavish'];
  await waitFor(
    async () => {
      assert.ok(app.running, `the program ended:\n${app.stderr}`);
      const l = await log();
      return /hero-korrin: [\d.]+ started:/.test(l) && missing.every((id) => l.includes(`stage: ${id} frame loaded`));
    },
    { timeout: 60000, interval: 200, what: 'Korrin to start and the frames without pages to load' },
  );
  const standing = await waitFor(async () => drawnBox(await grab(s)), { timeout: 20000, what: 'Korrin to be drawn' });
  assert.ok(width(standing) < 400, `one Korrin, ${JSON.stringify(standing)}`);

  await t.test('nothing shows where a missing page is served', async () => {
    assert.equal(drawnBox(await grab(s), { x0: 0, y0: 0, x1: 400, y1: 80 }), null);
  });

  await t.test('after he walks, only he is drawn', async () => {
    await waitFor(
      async () => {
        const box = drawnBox(await grab(s));
        // Copies left behind would stretch the drawn box along his path, so it is judged once he
        // has gone further than he is wide.
        if (box && Math.abs(centre(box) - centre(standing)) > width(standing)) return box;
        // ...or once the drawn box has grown that much, which only copies can do.
        return box && width(box) > 2 * width(standing) ? box : null;
      },
      { timeout: 90000, interval: 500, what: 'Korrin to walk further than he is wide' },
    );
    // Copies left behind stay where they were drawn: a shot with only him drawn shows there are
    // none. His dash's sparks, a flying prop and, on a busy machine, a shot taken while his frame
    // is not drawn come and go.
    let after = null;
    await waitFor(async () => {
      after = drawnBox(await grab(s));
      return after && width(after) < width(standing) + 120;
    }, { timeout: 30000, interval: 500, what: 'a shot with only him drawn' })
      .catch(async (err) => { throw new Error(`${err.message}: drawn ${JSON.stringify(after)} after a walk from ${JSON.stringify(standing)}:\n${await log()}`); });
  });
});
