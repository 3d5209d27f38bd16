'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { A, match, run, place } = require('../helpers.js');

test('a dragged window shows the dragging player id, then null', () => {
  const s = A.createMatch({ mode: 'perchrun', seed: 1, course: 'stairs', players: [{ id: 'a', kit: 'korrin' }, { id: 'b', kit: 'wrenna' }] });
  A.step(s, [0, { b: 0, drag: { w: 0, x: 220, y: 770 } }]);
  const v = A.view(s);
  assert.equal(v.windows[0].dragBy, 'b');
  assert.deepEqual(v.events, [{ type: 'drag', p: 1, w: 0, player: 'b' }]);
  run(s, 10, [0, 0]);
  assert.equal(A.view(s).windows[0].dragBy, null);
});

test('view fields: px, names and the flag', () => {
  const s = A.createMatch({ mode: 'perchrun', seed: 1, course: 'stairs', players: [{ id: 'a', kit: 'tavish' }] });
  const v = A.view(s);
  assert.deepEqual(v.world, { w: 1600, h: 900, taskbarY: 852 });
  assert.deepEqual(v.players[0], {
    id: 'a', kit: 'tavish', team: 0, x: 58, y: 782, w: 44, h: 70, vx: 0, vy: 0, face: 1, anim: 'idle', animT: 0,
    power: { state: 'ready', t: 0, cd: 0 }, grounded: true, done: false, drag: { charges: 3, max: 3, cd: 0 },
  });
  assert.equal(v.timeLeftTicks, 5400);
  assert.deepEqual(v.scores, { a: 0 });
  assert.deepEqual(v.flag, { x: 1420, y: 450, w: 24, h: 40, windowId: 4 });
});

test('building a view leaves the state alone, and a clone views the same', () => {
  const s = match(['wrenna', 'tavish']);
  run(s, 30, (t) => [t < 2 ? 4 : 4, t === 3 ? 8 : 2]);
  const h = A.hash(s);
  const v = A.view(s);
  assert.equal(A.hash(s), h);
  assert.deepEqual(A.view(A.clone(s)), v);
  assert.equal(v.players[0].power.state, 'glide');
  assert.ok(v.players[1].door);
});
