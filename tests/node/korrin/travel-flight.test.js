const test = require('node:test');
const assert = require('node:assert/strict');
const { importModule } = require('../harness');

const PX = 120;
const G = 840;
const load = () => importModule('3d/hero-korrin/travel-flight.js');
const near = (a, b, eps, what) => assert.ok(Math.abs(a - b) <= eps, `${what}: ${a} vs ${b}`);

test('the flight lands exactly where it aims and peaks at the wanted apex', async () => {
  const { planFlight, pushHeight } = await load();
  const cases = [
    { name: 'straight up onto a top 7 PX above', from: { x: 500, y: 60 }, vs: 0, to: { x: 560, y: 840 + 60 }, apexUp: 0.35 },
    { name: 'across to a top 2 PX higher, still rising', from: { x: 300, y: 460 }, vs: 150, to: { x: 800, y: 700 }, apexUp: 0.3 },
    { name: 'across and down while sinking fast (vs clamped)', from: { x: 900, y: 600 }, vs: -900, to: { x: 400, y: 300 }, apexUp: 0.3 },
    { name: 'a short hop on the spot', from: { x: 100, y: 60 }, vs: 0, to: { x: 100, y: 60 }, apexUp: 0.35 },
  ];
  for (const c of cases) {
    const apex = Math.max(c.from.y, c.to.y) + c.apexUp * PX;
    const f = planFlight({ from: c.from, vs: c.vs, to: c.to, apex });
    const end = f.at(f.T);
    near(end.x, c.to.x, 1e-9, `${c.name}: x`);
    near(end.y, c.to.y, 1e-9, `${c.name}: y`);
    near(f.at(0).x, c.from.x, 1e-9, `${c.name}: start x`);
    near(f.at(0).y, c.from.y, 1e-9, `${c.name}: start y`);
    // The free path (before the miss is spread) peaks at the apex.
    const vs = Math.max(-400, Math.min(400, c.vs));
    near(pushHeight(f.V / G, c.from.y, vs, f.V), apex, 1e-6, `${c.name}: apex`);
    let top = -Infinity;
    let last = f.at(0);
    for (let t = 0; t <= f.T; t += 1 / 240) {
      const p = f.at(t);
      top = Math.max(top, p.y);
      assert.ok(Math.hypot(p.x - last.x, p.y - last.y) < 8, `${c.name}: the path is smooth at ${t}`);
      last = p;
    }
    near(top, apex, 2, `${c.name}: the planned path reaches the apex`);
  }
});

test('flight speeds: the push starts from the measured speed, the end speed matches the path', async () => {
  const { planFlight } = await load();
  const f = planFlight({ from: { x: 0, y: 0 }, vs: 120, to: { x: 400, y: 300 }, apex: 340 });
  near(f.speed(0).vy, 120, 1e-9, 'vy at take-off is the measured speed');
  near(f.speed(0).vx, 0, 1e-9, 'sideways ramps in from 0');
  const h = 1e-5;
  for (const t of [0.3, f.T / 2, f.T - 0.01]) {
    near(f.speed(t).vy, (f.at(t + h).y - f.at(t - h).y) / (2 * h), 1e-3, `vy at ${t}`);
    near(f.speed(t).vx, (f.at(t + h).x - f.at(t - h).x) / (2 * h), 1e-3, `vx at ${t}`);
  }
  assert.ok(f.end.vy < 0, 'he comes down at the end');
  const given = planFlight({ from: { x: 0, y: 300 }, vs: 0, to: { x: 80, y: 0 }, V: 230 });
  near(given.at(given.T).y, 0, 1e-9, 'a hop of given speed lands too');
  assert.ok(given.T >= 0.12 + 0.08);
  const wall = planFlight({ from: { x: 0, y: 0 }, vs: 0, to: { x: 100, y: 0 }, V: 200, xout: true });
  near(wall.at(wall.T).x, 100, 1e-9, 'eased out from a wall');
  near(wall.end.vx, 0, 1e-9, 'the ease-out ends at rest sideways');
});

test('the holder hands over to the clip pelvis so the feet land on the target', async () => {
  const { planFlight, holderAt, planWeight } = await load();
  const end = { x: 4, y: 60 };
  const target = { x: 700, y: 500 };
  const f = planFlight({ from: { x: 300, y: 60 }, vs: 0, to: { x: target.x + end.x, y: target.y + end.y }, apex: 600 });
  const pel = { x: -7, y: 48 }; // the clip's pelvis a little off its touchdown pose
  const h = holderAt(f, f.T, pel, end);
  near(h.x, target.x, 1e-9, 'x');
  near(h.y, target.y, 1e-9, 'y');
  const early = holderAt(f, 0.2 * f.T, pel, end);
  const p = f.at(0.2 * f.T);
  near(early.x + pel.x, p.x, 1e-9, 'early on the pelvis is on the plan');
  assert.equal(planWeight(0.3), 1);
  assert.equal(planWeight(1), 0);
});

test('the corner jump lands at its point over the top, the clip taking over', async () => {
  const { cornerJump, holderAt } = await load();
  const q0 = { x: 500, y: 600 };
  const c = cornerJump({ q0, vs: 2.1 * 200, nx: 560, top: 700 });
  near(c.T, c.V / G + Math.sqrt((2 * 0.25 * PX) / G), 1e-12, 'flight time');
  const p = c.at(c.T);
  near(p.x, 560, 1e-9, 'x');
  near(p.y, 700 + 0.5 * PX, 1e-6, 'pelvis 0.5 PX over the top');
  const h = holderAt(c, c.T, { x: 3, y: 55 }, { x: 0, y: 0.5 * PX }, c.weight);
  near(h.x, 560, 1e-9, 'holder x');
  near(h.y, 700, 1e-6, 'holder on the top');
});

test('the wall run covers the side exactly on a phase the vault starts from', async () => {
  const { wallRunPhase } = await load();
  const cases = [
    // need 1.54 s: 3 half-cycles (1.2 s) or 4 (1.6 s); 4 is the smaller mismatch
    { D: 400, up: 260, p0: 0, len: 0.8, half: true, n: 4 },
    // after a hop left the clip at 0.13: whole cycles only, 2 (1.47 s) beats 3 (2.27 s)
    { D: 400, up: 260, p0: 0.13, len: 0.8, half: false, n: 2 },
    // a side shorter than one step still plays one step
    { D: 95, up: 260, p0: 0, len: 0.8, half: true, n: 1 },
    // need 4.8 s from 0.5: 10 steps (4.5 s) or 11 (5.0 s)
    { D: 1200, up: 250, p0: 0.5, len: 1.0, half: true, n: 11 },
  ];
  for (const c of cases) {
    const r = wallRunPhase(c);
    const step = c.half ? c.len / 2 : c.len;
    near(r.adv + c.p0, r.n * step, 1e-9, 'ends on a multiple of the step');
    near(r.k * c.up * r.T, c.D, 1e-9, 'covers the side in T');
    near(r.T * r.ts, r.adv, 1e-9, 'the clip plays exactly adv');
    near(r.k, 1 / r.ts, 1e-12, 'body and clip change by the same factor');
    assert.equal(r.n, c.n, 'the end phase with the smaller mismatch');
  }
});

test('hop time, dash path, settle and the roll', async () => {
  const { hopTime, dashPath, settleTime, rollAt } = await load();
  near(hopTime(0), (2 * 230) / G, 1e-12, 'a hop back to its own height');
  const h = 360;
  const Te = hopTime(h);
  near(230 * Te - (G * Te * Te) / 2, -h, 1e-9, 'lands h below');
  const p = dashPath({ x0: 100, d: 600, dir: -1, ground: 0, T: 0.9, hmax: 30 });
  assert.deepEqual(p(0), { x: 100, y: 0 });
  near(p(0.45).y, 30, 1e-9, 'hop peak');
  near(p(0.9).x, -500, 1e-9, 'dash end');
  assert.equal(settleTime(5), 0.12);
  assert.equal(settleTime(500), 0.3);
  near(settleTime(0.2 * 1.2 * PX), 0.2, 1e-12, 'settle time');
  near(rollAt(0.1, 0, Math.PI, 0.15, 0.85), 0, 1e-12, 'before the roll');
  near(rollAt(0.5, 0, Math.PI, 0.15, 0.85), Math.PI / 2, 1e-12, 'halfway');
  near(rollAt(0.9, 0, -Math.PI, 0.15, 0.85), -Math.PI, 1e-12, 'one way round as asked');
});

test('a drag swung hard never tilts him more than 0.26 rad', async () => {
  const { dragStep, dragLength, DRAG, easeHand, throwSpeed } = await load();
  const L = dragLength(10);
  assert.equal(L, 0.3 * PX, 'short grabs hang at 0.3 PX');
  const st = { a: 0, w: 0 };
  let maxA = 0;
  let hitLimit = 0;
  for (let i = 0; i < 3000; i++) {
    const acc = 40 * PX * Math.sin(i * 0.7) * (i % 90 < 45 ? 1 : -3); // violent shakes
    dragStep(st, 1 / 30, L, acc);
    maxA = Math.max(maxA, Math.abs(st.a));
    assert.ok(Math.abs(st.w) <= DRAG.wMax);
    if (Math.abs(st.a) === 0.26) { hitLimit += 1; assert.equal(st.w, 0, 'at the limit the swing stops'); }
  }
  assert.ok(maxA <= 0.26 + 1e-12, `tilt ${maxA}`);
  assert.ok(hitLimit > 0, 'the shakes reached the limit');
  // Left alone he comes back to hanging straight.
  for (let i = 0; i < 300; i++) dragStep(st, 1 / 30, L, 0);
  assert.ok(Math.abs(st.a) < 1e-3);
  let v = 0;
  for (const s of [100, 100, 100, 5000]) v = easeHand(v, s);
  near(v, 0.7 * (0.7 * (0.7 * 30 + 30) + 30) + 1500, 1e-9, 'eased 0.7 / 0.3');
  assert.equal(throwSpeed(5000), 6 * PX);
  assert.equal(throwSpeed(-5000), -6 * PX);
});

test('the sole guard keeps soles and toes out of a window\'s body by its side and below the ceiling', async () => {
  const { soleGuard } = await load();
  // The window's right side at x 900 up to its top at 650; the ceiling at 775.
  const wall = { x: 900, out: 1, top: 650 };
  const cases = [
    { name: 'on the top, over the side: left alone', soles: [[880, 650], [905, 660]], g: { wall }, want: [0, 0] },
    { name: 'below the top, outside the side', soles: [[901, 500], [930, 480]], g: { wall }, want: [0, 0] },
    { name: 'below the top, inside the side', soles: [[896, 640], [899, 600]], g: { wall }, want: [4, 0] },
    { name: 'just under the top, deep in: lifted over it', soles: [[880, 648], [890, 649]], g: { wall }, want: [0, 2] },
    { name: 'the left side, inside', soles: [[404, 600]], g: { wall: { x: 400, out: -1, top: 650 } }, want: [-4, 0] },
    { name: 'above the ceiling', soles: [[800, 779], [820, 781.5]], g: { ceil: 775 }, want: [0, -6.5] },
    { name: 'in the side and above the ceiling', soles: [[897, 640], [950, 778]], g: { wall, ceil: 775 }, want: [3, -3] },
    { name: 'past the screen edges', soles: [[-3, 10], [1606, 10]], g: { minX: 0, maxX: 1600 }, want: [-3, 0] },
    { name: 'no guard asked', soles: [[896, 640], [0, 9999]], g: {}, want: [0, 0] },
  ];
  for (const k of cases) assert.deepEqual(soleGuard(k.soles, k.g), k.want, k.name);
});
