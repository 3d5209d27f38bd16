// Tag Relay: two teams of two, four rounds of 45 s. The team whose member carries the feather
// scores every tick; a rival touching the carrier takes it, the old carrier is knocked away and
// the tagged team stands stunned. Carrier and chasers run at the same speed.
(function (parts) {
  'use strict';
  var world = parts.world || require('../sim/world.js');
  var courses = parts.courses || require('../sim/courses.js');
  var ARENA = courses.ARENA;
  var abs = function (v) { return v < 0 ? -v | 0 : v; };

  var C = Object.freeze({
    ROUND: 2700,
    PAUSE: 90,
    ROUNDS: 4,
    TAG_STUN: 90,
    IMMUNE: 90,
    CARRY_RUN: 54,
    CHASE_RUN: 54,
    TAG_W: 44 * 16,
    TAG_H: 64 * 16,
    LIFT: 70 * 16,
    KNOCK_V: 100,
    KNOCK_POP: 160,
    KNOCK_T: 18,
    DRAG: Object.freeze({ charges: 3, recharge: 300, cooldown: 20, speed: 192 }),
    STARTS: Object.freeze([[320, 960], [1280, 640]]),
  });
  var CAP = C.ROUNDS * C.ROUND + (C.ROUNDS - 1) * C.PAUSE;

  function teamSeats(players) {
    var teams = [[], []];
    players.forEach(function (p, i) {
      if (p.team === 0 || p.team === 1) teams[p.team].push(i);
    });
    return teams;
  }

  function give(state, i, why) {
    var m = state.m;
    m.c = i;
    state.players.forEach(function (p, s) {
      if (s === i) { p.carry = C.CARRY_RUN; p.heavy = 0; }
      else { p.carry = 0; p.heavy = C.CHASE_RUN; }
    });
    state.events.push({ type: why, p: i, team: state.players[i].team });
  }

  function startRound(state, K) {
    var m = state.m;
    m.rt = 0;
    m.imm = 0;
    world.sendHome(state, m.home);
    var switched = m.r >= 3 ? 1 : 0;
    [0, 1].forEach(function (team) {
      m.teams[team].forEach(function (seat, k) {
        var xPx = C.STARTS[team ^ switched][k];
        var p = K.respawn(state, seat, xPx << 4);
        p.face = xPx < 800 ? 1 : -1;
      });
    });
    give(state, m.teams[m.hold][1], 'start');
  }

  function setup(state, course, K) {
    var teams = teamSeats(state.players);
    if (teams[0].length !== 2 || teams[1].length !== 2 || state.players.length !== 4) {
      throw new Error('createMatch: relay takes two teams of two (team 0 and team 1)');
    }
    state.m = {
      r: 1, rt: 0, pause: 0, over: 0, c: -1, imm: 0, pts: [0, 0], log: [],
      hold: world.rngInt(state, 2),
      home: world.homesOf(state),
      teams: teams,
    };
    startRound(state, K);
  }

  function tick(state, raw, K) {
    var m = state.m;
    if (m.over) return;
    if (m.pause > 0) {
      m.pause = (m.pause - 1) | 0;
      if (m.pause === 0) {
        m.r = (m.r + 1) | 0;
        m.hold = 1 - m.hold;
        startRound(state, K);
      }
      return;
    }
    m.rt = (m.rt + 1) | 0;
    if (m.imm > 0) m.imm = (m.imm - 1) | 0;
    var ps = state.players;
    if (m.c >= 0 && m.imm === 0) {
      var carrier = ps[m.c];
      var near = [];
      var best = 0;
      ps.forEach(function (p, i) {
        if (p.team === carrier.team) return;
        var dx = abs((p.x - carrier.x) | 0);
        var dy = abs((p.y - carrier.y) | 0);
        if (dx >= C.TAG_W || dy >= C.TAG_H) return;
        var d = (dx + dy) | 0;
        if (near.length === 0 || d < best) { near = [i]; best = d; }
        else if (d === best) near.push(i);
      });
      if (near.length) {
        var tagger = near.length === 1 ? near[0] : near[world.rngInt(state, near.length)];
        var old = m.c;
        var t = ps[tagger];
        var dir = carrier.x > t.x ? 1 : carrier.x < t.x ? -1 : -t.face | 0;
        give(state, tagger, 'tag');
        m.imm = C.IMMUNE;
        K.knock(state, old, dir, C.KNOCK_V, C.KNOCK_POP, C.KNOCK_T, true);
        m.teams[carrier.team].forEach(function (s) { ps[s].stun = C.TAG_STUN; });
      }
    }
    if (m.c >= 0) {
      var team = ps[m.c].team;
      m.pts[team] = (m.pts[team] + 1) | 0;
    }
    if (m.rt >= C.ROUND) {
      m.log.push([m.pts[0], m.pts[1]]);
      state.events.push({ type: 'round', round: m.r, pts: [m.pts[0], m.pts[1]] });
      ps.forEach(function (p) { p.carry = 0; p.heavy = 0; });
      m.c = -1;
      if (m.r >= C.ROUNDS) m.over = 1;
      else m.pause = C.PAUSE;
    }
  }

  function winnerTeam(m) {
    return m.pts[0] > m.pts[1] ? 0 : m.pts[1] > m.pts[0] ? 1 : null;
  }

  function result(state) {
    var m = state.m;
    if (!m.over) return null;
    var w = winnerTeam(m);
    var ps = state.players;
    var ids = function (team) { return m.teams[team].map(function (s) { return ps[s].id; }); };
    var scores = {};
    ps.forEach(function (p) { scores[p.id] = m.pts[p.team]; });
    return {
      winner: w,
      ranks: w === null ? [ps.map(function (p) { return p.id; })] : [ids(w), ids(1 - w)],
      scores: scores,
      rounds: m.log.map(function (pair) { return pair.slice(); }),
    };
  }

  // The feather's foot: above the carrier, or the middle of T2's top between rounds.
  function featherAt(state) {
    var m = state.m;
    if (m.c >= 0) {
      var p = state.players[m.c];
      return { x: p.x, y: (p.y - C.LIFT) | 0 };
    }
    var t2 = state.windows[ARENA.T2];
    return { x: (t2.x + (t2.w >> 1)) | 0, y: t2.y };
  }

  function view(state) {
    var m = state.m;
    var f = featherAt(state);
    return {
      feather: { x: f.x, y: (f.y - 12 * 16) | 0, carrier: m.c, immuneTicks: m.imm },
      round: { n: m.r, of: C.ROUNDS, pauseTicks: m.pause },
      teamScores: { 0: m.pts[0], 1: m.pts[1] },
    };
  }

  var api = {
    id: 'relay',
    name: 'Tag Relay',
    players: { min: 4, max: 4 },
    teams: true,
    timeCapTicks: CAP,
    drag: C.DRAG,
    arena: function (course, seed) { return courses.needArenaWindows('relay', courses.resolveArena(course, seed)); },
    frozen: function (state) { return state.m.pause > 0; },
    timeLeft: function (state) { return state.m.over || state.m.pause > 0 ? 0 : (C.ROUND - state.m.rt) | 0; },
    won: function (state) {
      var w = winnerTeam(state.m);
      return state.players.map(function (p) { return w === null || p.team === w ? 1 : 0; });
    },
    setup: setup,
    tick: tick,
    result: result,
    view: view,
    score: function (state, i) { return state.m.pts[state.players[i].team]; },
    featherAt: featherAt,
  };
  Object.keys(C).forEach(function (k) { api[k] = C[k]; });
  parts.relay = api;
  if (typeof module === 'object' && module.exports) module.exports = api;
})(typeof WobblinArenaParts === 'object' ? WobblinArenaParts : (globalThis.WobblinArenaParts = {}));
