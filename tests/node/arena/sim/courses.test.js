'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const world = require('../../../../pages/arena/sim/world.js');
const C = require('../../../../pages/arena/sim/courses.js');
const snapshots = require('../../../fixtures/arena/courses.json');

test('hand-made desks and generated courses match the frozen snapshots', () => {
  assert.deepEqual(C.HAND_IDS.map((id) => C.resolveCourse(id, 0)), snapshots.hand);
  for (const g of snapshots.generated) assert.deepEqual(C.generateCourse(g.seed), g.course, 'course ' + g.seed);
  for (const g of snapshots.arenas) assert.deepEqual(C.generateArena(g.seed), g.course, 'arena ' + g.seed);
});

test('a seed whose xor overflows 32 bits is truncated, but the id keeps the seed', () => {
  const seed = 2 ** 32 + 12;
  assert.equal(C.generateCourse(seed).id, 'seed:' + seed);
  assert.deepEqual(C.generateCourse(seed).windows, C.generateCourse(12).windows);
});

function flagInsideWidest(c) {
  const win = c.windows[c.flag.w];
  const own = world.computeSegments(c.windows).filter((s) => s.w === c.flag.w);
  const widest = own.reduce((b, s) => (!b || s.b - s.a > b.b - b.a ? s : b), null);
  const fx = win.x + c.flag.ox;
  return widest && fx === widest.a + Math.trunc((widest.b - widest.a) / 2);
}

test('10,000 seeds: every generated course and arena is a valid desk', () => {
  for (let seed = -5000; seed < 5000; seed++) {
    const c = C.generateCourse(seed);
    C.validCourse(c);
    assert.ok(c.windows.length >= 6 && c.windows.length <= 12, 'window count ' + seed);
    assert.equal(c.windows.filter((w) => w.fixed).length, 1);
    assert.ok(c.flag.w >= 3, 'a chain of at least four windows, seed ' + seed);
    assert.ok(flagInsideWidest(c), 'flag at the middle of the widest stretch, seed ' + seed);
    assert.ok(c.windows.every((w) => C.SKINS.includes(w.skin)));

    const a = C.resolveArena(C.generateArena(seed), seed);
    const T1 = a.windows[C.ARENA.T1], T2 = a.windows[C.ARENA.T2], T3 = a.windows[C.ARENA.T3];
    assert.equal(T1.w, T3.w);
    assert.equal(T1.h, T3.h);
    assert.equal(T3.x, 1600 - T1.x - T1.w, 'mirrored about 800, seed ' + seed);
    assert.equal(T2.x + T2.w / 2, 800);
    assert.ok(T2.x < T1.x + T1.w && T2.x + T2.w > T3.x, 'T2 overlaps both, seed ' + seed);
    assert.deepEqual(a.windows.map((w) => w.z), [1, 2, 3, 4, 5, 6, 7, 9, 8]);
    assert.equal(T3.skin, T1.skin);
  }
});

test('the arena skins: pairs share a draw, the draw for T3 is overwritten, T2 draws its own', () => {
  const seed = 77;
  const R = { rng: world.seedRng(seed ^ 0x51a7e) };
  for (let i = 0; i < 13; i++) world.rngNext(R); // the layout's thirteen draws
  const draws = Array.from({ length: 6 }, () => C.SKINS[world.rngInt(R, 10)]);
  const skins = C.generateArena(seed).windows.map((w) => w.skin);
  assert.deepEqual(skins, [draws[0], draws[0], draws[1], draws[1], draws[2], draws[2], draws[3], draws[5], draws[3]]);
});

test('course checks refuse bad desks with their texts', () => {
  const ok = () => ({ windows: [{ x: 100, y: 500, w: 200, h: 100, z: 1 }], start: { x: 80 }, flag: { w: 0, ox: 10 } });
  const edit = (f) => { const c = ok(); f(c); return c; };
  const cases = [
    [[], 'course: 1-16 windows'],
    [edit((c) => { c.windows = []; }), 'course: 1-16 windows'],
    [edit((c) => { c.windows = Array.from({ length: 17 }, (_, i) => ({ x: 0, y: 100, w: 64, h: 32, z: i })); }), 'course: 1-16 windows'],
    [edit((c) => { c.windows[0].h = '100'; }), 'course: window h must be an integer'],
    [edit((c) => { c.windows[0].z = 2 ** 40; }), 'course: window z must be an integer'],
    [edit((c) => { c.windows[0].y = 800; }), 'course: window out of the desk'],
    [edit((c) => { c.windows[0].w = 63; }), 'course: window out of the desk'],
    [edit((c) => { c.windows[0].x = 1401; }), 'course: window out of the desk'],
    [edit((c) => { c.windows.push({ x: 0, y: 200, w: 100, h: 100, z: 1 }); }), 'course: z must be distinct'],
    [edit((c) => { delete c.flag; }), 'course: bad flag'],
    [edit((c) => { c.flag.w = 1; }), 'course: bad flag'],
    [edit((c) => { c.flag.ox = 0.5; }), 'course: bad flag'],
    [edit((c) => { c.flag.ox = 2 ** 30; }), 'course: bad flag'],
    [edit((c) => { c.start = { x: 19 }; }), 'course: bad start'],
    [edit((c) => { c.start = null; }), 'course: bad start'],
  ];
  for (const [c, text] of cases) assert.throws(() => C.resolveCourse(c, 0), { message: text });
  assert.equal(C.resolveCourse(edit((c) => { c.flag.ox = 5000; }), 0).flag.ox, 5000, 'ox is not held to the width');
});

test('resolution: defaults and normalisation; arena modes take only null or a record', () => {
  const c = C.resolveCourse({ windows: [{ x: 100, y: 500, w: 200, h: 100, z: 1, fixed: 'yes', skin: '' }], start: { x: 80 }, flag: { w: 0, ox: 1 } }, 0);
  assert.deepEqual(c, { id: 'custom', windows: [{ x: 100, y: 500, w: 200, h: 100, z: 1, fixed: 1, skin: 'notes' }], start: { x: 80 }, flag: { w: 0, ox: 1 } });
  assert.equal(C.resolveCourse(null, 9).id, 'seed:9');
  assert.equal(C.resolveCourse('tower', 9).id, 'tower');
  assert.throws(() => C.resolveArena('tower', 0), { message: 'arena: generated from the seed or a course object' });
  assert.throws(() => C.resolveArena([], 0), { message: 'arena: generated from the seed or a course object' });
  const a = C.resolveArena({ windows: [{ x: 100, y: 500, w: 200, h: 100, z: 1 }] }, 0);
  assert.deepEqual(a, { id: 'custom', windows: [{ x: 100, y: 500, w: 200, h: 100, z: 1, fixed: 0, skin: 'notes' }], start: { x: 80 } });
  assert.equal(C.resolveArena(null, -4).id, 'arena:-4');
});
