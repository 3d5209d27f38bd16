const test = require('node:test');
const assert = require('node:assert/strict');
const { importModule } = require('../harness');

test('the quiet\'s words: parsing and refusals', async () => {
  const { createQuiet, quietWord } = await importModule('3d/companion/quiet.js');
  const cases = [
    { args: ['in', 'left'], ok: false, lines: ['quiet: not out'], posts: [['quiet', ['back', 'left']]] },
    { args: ['out'], ok: false, lines: ['quiet: say out or in, then left or right'], posts: [] },
    { args: ['sideways', 'left'], ok: false, lines: ['quiet: say out or in, then left or right'], posts: [] },
    { args: ['out', 'up'], ok: false, lines: ['quiet: say out or in, then left or right'], posts: [] },
    { args: ['out', 'right'], ok: true, lines: [], posts: [] },
  ];
  for (const c of cases) {
    const q = createQuiet();
    const r = quietWord(q, c.args);
    assert.deepEqual({ ok: r.ok, lines: r.lines, posts: r.posts }, { ok: c.ok, lines: c.lines, posts: c.posts }, c.args.join(' '));
  }
});

test('out, gone, in, back: the held greeting comes back with him', async () => {
  const { createQuiet, quietWord, quietGone, quietBack, holds } = await importModule('3d/companion/quiet.js');
  const q = createQuiet();
  assert.deepEqual(quietWord(q, ['out', 'left'], { greetPending: true }).lines, ['quiet: greet held']);
  assert.ok(holds(q));
  assert.deepEqual(quietWord(q, ['out', 'right']).lines, ['quiet: already out']);
  assert.deepEqual(quietGone(q, -180.4), { lines: ['quiet: gone at x -180'], posts: [['quiet', ['gone', 'left']]] });
  assert.deepEqual(quietWord(q, ['out', 'left']).lines, ['quiet: already out']);
  assert.equal(quietWord(q, ['in', 'left']).ok, true);
  assert.equal(q.phase, 'in');
  assert.equal(quietWord(q, ['out', 'left']).ok, true, 'out while coming in turns him round');
  quietWord(q, ['in', 'left']);
  assert.deepEqual(quietBack(q, 180), { greet: true, lines: ['quiet: back at x 180'], posts: [['quiet', ['back', 'left']]] });
  assert.ok(!holds(q));
});
