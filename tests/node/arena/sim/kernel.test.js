'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { A, desk, match, run, place } = require('../helpers.js');

const base = () => ({ mode: 'perchrun', seed: 1, course: 'stairs', players: [{ id: 'a', kit: 'korrin' }] });
const withPlayers = (players) => Object.assign(base(), { players });

test('createMatch refuses bad configs with its fixed texts, in order', () => {
  const cases = [
    [null, 'createMatch: config required'],
    [[], 'createMatch: config required'],
    [Object.assign(base(), { mode: 'chess' }), 'createMatch: unknown mode chess'],
    [Object.assign(base(), { mode: 'toString' }), 'createMatch: unknown mode toString'],
    [Object.assign(base(), { seed: 1.5 }), 'createMatch: seed must be an integer'],
    [Object.assign(base(), { seed: '1' }), 'createMatch: seed must be an integer'],
    [withPlayers([]), 'createMatch: 1-4 players'],
    [withPlayers('a'), 'createMatch: 1-4 players'],
    [withPlayers([1, 2, 3, 4, 5].map((i) => ({ id: i, kit: 'korrin' }))), 'createMatch: 1-4 players'],
    [withPlayers([null]), 'createMatch: unknown kit'],
    [withPlayers([{ id: 'a', kit: 'hawk' }]), 'createMatch: unknown kit'],
    [withPlayers([{ id: 'a', kit: 'constructor' }]), 'createMatch: unknown kit'],
    [withPlayers([{ id: 1.5, kit: 'korrin' }]), 'createMatch: player id must be a string or integer'],
    [withPlayers([{ kit: 'korrin' }]), 'createMatch: player id must be a string or integer'],
    [withPlayers([{ id: 2147483648, kit: 'korrin' }]), 'createMatch: player id must be a string or integer'],
    [withPlayers([{ id: 'a', kit: 'korrin', team: 2 ** 31 }]), 'createMatch: team must be a 32-bit integer'],
    [withPlayers([{ id: 'a', kit: 'korrin', team: 0.5 }]), 'createMatch: team must be a 32-bit integer'],
    [withPlayers([{ id: 'a', kit: 'korrin' }, { id: 'a', kit: 'tufton' }]), 'createMatch: player ids must differ'],
    [withPlayers([{ id: 1, kit: 'korrin' }, { id: '1', kit: 'tufton' }]), 'createMatch: player ids must differ'],
    [Object.assign(base(), { course: 'moon' }), 'course: unknown course moon'],
    [Object.assign(base(), { course: desk([[0, 100, 100, 100, 1]], { flag: { w: 3, ox: 0 } }) }), 'course: bad flag'],
  ];
  for (const [config, text] of cases) {
    assert.throws(() => A.createMatch(config), { message: text }, JSON.stringify(config));
  }
});

test('createMatch accepts what the rules allow: integer and string ids, negative seeds, a missing team', () => {
  const s = A.createMatch(withPlayers([{ id: -2147483648, kit: 'korrin' }, { id: '-2147483649', kit: 'wrenna', team: -3 }]));
  assert.equal(s.players[1].team, -3);
  assert.equal(s.players[0].team, 0);
  const big = A.createMatch(Object.assign(base(), { seed: 2 ** 40 + 5, course: null }));
  assert.equal(big.seed, 5);
  assert.equal(big.course, 'seed:' + (2 ** 40 + 5));
  assert.equal(typeof A.hash(big), 'number');
});

test('drags are refused with the first failing reason', async (t) => {
  const cases = [
    ['no budget', 'sandbox', (s) => {}, { w: 0, x: 10, y: 300 }, 'mode'],
    ['stunned, even for a missing window', 'perchrun', (s) => { s.players[0].stun = 5; }, { w: 99, x: 1, y: 1 }, 'stun'],
    ['done', 'perchrun', (s) => { s.players[0].done = 1; }, { w: 0, x: 1, y: 1 }, 'stun'],
    ['no such window', 'perchrun', () => {}, { w: 6, x: 1, y: 1 }, 'window'],
    ['window not an integer', 'perchrun', () => {}, { w: '0', x: 1, y: 1 }, 'window'],
    ['x = 5.5', 'perchrun', () => {}, { w: 0, x: 5.5, y: 300 }, 'target'],
    ['x outside 32 bits', 'perchrun', () => {}, { w: 0, x: 2 ** 32 + 5, y: 300 }, 'target'],
    ['fixed window', 'perchrun', () => {}, { w: 1, x: 10, y: 300 }, 'fixed'],
    ['busy', 'perchrun', (s) => { s.windows[0].dragBy = 1; }, { w: 0, x: 10, y: 300 }, 'busy'],
    ['cooldown', 'perchrun', (s) => { s.players[0].dg.cd = 5; }, { w: 0, x: 10, y: 300 }, 'cooldown'],
    ['budget', 'perchrun', (s) => { s.players[0].dg.ch = 0; s.players[0].dg.rt = -1000; }, { w: 0, x: 10, y: 300 }, 'budget'],
  ];
  for (const [name, mode, prep, drag, why] of cases) {
    await t.test(name, () => {
      const s = A.createMatch({ mode, seed: 1, course: 'stairs', players: [{ id: 'a', kit: 'korrin' }, { id: 'b', kit: 'tufton' }] });
      prep(s);
      A.step(s, [{ b: 0, drag }]);
      assert.deepEqual(s.events.filter((e) => e.type.startsWith('drag')), [{ type: 'dragRefused', p: 0, why }]);
    });
  }
});

test('an accepted drag moves the window at the mode speed and carries its riders, clamped at the edge', () => {
  const s = match(['korrin'], [[1300, 700, 300, 152, 1]], { mode: 'perchrun' });
  place(s, 0, 1560, 700, 0);
  A.step(s, [{ b: 0, drag: { w: 0, x: 5000, y: 600 } }]);
  assert.deepEqual(s.events[0], { type: 'drag', p: 0, w: 0 });
  const win = s.windows[0];
  assert.equal(win.tx, 1300 * 16);
  assert.equal(win.ty, 600 * 16);
  assert.equal(win.y, 700 * 16 - 192);
  assert.equal(s.players[0].y, win.y);
  assert.equal(s.players[0].dg.ch, 2);
  run(s, 20, 0);
  assert.equal(win.dragBy, -1);
  assert.equal(win.y, 600 * 16);
  assert.equal(s.players[0].y, 600 * 16);
  assert.equal(s.players[0].gnd, 0);
});

test('a dragged window that would move into a standing body stops for good', () => {
  const s = match(['korrin', 'tufton'], [[300, 700, 200, 152, 1]], { mode: 'perchrun' });
  place(s, 1, 560, 852, -1);
  A.step(s, [{ b: 0, drag: { w: 0, x: 600, y: 700 } }, 0]);
  const evs = run(s, 10, [0, 0]);
  assert.deepEqual(evs.filter((e) => e.type === 'dragBlocked').map((e) => [e.w, e.p]), [[0, 1]]);
  assert.equal(s.windows[0].dragBy, -1);
  const x = s.windows[0].x;
  run(s, 5, [0, 0]);
  assert.equal(s.windows[0].x, x);
});

test('two identical drags on consecutive ticks encode as one run of 2 and replay as two attempts', () => {
  const config = { mode: 'perchrun', seed: 3, course: 'stairs', players: [{ id: 'a', kit: 'korrin' }] };
  const drag = { w: 0, x: 100, y: 500 };
  const frames = [[{ b: 2, drag }], [{ b: 2, drag }], [2], [{ b: 2 }]];
  const r = A.encodeReplay(config, frames);
  assert.deepEqual(r.inputs, [[[2, 2, 0, 100, 500], [2, 2]]]);
  const d = A.decodeReplay(r);
  assert.equal(d.frames.length, 4);
  assert.deepEqual(d.frames[1], [{ b: 2, drag }]);
  const s = A.createMatch(config);
  const kinds = d.frames.map((f) => { A.step(s, f); return s.events.filter((e) => e.type.startsWith('drag')).map((e) => e.why || e.type); });
  assert.deepEqual(kinds.slice(0, 2), [['drag'], ['cooldown']]);
});

test('encodeReplay refuses drags that step would not carry out as recorded', () => {
  const config = base();
  for (const drag of [{ w: 0, x: 2 ** 32, y: 1 }, { w: 0, x: 1.5, y: 1 }, { w: '0', x: 1, y: 1 }, { x: 1, y: 1 }, 7]) {
    assert.throws(() => A.encodeReplay(config, [[{ b: 0, drag }]]), { message: 'replay: drag not a 32-bit integer' });
  }
  assert.deepEqual(A.encodeReplay(config, [[{ b: 37 }], [], [null]]).inputs, [[[1, 5], [2, 0]]]);
});

test('decodeReplay checks in order', () => {
  const ok = A.encodeReplay(base(), [[1]]);
  const cases = [
    [null, 'replay: bad version'],
    [Object.assign({}, ok, { v: 2 }), 'replay: bad version'],
    [Object.assign({}, ok, { config: null }), 'replay: inputs do not match players'],
    [Object.assign({}, ok, { inputs: [] }), 'replay: inputs do not match players'],
    [Object.assign({}, ok, { inputs: [7] }), 'replay: bad runs'],
    [Object.assign({}, ok, { inputs: [[[0, 1]]] }), 'replay: bad run'],
    [Object.assign({}, ok, { inputs: [[[1, 32]]] }), 'replay: bad run'],
    [Object.assign({}, ok, { inputs: [[[1, 1, 0, 1]]] }), 'replay: bad run'],
    [Object.assign({}, ok, { inputs: [[[1, 1, 0, 1, 0.5]]] }), 'replay: bad run'],
    [Object.assign({}, ok, { inputs: [[[36000, 1], [1, 0]]] }), 'replay: too long'],
  ];
  for (const [r, text] of cases) assert.throws(() => A.decodeReplay(r), { message: text }, JSON.stringify(r && r.inputs));
  const two = A.encodeReplay(withPlayers([{ id: 'a', kit: 'korrin' }, { id: 'b', kit: 'tavish' }]), [[1, 1], [1]]);
  two.inputs[1] = [[1, 1]];
  assert.throws(() => A.decodeReplay(two), { message: 'replay: players differ in length' });
  assert.equal(A.decodeReplay(Object.assign({}, ok, { inputs: [[[36000, 1]]] })).frames.length, 36000);
});

test('stepping a finished match changes nothing, not even the tick', () => {
  const s = A.createMatch(base());
  s.players[0].done = 1;
  s.m.fin[0] = 0;
  const h = A.hash(s);
  A.step(s, [2]);
  assert.equal(A.hash(s), h);
  assert.equal(s.tick, 0);
});

test('hash: fractions and unsupported values fail, "_" keys are ignored, key order does not matter', () => {
  const s = A.createMatch(base());
  const h = A.hash(s);
  s._anything = { x: 0.5 };
  assert.equal(A.hash(s), h);
  s.players[0].x += 0.5;
  assert.throws(() => A.hash(s), { message: 'hash: not an int32 in sim state: ' + s.players[0].x });
  assert.throws(() => A.hash({ f: () => 1 }), { message: 'hash: unsupported value in sim state' });
  assert.throws(() => A.hash({ n: 2 ** 31 }), { message: 'hash: not an int32 in sim state: 2147483648' });
  assert.equal(A.hash({ a: 1, b: 2 }), A.hash({ b: 2, a: 1 }));
  assert.notEqual(A.hash({ kb: 0 }), A.hash({}));
  assert.notEqual(A.hash([1, 2]), A.hash([2, 1]));
});

test('hash vectors are frozen', () => {
  for (const v of require('../../../fixtures/arena/vectors.json').hash) {
    const value = v.config ? A.createMatch(v.config) : v.value;
    assert.equal(A.hash(value), v.hash, v.name);
  }
});

test('clone then step equals step, and clones drop the caches', () => {
  const s = A.createMatch({ mode: 'perchrun', seed: 11, course: null,
    players: [{ id: 1, kit: 'wrenna' }, { id: 2, kit: 'tufton' }, { id: 3, kit: 'korrin' }, { id: 4, kit: 'tavish' }] });
  const frames = require('../../../../tools/arena/scenarios.js').wander(5, 4, 600, 8);
  frames.forEach((f, t) => {
    A.step(s, f);
    if (t % 50 !== 0) return;
    const c = A.clone(s);
    assert.equal(c._seg, undefined);
    assert.equal(A.hash(c), A.hash(s));
    const next = frames[t + 1] || [];
    const a = A.clone(s);
    A.step(a, next);
    A.step(c, next);
    assert.equal(A.hash(c), A.hash(a));
    assert.deepEqual(A.clone(c), A.clone(a));
  });
});

test('respawn keeps the mode keys, zeroes a knock, takes the current budget', () => {
  const s = A.createMatch(base());
  s.players[0].carry = 54;
  A.K.knock(s, 0, 1, 100, 160, 18, true);
  s.players[0].dg.ch = 0;
  const p = A.K.respawn(s, 0, 99999);
  assert.equal(p.carry, 54);
  assert.equal(p.kb, 0);
  assert.equal(p.kvx, 0);
  assert.equal(p.dg.ch, 3);
  assert.equal(p.x, 1600 * 16 - 352);
  assert.equal(s.players[0], p);
});

// A sync test in the way rollback uses the kernel: every few ticks go back, replay, compare.
function syncTest(stepFn, ticks) {
  const s = A.createMatch({ mode: 'perchrun', seed: 8, course: 'bridge', players: [{ id: 'a', kit: 'korrin' }] });
  const frames = require('../../../../tools/arena/scenarios.js').wander(8, 1, ticks, 8);
  let saved = A.clone(s);
  let savedAt = 0;
  for (let t = 0; t < ticks; t++) {
    stepFn(s, frames[t]);
    if (t % 7 === 6) {
      const again = A.clone(saved);
      for (let k = savedAt; k <= t; k++) stepFn(again, frames[k]);
      if (A.hash(again) !== A.hash(s)) return false;
      saved = A.clone(s);
      savedAt = t + 1;
    }
  }
  return true;
}

test('the sync test passes on the kernel and catches a nondeterministic step', () => {
  assert.equal(syncTest(A.step, 400), true);
  let calls = 0;
  const leaky = (s, f) => { A.step(s, f); if (++calls % 5 === 0) s.players[0].x = (s.players[0].x + 1) | 0; };
  assert.equal(syncTest(leaky, 400), false);
});
