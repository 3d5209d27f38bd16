'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const A = require('../../../../pages/arena/sim/index.js');
const B = require('../../../../pages/arena/bots/perchrun-bot.js');

const KITS = ['wrenna', 'tufton', 'korrin', 'tavish'];

test('the Perch Run bot finishes every hand-made desk with every kit', () => {
  for (const course of A.COURSES.HAND_IDS) {
    for (const kit of KITS) {
      const r = B.runPerchBot({ mode: 'perchrun', seed: 1, course, players: [{ id: 'bot', kit }] });
      assert.equal(r.finished, true, course + ' ' + kit);
      assert.equal(r.result.winner, 'bot');
      assert.equal(r.ticks, r.result.scores.bot);
    }
  }
});

test('the Perch Run bot finishes 50 generated courses, and its frames replay to its hash', () => {
  for (let seed = 0; seed < 50; seed++) {
    const config = { mode: 'perchrun', seed: seed * 7919 - 100, course: null, players: [{ id: 'bot', kit: KITS[seed % 4] }] };
    const r = B.runPerchBot(config);
    assert.equal(r.finished, true, 'seed ' + config.seed);
    if (seed % 10 === 0) {
      const again = A.replay(A.encodeReplay(config, r.frames));
      assert.equal(again.finalHash, r.hash);
      assert.equal(again.ticks, r.frames.length);
    }
  }
});

test('the same state gives the same inputs; a bot never changes the state it reads', () => {
  const config = { mode: 'perchrun', seed: 5, course: 'zigzag', players: [{ id: 'bot', kit: 'korrin' }] };
  const s = A.createMatch(config);
  for (let t = 0; t < 60; t++) A.step(s, [t < 30 ? 2 : 0]);
  const a = B.createBot(s, 0);
  const b = B.createBot(A.clone(s), 0);
  const outA = [];
  const outB = [];
  const c = A.clone(s);
  for (let t = 0; t < 100; t++) {
    const before = A.hash(s);
    outA.push(a.input(s).b);
    assert.equal(A.hash(s), before);
    outB.push(b.input(c).b);
    A.step(s, [outA[t]]);
    A.step(c, [outB[t]]);
    assert.equal(A.hash(c), A.hash(s));
  }
  assert.deepEqual(outA, outB);
  assert.ok(outA.some((x) => x !== 0));
});

test('a run limited in ticks stops there unfinished', () => {
  const r = B.runPerchBot({ mode: 'perchrun', seed: 1, course: 'bridge', players: [{ id: 'bot', kit: 'tavish' }] }, 50);
  assert.deepEqual([r.finished, r.ticks, r.frames.length, r.result], [false, 50, 50, null]);
});
