// Dance-Off: a 1 v 1 rhythm duel. After a 2 s lead-in a seeded beat track calls a move on each
// beat for 60 s; a player presses the matching key on the beat and is judged perfect, good or
// miss, with a combo multiplier. Nobody moves and no window is dragged, so a player's score
// depends only on the seed and that player's own keys.
(function (parts) {
  'use strict';
  var world = parts.world || require('../sim/world.js');
  var courses = parts.courses || require('../sim/courses.js');
  var view = parts.view || require('../sim/view.js');

  var C = Object.freeze({
    LEAD: 120,
    TRACK: 3600,
    OUTRO: 60,
    MATCH: 3780,
    GAPS: Object.freeze([15, 30, 45]),
    PERFECT: 3,
    GOOD: 7,
    P_PTS: 300,
    G_PTS: 100,
    COMBO_CAP: 30,
    DANCE_T: 20,
    MOVES: Object.freeze([1, 2, 4, 16]),
    DRAG: Object.freeze({ charges: 0, recharge: 600, cooldown: 20, speed: 192 }),
    STARTS: Object.freeze([640, 960]),
  });
  var MOVE_KEYS = 1 | 2 | 4 | 16;
  var JUDGED = [null, 'perfect', 'good', 'miss'];
  var DANCES = [view.ANIM.dance1, view.ANIM.dance2, view.ANIM.dance3, view.ANIM.dance4];
  var SEAT_FIELDS = ['nx', 'prev', 'score', 'combo', 'best', 'perfect', 'good', 'miss', 'dt', 'dm'];

  function setup(state, course, K) {
    var bt = [];
    var bm = [];
    var t = (C.LEAD + C.GAPS[world.rngInt(state, 3)]) | 0;
    while (t <= C.LEAD + C.TRACK) {
      bt.push(t);
      bm.push(world.rngInt(state, 4));
      t = (t + C.GAPS[world.rngInt(state, 3)]) | 0;
    }
    var m = { bt: bt, bm: bm, j: [bt.map(function () { return 0; }), bt.map(function () { return 0; })] };
    SEAT_FIELDS.forEach(function (f) { m[f] = [0, 0]; });
    state.m = m;
    [0, 1].forEach(function (i) {
      var p = K.respawn(state, i, C.STARTS[i] << 4);
      p.face = i === 0 ? 1 : -1;
    });
  }

  function judge(state, i, k, how) {
    var m = state.m;
    m.j[i][k] = how;
    m.nx[i] = (k + 1) | 0;
    if (how === 3) {
      m.miss[i] = (m.miss[i] + 1) | 0;
      m.combo[i] = 0;
    } else {
      var base = how === 1 ? C.P_PTS : C.G_PTS;
      m.score[i] = (m.score[i] + world.div(Math.imul(base, 10 + Math.min(m.combo[i], C.COMBO_CAP)), 10)) | 0;
      m.combo[i] = (m.combo[i] + 1) | 0;
      if (m.combo[i] > m.best[i]) m.best[i] = m.combo[i];
      if (how === 1) m.perfect[i] = (m.perfect[i] + 1) | 0;
      else m.good[i] = (m.good[i] + 1) | 0;
      m.dt[i] = C.DANCE_T;
      m.dm[i] = m.bm[k];
    }
    state.events.push({ type: 'beat', p: i, beat: k, judged: JUDGED[how] });
  }

  function tick(state, raw) {
    var m = state.m;
    var t = state.tick;
    var n = m.bt.length;
    for (var i = 0; i < 2; i++) {
      while (m.nx[i] < n && ((m.bt[m.nx[i]] + C.GOOD) | 0) < t) judge(state, i, m.nx[i], 3);
      var keys = raw[i] & MOVE_KEYS;
      var down = keys & ~m.prev[i];
      m.prev[i] = keys;
      if (down) {
        var k = m.nx[i];
        var d = k < n ? Math.abs((t - m.bt[k]) | 0) : C.GOOD + 1;
        if (d > C.GOOD) m.combo[i] = 0;
        else judge(state, i, k, down !== C.MOVES[m.bm[k]] ? 3 : d <= C.PERFECT ? 1 : 2);
      }
      if (m.dt[i] > 0) {
        var p = state.players[i];
        p.anim = DANCES[m.dm[i]];
        p.animT = (C.DANCE_T - m.dt[i]) | 0;
        m.dt[i] = (m.dt[i] - 1) | 0;
      }
    }
  }

  // -1 when seat 0 is ahead, 1 when seat 1 is, 0 for a draw.
  function compare(m) {
    var keys = [m.score, m.perfect, m.best];
    for (var k = 0; k < keys.length; k++) {
      if (keys[k][0] !== keys[k][1]) return keys[k][0] > keys[k][1] ? -1 : 1;
    }
    return 0;
  }

  function result(state) {
    if (state.tick < C.MATCH) return null;
    var m = state.m;
    var ps = state.players;
    var scores = {};
    ps.forEach(function (p, i) { scores[p.id] = m.score[i]; });
    var c = compare(m);
    if (c === 0) return { winner: null, ranks: [[ps[0].id, ps[1].id]], scores: scores };
    var w = c < 0 ? 0 : 1;
    return { winner: ps[w].id, ranks: [ps[w].id, ps[1 - w].id], scores: scores };
  }

  function viewOf(state) {
    var m = state.m;
    var t = state.tick;
    var ps = state.players;
    var beats = [];
    for (var k = 0; k < m.bt.length; k++) {
      if (m.bt[k] + C.GOOD < t - 30 || m.bt[k] > t + 240) continue;
      var judged = {};
      ps.forEach(function (p, i) { judged[p.id] = JUDGED[m.j[i][k]]; });
      beats.push({ t: m.bt[k], move: m.bm[k], judged: judged });
    }
    var dance = {};
    ps.forEach(function (p, i) {
      dance[p.id] = { score: m.score[i], combo: m.combo[i], best: m.best[i], perfect: m.perfect[i], good: m.good[i], miss: m.miss[i] };
    });
    return { beats: beats, dance: dance, window: { perfect: C.PERFECT, good: C.GOOD } };
  }

  var api = {
    id: 'dance',
    name: 'Dance-Off',
    players: { min: 2, max: 2 },
    timeCapTicks: C.MATCH,
    drag: C.DRAG,
    arena: function (course, seed) { return courses.resolveArena(course, seed); },
    timeLeft: function (state) { return Math.max(0, C.MATCH - state.tick); },
    won: function (state) {
      var c = compare(state.m);
      return [c <= 0 ? 1 : 0, c >= 0 ? 1 : 0];
    },
    setup: setup,
    inputs: function (state, bits) { return bits.map(function () { return 0; }); },
    tick: tick,
    result: result,
    view: viewOf,
    score: function (state, i) { return state.m.score[i]; },
  };
  Object.keys(C).forEach(function (k) { api[k] = C[k]; });
  parts.dance = api;
  if (typeof module === 'object' && module.exports) module.exports = api;
})(typeof WobblinArenaParts === 'object' ? WobblinArenaParts : (globalThis.WobblinArenaParts = {}));
