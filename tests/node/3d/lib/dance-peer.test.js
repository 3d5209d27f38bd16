'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts, importModule, plain } = require('../../harness');

// Korrin's page libraries with a recording host, a hand-set clock and hand-run timers.
function page() {
  const posts = [];
  let t = 100000;
  const timers = new Map();
  let nextId = 1;
  const add = (fn, ms, every) => { timers.set(nextId, { fn, at: t + ms, ms, every }); return nextId++; };
  const ctx = loadScripts(['3d/lib/apart.js', '3d/lib/dance-peer.js'], {
    Date: { now: () => t },
    __wobHost: { post: (name, v) => posts.push([name, plain(v)]) },
    setTimeout: (fn, ms) => add(fn, ms, false),
    setInterval: (fn, ms) => add(fn, ms, true),
    clearTimeout: (id) => timers.delete(id),
    clearInterval: (id) => timers.delete(id),
  });
  const advance = (ms) => {
    const end = t + ms;
    for (;;) {
      const due = [...timers].filter(([, v]) => v.at <= end).sort((a, b) => a[1].at - b[1].at)[0];
      if (!due) break;
      const [id, tm] = due;
      t = tm.at;
      if (tm.every) tm.at += tm.ms; else timers.delete(id);
      tm.fn();
    }
    t = end;
  };
  return { ctx, dp: ctx.dancePeer, posts, now: () => t, advance, timers };
}

test('start, repeats, end and the hold', () => {
  const p = page();
  const { dp, posts } = p;
  assert.equal(dp.start(1, 0, 3), null);
  const m = dp.start(7, 800, 3.9, 'yes');
  assert.deepEqual(plain(m), { st: 1, seq: 1, clip: 7, t0: 100000, dur: 800, endT: 102400, role: 1 });
  assert.deepEqual(posts.pop(), ['dance', [1, 1, 1, 7, 100000, 800, 102400, 1]]);
  p.advance(2000);
  assert.equal(posts.length, 2, 'said again every second');
  posts.length = 0;
  dp.end();
  assert.deepEqual(posts.pop(), ['dance', [1, 2, 1, 7, 100000, 800, 102000, 1]]);
  dp.cancel();
  assert.equal(posts.length, 0, 'only a dance that is on ends');
  p.advance(2000);
  assert.deepEqual(posts.pop(), ['dance', null]);
  assert.equal(dp.mine, null);
  assert.equal(p.timers.size, 0, 'no repeat left behind');
  assert.equal(dp.start(Infinity, 500, NaN).clip, 0);
  assert.equal(dp.mine.endT - dp.mine.t0, 500, 'at least one loop');
  assert.equal(dp.mine.seq, 2);
});

test('hearing: decode, leaders, pick, status, mark', () => {
  const p = page();
  const { dp, ctx } = p;
  const now = p.now();
  const lead = (t0, endT) => [1, 1, 1, 3, t0, 800, endT, 0];
  ctx.apartPeers([
    { name: 'hero-tavish', rect: [500, 540, 0, 60], since: 10, dance: lead(now - 100, now + 5000) },
    { name: 'cat-tufton', rect: [100, 140, 0, 40], since: 5, dance: lead(now - 200, now + 5000) },
    { name: 'bluebird', rect: [0, 10, 0, 10], dance: [1, 1, 1, 3, now, 800, now - 1, 0] },
    { name: 'joiner', rect: [0, 10, 0, 10], dance: [1, 1, 1, 3, now, 800, now + 900, 1] },
    { name: 'late', rect: [0, 10, 0, 10], dance: lead(now + 60001, now + 70000) },
  ]);
  assert.equal(p.ctx.apart.peers.length, 5, 'the spacing library still hears the list');
  assert.equal(dp.peers.find((q) => q.name === 'bluebird').dance, null, 'endT before t0 is refused');
  assert.deepEqual(dp.leaders().map((q) => q.name), ['hero-tavish', 'cat-tufton']);
  assert.equal(dp.pick(110).name, 'cat-tufton', 'nearest first');
  assert.equal(dp.pick(NaN).name, 'cat-tufton', 'then the earlier t0');
  const cat = dp.pick(110);
  dp.mark(cat);
  assert.equal(dp.pick(110).name, 'hero-tavish', 'a dance is reacted to once');
  assert.equal(dp.status(cat), 'on');
  assert.equal(dp.where(cat), 120);
  ctx.apartPeers([{ name: 'cat-tufton', rect: [100, 140, 0, 40], dance: [1, 2, 1, 3, now - 200, 800, now, 0] }]);
  assert.equal(dp.status(cat), 'end');
  ctx.apartPeers([{ name: 'cat-tufton', rect: [100, 140, 0, 40], dance: [1, 1, 2, 3, now, 800, now + 5000, 0] }]);
  assert.equal(dp.status(cat), 'cancel', 'a new dance');
  p.advance(2600);
  assert.equal(dp.status(cat), 'cancel', 'no longer live');
  assert.ok(Number.isNaN(dp.where(cat)));
});

test('align', () => {
  const p = page();
  const now = p.now();
  const peer = { dance: { t0: now - 1000, dur: 800, endT: now + 5000 } };
  assert.deepEqual(plain(p.dp.align(peer, 700)), { tb: now + 600, wait: 600, loops: 6 });
  assert.equal(p.dp.align({ dance: { t0: now - 1000, dur: 800, endT: now + 1200 } }, 700), null);
  assert.deepEqual(plain(p.dp.align({ t0: now + 5000, dur: 800, endT: now + 9000 }, 1000)), { tb: now + 5000, wait: 5000, loops: 4 });
});

test('deck: never the same card twice running', () => {
  const { dp } = page();
  let s = 7;
  const rnd = () => ((s = (s * 16807) % 2147483647) / 2147483647);
  const two = dp.deck(['a', 'b'], rnd);
  const dealt = [two.draw(), two.draw(), two.draw(), two.draw()];
  assert.ok(dealt.every((c, i) => i === 0 || c !== dealt[i - 1]), dealt.join());
  const five = dp.deck(['a', 'b', 'c', 'd', 'e'], rnd);
  let last = null;
  for (let i = 0; i < 200; i += 1) {
    const c = five.draw();
    assert.notEqual(c, last);
    last = c;
  }
  const d = dp.deck(['x', 'y', 'z'], rnd);
  const first = d.draw();
  const second = d.draw();
  d.back(second);
  assert.equal(d.last, first, 'back makes the card before it the last dealt');
  assert.equal(d.draw(), second, 'and it comes next');
  d.played('q');
  assert.equal(d.last, 'q');
});

test('chill pause rule', async () => {
  const m = await importModule('3d/lib/chill-pause.js');
  assert.equal(m.CHILL_PAUSE_S, 90);
  assert.equal(m.pauseUntil(10), 100);
  assert.equal(m.chillPaused(99.9, 100), true);
  assert.equal(m.chillPaused(100, 100), false);
  assert.equal(m.chillPaused(5, m.endPause()), false);
  assert.equal(m.endPause(), m.NO_PAUSE);
  assert.equal(m.pauseStartLine('hero-tavish', 'jump'), 'chill: paused for hero-tavish by menu word jump (90 s)');
  assert.equal(m.pauseEndLine('cat-tufton', 'seat asked'), 'chill: pause ended for cat-tufton (seat asked)');
});
