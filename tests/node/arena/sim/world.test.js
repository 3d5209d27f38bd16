'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const world = require('../../../../pages/arena/sim/world.js');
const vectors = require('../../../fixtures/arena/vectors.json');

test('random stream and seeding match the frozen vectors', () => {
  for (const v of vectors.rng) {
    const o = { rng: world.seedRng(v.seed) };
    assert.equal(o.rng, v.state, 'seed ' + v.seed);
    assert.deepEqual(Array.from({ length: 8 }, () => world.rngNext(o)), v.draws);
    assert.deepEqual([1, 2, 3, 10, 100, 1000].map((n) => world.rngInt(o, n)), v.ints);
    assert.equal(o.rng, v.after);
  }
});

test('mulberry32 and FNV-1a seeding agree with independent reference values', () => {
  // Reference: mulberry32 seeded with the raw state 0 gives 1144304738 first.
  assert.equal(world.rngNext({ rng: 0 }), 1144304738);
  // FNV-1a of the four zero bytes.
  assert.equal(world.seedRng(0) >>> 0, 0x4b95f515);
});

test('seeding: 0 and -1 differ; seeds equal modulo 2^32 agree', () => {
  assert.notEqual(world.seedRng(0), world.seedRng(-1));
  assert.equal(world.seedRng(5), world.seedRng(5 + 4294967296));
  assert.equal(world.seedRng(-1), world.seedRng(4294967295));
});

test('a draw below 1 returns 0 and still advances the stream', () => {
  const o = { rng: 99 };
  assert.equal(world.rngInt(o, 1), 0);
  assert.notEqual(o.rng, 99);
});

test('standable segments', async (t) => {
  const cases = [
    ['equal z never cut each other', [{ x: 0, y: 100, w: 100, h: 50, z: 1 }, { x: 50, y: 80, w: 100, h: 50, z: 1 }],
      [{ w: 0, y: 100, a: 0, b: 100 }, { w: 1, y: 80, a: 50, b: 150 }]],
    ['a front top level with the back top cuts it', [{ x: 0, y: 100, w: 100, h: 50, z: 1 }, { x: 40, y: 100, w: 20, h: 50, z: 2 }],
      [{ w: 0, y: 100, a: 0, b: 40 }, { w: 0, y: 100, a: 60, b: 100 }, { w: 1, y: 100, a: 40, b: 60 }]],
    ['a front bottom at the back top does not cut', [{ x: 0, y: 100, w: 100, h: 50, z: 1 }, { x: 40, y: 50, w: 20, h: 50, z: 2 }],
      [{ w: 0, y: 100, a: 0, b: 100 }, { w: 1, y: 50, a: 40, b: 60 }]],
    ['a wider front window removes the whole top', [{ x: 10, y: 100, w: 50, h: 50, z: 1 }, { x: 0, y: 90, w: 100, h: 50, z: 2 }],
      [{ w: 1, y: 90, a: 0, b: 100 }]],
    ['touching edges leave the span whole', [{ x: 0, y: 100, w: 50, h: 50, z: 1 }, { x: 50, y: 90, w: 50, h: 50, z: 2 }],
      [{ w: 0, y: 100, a: 0, b: 50 }, { w: 1, y: 90, a: 50, b: 100 }]],
    ['two front windows cut two holes, spans stay left to right', [
      { x: 0, y: 100, w: 100, h: 50, z: 1 }, { x: 70, y: 90, w: 10, h: 50, z: 3 }, { x: 20, y: 90, w: 10, h: 50, z: 2 }],
    [{ w: 0, y: 100, a: 0, b: 20 }, { w: 0, y: 100, a: 30, b: 70 }, { w: 0, y: 100, a: 80, b: 100 },
      { w: 1, y: 90, a: 70, b: 80 }, { w: 2, y: 90, a: 20, b: 30 }]],
  ];
  for (const [name, wins, want] of cases) {
    await t.test(name, () => assert.deepEqual(world.computeSegments(wins), want));
  }
});
