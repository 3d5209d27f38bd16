'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { A, run } = require('../helpers.js');
const raid = require('../../../../pages/arena/modes/raid.js');

const make = (seed) => A.createMatch({ mode: 'raid', seed: seed || 1, players: [{ id: 'a', kit: 'korrin' }, { id: 'd', kit: 'wrenna' }] });

test('setup: attacker at the left, defender on guard on T2, drag budgets by role', () => {
  const s = make();
  const v = A.view(s);
  assert.equal(s.players[0].x, 640);
  assert.equal(s.players[1].gnd, 7);
  assert.equal(s.players[1].x, raid.guardPost(s).x);
  assert.deepEqual([v.players[0].drag.max, v.players[1].drag.max], [3, 6]);
  assert.equal(v.round.attacker, 'a');
  assert.equal(v.round.defender, 'd');
  assert.equal(v.item.carrier, null);
});

test('the lift puts a falling attacker standing still on the item spot', () => {
  const s = make();
  const item = raid.itemBox(s);
  const a = s.players[0];
  a.x = item.x; a.y = item.foot - 20 * 16; a.gnd = -2; a.vy = 200; a.kb = 3; a.kvx = 40;
  const evs = run(s, 1, [0, 0]);
  assert.deepEqual(evs.filter((e) => e.type === 'grab').map((e) => e.p), [0]);
  assert.deepEqual([a === s.players[0], s.players[0].x, s.players[0].y, s.players[0].gnd, s.players[0].vy, s.players[0].kb],
    [true, item.x, s.windows[8].y, 8, 0, 0]);
  assert.equal(s.players[0].carry, 54);
  assert.equal(s.players[1].heavy, 54);
});

test('a defender inside the guard ring is knocked away every tick it stands there, not while flying', () => {
  const s = make();
  const d = s.players[1];
  const item = raid.itemBox(s);
  d.x = item.x - 100 * 16; d.y = s.windows[8].y; d.gnd = 8;
  let evs = run(s, 1, [0, 0]);
  assert.deepEqual(evs.filter((e) => e.type === 'shoved').map((e) => [e.p, e.dir]), [[1, -1]]);
  assert.equal(d.kb, 18);
  evs = run(s, 10, [0, 0]);
  assert.equal(evs.filter((e) => e.type === 'shoved').length, 0, 'no knock while still flying');
});

test('round ends: tag, escape before time on the last tick, and time', () => {
  const tag = make();
  tag.m.item.c = 0; tag.players[0].carry = 54;
  tag.players[1].x = tag.players[0].x + 10 * 16; tag.players[1].y = tag.players[0].y; tag.players[1].gnd = -1;
  let evs = run(tag, 1, [0, 0]);
  assert.deepEqual(evs.filter((e) => e.type === 'round').map((e) => [e.p, e.why, e.round]), [[1, 'tag', 1]]);
  assert.equal(tag.m.pause, 90);

  const esc = make();
  esc.m.rt = 2999;
  esc.m.item.c = 0;
  evs = run(esc, 1, [0, 0]);
  assert.deepEqual(evs.filter((e) => e.type === 'round').map((e) => e.why), ['escape']);

  const time = make();
  time.m.rt = 2999;
  evs = run(time, 1, [0, 0]);
  assert.deepEqual(evs.filter((e) => e.type === 'round').map((e) => [e.p, e.why]), [[1, 'time']]);
});

test('pauses freeze inputs and drags; roles swap; the third attacker is the coin', () => {
  for (const seed of [1, 2, 3, 4, 5, 6]) {
    const s = make(seed);
    const coin = s.m.coin;
    s.m.rt = 2999;
    run(s, 1, [0, 0]); // defender (seat 1) wins round 1 on time
    const x = s.players[0].x;
    const evs = run(s, 5, [{ b: 2, drag: { w: 2, x: 300, y: 500 } }, 0]);
    assert.equal(s.players[0].x, x, 'frozen');
    assert.equal(evs.length, 0);
    run(s, 85, [0, 0]);
    assert.equal(s.m.r, 2);
    assert.equal(s.m.att, 1);
    s.m.rt = 2999;
    run(s, 1, [0, 0]); // seat 0 defends and wins: 1-1
    run(s, 90, [0, 0]);
    assert.equal(s.m.r, 3);
    assert.equal(s.m.att, coin, 'seed ' + seed);
    s.m.rt = 2999;
    run(s, 1, [0, 0]);
    const r = A.result(s);
    assert.equal(r.winner, s.players[1 - coin].id);
    assert.deepEqual(r.rounds, ['d', 'a', s.players[1 - coin].id]);
    assert.equal(A.view(s).players[1 - coin].anim, 'win');
    const tick = s.tick;
    A.step(s, [0, 0]);
    assert.equal(s.tick, tick);
  }
});

test('an arena with fewer than nine windows or a hand-made id is refused', () => {
  const small = { windows: [{ x: 100, y: 500, w: 200, h: 100, z: 1 }] };
  assert.throws(() => A.createMatch({ mode: 'raid', seed: 1, course: small, players: [{ id: 1, kit: 'korrin' }, { id: 2, kit: 'korrin' }] }),
    { message: 'course: raid needs the 9 windows of an arena' });
  assert.throws(() => A.createMatch({ mode: 'raid', seed: 1, course: 'stairs', players: [{ id: 1, kit: 'korrin' }, { id: 2, kit: 'korrin' }] }),
    { message: 'arena: generated from the seed or a course object' });
  assert.throws(() => A.createMatch({ mode: 'raid', seed: 1, players: [{ id: 1, kit: 'korrin' }] }),
    { message: 'createMatch: raid takes 2-2 players' });
});
