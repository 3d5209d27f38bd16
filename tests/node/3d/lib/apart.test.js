'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts, plain } = require('../../harness');

// A companion page's spacing libraries with a recording host and a hand-set clock.
function page(files = ['3d/lib/apart.js']) {
  const posts = [];
  let t = 1000;
  const clock = { now: () => t };
  const ctx = loadScripts(files, { Date: clock, __wobHost: { post: (name, v) => posts.push([name, plain(v)]) } });
  return { ctx, apart: ctx.apart, posts, at: (ms) => { t = ms; } };
}

test('mine: strict box, feet, claim release, reach history, one post', () => {
  const p = page();
  const { apart, posts } = p;
  assert.equal(apart.since, 1000, 'load time at first');
  assert.equal(apart.mine([0, 0, 0, 10], 0, 0), false, 'a flat box is not posted');
  assert.equal(apart.mine([0, 10, 0, 10], NaN, 0), false);
  assert.equal(posts.length, 0);

  p.at(2000);
  apart.mine([90, 110, 0, 50], 100, 0);
  assert.deepEqual(posts.pop(), ['apart', { rect: [90, 110, 0, 50], goal: null, since: 1000, claimT: 0 }]);
  p.at(3000);
  apart.mine([92, 112, 0, 50], 103, 0);
  assert.equal(apart.since, 1000, 'three points is not a move');
  apart.mine([94, 114, 0, 50], 103.5, 3.5);
  assert.equal(apart.since, 3000);
  assert.deepEqual(plain(apart.env), [11, 10.5, 3.5, 50], 'the per-side maximum of the reaches');

  apart.claim(200, 0);
  assert.equal(apart.claimT, 3000);
  p.at(4000);
  apart.mine([94, 114, 0, 50], 150, 0);
  assert.notEqual(apart.goal, null);
  apart.mine([190, 210, 0, 50], 205, 6);
  assert.equal(apart.goal, null, 'within six points of the claimed feet');
  apart.claim(500, 0);
  p.at(4000 + 19999);
  apart.mine([190, 210, 0, 50], 205, 6);
  assert.notEqual(apart.goal, null);
  p.at(4000 + 20000);
  apart.mine([190, 210, 0, 50], 205, 6);
  assert.equal(apart.goal, null, 'a claim lapses after 20 s');

  p.at(24000 + 30001);
  apart.mine([0, 4, 0, 4], 2, 2);
  assert.deepEqual(plain(apart.env), [2, 2, 2, 2], 'reports older than 30 s leave the history');
});

test('peers, free and spot', () => {
  const p = page();
  const { apart, ctx } = p;
  apart.name = 'me';
  ctx.apartPeers([
    { name: 'cat-tufton', rect: [100, 140, 0, 40], goal: null, since: '5', claimT: 'x' },
    { name: 'me', rect: [0, 10, 0, 10] },
    { name: '', rect: [300, 310, 0, 10], goal: [400, 410, 0, 10] },
    { name: 'flat', rect: [0, 0, 0, 10] },
  ]);
  assert.deepEqual(plain(apart.peers), [
    { name: 'cat-tufton', rect: [100, 140, 0, 40], goal: null, since: 5, claimT: 0 },
    { name: '?', rect: [300, 310, 0, 10], goal: [400, 410, 0, 10], since: 0, claimT: 0 },
  ]);
  ctx.apartPeers('nope');
  assert.equal(apart.peers.length, 2, 'anything but a list is ignored');

  assert.deepEqual(plain(apart.box(50, 10)), [30, 70, 10, 50]);
  assert.equal(apart.free(120, 0), false);
  assert.equal(apart.free(405, 0), false, "another's goal is taken");
  assert.equal(apart.free(220, 0), true);
  assert.equal(apart.spot(120, 0, 110, 130), null, 'no free spot next to the cat');
  assert.equal(apart.spot(100, 0, 50, 60), 60, 'x is first held inside the stretch');
  assert.equal(apart.spot(1000, 0, 700, 760), 760, 'x is held inside the stretch first');
  assert.equal(apart.spot(120, 0, 0, 260), 60, 'x - d before x + d');
  assert.equal(apart.spot(Infinity, 0, 0, 10), Infinity);
  assert.equal(apart.spot(120, 0, 10, 0), null);
  assert.equal(apart.spot(220, 0, 'a', 0), 220);

  p.at(1000 + 3000);
  assert.equal(apart.free(120, 0), true, 'a list 3 s old counts as gone');
  assert.equal(apart.spot(120, 0, 110, 130), 120);
});

test('goalTaken, crowded and touching', () => {
  const p = page();
  const { apart, ctx } = p;
  apart.name = 'b';
  apart.mine([100, 140, 0, 40], 120, 0);
  apart.claim(300, 0); // claimT 1000
  ctx.apartPeers([
    { name: 'a', rect: [130, 170, 0, 40], goal: [290, 330, 0, 40], since: 500, claimT: 1000 },
  ]);
  assert.equal(apart.goalTaken(), true, 'same ms, the name that sorts first wins');
  apart.name = '0';
  assert.equal(apart.goalTaken(), false);
  assert.equal(apart.crowded(), null, 'moving within 1.5 s of its last move');
  p.at(1000 + 1500);
  assert.equal(apart.crowded().name, 'a', 'the later arrival (since 1000 > 500) makes room');
  apart.since = 400;
  assert.equal(apart.crowded(), null, 'the earlier arrival stays');
  assert.deepEqual(plain(apart.touching()), ['a']);
});

test('apart-extra posts every accepted report twice, and a second load does not wrap again', () => {
  const p = page(['3d/lib/apart.js', '3d/lib/apart-extra.js', '3d/lib/apart-extra.js']);
  const { apart, ctx, posts } = p;
  let calls = 0;
  ctx.apartExtra.door = [1, 0, 0, -2, 0, 0, -2, 0, 0, 0];
  ctx.apartExtra.rect = 'never over the four';
  ctx.apartExtraBefore.push(() => { throw new Error('boom'); }, () => { calls += 1; });
  ctx.console = { error() {} };
  apart.mine([0, 0, 0, 1], 0, 0);
  assert.equal(posts.length, 0, 'a refused report posts neither');
  apart.mine([0, 10, 0, 10], 5, 0);
  assert.equal(posts.length, 2);
  assert.equal(calls, 1, 'a throwing before-function does not stop the rest');
  assert.deepEqual(posts[1][1], { door: [1, 0, 0, -2, 0, 0, -2, 0, 0, 0], rect: [0, 10, 0, 10], goal: null, since: 1000, claimT: 0 });
  assert.equal('door' in posts[0][1], false);
});
