'use strict';
// The stage's record checks, fed with values made in this realm (another realm than the
// stage's context), as records from frames are.
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts, plain } = require('../harness');

const W = loadScripts('stage.js').WobblinStage;

test('body boxes', () => {
  const cases = [
    [[10, 10, 5, 5], true],
    [[0, 10, 0, 20], true],
    [[10, 9, 0, 5], false],
    [[0, 1, 3, 2], false],
    [[0, 1, 2], false],
    [[0, 1, 2, 3, 4], false],
    [[0, 1, 2, NaN], false],
    [[0, '1', 2, 3], false],
    [{ 0: 0, 1: 1, 2: 2, 3: 3, length: 4 }, false],
    [null, false],
  ];
  for (const [v, ok] of cases) assert.equal(W.isBox(v), ok, JSON.stringify(v));
});

test('ChillReport', () => {
  const good = { w: 600, ways: [[7, 0, 100]], at: [7, 50], full: true, stuck: 1, busy: 'true', home: true };
  assert.deepEqual(plain(W.checkChillReport(good)), { w: 600, ways: [[7, 0, 100]], at: [7, 50], full: true, stuck: false, busy: false, home: true });
  for (const w of [600.5, 0, -1, NaN, '50', undefined]) assert.equal(W.checkChillReport({ ...good, w }), null, String(w));
  assert.equal(W.checkChillReport({ w: 40, ways: null }), null, 'ways present but not a list');
  assert.equal(W.checkChillReport([40]), null);
  assert.deepEqual(plain(W.checkChillReport({ w: 40 }).ways), []);

  const seventy = Array.from({ length: 70 }, (_, i) => [i, i, i + 10]);
  assert.deepEqual(plain(W.checkChillReport({ w: 40, ways: seventy }).ways), seventy.slice(0, 64));
  const ways = [[1, 0, 10], [5, 300, 200], [2, 0], [3, 0, 'x'], [4, 5, 5]];
  assert.deepEqual(plain(W.checkChillReport({ w: 40, ways }).ways), [[1, 0, 10], [4, 5, 5]]);
  for (const at of [[1], [1, 2, 3], [1, Infinity], 'x']) assert.equal(W.checkChillReport({ w: 40, at }).at, null);
});

test('ChaseReport and TagReport', () => {
  assert.deepEqual(plain(W.checkChaseReport([1, 4, 'near', 1234.5, 'extra'])), [4, 'near', 1234.5]);
  assert.deepEqual(plain(W.checkChaseReport([1, 4, 'done', NaN])), [4, 'done', 0]);
  const badChase = [[2, 4, 'near', 0], [1, 0, 'near', 0], [1, 1.5, 'near', 0], [1, 1e9 + 1, 'near', 0], [1, 4, 'walk', 0], [1, 4, 'near'], { 0: 1 }];
  for (const v of badChase) assert.equal(W.checkChaseReport(v), null, JSON.stringify(v));
  assert.deepEqual(plain(W.checkTagReport([1, 2, 'breath', 55])), [2, 'breath', 55]);
  for (const n of [-1, 2.5, 1e9 + 1, '3']) assert.deepEqual(plain(W.checkTagReport([1, 2, 'walk', n])), [2, 'walk', 0], String(n));
  assert.equal(W.checkTagReport([1, 2, 'near', 0]), null);
});

test('ApartReport: rect, goal, numbers and the door', () => {
  const door = [1, 2, 3, -1, 100, 0, 42, 300, 200, 5];
  const r = W.checkApart({ rect: [0, 10, 0, 20], goal: [1, 0, 0, 0], since: '1500', claimT: 7, door }, 'hero-tavish');
  assert.deepEqual(plain(r), { spacing: { rect: [0, 10, 0, 20], goal: null, since: 1500, claimT: 7 }, door });
  const nums = [[Infinity, 0], [-Infinity, 0], ['abc', 0], ['', 0], [null, 0], [Symbol('x'), 0], [{ valueOf() { throw new Error('no'); } }, 0], ['2e3', 2000]];
  for (const [v, want] of nums) {
    const got = W.checkApart({ rect: [0, 1, 0, 1], since: v, claimT: v }, 'bluebird').spacing;
    assert.equal(got.since, want, String(v));
    assert.equal(got.claimT, want);
  }
  assert.equal(W.checkApart({ rect: [0, 1, 2, 1] }, 'bluebird').spacing, null);
  assert.equal(W.checkApart({ rect: [0, 1, 0, 1], door }, 'bluebird').door, null, 'a bird never keeps a door');
  assert.equal(W.checkApart({ rect: [0, 1, 0, 1], door }, 'hero-korrin').door, null);
  assert.deepEqual(plain(W.checkApart({ rect: [0, 1, 0, 1], door }, 'cat-tufton').door), door);
  const badDoors = [
    [1, 6, 3, -1, 100, 0, 42, 300, 200, 5],
    [2, 2, 3, -1, 100, 0, 42, 300, 200, 5],
    [1, 2, -1, -1, 100, 0, 42, 300, 200, 5],
    [1, 2, 3, -3, 100, 0, 42, 300, 200, 5],
    [1, 2, 3, -1, 100, 0, 42.5, 300, 200, 5],
    [1, 2, 3, -1, 100, 0, 42, 300, 200],
    [...door, 0],
  ];
  for (const d of badDoors) assert.equal(W.checkDoor(d), null, JSON.stringify(d));
});

test('DanceState', () => {
  const eight = [1, 1, 2, 3, 1000, 800, 5000, 0];
  assert.deepEqual(plain(W.checkDance(eight)), eight);
  for (const v of [[...eight, 9], [1, 1, 2, 3, 1000, NaN, 5000, 0], null, eight.slice(0, 7), [1, 1, 2, 3, 1000, '800', 5000, 0]]) assert.equal(W.checkDance(v), null, JSON.stringify(v));
});

test('BranchShare', () => {
  const branch = {
    v: 1, key: 'k1', side: 1, edgeX: 1440, yb: 300, L: 200, a: 1300, b: 1420, growing: 1,
    line: [[1440, 300], [1300, 310]], th: [[1440, 8], [1300, 3]], held: [[1350, 1370]],
    twigs: [{ x0: 1400, x1: 1380, reach: 20, up: true }], extra: 'dropped',
  };
  const ok = W.checkBranch(branch);
  assert.equal(ok.ok, true);
  assert.equal('extra' in ok.value, false);
  assert.deepEqual(plain(W.checkBranch(null)), { ok: true, value: null });
  const breaks = [
    { key: 'x'.repeat(201) }, { side: 0 }, { a: 1500 }, { line: [[1, 2]] }, { th: [[1, 2]] }, { held: [[5, 4]] },
    { twigs: [{ x0: 1, x1: 2, reach: 3, up: 1 }] }, { growing: NaN }, { v: 2 },
  ];
  for (const b of breaks) assert.equal(W.checkBranch({ ...branch, ...b }).ok, false, JSON.stringify(b));
  const cyclic = { ...branch };
  cyclic.self = cyclic;
  assert.equal(W.checkBranch(cyclic).ok, false);
});

test('cast filter keeps roster ids in roster order, once', () => {
  assert.deepEqual(plain(W.castFilter(['cat-tufton', 'hero-korrin', 'x', 5])), ['hero-korrin', 'cat-tufton']);
  assert.deepEqual(plain(W.castFilter(['bluebird', 'bluebird'])), ['bluebird']);
  assert.deepEqual(plain(W.castFilter('hero-korrin')), []);
  assert.deepEqual(plain(W.castFilter(['hero-tavish', 'cat-tufton', 'bluebird', 'hero-korrin'])), ['hero-korrin', 'bluebird', 'cat-tufton', 'hero-tavish']);
});

const entriesOf = (rows) => new Map(rows.map(([id, fields]) => [id, { ...W.newEntry(id, null, 0), ...fields }]));

test('pointer target: held first, else the later box under the pointer', () => {
  const es = entriesOf([
    ['hero-korrin', { box: [0, 100, 0, 100] }],
    ['cat-tufton', { box: [50, 150, 0, 100] }],
  ]);
  const order = ['hero-korrin', 'cat-tufton'];
  assert.equal(W.pointerTarget(order, es, [75, 50]), 'cat-tufton');
  assert.equal(W.pointerTarget(order, es, [150, 100]), 'cat-tufton', 'edges count');
  assert.equal(W.pointerTarget(order, es, [20, 50]), 'hero-korrin');
  assert.equal(W.pointerTarget(order, es, [200, 50]), null);
  assert.equal(W.pointerTarget(order, es, null), null);
  es.get('hero-korrin').held = true;
  assert.equal(W.pointerTarget(order, es, [120, 50]), 'hero-korrin');
  assert.equal(W.pointerTarget(order, es, null), 'hero-korrin');
});

test('spacing lists, the cat box and the click summary', () => {
  const door = [1, 1, 1, -1, 0, 0, 5, 10, 10, 0];
  const dance = [1, 1, 1, 2, 0, 800, 4000, 0];
  const es = entriesOf([
    ['hero-korrin', { spacing: { rect: [0, 10, 0, 10], goal: null, since: 1, claimT: 0 }, dance, held: true }],
    ['bluebird', { spacing: null, box: [5, 6, 5, 6] }],
    ['cat-tufton', { spacing: { rect: [20, 30, 0, 10], goal: [40, 50, 0, 10], since: 2, claimT: 3 }, door, box: [20, 30, 0, 10], poll: true }],
    ['hero-tavish', { spacing: { rect: [60, 70, 0, 10], goal: null, since: 0, claimT: 0 } }],
  ]);
  const order = ['hero-korrin', 'bluebird', 'cat-tufton', 'hero-tavish'];
  const forBird = plain(W.apartList(order, es, 'bluebird'));
  assert.deepEqual(forBird.map((p) => p.name), ['hero-korrin', 'cat-tufton', 'hero-tavish']);
  assert.ok(forBird.every((p) => !('door' in p)), 'the bird never hears a door');
  assert.deepEqual(forBird[0].dance, dance);
  const forTavish = plain(W.apartList(order, es, 'hero-tavish'));
  assert.deepEqual(forTavish.find((p) => p.name === 'cat-tufton').door, door);
  assert.equal(forTavish.some((p) => p.name === 'hero-tavish'), false);
  es.get('cat-tufton').door = null;
  assert.equal('door' in plain(W.apartList(order, es, 'hero-tavish'))[1], false);

  assert.deepEqual(plain(W.peerState(es)), { v: 1, app: 'cat', actors: { cat: { box: [20, 30, 0, 10] } } });
  es.get('cat-tufton').box = null;
  assert.equal(W.peerState(es), null);
  assert.deepEqual(plain(W.clickSummary(order, es)), { rects: [[5, 6, 5, 6]], grab: true, poll: true });
});

test('start watch and the alive line', () => {
  const e = W.newEntry('hero-korrin', null, 0);
  assert.equal(W.startWatch(e, 19999), null);
  assert.equal(W.startWatch(e, 20000), 'reload');
  Object.assign(e, { reloaded: true, born: 20000 });
  assert.equal(W.startWatch(e, 39999), null);
  assert.equal(W.startWatch(e, 40000), 'giveUp');
  e.watched = true;
  assert.equal(W.startWatch(e, 90000), null);
  const ready = { ...W.newEntry('bluebird', null, 0), ready: true };
  assert.equal(W.startWatch(ready, 90000), null);
  assert.equal(W.aliveLine(ready, 60400), 'stage: bluebird alive, ready, quiet 60 s');
  assert.equal(W.aliveLine({ ...ready, ready: false, lastPost: 59000 }, 60400), 'stage: bluebird alive, not ready, quiet 1 s');
});

test('the two full-screen tests', () => {
  const screen = { w: 1440, h: 900, floor: 60, menu: 24, left: 0, right: 1440, seamL: 0, seamR: 0 };
  const maximised = { id: 1, x0: 1, x1: 1439, top: 876, bottom: 60, app: '' };
  const whole = { id: 2, x0: 0, x1: 1440, top: 900, bottom: 0, app: '' };
  assert.equal(W.fullScreenWindowUp(screen, [maximised]), true);
  assert.equal(W.windowCoversScreen(screen, [maximised]), false);
  assert.equal(W.windowCoversScreen(screen, [whole]), true);
  assert.equal(W.fullScreenWindowUp(screen, [{ ...maximised, x1: 1436 }]), false);
  assert.equal(W.fullScreenWindowUp(null, [whole]), false);
  assert.equal(W.windowCoversScreen(screen, null), false);
});
