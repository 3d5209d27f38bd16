const test = require('node:test');
const assert = require('node:assert/strict');
const { importModule } = require('../harness');

const PX = 120;
const scr = { w: 1600, h: 1000, floor: 0, menu: 25, left: 0, right: 1600 };
const load = () => importModule('3d/hero-korrin/edge-plan.js');
// WS 54, hiUp 60: r 8, the ceiling feet line yC 921; hip 60.
const base = (o = {}) => ({ wallClips: true, onFloor: true, x: 1200, scr, wins: [], segs: [], bounds: [60, 1540], WS: 54, hiUp: 60, hip: 60, px: PX, rnd: () => 0.3, ...o });
const seg = (id, a, b, top) => ({ id, a, b, top });
// A pet box [x0, x1, y0, y1] standing at each far edge.
const bothEdgesTaken = [[20, 80, 0, 120], [1520, 1580, 0, 120]];

test('refusals come in order: typing, too short, seams, no way off', async () => {
  const { edgePlan } = await load();
  const noDrop = { clear: () => false };
  const cases = [
    { name: 'no wall clips', c: { wallClips: false, typing: true }, want: 'no wall clips' },
    { name: 'in the air', c: { onFloor: false }, want: 'not on the floor' },
    { name: 'full screen', c: { wins: [{ id: 1, x0: 0, x1: 1600, top: 975, bottom: 0 }], typing: true }, want: 'a full-screen window is up' },
    { name: 'typing before too short', c: { typing: true, scr: { ...scr, h: 300 } }, want: 'typing' },
    { name: 'too short before seams', c: { scr: { ...scr, h: 400, seamL: true, seamR: true } }, want: 'the screen is too short' },
    { name: 'ceiling too short', c: { scr: { ...scr, right: 340, w: 340, seamR: true }, x: 200 }, want: 'the ceiling is too short' },
    { name: 'both seams, the nearer side first', c: { scr: { ...scr, seamL: true, seamR: true }, x: 300 }, want: 'the left edge touches another screen; the right edge touches another screen' },
    { name: 'no way off either side', c: { pets: bothEdgesTaken, ...noDrop }, want: 'no way off the ceiling from the right edge (the other edge is taken and there is no room to drop); no way off the ceiling from the left edge (the other edge is taken and there is no room to drop)' },
    { name: 'one seam, the other side has no way off', c: { scr: { ...scr, seamR: true }, claims: [{ x: 1560, y: 0 }], ...noDrop }, want: 'the right edge touches another screen; no way off the ceiling from the left edge (the other edge is taken and there is no room to drop)' },
  ];
  for (const k of cases) assert.deepEqual(edgePlan(base(k.c)), { refuse: k.want }, k.name);
  assert.ok(!edgePlan(base({ typing: true, user: true })).refuse, 'typing does not refuse the user');
});

test('a seam on the right runs up the left edge and says why', async () => {
  const { edgePlan, edgeLine, edgeWords } = await load();
  const w = edgeWords(['right', 'drop']);
  const p = edgePlan(base({ scr: { ...scr, seamR: true }, ...w, user: true }));
  assert.equal(p.name, 'left');
  assert.equal(p.f, -1);
  assert.equal(p.exit, 'drop');
  assert.equal(p.ax, 54);
  assert.equal(p.yC, 921);
  assert.equal(edgeLine(p), 'edge: up the left screen edge, along the ceiling, then a drop (asked for the other edge: the right edge touches another screen)');
  // Down the other edge is impossible when it touches a screen: the drop is taken instead.
  const q = edgePlan(base({ scr: { ...scr, seamL: true }, side: 'right', exit: 'down' }));
  assert.equal(q.name, 'right');
  assert.equal(q.exit, 'drop');
  assert.match(edgeLine(q), /then a drop \(asked to down: not possible\)$/);
  const r = edgePlan(base({ exit: 'down' }));
  assert.equal(edgeLine(r), 'edge: up the right screen edge, along the ceiling, then down the other edge');
  // With no side asked, the nearer edge touching a screen is no asked-for side given up.
  const own = edgePlan(base({ scr: { ...scr, seamR: true }, exit: 'drop' }));
  assert.equal(edgeLine(own), 'edge: up the left screen edge, along the ceiling, then a drop');
});

test('a drop needs at least 374.3 pt of fall', async () => {
  const { edgeDropTarget, edgePlan, DROP_MIN } = await load();
  assert.ok(Math.abs(DROP_MIN - 374.3) < 0.05, `${DROP_MIN}`);
  const g = edgePlan(base({ exit: 'down' })); // right edge: travel toward -x, yC 921
  const under = (top) => edgeDropTarget(base({ segs: [seg(7, 400, 1000, top)] }), g, 735);
  // fall = yC - (top + hip): 921 - 60 - 486 = 375 passes, 487 leaves 374.
  assert.deepEqual(under(486), { kind: 'win', id: 7, x: 693, y: 486 });
  assert.equal(under(487), null);
  assert.equal(edgeDropTarget(base(), { ...g, yC: 60 + 374 }, 735), null, 'the floor too');
  assert.equal(edgeDropTarget(base({ segs: [seg(7, 400, 740, 300)] }), g, 735), null, 'less than 0.45 PX inside the top');
});

test('letting go of the ceiling: the top under him, else the floor made clear near him, else a fall (never through a top)', async () => {
  const { edgeDropLanding, edgePlan } = await load();
  const g = edgePlan(base({ exit: 'down' })); // right edge: travel toward -x, yC 921
  // The spacing: the clear x nearest the one asked for, 90 pt on, within the range it is given.
  const taken = { clear: () => false, spot: (x, y, lo, hi) => (x + 90 >= lo && x + 90 <= hi ? x + 90 : null) };
  const cases = [
    { name: 'a top under him', c: { segs: [seg(7, 400, 1000, 300)] }, want: { kind: 'win', id: 7, x: 693, y: 300 } },
    // A top that does not qualify still lies between him and the floor: he falls onto it.
    { name: 'a top too near the ceiling', c: { segs: [seg(7, 400, 1000, 487)] }, want: null },
    { name: 'a top whose end is too near', c: { segs: [seg(7, 400, 740, 300)] }, want: null },
    { name: 'the top taken', c: { segs: [seg(7, 400, 1000, 300)], ...taken }, want: null },
    { name: 'the floor taken there: the clear spot beside', c: taken, want: { kind: 'floor', x: 783, y: 0 } },
    { name: 'the clear spot beside lies under a top', c: { segs: [seg(7, 740, 1000, 300)], ...taken }, want: null },
    { name: 'no clear floor within 1 PX', c: { ...taken, spot: (x, y, lo, hi) => (x + 200 <= hi ? x + 200 : null) }, want: null },
    { name: 'no clear floor anywhere', c: { ...taken, spot: () => null }, want: null },
  ];
  for (const k of cases) assert.deepEqual(edgeDropLanding(base(k.c), g, 735), k.want, k.name);
  assert.equal(edgeDropLanding(base(), { ...g, yC: 374 + 60 }, 735), null, 'a fall too short for the half roll');
});

test('a flight off the edge rolls upright from the pose he has, the short way but for the half roll off the ceiling', async () => {
  const { rollFrom } = await load();
  const h = Math.PI / 2;
  const cases = [
    // [holder roll, measured body axis (atan2, in -pi..pi), the axis the roll starts from]
    { name: 'up the right edge', roll: 0, axis: h, want: h },
    { name: 'on the ceiling from the right edge: a half roll', roll: h, axis: Math.PI - 1e-9, want: Math.PI },
    { name: 'the same whatever the last digits', roll: h, axis: -Math.PI + 1e-9, want: Math.PI },
    { name: 'on the ceiling from the left edge', roll: -h, axis: Math.PI - 1e-9, want: -Math.PI },
    { name: 'down the far (left) edge: a quarter back', roll: Math.PI, axis: -h, want: -h },
    { name: 'down the far (right) edge', roll: -Math.PI, axis: h, want: h },
  ];
  for (const k of cases) assert.ok(Math.abs(rollFrom(k.roll, k.axis) - k.want) < 1e-6, `${k.name}: ${rollFrom(k.roll, k.axis)}`);
});

test('drop spots: window tops seven times in ten, the floor otherwise', async () => {
  const { edgeDropPick, edgePlan } = await load();
  const c = base({ segs: [seg(3, 300, 800, 400)] });
  const g = edgePlan(base({ exit: 'down' }));
  assert.equal(edgeDropPick(c, g, () => 0.69).target.kind, 'win');
  assert.equal(edgeDropPick(c, g, () => 0.71).target.kind, 'floor');
  const spot = edgeDropPick(c, g, () => 0.1);
  assert.ok(spot.x <= g.xs - 1.5 * PX && spot.x >= g.xe + 1.5 * PX, 'never within 1.5 PX of the corners');
  assert.equal(edgeDropPick(base({ clear: () => false }), g, () => 0.1), null);
  assert.equal(edgeDropPick(c, { ...g, xs: 300, xe: 100 }, () => 0.1), null, 'a ceiling run under 3 PX has no spot');
});

test('the corner hop passes through (K, K), slow at both ends, fastest mid-hop', async () => {
  const { cornerHop } = await load();
  const up = 240;
  const h = cornerHop(62, up);
  assert.ok(Math.abs(h.C - 1.2 * 62) < 1e-9);
  const mid = h.bez(0.5);
  assert.ok(Math.abs(mid[0] - h.K) < 1e-9 && Math.abs(mid[1] - h.K) < 1e-9);
  assert.deepEqual(h.bez(0), [0, 62]);
  assert.deepEqual(h.bez(1), [62, 0]);
  assert.ok(Math.abs(h.speed(0) - 0.55 * up) < 1e-9 && Math.abs(h.speed(h.T) - 0.55 * up) < 1e-9, 'leaves and arrives slow');
  assert.ok(Math.abs(h.dist(h.T) - h.L) < 1e-9, 'the whole curve in T');
  const vs = [0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1].map((u) => h.speed(u * h.T));
  for (let i = 1; i < vs.length; i++) assert.ok(i <= 5 ? vs[i] > vs[i - 1] : vs[i] < vs[i - 1], `speed ${i}`);
  if (h.T > 0.42) assert.ok(Math.abs(h.speed(h.T / 2) - 1.4 * up) < 1e-9, 'peak 1.4 times the run');
  assert.equal(cornerHop(10, up).T, 0.42, 'never quicker than 0.42 s');
  const p = h.pointAt(h.L / 2);
  assert.ok(Math.abs(p[0] - p[1]) < 0.5, 'half way along is the symmetric middle');
});

test('the hops round both corners join the runs they link, with no jump on the way', async () => {
  const { cornerHop, hopPlace, edgePlan } = await load();
  const near = (a, b, what) => assert.ok(Math.abs(a.x - b.x) < 1e-6 && Math.abs(a.y - b.y) < 1e-6 && Math.abs(a.roll - b.roll) < 1e-6, `${what}: ${JSON.stringify(a)} vs ${JSON.stringify(b)}`);
  for (const side of ['right', 'left']) {
    const p = edgePlan(base({ side, exit: 'down' }));
    const h = cornerHop(p.WS + p.r, 240);
    assert.ok(h.T >= 0.42 && Number.isFinite(h.L), `${side}: a real hop (${h.T} s)`);
    const q = (Math.PI / 2) * p.f;
    near(hopPlace(p, h, 0), { x: p.ax, y: p.yC - p.r, roll: 0 }, `${side}: leaves the run up`);
    near(hopPlace(p, h, h.T), { x: p.xs, y: p.yC, roll: q }, `${side}: onto the ceiling run`);
    near(hopPlace(p, h, 0, true), { x: p.xe, y: p.yC, roll: q }, `${side}: leaves the ceiling run`);
    near(hopPlace(p, h, h.T, true), { x: p.xF, y: p.yC - p.r, roll: 2 * q }, `${side}: onto the far edge`);
    for (const second of [false, true]) {
      let last = hopPlace(p, h, 0, second);
      for (let t = 1 / 30; t <= h.T; t += 1 / 30) {
        const at = hopPlace(p, h, t, second);
        assert.ok(Math.hypot(at.x - last.x, at.y - last.y) < 1.5 * 240 / 30, `${side} ${second ? 'far' : 'first'} corner: a frame's step at ${t.toFixed(2)} s`);
        last = at;
      }
    }
  }
});

test('the slowing near ends, the leap on the way up', async () => {
  const { sig, edgeLeapPick, edgePlan } = await load();
  assert.equal(sig(0), 0.55);
  assert.equal(sig(50), 1);
  assert.equal(sig(500), 1);
  const g = edgePlan(base({ exit: 'down' })); // the right edge at 1600, his run line at 1546
  const c = (segs, spot) => base({ segs, spot });
  const feet = 500;
  // The landing made clear: the nearest clear x within the top's landing range, or none.
  const beside = (x, y, lo, hi) => Math.max(lo, Math.min(hi, x - 100));
  const cases = [
    { name: 'near end at the edge', segs: [seg(1, 1200, 1600, 520)], want: { id: 1, x: 1600 - 54, wall: null } },
    { name: 'near end a point past the edge', segs: [seg(1, 1200, 1601, 520)], want: { id: 1, x: 1601 - 54, wall: null } },
    { name: 'near end just inside the edge', segs: [seg(1, 1200, 1590, 520)], want: { id: 1, x: 1590 - 54, wall: { x: 1590, out: 1, top: 520 } } },
    { name: 'near end 4 PX in', segs: [seg(1, 800, 1120, 520)], want: { id: 1, x: 1066, wall: { x: 1120, out: 1, top: 520 } } },
    { name: 'more than 4 PX in', segs: [seg(1, 800, 1119, 520)], want: null },
    { name: 'too far above his feet', segs: [seg(1, 1200, 1600, 621)], want: null },
    { name: '0.2 PX below', segs: [seg(1, 1200, 1600, 476)], want: { id: 1, x: 1546, wall: null } },
    { name: 'the lower of two', segs: [seg(1, 1200, 1600, 600), seg(2, 1300, 1600, 520)], want: { id: 2, x: 1546, wall: null } },
    { name: 'taken: the clear spot beside', segs: [seg(1, 1200, 1600, 520)], spot: beside, want: { id: 1, x: 1446, wall: null } },
    { name: 'taken all along', segs: [seg(1, 1200, 1600, 520)], spot: () => null, want: null },
  ];
  for (const k of cases) {
    const got = edgeLeapPick(c(k.segs, k.spot), g, feet);
    assert.deepEqual(got && { id: got.id, x: got.x, wall: got.wall }, k.want, k.name);
  }
  // Up the left edge the side faces the other way.
  const l = edgePlan(base({ exit: 'down', side: 'left' }));
  assert.deepEqual(edgeLeapPick(c([seg(1, 200, 900, 520)]), l, feet).wall, { x: 200, out: -1, top: 520 });
});

test('the edge command: its words, 15 s in the queue, his own runs', async () => {
  const { edgeWords, edgeQueue, queueExpired, edgeDue, edgeRetryAt, edgeNextAt } = await load();
  assert.deepEqual(edgeWords(['drop', 'left']), { side: 'left', exit: 'drop' });
  assert.deepEqual(edgeWords([]), { side: '', exit: '' });
  const q = edgeQueue(['drop'], 100);
  assert.equal(q.until, 115);
  assert.equal(queueExpired(q, 115), false);
  assert.equal(queueExpired(q, 115.01), true);
  const s = { wallClips: true, now: 200, nextAt: 135, lastBig: 'jump', keyAge: 30, greetDue: false };
  assert.equal(edgeDue(s), true);
  for (const [k, v] of [['wallClips', false], ['now', 134], ['lastBig', 'edge'], ['keyAge', 9], ['greetDue', true]]) assert.equal(edgeDue({ ...s, [k]: v }), false, k);
  assert.equal(edgeRetryAt(300, 200), 300, 'never pulled earlier');
  assert.equal(edgeRetryAt(205, 200), 210);
  assert.equal(edgeNextAt(100, () => 0), 190);
  assert.equal(edgeNextAt(100, () => 1), 280);
});

test('on the edge only the target window counts: closed or moved past 0.3 PX loses it', async () => {
  const { targetLost } = await load();
  const t = { kind: 'win', id: 7, x: 400, y: 500, x0: 300 };
  const w = (x0) => ({ id: 7, x0, x1: x0 + 400, top: 500, bottom: 100 });
  const cases = [
    { name: 'still there', wins: [w(300)], want: null },
    { name: 'moved within 0.3 PX', wins: [w(300 + 0.3 * PX)], want: null },
    { name: 'moved past 0.3 PX', wins: [w(300 - 0.3 * PX - 1)], want: 'the leap target moved' },
    { name: 'closed', wins: [{ ...w(300), id: 8 }], want: 'the leap target closed' },
    { name: 'other windows come and go', wins: [w(300), { id: 9, x0: 0, x1: 1600, top: 900, bottom: 0 }], want: null },
  ];
  for (const k of cases) assert.equal(targetLost(t, k.wins, PX), k.want, k.name);
  assert.equal(targetLost({ kind: 'floor', x: 10, y: 0 }, [], PX), null, 'the floor never goes');
});

test('the sole guard moves him back by the largest overshoot past an edge or the ceiling', async () => {
  const { soleOvershoot } = await load();
  const cases = [
    { name: 'inside', soles: [[100, 0], [1500, 900]], want: [0, 0] },
    { name: 'past the right edge', soles: [[1603, 500], [1608, 510]], want: [-8, 0] },
    { name: 'past the left edge', soles: [[-2, 500], [-6, 520]], want: [6, 0] },
    { name: 'above the ceiling', soles: [[800, 977], [820, 981]], want: [0, -6] },
    { name: 'in the corner', soles: [[1604, 980]], want: [-4, -5] },
  ];
  for (const k of cases) assert.deepEqual(soleOvershoot(k.soles, scr), k.want, k.name);
});

test('a roll left behind turns back upright the short way at no more than 5 rad/s, easing into upright', async () => {
  const { rollBack } = await load();
  const cases = [
    { roll0: Math.PI, dt: 1 / 60, within: 1.0 },
    { roll0: -Math.PI / 2, dt: 1 / 30, within: 0.75 },
    { roll0: 0.26, dt: 1 / 30, within: 0.5 }, // a drag's largest tilt: no snap either
    { roll0: 0.01, dt: 1 / 30, within: 0.2 },
    // A rolled flight ending in a fall a turn away from upright: a quarter back, not a turn and a quarter.
    { roll0: 2 * Math.PI + Math.PI / 2, dt: 1 / 30, within: 0.75, short: Math.PI / 2 },
    { roll0: -2 * Math.PI - 0.26, dt: 1 / 30, within: 0.5, short: -0.26 },
  ];
  for (const { roll0: raw, dt, within, short } of cases) {
    // A roll a turn away steps as its short form does; the rest reads from that form.
    const roll0 = short ?? raw;
    assert.ok(Math.abs(rollBack(raw, dt) - rollBack(roll0, dt)) < 1e-9, `${raw.toFixed(2)} goes back the short way`);
    let r = roll0;
    let t = 0;
    const steps = [];
    while (r !== 0 && t < 5) {
      const next = rollBack(r, dt);
      steps.push(Math.abs(r - next));
      assert.ok(Math.abs(r - next) <= 5 * dt + 1e-12, `step from ${r}`);
      assert.ok(Math.sign(next) === Math.sign(roll0) || next === 0, 'never overshoots upright');
      r = next;
      t += dt;
    }
    assert.ok(t <= within + 1e-9, `upright from ${roll0.toFixed(2)} within ${within} s (${t.toFixed(2)} s)`);
    if (Math.abs(roll0) >= 0.26) {
      // Easing in: the last steps before upright are small, never the full 5 rad/s.
      assert.ok(steps[steps.length - 2] < 0.2 * 5 * dt, `eases into upright from ${roll0.toFixed(2)}`);
      assert.ok(steps.length >= 4, `more than a snap from ${roll0.toFixed(2)} (${steps.length} frames)`);
    }
  }
});
