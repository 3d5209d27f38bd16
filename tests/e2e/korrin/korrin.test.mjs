// Korrin in the real program under Xvfb, openbox and a compositor: he stands on the floor line,
// his drawn pixels lie inside the box he posted (a press at each corner of them reaches his
// page and opens no other menu), his lines reach "stage.log", and a press beside him reaches the
// window below.
import test from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { PNG } from 'pngjs';
import { Session, waitFor, sleep } from '../harness/index.mjs';

const run = promisify(execFile);
const W = 1440, H = 900;

async function shot(s, name) {
  const path = join('test-output/e2e', name);
  await s.screenshot(path);
  return PNG.sync.read(await readFile(path));
}

// The box of the pixels that differ from the reference in the lower half of the screen (he
// stands on the floor line; the pages of the companions not built yet say "Not Found" at the
// top left of their frames), in screen pixels (y down).
function changed(ref, img) {
  let x0 = Infinity, x1 = -Infinity, y0 = Infinity, y1 = -Infinity, n = 0;
  for (let y = img.height >> 1; y < img.height; y++) {
    for (let x = 0; x < img.width; x++) {
      const i = (y * img.width + x) * 4;
      const d = Math.abs(img.data[i] - ref.data[i]) + Math.abs(img.data[i + 1] - ref.data[i + 1]) + Math.abs(img.data[i + 2] - ref.data[i + 2]);
      if (d < 40) continue;
      n += 1;
      if (x < x0) x0 = x;
      if (x > x1) x1 = x;
      if (y < y0) y0 = y;
      if (y > y1) y1 = y;
    }
  }
  return { x0, x1, y0, y1, n };
}

// The windows on screen, top-level and override-redirect (menus) alike, as sorted "id kind" lines.
async function shownWindows(s) {
  const { stdout } = await run('xwininfo', ['-root', '-children'], { env: s.env() });
  const out = [];
  for (const [, id] of stdout.matchAll(/^\s+(0x[0-9a-f]+) /gm)) {
    const { stdout: st } = await run('xwininfo', ['-id', id, '-stats'], { env: s.env() }).catch(() => ({ stdout: '' }));
    if (/Map State: IsViewable/.test(st)) out.push(`${id} ${/Override Redirect State: yes/.test(st) ? 'popup' : 'window'}`);
  }
  return out.sort();
}

async function activeWindow(s) {
  const { stdout } = await run('xprop', ['-root', '_NET_ACTIVE_WINDOW'], { env: s.env() });
  return parseInt(stdout.split('#')[1], 16);
}

test('Korrin on the real stage', async (t) => {
  const s = await Session.start({ wm: true, compositor: true, screen: `${W}x${H}x24`, network: 'private' });
  t.after(() => s.close());
  // A window low on the left, away from where he starts (0.35 of the width): the one "below".
  const below = await s.openWindow({ geometry: '300x200+40+600' });
  // The reference once the window has painted (xlogo's white ground): he is what differs from it.
  await waitFor(async () => String(await s.pixel(50, 640)) === '255,255,255', { what: 'the window below painted' });
  const ref = await shot(s, 'korrin-before.png');
  const app = s.launch({});
  const log = () => s.readLog('stage.log').catch(() => '');

  await t.test('his lines reach the stage log', async () => {
    const text = await waitFor(async () => { const l = await log(); return /hero-korrin: \d+\.\d\d started: screen 1440x900/.test(l) ? l : null; }, { timeout: 60000, what: 'Korrin started' })
      .catch(async (err) => { throw new Error(`${err.message}\nstage.log:\n${await log()}\nstderr:\n${app.stderr}`); });
    assert.match(text, /hero-korrin: \d+\.\d\d speeds pt\/s walk [\d.]+/);
    assert.match(text, /hero-korrin: \d+\.\d\d mocap clips for idle, walk, wave, jump, run, sprint from korrin-mocap-jump\.glb/);
    assert.doesNotMatch(text, /hero-korrin: [\d.]+ error/);
  });

  let box;
  await t.test('he appears on the floor line of the screen', async () => {
    await sleep(1500);
    box = await waitFor(async () => { const b = changed(ref, await shot(s, 'korrin-on-stage.png')); return b.n > 400 ? b : null; }, { timeout: 20000, what: 'his pixels' });
    assert.ok(box.y1 >= H - 12, `his feet at y ${box.y1} px, the floor line at ${H}`);
    const h = box.y1 - box.y0;
    assert.ok(h > 90 && h < 150, `he is ${h} px tall`);
    assert.ok(box.x0 < 0.35 * W + 60 && box.x1 > 0.35 * W - 60, `drawn at x ${box.x0}..${box.x1}`);
  });

  // He strolls now and then, his scarf and hair sway and he looks at the pointer: a corner is
  // pressed only once the stage took the pointer there (his posted box covers it) and a fresh
  // shot still has his drawn pixels' corner at that point (within 3 px: his box's margins are
  // far wider). Every wait is bounded: a program that died or draws nothing fails here instead
  // of hanging the run.
  await t.test('a press on each corner of his drawn pixels reaches his page; one beside him the window below', async () => {
    const stage = (await s.xdotool('search', '--name', '^Wobblin stage$')).trim().split('\n')[0];
    const presses = async () => (await log()).split('\n').filter((l) => /hero-korrin: [\d.]+ press button 2: menu/.test(l)).length;
    for (const corner of ['top left', 'top right', 'bottom left', 'bottom right']) {
      const at = (b) => [corner.endsWith('left') ? b.x0 + 1 : b.x1 - 1, corner.startsWith('top') ? b.y0 + 1 : b.y1 - 1];
      const tries = [];
      await waitFor(async () => {
        const shown = await shownWindows(s);
        const active = await activeWindow(s);
        const b = changed(ref, await shot(s, 'korrin-a.png'));
        if (b.n <= 400) return !tries.push(`${b.n} pixels of him`);
        const [x, y] = at(b);
        const before = await presses();
        await s.xdotool('mousemove', x, y);
        // He set off before the stage took the pointer, or meanwhile.
        if (!(await s.stageTakesPointer(stage, { timeout: 5000 }))) return !tries.push(`the pointer not taken at ${x},${y}`);
        const [ax, ay] = at(changed(ref, await shot(s, 'korrin-b.png')));
        if (Math.abs(ax - x) > 3 || Math.abs(ay - y) > 3) return !tries.push(`the corner went from ${x},${y} to ${ax},${ay}`);
        await s.xdotool('click', 3);
        const ok = await waitFor(async () => (await presses()) > before, { timeout: 5000, what: `the press at ${x},${y}` }).then(() => true, () => !tries.push(`no press line for ${x},${y}`));
        await sleep(400); // a menu that opened shows by then
        const after = await shownWindows(s);
        if (ok) {
          // Neither the web view's own menu nor the window manager's came up, no window went,
          // and the focus stayed where it was.
          assert.deepEqual(after, shown, `the windows on screen after the press at ${x},${y}`);
          assert.equal(await activeWindow(s), active);
        } else if (after.length > shown.length) {
          await s.xdotool('key', 'Escape'); // he set off and the desktop got the press: its menu goes
          await waitFor(async () => (await shownWindows(s)).length <= shown.length, { what: 'the desktop menu to go' });
        }
        return ok;
      }, { timeout: 60000, what: `a press on his ${corner} corner reaching his page` })
        .catch(async (err) => { throw new Error(`${err.message}:\n${tries.join('\n')}\n${(await log()).split('\n').slice(-20).join('\n')}`); });
    }
    await s.xdotool('mousemove', 190, 700);
    await s.stageTakesPointer(stage, { taken: false });
    await s.xdotool('click', 1);
    await waitFor(async () => (await activeWindow(s)) === Number(below.windowId), { what: 'the window below to get the click' });
  });

  assert.ok(app.running, `the program stopped: ${app.stderr}`);
});
