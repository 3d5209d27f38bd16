const test = require('node:test');
const assert = require('node:assert/strict');
const { importModule } = require('../harness');

test('away after 90 s, back under 2 s, greeted once; a long absence asks for a clap', async () => {
  const { createAway } = await importModule('3d/companion/away.js');
  const a = createAway({ skipByCommand: true });
  assert.deepEqual(a.hear(89, 89000), []);
  assert.deepEqual(a.hear(90, 90000), ['user away (90 s without input)']);
  assert.deepEqual(a.hear(120, 120000), []);
  assert.deepEqual(a.hear(1, 121000), ['user back after 120 s']);
  assert.deepEqual(a.takeGreeting(), { clap: false });
  assert.equal(a.takeGreeting(), null);
  a.hear(95, 300000);
  a.hear(700, 905000);
  a.hear(0, 906000);
  assert.deepEqual(a.takeGreeting(), { clap: true });
  assert.deepEqual(createAway().hear(95, 1, { block: true }), [], 'not away while blocked (a Play Tag round)');
});

test('a user command just before the return is the greeting; the stage\'s own words are not the user\'s', async () => {
  const { createAway } = await importModule('3d/companion/away.js');
  const picked = createAway({ skipByCommand: true });
  picked.hear(100, 100000);
  picked.command(102000);
  assert.deepEqual(picked.hear(0, 103000), ['user back after 103 s (by a command: no greet)']);
  assert.equal(picked.greetPending, false);
  // The stage's word ("quiet in left", a glance) arrives just before the idle push: the page
  // does not tell the away state of it, so the greeting stays.
  const staged = createAway({ skipByCommand: true });
  staged.hear(100, 100000);
  assert.deepEqual(staged.hear(0, 103000), ['user back after 103 s']);
  assert.equal(staged.greetPending, true);
});
