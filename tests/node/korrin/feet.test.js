const test = require('node:test');
const assert = require('node:assert/strict');
const { importModule } = require('../harness');

test('the lock holds planted bones where they were and lets lifted ones go', async () => {
  const { armLock, lockStep } = await importModule('3d/hero-korrin/korrin-feet.js');
  const lock = armLock();
  // heels and toes [x, y]; the pose drifts right by 2 pt a frame with both feet down.
  let drift = 0;
  let x = 0;
  for (let f = 0; f < 10; f++) {
    const pts = [[100 + x + drift, 0], [120 + x + drift, 0], [110 + x + drift, 1], [130 + x + drift, 1]];
    x += lockStep(lock, pts, null);
    drift += 2;
  }
  assert.ok(Math.abs(x + 18) < 1e-9, `the holder moved back by the drift (${x})`);
  lockStep(lock, [[100, 0], [120, 10], [110, 0], [130, 10]], null);
  assert.deepEqual(lock.stored.map((s) => s !== null), [true, false, true, false], 'a lifted foot forgets its place');
});

test('during a move the correction creeps at 1 pt a frame and follows the clip\'s planted flags', async () => {
  const { armLock, lockStep } = await importModule('3d/hero-korrin/korrin-feet.js');
  const lock = armLock();
  lockStep(lock, [[100, 0], [120, 0], [110, 0], [130, 0]], [true, true]);
  assert.equal(lockStep(lock, [[110, 0], [130, 0], [120, 0], [140, 0]], [true, true]), -1);
  const l2 = armLock();
  lockStep(l2, [[100, 0], [120, 0], [110, 0], [130, 0]], [false, true]);
  assert.deepEqual(l2.stored.map((s) => s !== null), [false, true, false, true], 'only the right side is planted');
});
