const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const { importModule, PAGES } = require('../harness');

function seeded(seed = 11) {
  let s = seed >>> 0;
  return () => ((s = (s * 1664525 + 1013904223) >>> 0) / 2 ** 32);
}
const DANCES = Array.from({ length: 29 }, (_, i) => `move_dance_${String(i).padStart(2, '0')}`);

test('the deck: every dance has its turn, and none repeats across a reshuffle', async () => {
  const { danceDeck } = await importModule('3d/hero-korrin/dance-deck.js');
  for (const seed of [1, 2, 3, 4, 5, 6, 7, 8]) {
    const deck = danceDeck(DANCES, seeded(seed));
    let last = '';
    const played = [];
    for (let i = 0; i < 29 * 6; i++) {
      const d = deck.next(last);
      assert.notEqual(d, last, `seed ${seed} draw ${i}`);
      played.push(d);
      last = d;
    }
    for (let k = 0; k < 6; k++) assert.equal(new Set(played.slice(29 * k, 29 * k + 29)).size, 29, 'a whole round before any repeat');
  }
});

test('the deck: a card put back comes next and the last dance is not repeated after it', async () => {
  const { danceDeck } = await importModule('3d/hero-korrin/dance-deck.js');
  const two = ['move_dance_a', 'move_dance_b'];
  for (const seed of [1, 2, 3, 4, 5]) {
    const deck = danceDeck(two, seeded(seed));
    const first = deck.next('');
    const drawn = deck.next(first); // a join that never started
    deck.putBack(drawn);
    assert.equal(deck.next(first), drawn, 'the unplayed card comes back first');
    // The deck refills now: the one just played is moved to the back.
    assert.notEqual(deck.next(drawn), drawn);
  }
  // The first card of a refill equal to the one just played goes to the back.
  const one = danceDeck(two, () => 0.99); // Fisher-Yates with 0.99 keeps the order
  assert.equal(one.next('move_dance_a'), 'move_dance_b');
  assert.deepEqual(one.cards, ['move_dance_a']);
});

test('the deck is his own rule, not the library\'s: the repeat moves to the back, the rest keep their order', async () => {
  const { danceDeck } = await importModule('3d/hero-korrin/dance-deck.js');
  const dp = require(path.join(PAGES, '3d/lib/dance-peer.js'));
  const four = ['a', 'b', 'c', 'd'];
  const keep = () => 0.99; // the shuffle keeps the order
  const mine = danceDeck(four, keep);
  assert.deepEqual([mine.next('a'), mine.next('b'), mine.next('c'), mine.next('d')], ['b', 'c', 'd', 'a']);
  // The library's pile guards a repeat by swapping its ends: another order, so the two differ.
  const lib = dp.deck(four, keep);
  lib.played('d');
  assert.deepEqual([lib.draw(), lib.draw(), lib.draw(), lib.draw()], ['a', 'c', 'b', 'd']);
});

test('reactions: a leader who stops 500 ms after being picked gets a clap, not a join', async () => {
  const { reactionFor } = await importModule('3d/hero-korrin/dance-deck.js');
  const dp = require(path.join(PAGES, '3d/lib/dance-peer.js'));
  const now = 1_000_000;
  dp.now = () => now;
  const leader = { dance: { st: 1, seq: 1, clip: 3, t0: now - 2000, dur: 1000, endT: now + 500, role: 0 } };
  const own = 1200;
  assert.equal(dp.align(leader, own), null, 'no loop of his fits before the leader stops');
  assert.equal(reactionFor('join', { joinable: true, align: dp.align(leader, own), lastReaction: 'cheer' }), 'clap');
  assert.equal(reactionFor('join', { joinable: true, align: null, lastReaction: 'clap' }), 'cheer', 'no two claps running');
  const long = { dance: { ...leader.dance, endT: now + 6000 } };
  const a = dp.align(long, own);
  assert.ok(a && a.wait >= dp.LAG && a.loops >= 1);
  assert.equal(reactionFor('join', { joinable: true, align: a, lastReaction: '' }), 'join');
  assert.equal(reactionFor('join', { joinable: false, align: a, lastReaction: '' }), 'clap', 'a join never walks');
  assert.equal(reactionFor('cheer', { joinable: true, align: a }), 'cheer');
});

test('reactions: the reaction deck never deals the same one twice running', async () => {
  const { REACTIONS } = await importModule('3d/hero-korrin/dance-deck.js');
  const dp = require(path.join(PAGES, '3d/lib/dance-peer.js'));
  const deck = dp.deck(REACTIONS, seeded(9));
  let last;
  for (let i = 0; i < 60; i++) {
    const r = deck.draw();
    assert.notEqual(r, last);
    last = r;
  }
});

test('free for a dance reaction: each reason is named', async () => {
  const { reactionBlocks } = await importModule('3d/hero-korrin/dance-deck.js');
  const free = { inLife: true, standing: true };
  assert.deepEqual(reactionBlocks(free), []);
  assert.deepEqual(reactionBlocks({ ...free, seated: true, away: true }), ['seated', 'away']);
  assert.deepEqual(reactionBlocks({ inLife: false, standing: false }), ['not in life', 'not standing']);
});
