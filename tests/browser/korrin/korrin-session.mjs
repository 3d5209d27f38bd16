// One Korrin page in the fake stage for the role, command and edge tests: the screen and a
// window list given, and waits on his log lines in page time.
import assert from 'node:assert/strict';
import { distDir } from '../harness/dist.mjs';
import { serve, launch, openStage } from './fake-stage.mjs';

export const SCREEN = { w: 1280, h: 800, floor: 0, menu: 25, left: 0, right: 1280 };
export const win = (id, x0, x1, top, bottom) => ({ id, x0, x1, top, bottom, app: '' });

export async function withKorrin({ screen = SCREEN, windows = [], seed = 7 } = {}, fn) {
  const server = await serve(await distDir());
  const browser = await launch();
  let s;
  try {
    s = await openStage(browser, server, { seed });
    await s.ready();
    await s.call('korrinScreen', screen);
    await s.call('korrinWindows', windows);
    await s.runFor(600);
    // Lines logged after a mark, and a wait for one matching re (page time, in 250 ms steps).
    s.mark = async () => (await s.logs()).length;
    s.until = async (re, from = 0, ms = 15000) => {
      for (let t = 0; t <= ms; t += 250) {
        const lines = (await s.logs()).slice(from);
        const hit = lines.find((l) => re.test(l));
        if (hit) return hit;
        await s.runFor(250);
      }
      assert.fail(`no line ${re} in:\n${(await s.logs()).slice(from).join('\n')}`);
    };
    // A wait for fn() (a read of the page) to give something truthy, in page time: runFor steps
    // of step ms, ms at most. Returns what fn gave; fails naming what when it never does.
    s.waitFor = async (fn, ms = 10000, step = 50, what = 'the wait') => {
      for (let t = 0; t <= ms; t += step) {
        const v = await fn();
        if (v) return v;
        await s.runFor(step);
      }
      assert.fail(`${what}: not so within ${ms} ms of page time`);
    };
    // Up on a window top by his own jump word, then settle ms of page time; his state after.
    s.jumpUp = async (settle) => {
      const from = await s.mark();
      await s.call('korrinCommand', 'jump');
      await s.until(/land: /, from, 20000);
      await s.runFor(settle);
      return s.state();
    };
    s.state = () => s.korrin(() => {
      const K = window.__korrin;
      return { x: K.body.pos.x, y: K.body.pos.y, support: K.body.support && K.body.support.kind, id: K.body.support && K.body.support.id, mode: K.body.mode, clip: K.current, task: K.core.runner.name };
    });
    // A primary mouse event at a stage point; a press on his chest (between pelvis and head, in
    // whole points as a mouse event's are), returning the point.
    s.mouse = (type, x, y) => s.korrin(([t, px, py]) => window.dispatchEvent(new MouseEvent(t, { clientX: px, clientY: window.__korrin.core.scr.h - py, button: 0 })), [type, x, y]);
    s.pressChest = async () => {
      const at = await s.korrin(() => {
        const K = window.__korrin;
        const p = (n) => K.bones[n].getWorldPosition(K.bones[n].position.clone());
        const a = p('Pelvis'), b = p('Head');
        return [Math.round((a.x + b.x) / 2), Math.round((a.y + b.y) / 2)];
      });
      await s.mouse('mousedown', at[0], at[1]);
      return at;
    };
    await fn(s);
    assert.deepEqual(s.problems, []);
  } finally {
    if (s) await s.close();
    await browser.close();
    server.close();
  }
}
