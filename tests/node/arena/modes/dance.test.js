'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { A, run } = require('../helpers.js');

const make = (seed) => A.createMatch({ mode: 'dance', seed: seed || 1, players: [{ id: 'a', kit: 'korrin' }, { id: 'b', kit: 'wrenna' }] });
const MOVES = [1, 2, 4, 16];

// Steps to just before tick t (the next step is judged on t).
function until(s, t) {
  while (s.tick < t - 1) A.step(s, [0, 0]);
}

test('the track: beats from the lead-in on, gaps of 15, 30 or 45, moves 0 to 3', () => {
  const s = make(4);
  const { bt, bm } = s.m;
  assert.ok(bt[0] >= 135 && bt[0] <= 165);
  assert.ok(bt[bt.length - 1] <= 3720);
  for (let k = 1; k < bt.length; k++) assert.ok([15, 30, 45].includes(bt[k] - bt[k - 1]));
  assert.ok(bm.every((m) => m >= 0 && m <= 3));
  assert.deepEqual(s.players.map((p) => [p.x / 16, p.face]), [[640, 1], [960, -1]]);
});

test('judging by distance: 3 perfect, 7 good, 8 a press with no beat open', () => {
  for (const [off, judged] of [[-3, 'perfect'], [3, 'perfect'], [4, 'good'], [-7, 'good'], [7, 'good'], [-8, null]]) {
    const s = make();
    const t = s.m.bt[0] + off;
    until(s, t);
    s.m.combo[0] = 5;
    A.step(s, [MOVES[s.m.bm[0]], 0]);
    const beat = s.events.find((e) => e.type === 'beat' && e.p === 0);
    assert.equal(beat ? beat.judged : null, judged, 'offset ' + off);
    if (!judged) {
      assert.equal(s.m.combo[0], 0, 'the combo breaks');
      assert.equal(s.m.nx[0], 0, 'the beat stays open');
    }
  }
});

test('two move keys at once on a beat is a miss; a beat never pressed is a miss on its 8th tick', () => {
  const s = make();
  const k = s.m.bm.findIndex((m) => m === 0);
  until(s, s.m.bt[k]);
  s.m.nx[0] = k;
  A.step(s, [1 | 4, 0]);
  assert.equal(s.m.j[0][k], 3);

  const n = make();
  until(n, n.m.bt[0] + 7);
  A.step(n, [0, 0]);
  assert.equal(n.m.j[1][0], 0);
  A.step(n, [0, 0]);
  assert.deepEqual(n.events.filter((e) => e.type === 'beat').map((e) => [e.p, e.judged]), [[0, 'miss'], [1, 'miss']]);
  assert.equal(n.tick, n.m.bt[0] + 8);
});

test('the combo pays: the first perfect 300, the 31st in a row 1200', () => {
  const s = make();
  until(s, s.m.bt[0]);
  A.step(s, [MOVES[s.m.bm[0]], 0]);
  assert.equal(s.m.score[0], 300);
  const t = make();
  until(t, t.m.bt[0]);
  t.m.combo[0] = 30;
  A.step(t, [MOVES[t.m.bm[0]], 0]);
  assert.equal(t.m.score[0], 1200);
  assert.equal(A.view(t).players[0].anim, 'dance' + (t.m.bm[0] + 1));
});

test('results: score, then perfects, then the best combo; nobody moves, drags are refused', () => {
  const s = make();
  const evs = run(s, 3780, (t) => [{ b: 2 | 4, drag: { w: 2, x: 10, y: 300 } }, 2]);
  assert.deepEqual([...new Set(evs.filter((e) => e.type.startsWith('drag')).map((e) => e.why))], ['mode']);
  assert.deepEqual(s.players.map((p) => p.x / 16), [640, 960]);
  const r = A.result(s);
  assert.ok(r);

  const d = make();
  until(d, 3780);
  Object.assign(d.m, { score: [500, 500], perfect: [2, 2], best: [1, 2] });
  A.step(d, [0, 0]);
  assert.equal(A.result(d).winner, 'b');
  const e = make();
  until(e, 3780);
  Object.assign(e.m, { score: [500, 500], perfect: [2, 2], best: [2, 2] });
  A.step(e, [0, 0]);
  assert.deepEqual(A.result(e), { winner: null, ranks: [['a', 'b']], scores: { a: 500, b: 500 } });
  assert.deepEqual(A.view(e).players.map((p) => p.anim), ['win', 'win']);
});

test('the sandbox never ends and never moves a window by itself', () => {
  const s = A.createMatch({ mode: 'sandbox', seed: 2, players: [{ id: 1, kit: 'korrin' }] });
  const wins = JSON.stringify(s.windows);
  run(s, 20000, (t) => (t % 50 === 0 ? 6 : 2));
  assert.equal(A.result(s), null);
  assert.equal(JSON.stringify(s.windows), wins);
  assert.equal('sandbox' in A.MODES, false);
});
