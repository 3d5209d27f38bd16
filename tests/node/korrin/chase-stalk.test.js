const test = require('node:test');
const assert = require('node:assert/strict');
const { importModule } = require('../harness');

const PX = 120;
const load = () => importModule('3d/hero-korrin/chase-stalk.js');
// Two tops: window 1 low on the left, window 2 higher on the right; a box is [left, right, bottom, top].
const segs = [{ id: 1, a: 200, b: 600, top: 400 }, { id: 2, a: 800, b: 1100, top: 600 }, { id: 3, a: 250, b: 500, top: 430 }];
const world = { segs, floor: 0, bounds: [60, 1220] };
const box = (mid, bottom) => [mid - 20, mid + 20, bottom, bottom + 60];

test('her surface from her box: the highest top in tolerance, else the floor, else none', async () => {
  const { surfaceOf } = await load();
  const cases = [
    { name: 'on a top', b: box(900, 610), want: 2 },
    { name: 'two tops in tolerance: the higher', b: box(300, 420), want: 3 },
    { name: 'past the end by less than half a height', b: box(655, 400), want: 1 },
    { name: 'past the end by more', b: box(665, 400), want: 'none' },
    { name: 'on the floor', b: box(700, 50), want: 'floor' },
    { name: 'in the air', b: box(700, 70), want: 'none' },
    { name: 'on a branch over a top', b: box(900, 680), want: 'none' },
  ];
  for (const c of cases) {
    const s = surfaceOf(c.b, segs, 0, PX);
    assert.equal(s ? (s.kind === 'win' ? s.id : 'floor') : 'none', c.want, c.name);
  }
  assert.equal(surfaceOf(null, segs, 0, PX), null);
});

test('her foot: after 1.5 s without a surface the top nearest her sideways, the floor once he found no way up', async () => {
  const { createFootWatch, nearestTop } = await load();
  // Nearest sideways; of two under her, the one nearer her height.
  assert.equal(nearestTop(box(1200, 900), segs).id, 2);
  assert.equal(nearestTop(box(700, 420), segs).id, 1, 'as near sideways: nearer her height');
  assert.equal(nearestTop(box(700, 620), segs).id, 2, 'as near sideways: nearer her height');
  assert.equal(nearestTop(box(300, 440), segs).id, 3);
  const f = createFootWatch(PX);
  const branch = box(1250, 900); // on her branch at the right edge, nothing under her
  assert.equal(f.see(null, branch, 10, world), null);
  assert.equal(f.see(null, branch, 11.49, world), null);
  assert.deepEqual(f.see(null, branch, 11.5, world), { kind: 'win', id: 2, seg: segs[1], x: 1100, foot: true });
  // A surface of her own ends it, and the 1.5 s start again.
  assert.deepEqual(f.see({ kind: 'floor', x: 500 }, box(500, 0), 12, world), { kind: 'floor', x: 500, foot: false });
  assert.equal(f.see(null, branch, 12.5, world), null);
  f.noWayUp(2);
  assert.deepEqual(f.see(null, branch, 14, world), { kind: 'floor', x: 1220, foot: true }, 'held in the floor bounds');
  assert.equal(f.see(null, null, 20, world), null, 'no box, no foot');
});

test('a pass of the stalk: arrive, walk, across, down, up, from the floor, or wait', async () => {
  const { stalkMove } = await load();
  const mine = segs[0];
  const her = (kind, x, o = {}) => ({ kind, id: kind === 'win' ? o.id || 1 : undefined, x, foot: !!o.foot });
  const cases = [
    { name: 'no surface yet', f: { her: null }, want: { act: 'wait', t: 0.5 } },
    { name: 'same top, within 3 heights', f: { her: her('win', 560), where: 'top', mine, x: 200 }, want: { act: 'arrive' } },
    { name: 'same top, farther: 0.8 of near short of her', f: { her: her('win', 590), where: 'top', mine, x: 210 }, want: { act: 'walk', to: 302 } },
    { name: 'floor, within 1.5 heights', f: { her: her('floor', 380), where: 'floor', x: 200 }, want: { act: 'arrive' } },
    { name: 'floor, farther', f: { her: her('floor', 900), where: 'floor', x: 200 }, want: { act: 'walk', to: 756 } },
    { name: 'her top in reach across', f: { her: her('win', 900, { id: 2 }), where: 'top', mine, x: 500, zip: true }, want: { act: 'zip' } },
    { name: 'her top not in reach across', f: { her: her('win', 900, { id: 2 }), where: 'top', mine, x: 500 }, want: { act: 'down' } },
    { name: 'she is on the floor', f: { her: her('floor', 900), where: 'top', mine, x: 500, zip: true }, want: { act: 'down' } },
    { name: 'up: only the jump', f: { her: her('win', 900, { id: 2 }), where: 'floor', x: 500, jump: true }, want: { act: 'jump' } },
    { name: 'up: only the wall run', f: { her: her('win', 900, { id: 2 }), where: 'floor', x: 500, climb: true }, want: { act: 'climb' } },
    { name: 'up: both, heads', f: { her: her('win', 900, { id: 2 }), where: 'floor', x: 500, jump: true, climb: true, coin: 0.2 }, want: { act: 'jump' } },
    { name: 'up: both, tails', f: { her: her('win', 900, { id: 2 }), where: 'floor', x: 500, jump: true, climb: true, coin: 0.7 }, want: { act: 'climb' } },
    { name: 'no way up to her', f: { her: her('win', 900, { id: 2 }), where: 'floor', x: 500 }, want: { act: 'drop', why: 'no way up to her' } },
    { name: 'no way up to her foot', f: { her: her('win', 900, { id: 2, foot: true }), where: 'floor', x: 500 }, want: { act: 'fromFloor' } },
    { name: 'on a top with no segment under him', f: { her: her('win', 900, { id: 2 }), where: 'other', x: 500 }, want: { act: 'route' } },
  ];
  for (const c of cases) assert.deepEqual(stalkMove({ zip: false, jump: false, climb: false, coin: 0, ...c.f }, PX), c.want, c.name);
});

test('the stalk gives up after more than three walks that gain nothing, two tries up, twenty waits', async () => {
  const { createStalkCounts } = await load();
  const run = (calls) => { const c = createStalkCounts(); return calls.map(([f, ...a]) => c[f](...a)); };
  const cases = [
    { name: 'walks gaining under 2 pt', calls: [['walked', 1.9, false], ['walked', 0, false], ['walked', 50, false], ['walked', 0, false], ['walked', -3, false]], want: ['', '', '', '', 'cannot get any closer'] },
    { name: 'at her foot a walk that cannot gain is arrival', calls: [['walked', 0, true]], want: ['arrive'] },
    { name: 'not up after the third try', calls: [['wentUp', false], ['wentUp', true], ['wentUp', false]], want: ['', '', 'did not get up'] },
    { name: 'up on the third try', calls: [['wentUp', false], ['wentUp', false], ['wentUp', true]], want: ['', '', ''] },
    { name: 'waits for a route', calls: Array.from({ length: 21 }, () => ['waited']), want: [...Array(20).fill(''), 'no route'] },
  ];
  for (const c of cases) assert.deepEqual(run(c.calls), c.want, c.name);
});
