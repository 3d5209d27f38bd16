const test = require('node:test');
const assert = require('node:assert/strict');
const { importModule } = require('../harness');

test('three life passes that start nothing in one frame give one line and a 0.5 s wait', async () => {
  const { lifeLoop } = await importModule('3d/companion/life.js');
  const { createRunner } = await importModule('3d/companion/tasks.js');
  const body = { clock: 0, frame: 0 };
  const lines = [];
  let passes = 0;
  const empty = () => { passes += 1; return (function* nothing() {})(); };
  const runner = createRunner({ life: () => lifeLoop(body, [empty], { log: (l) => lines.push(l) }) });
  const step = () => { body.clock += 1 / 30; body.frame += 1; runner.step(); };
  step();
  assert.deepEqual(lines, ['life: nothing could start, waiting a moment']);
  assert.equal(passes, 2, 'the third pass waits instead of choosing');
  for (let i = 0; i < 14; i++) step();
  assert.equal(lines.length, 1, 'it waits 0.5 s');
  for (let i = 0; i < 3; i++) step();
  assert.equal(lines.length, 2);
});

test('a pass whose choice takes frames never trips the guard; a task that ends falls back into life', async () => {
  const { lifeLoop } = await importModule('3d/companion/life.js');
  const { createRunner, wait } = await importModule('3d/companion/tasks.js');
  const body = { clock: 0, frame: 0 };
  const lines = [];
  let lifes = 0;
  const runner = createRunner({ life: () => { lifes += 1; return lifeLoop(body, [() => wait(body, 0.2)], { log: (l) => lines.push(l) }); } });
  const step = () => { body.clock += 1 / 30; body.frame += 1; runner.step(); };
  for (let i = 0; i < 90; i++) step();
  assert.deepEqual(lines, []);
  let done = false;
  runner.run((function* short() { yield; done = true; })(), 'short');
  step(); step();
  assert.ok(done);
  assert.equal(runner.name, 'life');
  assert.equal(lifes, 2);
});

test('a task that installs another from inside its own step keeps the new one', async () => {
  const { createRunner } = await importModule('3d/companion/tasks.js');
  const order = [];
  let runner;
  const next = (function* next() { order.push('next'); yield; })();
  runner = createRunner({ life: () => (function* life() { order.push('life'); for (;;) yield; })() });
  runner.run((function* first() { order.push('first'); runner.run(next, 'next'); })(), 'first');
  runner.step();
  assert.equal(runner.task, next, 'the order delivered inside the step stays');
  runner.step();
  runner.step();
  runner.step();
  assert.deepEqual(order, ['first', 'next', 'life']);
});
