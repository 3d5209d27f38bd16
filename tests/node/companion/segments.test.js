const test = require('node:test');
const assert = require('node:assert/strict');
const { importModule } = require('../harness');

const PX = 120;
const scr = { w: 1440, h: 900, floor: 0, menu: 25, left: 0, right: 1440 };
const win = (id, x0, x1, top, bottom) => ({ id, x0, x1, top, bottom, app: '' });

test('top segments: heights, covers and shortest stretches', async () => {
  const { topSegments, SEGMENT_RULES } = await importModule('3d/companion/segments.js');
  const rule = SEGMENT_RULES.hero(PX);
  const cases = [
    { name: 'a plain window is one segment', wins: [win(1, 100, 700, 500, 100)], want: [[1, 100, 700]] },
    { name: 'a top under the menu bar head room is too high', wins: [win(1, 100, 700, 900 - 25 - 125, 100)], want: [] },
    { name: 'a top just reachable under the menu is kept', wins: [win(1, 100, 700, 900 - 25 - 127, 100)], want: [[1, 100, 700]] },
    { name: 'a top too near the floor is dropped', wins: [win(1, 100, 700, 150, 0)], want: [] },
    {
      name: 'a window in front cuts the stretch, 0.25 PX past its sides',
      wins: [win(2, 300, 400, 700, 450), win(1, 100, 800, 500, 100)],
      want: [[1, 100, 270], [1, 430, 800]],
    },
    {
      name: 'a window in front whose bottom is above the head room does not cover',
      wins: [win(2, 300, 400, 800, 500 + 1.05 * PX + 1), win(1, 100, 800, 500, 100)],
      want: [[1, 100, 800]],
    },
    {
      name: 'a window in front lying below the top does not cover',
      wins: [win(2, 300, 400, 495, 200), win(1, 100, 800, 500, 100)],
      want: [[1, 100, 800]],
    },
    {
      name: 'a stretch shorter than 1.3 PX is dropped',
      wins: [win(2, 250, 400, 700, 450), win(1, 100, 800, 500, 100)],
      want: [[1, 430, 800]],
    },
    { name: 'a window off the screen edge is held to the screen', wins: [win(1, -200, 300, 500, 100)], want: [[1, 0, 300]] },
  ];
  for (const c of cases) {
    const got = topSegments(c.wins, scr, rule).filter((s) => s.id === 1).map((s) => [s.id, s.a, s.b]);
    assert.deepEqual(got, c.want, c.name);
  }
});

test('top segments: corners on Korrin\'s page and hostile lists', async () => {
  const { topSegments, SEGMENT_RULES, segmentUnder } = await importModule('3d/companion/segments.js');
  const rule = SEGMENT_RULES.hero(PX);
  const segs = topSegments([win(2, 500, 600, 800, 560), win(1, 100, 900, 500, 100), win(3, -50, 400, 600, 0)], scr, rule, { corners: true });
  const one = segs.filter((s) => s.id === 1);
  assert.deepEqual(one.map((s) => [s.leftCorner, s.rightCorner]), [[true, false], [false, true]]);
  assert.deepEqual(segs.filter((s) => s.id === 3).map((s) => [s.a, s.leftCorner]), [[0, false]]);
  assert.equal(segmentUnder(segs, 1, 300).a, 100);
  assert.equal(segmentUnder(segs, 1, 500), null);
  assert.deepEqual(topSegments('no', scr, rule), []);
  assert.deepEqual(topSegments([null, { id: 4, x0: NaN, x1: 9, top: 400, bottom: 0 }, win(1, 100, 700, 500, 100)], scr, rule).map((s) => s.id), [1]);
});

test('the bird and cat rules differ in their limits', async () => {
  const { topSegments, SEGMENT_RULES } = await importModule('3d/companion/segments.js');
  const w = [win(1, 100, 390, 500, 100)];
  assert.equal(topSegments(w, scr, SEGMENT_RULES.hero(PX)).length, 1);
  assert.equal(topSegments(w, scr, SEGMENT_RULES.cat(100)).length, 1);
  assert.equal(topSegments([win(1, 100, 299, 500, 100)], scr, SEGMENT_RULES.bird()).length, 0);
  assert.equal(topSegments([win(1, 100, 300, 140, 0)], scr, SEGMENT_RULES.bird()).length, 0);
});
