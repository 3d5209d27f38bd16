// The Dance-Off bot: one press per beat with human-like timing from its own integer mix (seeded
// by the match seed, its seat and the beat), never the match's stream: mostly perfect, some good,
// a few late, and now and then the wrong key.
(function (parts) {
  'use strict';
  var dance = parts.dance || require('../modes/dance.js');
  var HOLD = 2;

  function pick(seed, seat, k, salt, n) {
    var h = Math.imul(seed ^ 0x2545f491, 0x9e3779b1) ^ Math.imul(seat + 1, 0x85ebca6b) ^
      Math.imul(k + 1, 0xc2b2ae35) ^ Math.imul(salt, 0x27d4eb2f);
    h ^= h >>> 15;
    h = Math.imul(h, 0x2c1b3c6d);
    h ^= h >>> 12;
    h = Math.imul(h, 0x297a2d39);
    h ^= h >>> 15;
    return (h >>> 0) % n;
  }

  // The press for beat k: {start, bit}.
  function pressFor(seed, seat, k, t, move) {
    var r = pick(seed, seat, k, 1, 100);
    var offset;
    if (r < 70) offset = pick(seed, seat, k, 2, 7) - 3;
    else if (r < 92) offset = (pick(seed, seat, k, 3, 2) === 1 ? 1 : -1) * (4 + pick(seed, seat, k, 4, 4));
    else offset = 9;
    var m = pick(seed, seat, k, 5, 100) < 4 ? (move + 1 + pick(seed, seat, k, 6, 3)) % 4 : move;
    return { start: (t + offset) | 0, bit: dance.MOVES[m] };
  }

  function createDanceBot(state, seat) {
    var m = state.m;
    var presses = m.bt.map(function (t, k) { return pressFor(state.seed, seat, k, t, m.bm[k]); });
    function input(st) {
      var t = (st.tick + 1) | 0;
      for (var i = 0; i < presses.length; i++) {
        var p = presses[i];
        if (p.start <= t && t < p.start + HOLD) return { b: p.bit };
      }
      return { b: 0 };
    }
    return { input: input, presses: presses };
  }

  var api = { createDanceBot: createDanceBot, pick: pick, pressFor: pressFor, HOLD: HOLD };
  parts['dance-bot'] = api;
  if (typeof module === 'object' && module.exports) module.exports = api;
})(typeof WobblinArenaParts === 'object' ? WobblinArenaParts : (globalThis.WobblinArenaParts = {}));
