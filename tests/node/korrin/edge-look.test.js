const test = require('node:test');
const assert = require('node:assert/strict');
const { importModule } = require('../harness');

const PX = 120;
const load = async () => ({ ...(await importModule('3d/hero-korrin/edge-look.js')), ...(await importModule('3d/companion/look.js')) });
const head = [800, 900];

test('on the edge he looks at the pointer near his head and seen within 2 s, else a kept click', async () => {
  const { edgeLookTarget } = await load();
  const click = { x: 500, y: 700, until: 11.2 };
  const cases = [
    { name: 'pointer near and fresh', ptr: { x: 900, y: 800, t: 9 }, click, want: 'pointer' },
    { name: 'pointer seen exactly 2 s ago', ptr: { x: 900, y: 800, t: 8 }, click: null, want: 'pointer' },
    { name: 'pointer stale: the click', ptr: { x: 900, y: 800, t: 7.9 }, click, want: 'click' },
    { name: 'pointer 2.6 PX away counts', ptr: { x: 800 + 2.6 * PX, y: 900, t: 10 }, click: null, want: 'pointer' },
    { name: 'pointer farther: the click', ptr: { x: 800 + 2.6 * PX + 1, y: 900, t: 10 }, click, want: 'click' },
    { name: 'click no longer kept', ptr: null, click: { ...click, until: 10 }, want: null },
    { name: 'nothing', ptr: null, click: null, want: null },
  ];
  for (const k of cases) {
    const got = edgeLookTarget({ t: 10, head, ptr: k.ptr, click: k.click, px: PX });
    assert.equal(got && got.kind, k.want, k.name);
  }
  const p = edgeLookTarget({ t: 10, head, ptr: null, click, px: PX });
  assert.deepEqual([p.x, p.y], [500, 700], 'the click point itself');
});

// Rotates v about the unit axis by angle (Rodrigues).
function rotate(v, axis, angle) {
  const c = Math.cos(angle), s = Math.sin(angle);
  const d = axis[0] * v[0] + axis[1] * v[1] + axis[2] * v[2];
  const x = [axis[1] * v[2] - axis[2] * v[1], axis[2] * v[0] - axis[0] * v[2], axis[0] * v[1] - axis[1] * v[0]];
  return v.map((vi, i) => vi * c + x[i] * s + axis[i] * d * (1 - c));
}
const angleOf = (a, b) => Math.acos(Math.max(-1, Math.min(1, a[0] * b[0] + a[1] * b[1] + a[2] * b[2])));
const unit = (a) => { const n = Math.hypot(...a); return a.map((c) => c / n); };

test('the turn is toward the target, at most 0.6 rad times the weight, the neck taking 0.4', async () => {
  const { edgeTurn } = await load();
  // Upside down on the ceiling: his head faces down the screen; targets all round.
  const fwd = unit([0.2, -1, 0.3]);
  const perp = unit([0, fwd[2], -fwd[1]]); // at right angles to fwd
  const cases = [
    { name: 'far round, full weight', dir: unit([1, 0.5, 0]), w: 1, want: 0.6 },
    { name: 'far round, half weight', dir: unit([1, 0.5, 0]), w: 0.5, want: 0.3 },
    { name: 'a small turn is taken whole', dir: rotate(fwd, perp, 0.25), w: 1, want: 0.25 },
    { name: 'a small turn, weight 0.4', dir: rotate(fwd, perp, 0.25), w: 0.4, want: 0.1 },
    { name: 'behind him: still capped', dir: unit([-0.2, 1, -0.25]), w: 1, want: 0.6 },
  ];
  for (const k of cases) {
    const t = edgeTurn(fwd, k.dir, k.w);
    assert.ok(Math.abs(t.angle - k.want) < 1e-9, `${k.name}: angle ${t.angle}`);
    assert.ok(Math.abs(t.neck - 0.4 * t.angle) < 1e-12 && Math.abs(t.head - 0.6 * t.angle) < 1e-12, `${k.name}: neck share`);
    // Turning the head's forward by the angle about the axis brings it that much nearer.
    const before = angleOf(fwd, k.dir);
    const after = angleOf(rotate(fwd, t.axis, t.angle), k.dir);
    assert.ok(Math.abs(before - after - t.angle) < 1e-6, `${k.name}: toward the target (${before} -> ${after})`);
  }
  assert.equal(edgeTurn(fwd, fwd, 1), null, 'already looking there');
  assert.equal(edgeTurn(fwd, unit([1, 0, 0]), 0), null, 'no weight');
});

test('the weight eases in at 3 per second while the click is kept, and out after', async () => {
  const { edgeLookTarget, easeWeight } = await load();
  const click = { x: 500, y: 700, until: 1.2 };
  const dt = 1 / 30;
  let w = 0;
  const trace = [];
  for (let i = 1; i <= 60; i++) {
    const t = i * dt;
    const prev = w;
    w = easeWeight(w, !!edgeLookTarget({ t, head, ptr: null, click, px: PX }), dt);
    assert.ok(Math.abs(w - prev) <= 3 * dt + 1e-12, `step at ${t.toFixed(2)} s`);
    trace.push([t, w]);
  }
  const at = (s) => trace.find(([t]) => t >= s - 1e-9)[1];
  assert.ok(Math.abs(at(0.2) - 0.6) < 1e-9, 'eased in, not snapped');
  assert.equal(at(1 / 3 + 0.01), 1);
  assert.equal(at(1.15), 1, 'held while the click is kept');
  assert.ok(at(1.3) < 1 && at(1.3) > 0.6, 'easing out after 1.2 s');
  assert.equal(at(1.6), 0);
});
