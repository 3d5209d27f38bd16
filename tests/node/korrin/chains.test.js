const test = require('node:test');
const assert = require('node:assert/strict');
const { importModule } = require('../harness');

const load = () => importModule('3d/hero-korrin/korrin-chains.js');
const v = (x, y, z = 0) => ({ x, y, z });
const near = (a, b, tol, what) => {
  for (const k of ['x', 'y', 'z']) assert.ok(Math.abs(a[k] - b[k]) <= tol, `${what}: ${k} ${a[k]} against ${b[k]}`);
};

test('a hanging link turns from the clip toward straight down, wherever the clip put the chain', async () => {
  const { hangTarget } = await load();
  // Upside down the clip points the scarf up and aside; its tip lies far off a hanging chain.
  const clipPrev = v(100, 740), clip = v(96, 743);
  const above = v(100, 700);
  near(hangTarget(v(0, 0), clipPrev, clip, above, 5, 0), clip, 1e-9, 'upright: the clip\'s point');
  const t = hangTarget(v(0, 0), clipPrev, clip, above, 5, 1);
  const d = { x: t.x - above.x, y: t.y - above.y };
  assert.ok(Math.abs(Math.hypot(d.x, d.y) - 5) < 1e-9, 'one link length from the joint above');
  assert.ok(-d.y > 0.98 * 5, `down, not toward the clip's far point (${d.x.toFixed(2)}, ${d.y.toFixed(2)})`);
  // Half rolled: between the two.
  const h = hangTarget(v(0, 0), clipPrev, clip, above, 5, 0.5);
  assert.ok(h.y < clip.y && h.y > t.y);
});

test('kept off the head: pushed straight out upright, out along the depth when hanging', async () => {
  const { keepOut } = await load();
  const c = v(0, 0, 0);
  const cases = [
    // p, k, what comes out
    { p: v(6, 8, 0.5), k: 0, want: v(11.985, 15.98, 0.999), what: 'upright: out along the radius' },
    { p: v(6, 8, 0.5), k: 1, want: v(6, 8, Math.sqrt(400 - 100)), what: 'hanging, a little in front: slides to the front' },
    { p: v(6, 8, -0.5), k: 1, want: v(6, 8, -Math.sqrt(300)), what: 'hanging, a little behind: slides behind' },
    { p: v(30, 0, 0), k: 1, want: v(30, 0, 0), what: 'outside: untouched' },
  ];
  for (const { p, k, want, what } of cases) {
    const moved = keepOut(p, c, 20, k);
    assert.equal(moved, what !== 'outside: untouched', what);
    near(p, want, 0.01, what);
    assert.ok(Math.hypot(p.x, p.y, p.z) >= 20 - 1e-9, `${what}: on or outside the sphere`);
  }
  // Half hanging keeps it outside too.
  const p = v(3, -4, 1);
  keepOut(p, c, 20, 0.5);
  assert.ok(Math.hypot(p.x, p.y, p.z) >= 19.99);
});
