import test from 'node:test';
import assert from 'node:assert/strict';
import { median, sampleTimes, groundSpeed, wallSpeed, nearFirstPose, bodyAxis, fastestTime } from '../../../pages/3d/lib/clip-measure.mjs';

// A foot planted for the first half of a cycle, sliding back at v, then lifted and swung forward.
function footTrack(v, { lift = 0.05, n = 60, hz = 60 } = {}) {
  const out = [];
  for (let i = 0; i < n; i++) {
    const t = i / hz;
    const u = i / n;
    out.push(u < 0.5 ? [0, 0.05, 0.2 - v * t] : [0, 0.05 + lift * Math.sin(Math.PI * (u - 0.5) * 2), 0.2 - v * 0.5 + (u - 0.5) * 2 * v * 0.5]);
  }
  return out;
}

test('median and sample times', () => {
  assert.equal(median([3, 1, 2]), 2);
  assert.equal(median([4, 1, 2, 3]), 2.5);
  assert.ok(Number.isNaN(median([])));
  // A loop's wrap is not sampled twice: 1 s at 60 Hz is 60 samples, the last at 59/60.
  const t = sampleTimes(1);
  assert.equal(t.length, 60);
  assert.equal(t[59], 59 / 60);
});

test('ground speed is the stance feet sliding back, swing frames left out', () => {
  for (const v of [0.5, 1.2, 2.4]) {
    const s = groundSpeed([footTrack(v), footTrack(v)], 0.012);
    assert.ok(Math.abs(s - v) < 1e-9, `measured ${s} for ${v}`);
  }
  // A foot that never lifts far enough counts its swing too and reads slower.
  const low = groundSpeed([footTrack(1, { lift: 0.001 })], 0.012);
  assert.ok(low < 1);
});

test('wall speed follows the toes on the wall, with the run direction as sign', () => {
  const up = [];
  for (let i = 0; i < 30; i++) up.push([0, 0.5 - 2.1 * (i / 60), 0.45]);
  for (let i = 0; i < 30; i++) up.push([0, 0.3 + 0.01 * i, 0.3]);
  assert.ok(Math.abs(wallSpeed([up], 0.01, 1) - 2.1) < 1e-9);
  assert.ok(Math.abs(wallSpeed([up], 0.01, -1) + 2.1) < 1e-9);
});

test('poses near the first one, body axis and the fastest moment', () => {
  const f = [{ a: [0, 0, 0] }, { a: [0, 4, 0] }, { a: [0, 6, 0] }];
  assert.deepEqual(nearFirstPose(f, 5), [true, true, false]);
  assert.ok(Math.abs(bodyAxis([0, 0], [0, 1])) < 1e-12);
  assert.ok(Math.abs(bodyAxis([0, 0], [-1, 0]) - Math.PI / 2) < 1e-12); // head to the left: a quarter turn counter-clockwise
  const times = [0, 0.1, 0.2, 0.3, 0.4];
  assert.ok(Math.abs(fastestTime([[0, 0, 0], [0.1, 0, 0], [0.5, 0, 0], [0.6, 0, 0], [0.65, 0, 0]], times) - 0.15) < 1e-9);
});
