'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { A, run } = require('../helpers.js');

// A tiny desk whose flag stands on the taskbar-level window right by the start.
const course = {
  windows: [{ x: 100, y: 820, w: 300, h: 32, z: 1 }, { x: 800, y: 500, w: 200, h: 100, z: 2 }],
  start: { x: 80 },
  flag: { w: 0, ox: 60 },
};
const config = (players) => ({ mode: 'perchrun', seed: 1, course, players });

test('two runners: the match ends only when both finish; finishers rank by tick, ties by seat', () => {
  const s = A.createMatch(config([{ id: 'slow', kit: 'korrin' }, { id: 'fast', kit: 'korrin' }]));
  const evs = run(s, 40, (t) => [t < 20 ? 0 : 2, 2]);
  const flags = evs.filter((e) => e.type === 'flag');
  assert.equal(flags.length, 2);
  assert.equal(A.result(s).winner, 'fast');
  assert.deepEqual(A.result(s).ranks, ['fast', 'slow']);
  assert.equal(A.result(s).scores.fast, flags[0].ticks);

  const tie = A.createMatch(config([{ id: 'b', kit: 'korrin' }, { id: 'a', kit: 'korrin' }]));
  run(tie, 40, [2, 2]);
  assert.deepEqual(A.result(tie).ranks, ['b', 'a']);
});

test('a runner who never reaches the flag ranks last with a null score at tick 5400', () => {
  const s = A.createMatch(config([{ id: 'idle', kit: 'korrin' }, { id: 'go', kit: 'korrin' }]));
  run(s, 100, [0, 2]);
  assert.equal(A.result(s), null);
  run(s, 5300, [0, 0]);
  assert.equal(s.tick, 5400);
  const r = A.result(s);
  assert.deepEqual(r.ranks, ['go', 'idle']);
  assert.deepEqual(r.finished, { go: true, idle: false });
  assert.equal(r.scores.idle, null);
  assert.equal(A.view(s).players[0].anim, 'lose');
  assert.equal(A.view(s).players[1].anim, 'win');
});

test('a dragged flag window carries the flag and its reach box', () => {
  const s = A.createMatch(config([{ id: 'a', kit: 'korrin' }]));
  const mode = A.MODES.perchrun;
  const before = mode.flagBox(s);
  A.step(s, [{ b: 0, drag: { w: 0, x: 200, y: 700 } }]);
  run(s, 30, 0);
  const after = mode.flagBox(s);
  assert.equal(after.l - before.l, 100 * 16);
  assert.equal(after.b, 700 * 16);
  assert.deepEqual(A.view(s).flag, { x: 260, y: 700, w: 24, h: 40, windowId: 0 });
});
