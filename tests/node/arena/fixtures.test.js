'use strict';
// The golden fixtures in both engines: Node's V8 here, and JavaScriptCore (the web views' engine)
// through its command-line shell when it is installed; bot-matches.json lists bot matches whose
// decisions must come out the same in both.
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const A = require('../../../pages/arena/sim/index.js');

const root = path.resolve(__dirname, '../../..');
const fixtures = path.join(root, 'tests/fixtures/arena');
const golden = JSON.parse(fs.readFileSync(path.join(fixtures, 'golden.json'), 'utf8'));

// The page's load order; files not written yet are simply absent, as in a page.
const PAGE_ORDER = ['sim/world', 'sim/kits', 'sim/courses', 'sim/view', 'modes/perchrun', 'modes/sandbox', 'modes/raid',
  'modes/hill', 'modes/relay', 'modes/dance', 'sim/index', 'bots/nav', 'bots/perchrun-bot', 'bots/raid-bot',
  'bots/hill-bot', 'bots/relay-bot', 'bots/dance-bot', 'bots/play'];

test('every golden replay reproduces its hash and tick count in Node', () => {
  assert.ok(golden.replays.length > 0);
  for (const r of golden.replays) {
    const got = A.replay(r.replay);
    assert.equal(got.finalHash, r.hash, r.name);
    assert.equal(got.ticks, r.ticks, r.name);
  }
});

const jsc = ['/usr/bin/jsc', '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.0/jsc'].find((p) => fs.existsSync(p));

test('JavaScriptCore computes the same vectors, courses and replay hashes', { skip: !jsc && 'no jsc shell installed' }, () => {
  const scripts = PAGE_ORDER.map((p) => path.join(root, 'pages/arena', p + '.js')).filter((f) => fs.existsSync(f));
  const text = execFileSync(jsc, [path.join(__dirname, 'jsc/run-fixtures.js'), '--', fixtures, ...scripts],
    { encoding: 'utf8', maxBuffer: 64 << 20, timeout: 240000 });
  const got = JSON.parse(text.trim().split('\n').pop());
  const vectors = JSON.parse(fs.readFileSync(path.join(fixtures, 'vectors.json'), 'utf8'));
  const courses = JSON.parse(fs.readFileSync(path.join(fixtures, 'courses.json'), 'utf8'));
  assert.deepEqual(got.rng, vectors.rng);
  assert.deepEqual(got.hash, vectors.hash.map((v) => v.hash));
  assert.deepEqual(got.hand, courses.hand);
  assert.deepEqual(got.generated, courses.generated.map((g) => g.course));
  assert.deepEqual(got.arenas, courses.arenas.map((g) => g.course));
  assert.deepEqual(got.replays, golden.replays.map((r) => ({ name: r.name, hash: r.hash, ticks: r.ticks })));
  const play = require('../../../pages/arena/bots/play.js');
  const perch = require('../../../pages/arena/bots/perchrun-bot.js');
  assert.deepEqual(got.bots, require('../../fixtures/arena/bot-matches.json').map((c) => {
    const r = c.mode === 'perchrun' ? perch.runPerchBot(c) : play.playMatch(c);
    return { mode: c.mode, hash: r.hash, frames: r.frames.length };
  }));
});
