const test = require('node:test');
const assert = require('node:assert/strict');
const { importModule } = require('../harness');

test('Chill plans are sanitised into whole plans', async () => {
  const { sanitizeChillPlan } = await importModule('3d/companion/chill.js');
  const cases = [
    [null, { on: false, mode: 'win', win: null, x: 0, need: 0 }],
    [{ on: 'true', win: 5, x: 10 }, { on: false, mode: 'win', win: null, x: 10, need: 0 }],
    [{ on: true, mode: 'branch', win: 900000001, x: 300.5, need: 250, home: 1 }, { on: true, mode: 'branch', win: 900000001, x: 300.5, need: 250 }],
    [{ on: true, mode: 'sofa', win: NaN, x: Infinity, need: '3', home: true }, { on: true, mode: 'win', win: null, x: 0, need: 0, home: true }],
    [{ on: false, win: 7, home: true }, { on: false, mode: 'win', win: null, x: 0, need: 0 }],
  ];
  for (const [input, want] of cases) assert.deepEqual(sanitizeChillPlan(input), want, JSON.stringify(input));
});

test('a home seat not reached within 20 s is given up once with "homeOff"', async () => {
  const { createHomeWatch, sanitizeChillPlan } = await importModule('3d/companion/chill.js');
  const h = createHomeWatch({ pet: 'he' });
  const plan = sanitizeChillPlan({ on: true, mode: 'win', win: 42, x: 300, need: 0, home: true });
  assert.deepEqual(h.plan(plan, 1000), ['home: seat on window 42']);
  assert.deepEqual(h.plan(plan, 1500), [], 'the same home again says nothing');
  const results = [];
  for (let t = 1500; t <= 40000; t += 500) {
    const r = h.check(t, { onWin: null, moving: t >= 5000 && t < 8000 });
    if (r) results.push([t, r]);
  }
  assert.equal(results.length, 1, 'one give-up');
  assert.equal(results[0][0], 21500);
  assert.deepEqual(results[0][1], { lines: ['home: not on window 42 after 20 s, he lives as usual until the next home'], homeOff: true });
  assert.equal(h.active, false);
  assert.equal(h.holds(plan), false, 'a given-up home holds him no more');
  const timeOut = sanitizeChillPlan({ on: true, mode: 'win', win: 42, x: 300, need: 0 });
  assert.deepEqual(h.plan(timeOut, 40500), []);
  assert.equal(h.holds(timeOut), true, 'TimeOut holds him whatever became of the home');
  assert.equal(h.holds(sanitizeChillPlan(null)), false);
  assert.deepEqual(h.plan(plan, 41000), ['home: seat on window 42'], 'the next home plan starts again');
  assert.equal(h.holds(plan), true);
});

test('standing on the home window keeps restarting its clock; an air spell only waits', async () => {
  const { createHomeWatch } = await importModule('3d/companion/chill.js');
  const h = createHomeWatch({ pet: 'she' });
  h.plan({ on: true, mode: 'win', win: 7, x: 1, need: 0, home: true }, 0);
  for (let t = 0; t <= 30000; t += 500) assert.equal(h.check(t, { onWin: 7, moving: false }), null);
  for (let t = 30500; t <= 60000; t += 500) assert.equal(h.check(t, { onWin: null, moving: true }), null);
  assert.match(h.check(60500, { onWin: null, moving: false }).lines[0], /she lives as usual/);
});

test('Chill reports: a text goes out only when it changed, at most one per 500 ms', async () => {
  const { chillReportGate } = await importModule('3d/companion/chill.js');
  const g = chillReportGate();
  const sent = [];
  const offers = [[0, 'a'], [100, 'b'], [600, 'b'], [30000, 'b'], [59000, 'b'], [59100, 'c'], [59700, 'c']];
  for (const [t, text] of offers) if (g.offer(text, t)) sent.push([t, text]);
  assert.deepEqual(sent, [[0, 'a'], [600, 'b'], [59100, 'c']]);
});

test('stuck on the way to the plank: two reports without a way, or 15 s without getting nearer', async () => {
  const { createStuckWatch } = await importModule('3d/companion/chill.js');
  const PX = 120;
  const w = createStuckWatch({ px: PX });
  const seat = { plankSeat: true, onIt: false };
  assert.equal(w.report(0, { ...seat, way: false, dist: 500 }), false);
  assert.equal(w.report(500, { ...seat, way: false, dist: 500 }), true, 'two in a row found no way');
  assert.equal(w.report(1000, { ...seat, way: true, dist: 500 }), false);
  assert.equal(w.report(14000, { ...seat, way: true, dist: 505 }), false);
  assert.equal(w.report(15000, { ...seat, way: true, dist: 495 }), true, '15 s off it without coming 0.1 PX nearer');
  assert.equal(w.report(15500, { ...seat, way: true, dist: 480 }), false, 'moving 12 pt or more restarts the clock');
  assert.equal(w.report(16000, { ...seat, onIt: true, way: true, dist: 0 }), false);
  assert.equal(w.report(16500, { plankSeat: false, onIt: false, way: false, dist: 0 }), false);
});
