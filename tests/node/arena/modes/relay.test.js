'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { A, run } = require('../helpers.js');

const lineUp = (teams) => teams.map((team, i) => ({ id: 'p' + i, kit: ['korrin', 'wrenna', 'tufton', 'tavish'][i], team }));
const make = (seed) => A.createMatch({ mode: 'relay', seed: seed || 1, players: lineUp([0, 1, 1, 0]) });

test('a line-up that is not two teams of two is refused in setup', () => {
  assert.throws(() => A.createMatch({ mode: 'relay', seed: 1, players: lineUp([0, 1, 0, 0]) }),
    { message: 'createMatch: relay takes two teams of two (team 0 and team 1)' });
  assert.throws(() => A.createMatch({ mode: 'relay', seed: 1, players: lineUp([0, 1, 2, 0]) }),
    { message: 'createMatch: relay takes two teams of two (team 0 and team 1)' });
});

test('the start: team spots, the feather with the holding team\'s centre seat', () => {
  const s = make();
  assert.deepEqual(s.players.map((p) => p.x / 16), [320, 1280, 640, 960]);
  const holder = s.m.teams[s.m.hold][1];
  assert.equal(s.m.c, holder);
  assert.deepEqual(s.events, [{ type: 'start', p: holder, team: s.m.hold }]);
  assert.ok([640, 960].includes(s.players[holder].x / 16));
  assert.equal(s.players[holder].carry, 54);
  assert.ok(s.players.every((p, i) => i === holder || p.heavy === 54));
});

function putNear(s, seat, dx) {
  const c = s.players[s.m.c];
  const p = s.players[seat];
  p.x = (c.x + dx * 16) | 0; p.y = c.y; p.gnd = c.gnd;
}

test('one tagger takes the feather without a draw; two at the same distance draw from the stream', () => {
  const s = make();
  const rivals = s.m.teams[1 - s.m.hold];
  putNear(s, rivals[0], 20);
  putNear(s, rivals[1], 30);
  const rng = s.rng;
  let evs = run(s, 1, []);
  assert.equal(s.rng, rng);
  assert.equal(s.m.c, rivals[0]);
  assert.deepEqual(evs.filter((e) => e.type === 'tag' || e.type === 'shoved').map((e) => e.type), ['tag', 'shoved']);

  const t = make();
  const r2 = t.m.teams[1 - t.m.hold];
  putNear(t, r2[0], 20);
  putNear(t, r2[1], -20);
  const before = t.rng;
  run(t, 1, []);
  assert.notEqual(t.rng, before);
  assert.ok(r2.includes(t.m.c));
});

test('a new carrier is immune for 90 ticks and the tagged team stands stunned as long', () => {
  const s = make();
  const team = s.m.hold;
  const rivals = s.m.teams[1 - team];
  putNear(s, rivals[0], 10);
  run(s, 1, []);
  assert.equal(s.m.imm, 90);
  const stunned = s.m.teams[team];
  assert.ok(stunned.every((i) => s.players[i].stun === 90));
  const old = stunned[1];
  for (let t = 0; t < 89; t++) {
    putNear(s, old, 5);
    A.step(s, []);
    assert.equal(s.m.c, rivals[0]);
  }
  assert.equal(s.m.imm, 1);
  assert.ok(stunned.every((i) => s.players[i].stun === 1));
});

test('four rounds with side switches; a tie on points makes everyone win', () => {
  const s = make();
  const starts = [];
  for (let t = 0; t < 11070 && !A.result(s); t++) {
    A.step(s, []);
    if (s.events.some((e) => e.type === 'start')) starts.push(s.players.map((p) => p.x / 16));
  }
  assert.equal(s.tick, 11070);
  assert.deepEqual(starts, [[320, 1280, 640, 960], [1280, 320, 960, 640], [1280, 320, 960, 640]]);
  const r = A.result(s);
  assert.equal(r.rounds.length, 4);
  assert.equal(r.rounds[3][0] + r.rounds[3][1], 4 * 2700);

  const tie = make();
  tie.m.r = 4; tie.m.rt = 2699; tie.m.c = -1; tie.m.pts = [100, 100];
  run(tie, 1, []);
  assert.deepEqual(A.result(tie).winner, null);
  assert.deepEqual(A.result(tie).ranks, [['p0', 'p1', 'p2', 'p3']]);
  assert.deepEqual(A.view(tie).players.map((p) => p.anim), ['win', 'win', 'win', 'win']);
});
