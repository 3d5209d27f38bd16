'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { A, run } = require('../helpers.js');
const hill = require('../../../../pages/arena/modes/hill.js');

const make = (n, seed) => A.createMatch({ mode: 'hill', seed: seed || 1,
  players: ['korrin', 'wrenna', 'tufton', 'tavish'].slice(0, n).map((kit, i) => ({ id: 'p' + i, kit })) });

test('starts by seat count, mirrored about 800; the hill is a whole top', () => {
  for (const n of [2, 3, 4]) {
    const s = make(n);
    assert.deepEqual(s.players.map((p) => p.x / 16), hill.STARTS[n]);
    assert.deepEqual(s.players.map((p) => p.face), hill.STARTS[n].map((x) => (x < 800 ? 1 : -1)));
    const h = s.m.hill;
    const visible = A.K.segs(s).filter((g) => g.w === h).reduce((t, g) => t + g.b - g.a, 0);
    assert.equal(visible, s.windows[h].w);
  }
});

test('deals: announced at 1080, dealt at 1200, never announced for 10800; the front always changes', () => {
  const s = make(2, 9);
  const soon = [];
  const deals = [];
  let front = null;
  for (let t = 0; t < 10800; t++) {
    A.step(s, [0, 0]);
    for (const e of s.events) {
      if (e.type === 'dealSoon') soon.push(s.tick);
      if (e.type === 'deal') {
        deals.push(s.tick);
        const tier = [6, 7, 8];
        const f = tier.reduce((b, i) => (s.windows[i].z > s.windows[b].z ? i : b), 6);
        assert.notEqual(f, front);
        front = f;
      }
    }
    if (s.tick === 1199) front = [6, 7, 8].reduce((b, i) => (s.windows[i].z > s.windows[b].z ? i : b), 6);
  }
  assert.deepEqual(soon, [1080, 2280, 3480, 4680, 5880, 7080, 8280, 9480]);
  assert.deepEqual(deals, [1200, 2400, 3600, 4800, 6000, 7200, 8400, 9600]);
  assert.deepEqual(s.windows.slice(6).map((w) => w.z).sort(), [7, 8, 9]);
});

test('players on the hill score every tick; the taskbar scores when no window is whole', () => {
  const s = make(2);
  const h = s.m.hill;
  const p = s.players[0];
  const win = s.windows[h];
  p.x = win.x + (win.w >> 1); p.y = win.y; p.gnd = h;
  run(s, 10, [0, 0]);
  assert.equal(s.m.pts[0], 10);
  assert.equal(s.m.pts[1], 0);
  assert.equal(A.view(s).scores.p0, 10);
});

function side(s, gap) {
  const [a, b] = s.players;
  a.x = 800 * 16; b.x = a.x + gap * 16;
  a.face = 1; b.face = -1;
}

test('a power press in reach shoves; holding it does not fire the kit power until pressed again', () => {
  const s = make(2);
  side(s, 40);
  let evs = run(s, 1, [8, 0]);
  assert.deepEqual(evs.filter((e) => e.type === 'shove' || e.type === 'shoved' || e.type === 'power').map((e) => [e.type, e.p]),
    [['shove', 0], ['shoved', 1]]);
  assert.equal(s.players[1].kvx, 99, 'wrenna flies as far as anyone');
  evs = run(s, 100, [8, 0]);
  assert.equal(evs.filter((e) => e.type === 'power').length, 0);
  run(s, 1, [0, 0]);
  evs = run(s, 1, [8, 0]);
  assert.deepEqual(evs.filter((e) => e.type === 'power').map((e) => e.power), ['blink'], 'far from the rival now');
});

test('two presses in reach on one tick shove both; pushes from both sides only pop up', () => {
  const s = make(2);
  side(s, 40);
  run(s, 1, [8, 8]);
  assert.deepEqual([s.players[0].kvx, s.players[1].kvx], [-99, 99]);

  const t = make(3);
  const [a, b, c] = t.players;
  b.x = 800 * 16; a.x = b.x - 30 * 16; c.x = b.x + 30 * 16;
  a.face = 1; c.face = -1;
  const evs = run(t, 1, [8, 0, 8]);
  assert.equal(b.kvx, 0);
  assert.ok(b.vy < 0);
  assert.deepEqual(evs.filter((e) => e.type === 'shove').map((e) => e.hits), [1, 1]);
});

test('the result shares equal places and every first-placed player wins', () => {
  const s = make(3);
  s.m.pts = [5, 9, 9];
  for (let t = 0; t < 10800; t++) A.step(s, [0, 0, 0]);
  const r = A.result(s);
  assert.equal(r.winner, null);
  assert.deepEqual(r.ranks[0], ['p1', 'p2']);
  assert.deepEqual(A.view(s).players.map((p) => p.anim), ['lose', 'win', 'win']);
  assert.equal(A.view(s).reshuffle.inTicks, 0);
});

test('no window may be dragged above the top tier', () => {
  const s = make(2);
  A.step(s, [{ b: 0, drag: { w: 2, x: 300, y: 100 } }, 0]);
  assert.equal(s.windows[2].ty, s.m.top);
});
