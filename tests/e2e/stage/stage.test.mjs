// The native stage on a real desktop: the real program (built with a stand-in stage page that
// says "ready", posts one body box and logs every push it gets) under Xvfb and openbox.
import test from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { Session, waitFor, repoRoot } from '../harness/index.mjs';

const run = promisify(execFile);
const probeProgram = join(process.env.WOBBLIN_BUILD_DIR || join(repoRoot, 'build'), 'wobblin-stage-probe');
const SCREEN_H = 900;

// The arguments of the last push of one page function, from the probe's lines in the stage log.
function lastPush(log, name) {
  const prefix = `probe: ${name} `;
  const lines = log.split('\n').filter((l) => l.startsWith(prefix));
  return lines.length ? JSON.parse(lines[lines.length - 1].slice(prefix.length)) : null;
}

async function readStageLog(s) {
  return s.readLog('stage.log').catch(() => '');
}

// The window's box with its frame, in stage points (bottom-left origin, y up) on a scale-1 screen.
async function framedBox(s, id) {
  const { stdout: info } = await run('xwininfo', ['-id', id], { env: s.env() });
  const num = (label) => Number(info.match(new RegExp(`${label}:\\s+(-?\\d+)`))[1]);
  const { stdout: prop } = await run('xprop', ['-id', id, '_NET_FRAME_EXTENTS'], { env: s.env() });
  const [left, right, top, bottom] = prop.split('=')[1].split(',').map(Number);
  const x = num('Absolute upper-left X'), y = num('Absolute upper-left Y');
  const w = num('Width'), h = num('Height');
  return { x0: x - left, x1: x + w + right, top: SCREEN_H - (y - top), bottom: SCREEN_H - (y + h + bottom) };
}

async function activeWindow(s) {
  const { stdout } = await run('xprop', ['-root', '_NET_ACTIVE_WINDOW'], { env: s.env() });
  return parseInt(stdout.split('#')[1], 16);
}

test('the stage lists windows, lets clicks through, announces desktop switches and serves its policy', async (t) => {
  const s = await Session.start({ wm: true, screen: `1440x${SCREEN_H}x24`, network: 'private' });
  t.after(() => s.close());
  const back = await s.openWindow({ geometry: '400x300+100+200' });
  const front = await s.openWindow({ geometry: '500x250+600+150' });
  const app = s.launch({ path: probeProgram });

  await t.test('two windows, front to back, with their frames', async () => {
    const windows = await waitFor(
      async () => {
        const w = lastPush(await readStageLog(s), 'stageWindows');
        return w && w[0].length === 2 ? w[0] : null;
      },
      { what: 'stageWindows with the two test windows' },
    );
    assert.deepEqual(windows.map((w) => w.id), [Number(front.windowId), Number(back.windowId)]);
    for (const [got, win] of [[windows[0], front], [windows[1], back]]) {
      const want = await framedBox(s, win.windowId);
      assert.deepEqual({ x0: got.x0, x1: got.x1, top: got.top, bottom: got.bottom }, want);
      assert.equal(got.app, '');
    }
    const screen = lastPush(await readStageLog(s), 'stageScreen');
    assert.equal(screen[0].w, 1440);
    assert.equal(screen[0].h, SCREEN_H);
  });

  await t.test('the stage window is a panel: on every desktop, above, out of the task bar, never focused', async () => {
    const id = (await s.xdotool('search', '--name', '^Wobblin stage$')).trim().split('\n')[0];
    const { stdout } = await run('xprop', ['-id', id, '_NET_WM_DESKTOP', '_NET_WM_STATE', 'WM_HINTS'], { env: s.env() });
    assert.match(stdout, /_NET_WM_DESKTOP\(CARDINAL\) = 4294967295/);
    for (const state of ['_NET_WM_STATE_ABOVE', '_NET_WM_STATE_SKIP_TASKBAR', '_NET_WM_STATE_SKIP_PAGER']) {
      assert.match(stdout, new RegExp(state));
    }
    assert.match(stdout, /Client accepts input or input focus: False/);
  });

  await t.test('the served policy lets wasm and blob: sources through', async () => {
    const log = await waitFor(
      async () => {
        const l = await readStageLog(s);
        return /policy header/.test(l) && /policy wasm/.test(l) && /policy blob fetch/.test(l) && /policy blob image/.test(l) ? l : null;
      },
      { what: 'the policy checks' },
    );
    const header = log.match(/probe: policy header (.*)/)[1];
    const directives = Object.fromEntries(header.split(';').map((d) => d.trim().split(/\s+/)).map(([n, ...v]) => [n, v]));
    assert.ok(directives['script-src'].includes("'wasm-unsafe-eval'"), header);
    assert.equal(directives['connect-src'].at(-1), 'blob:', header);
    assert.equal(directives['img-src'].at(-1), 'blob:', header);
    assert.match(log, /probe: policy wasm ok/);
    assert.match(log, /probe: policy blob fetch blob text/);
    assert.match(log, /probe: policy blob image ok/);
    assert.doesNotMatch(log, /probe: violation/);
  });

  await t.test('a click over the body box reaches the stage page, one elsewhere the window below', async () => {
    // The body box is [100, 300, 100, 300] in stage points: its middle is at (200, 700) on screen.
    const stage = (await s.xdotool('search', '--name', '^Wobblin stage$')).trim().split('\n')[0];
    await s.xdotool('mousemove', 200, 700);
    assert.ok(await s.stageTakesPointer(stage), 'the stage takes the pointer over the box');
    await s.xdotool('click', 1);
    await waitFor(async () => /probe: mousedown 200 700/.test(await readStageLog(s)), { what: 'the press on the page' });

    assert.equal(await activeWindow(s), Number(front.windowId));
    await s.xdotool('mousemove', 300, 400); // over the back window, outside every box
    assert.ok(await s.stageTakesPointer(stage, { taken: false }), 'the stage lets the pointer go outside the box');
    await s.xdotool('click', 1);
    await waitFor(async () => (await activeWindow(s)) === Number(back.windowId), { what: 'the back window to get the click' });
    assert.doesNotMatch(await readStageLog(s), /probe: mousedown 300 400/);
  });

  await t.test('switching desktops emits space-changed', async () => {
    const castLines = async () => (await readStageLog(s)).split('\n').filter((l) => l.startsWith('probe: stageCast '));
    const before = (await castLines()).length;
    assert.deepEqual(lastPush(await readStageLog(s), 'stageCast')[0], ['hero-korrin', 'bluebird', 'cat-tufton', 'hero-tavish']);
    await s.xdotool('set_desktop', 1);
    // The probe bar page puts the bird away on each "space-changed" it hears.
    await waitFor(async () => (await castLines()).length > before, { what: 'a new stageCast' });
    assert.deepEqual(lastPush(await readStageLog(s), 'stageCast')[0], ['hero-korrin', 'cat-tufton', 'hero-tavish']);
    // The stage stays on screen on the new desktop.
    const stageId = (await s.xdotool('search', '--name', '^Wobblin stage$')).trim().split('\n')[0];
    const { stdout: info } = await run('xwininfo', ['-id', stageId], { env: s.env() });
    assert.match(info, /Map State: IsViewable/);
    // The test windows stay on the first desktop: nothing to perch on here.
    await waitFor(async () => lastPush(await readStageLog(s), 'stageWindows')?.[0].length === 0, { what: 'no windows on desktop 2' });
    await s.xdotool('set_desktop', 0);
    await waitFor(async () => lastPush(await readStageLog(s), 'stageCast')[0].includes('bluebird'), { what: 'the bird back' });
  });

  assert.ok(app.running, `the program stopped: ${app.stderr}`);
  await s.screenshot('test-output/e2e/stage-probe.png');
});
