const test = require('node:test');
const assert = require('node:assert/strict');
const { importModule } = require('../harness');

const PX = 120;
const scr = { w: 1440, h: 900 };

test('the patch is re-fitted only when the body leaves it or it stays three times too big for 45 frames', async () => {
  const { fitPatch } = await importModule('3d/companion/patch.js');
  const st = { patch: null, big: 0 };
  assert.deepEqual(fitPatch(st, [100.5, 200.2, 0, 150], scr, PX), [28, 273, 0, 222]);
  assert.equal(fitPatch(st, [110, 190, 10, 140], scr, PX), null, 'inside: it stays');
  let refits = 0;
  for (let i = 0; i < 46; i++) if (fitPatch(st, [150, 160, 10, 20], scr, PX)) refits += 1;
  assert.equal(refits, 1, 'too big for 46 frames: one re-fit');
  assert.deepEqual(st.patch, [78, 232, 0, 92]);
  assert.ok(fitPatch(st, [300, 400, 10, 140], scr, PX), 'outside: re-fitted at once');
  assert.deepEqual(fitPatch({ patch: null, big: 0 }, [1400, 1500, 800, 1000], scr, PX), [1328, 1440, 728, 900], 'held to the screen');
  assert.equal(fitPatch({ patch: null, big: 0 }, [1600, 1700, 10, 20], scr, PX), null, 'off the screen: no patch');
});

test('the look\'s spring settles without ringing at any frame length; targets behind him are left alone', async () => {
  const { springStep, wantedTurn, easeWeight, LOOK } = await importModule('3d/companion/look.js');
  for (const dt of [1 / 60, 1 / 30, 0.1]) {
    const s = { x: 0, v: 0 };
    let over = 0;
    for (let t = 0; t < 3; t += dt) over = Math.max(over, springStep(s, 1, dt, LOOK.stiff, LOOK.rate) - 1);
    assert.ok(Math.abs(s.x - 1) < 1e-3, `settles at dt ${dt}`);
    assert.ok(over < 1e-3, `no overshoot at dt ${dt}`);
  }
  const s = { x: 0, v: 0 };
  springStep(s, 100, 0.05, LOOK.fastStiff, LOOK.fastRate);
  assert.ok(s.v <= LOOK.fastRate);
  assert.equal(wantedTurn(0, 0, 2.0, 0), null);
  assert.deepEqual(wantedTurn(0.2, 0.1, 1.8, -1), { yaw: 1.15, pitch: -0.35 });
  assert.equal(easeWeight(0.9, true, 0.1), 1);
  assert.ok(Math.abs(easeWeight(0.5, false, 0.1) - 0.2) < 1e-9);
});

test('a pointer jump near his head starts one reaction, and not again within 4 s', async () => {
  const { createLook } = await importModule('3d/companion/look.js');
  let r = 0.2;
  const L = createLook({ px: PX, rnd: () => r });
  const head = [500, 110];
  L.pointer(1000, 500, 10.0);
  L.pointer(700, 300, 10.1);
  L.pointer(560, 160, 10.2);
  assert.equal(L.pointerJump(10.2, head, true), 'look: pointer jumped near, stop and look');
  assert.ok(Math.abs(L.stopUntil - 11.9) < 1e-9);
  L.pointer(1000, 500, 12.0);
  L.pointer(560, 160, 12.2);
  assert.equal(L.pointerJump(12.2, head, true), null, 'within 4 s');
  r = 0.7;
  L.pointer(1000, 500, 14.5);
  L.pointer(560, 160, 14.7);
  assert.equal(L.pointerJump(14.7, head, true), 'look: pointer jumped near, double-take');
  const t = L.choose({ t: 15.1, head, face: 1 });
  assert.equal(t.kind, 'ahead', '0.3 to 0.6 s into a double-take he looks away');
  assert.equal(L.choose({ t: 15.5, head, face: 1 }).kind, 'pointer');
});

test('window events give look points beside him, below the menu line', async () => {
  const { windowEvents } = await importModule('3d/companion/watcher.js');
  const prev = [{ id: 1, x0: 0, x1: 400, top: 500 }, { id: 2, x0: 600, x1: 900, top: 300 }];
  const next = [{ id: 1, x0: 5, x1: 405, top: 505 }, { id: 2, x0: 600, x1: 900, top: 320 }, { id: 3, x0: 100, x1: 300, top: 880 }, { id: 9, x0: 0, x1: 50, top: 100 }];
  assert.deepEqual(windowEvents(prev, next, 9, 500, 875), [{ x: 630, y: 306 }, { x: 270, y: 866 }]);
});
