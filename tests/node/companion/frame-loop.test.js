const test = require('node:test');
const assert = require('node:assert/strict');
const { importModule } = require('../harness');

// Fake timers on a fake clock: each timer runs when the clock reaches it.
function fakeTimers() {
  let now = 0;
  let seq = 0;
  const due = new Map();
  return {
    now: () => now,
    set: (fn, ms) => { seq += 1; due.set(seq, { at: now + ms, fn }); return seq; },
    clear: (h) => due.delete(h),
    advance(ms, cost = 0) {
      const end = now + ms;
      for (;;) {
        let next = null;
        for (const [h, d] of due) if (d.at <= end && (!next || d.at < next[1].at)) next = [h, d];
        if (!next) break;
        due.delete(next[0]);
        now = next[1].at;
        next[1].fn();
        now += cost;
      }
      now = Math.max(now, end);
    },
  };
}

test('frames run at the page\'s rate, each step the time since the last, at most 0.1 s', async () => {
  const { createFrameLoop } = await importModule('3d/companion/frame-loop.js');
  const timers = fakeTimers();
  let fps = 30;
  const dts = [];
  const loop = createFrameLoop({ fps: () => fps, step: (dt) => dts.push(dt), now: timers.now, log: () => {}, timers });
  loop.start();
  timers.advance(1000);
  assert.ok(dts.length >= 29 && dts.length <= 31, `${dts.length} frames at 30 fps`);
  fps = 24;
  dts.length = 0;
  timers.advance(1000);
  assert.ok(dts.length >= 23 && dts.length <= 25, `${dts.length} frames at 24 fps`);
  loop.stop();
  timers.advance(1000);
  assert.ok(dts.length <= 25, 'a stopped loop runs no frame');
  assert.ok(dts.every((d) => d <= 0.1));
});

test('an error in a frame is counted, logged at most every 5 s, and the loop runs on', async () => {
  const { createFrameLoop } = await importModule('3d/companion/frame-loop.js');
  const timers = fakeTimers();
  const lines = [];
  let n = 0;
  const loop = createFrameLoop({
    fps: () => 30,
    step: () => { n += 1; if (n % 2) throw new Error(`bad pose ${n}`); },
    now: timers.now, log: (l) => lines.push(l), timers,
  });
  loop.start();
  timers.advance(12000);
  assert.ok(n > 300, 'frames went on');
  assert.equal(lines.length, 3, lines.join('\n'));
  assert.match(lines[0], /^error in a frame \(1 so far\): bad pose 1 Error: bad pose 1 \| at /);
  assert.match(lines[1], /^error in a frame \(\d+ so far\)/);
  assert.ok(loop.errors > 150);
});
