// Desk Raid: a live 1 v 1, best of three rounds with roles swapped. The attacker fetches the item
// from T3 and carries it home to the exit on the taskbar; the defender guards it from outside a
// ring and tags the carrier. One coin is drawn at setup: the third round's attacker.
(function (parts) {
  'use strict';
  var world = parts.world || require('../sim/world.js');
  var courses = parts.courses || require('../sim/courses.js');
  var kits = parts.kits || require('../sim/kits.js');
  var W = world.WORLD;
  var ARENA = courses.ARENA;
  var abs = function (v) { return v < 0 ? -v | 0 : v; };

  var C = Object.freeze({
    ROUND: 3000,
    PAUSE: 90,
    EXIT_W: 72 * 16,
    ITEM_HALF: 14 * 16,
    ITEM_H: 28 * 16,
    ATT_X: 40 * 16,
    CARRY_RUN: 54,
    CHASE_RUN: 54,
    TAG_W: 44 * 16,
    TAG_H: 64 * 16,
    GUARD_W: 191 * 16,
    GUARD_H: 64 * 16,
    KNOCK_V: 100,
    KNOCK_POP: 160,
    KNOCK_T: 18,
    LIFT_FOOT: 70 * 16,
    DRAG: Object.freeze({ charges: 3, recharge: 300, cooldown: 20, speed: 192 }),
    DEF_DRAG: Object.freeze({ charges: 6, recharge: 150, cooldown: 20, speed: 192 }),
  });
  var CAP = 3 * C.ROUND + 2 * C.PAUSE;

  function defender(m) {
    return 1 - m.att;
  }

  // The item's foot point and box: lying on T3, or carried above the carrier's head.
  function itemBox(state) {
    var m = state.m;
    var x;
    var foot;
    if (m.item.c >= 0) {
      var p = state.players[m.item.c];
      x = p.x;
      foot = (p.y - C.LIFT_FOOT) | 0;
    } else {
      var t3 = state.windows[m.item.w];
      x = (t3.x + m.item.ox) | 0;
      foot = t3.y;
    }
    return { x: x, foot: foot, l: (x - C.ITEM_HALF) | 0, r: (x + C.ITEM_HALF) | 0, t: (foot - C.ITEM_H) | 0, b: foot };
  }

  // Where the defender stands on guard at a round's start: the middle of T2's top.
  function guardPost(state) {
    var t2 = state.windows[ARENA.T2];
    return { w: t2.id, x: (t2.x + (t2.w >> 1)) | 0, y: t2.y };
  }

  function startRound(state, K) {
    var m = state.m;
    m.rt = 0;
    m.item.c = -1;
    world.sendHome(state, m.home);
    var att = K.respawn(state, m.att, C.ATT_X);
    att.face = 1;
    var def = K.respawn(state, defender(m), 0);
    def.face = -1;
    state.players.forEach(function (p) { p.carry = 0; p.heavy = 0; });
    var post = guardPost(state);
    def.x = post.x;
    def.y = post.y;
    def.gnd = post.w;
  }

  function setup(state, course, K) {
    var t3 = state.windows[ARENA.T3];
    state.m = {
      r: 1, att: 0, rt: 0, pause: 0, wins: [0, 0], log: [], over: 0,
      coin: world.rngInt(state, 2),
      item: { w: ARENA.T3, ox: (t3.w - world.div(t3.w, 4)) | 0, c: -1 },
      home: world.homesOf(state),
    };
    startRound(state, K);
  }

  function endRound(state, winner, why) {
    var m = state.m;
    m.wins[winner] = (m.wins[winner] + 1) | 0;
    m.log.push(winner);
    state.events.push({ type: 'round', p: winner, why: why, round: m.r });
    if (m.wins[winner] >= 2) m.over = 1;
    else m.pause = C.PAUSE;
  }

  function tick(state, raw, K) {
    var m = state.m;
    if (m.over) return;
    if (m.pause > 0) {
      m.pause = (m.pause - 1) | 0;
      if (m.pause === 0) {
        m.r = (m.r + 1) | 0;
        m.att = m.r === 2 ? 1 : m.coin;
        startRound(state, K);
      }
      return;
    }
    m.rt = (m.rt + 1) | 0;
    var a = state.players[m.att];
    var d = state.players[defender(m)];
    if (m.item.c < 0) {
      var ib = itemBox(state);
      var ab = K.box(a);
      if (ab.l < ib.r && ab.r > ib.l && ab.t < ib.b && ab.b > ib.t) {
        m.item.c = m.att;
        a.carry = C.CARRY_RUN;
        d.heavy = C.CHASE_RUN;
        var t3 = state.windows[m.item.w];
        a.x = ib.x; a.y = t3.y; a.gnd = t3.id;
        a.vx = 0; a.vy = 0; a.coyote = 0; a.jbuf = 0; a.stun = 0; a.kb = 0;
        a.pw.st = 0; a.pw.t = 0;
        state.events.push({ type: 'grab', p: m.att });
      }
    }
    if (m.item.c < 0 && !(d.kb > 0)) {
      var lying = itemBox(state);
      if (abs((d.x - lying.x) | 0) < C.GUARD_W && abs((d.y - lying.foot) | 0) < C.GUARD_H) {
        K.knock(state, defender(m), d.x < lying.x ? -1 : 1, C.KNOCK_V, C.KNOCK_POP, C.KNOCK_T, true);
      }
    }
    if (m.item.c === m.att && abs((a.x - d.x) | 0) < C.TAG_W && abs((a.y - d.y) | 0) < C.TAG_H) {
      endRound(state, defender(m), 'tag');
    } else if (m.item.c === m.att && a.gnd === K.TB && ((a.x - (kits.kitOf(a.kit).bw >> 1)) | 0) <= C.EXIT_W) {
      endRound(state, m.att, 'escape');
    } else if (m.rt >= C.ROUND) {
      endRound(state, defender(m), 'time');
    }
  }

  function result(state) {
    var m = state.m;
    if (!m.over) return null;
    var w = m.wins[0] >= 2 ? 0 : 1;
    var scores = {};
    state.players.forEach(function (p, i) { scores[p.id] = m.wins[i]; });
    return {
      winner: state.players[w].id,
      ranks: [state.players[w].id, state.players[1 - w].id],
      scores: scores,
      rounds: m.log.map(function (s) { return state.players[s].id; }),
    };
  }

  function view(state) {
    var m = state.m;
    var ib = itemBox(state);
    var wins = {};
    state.players.forEach(function (p, i) { wins[p.id] = m.wins[i]; });
    return {
      item: { x: ib.x, y: ib.foot, carrier: m.item.c },
      exit: { x: 0, y: W.TASKBAR_Y, w: C.EXIT_W },
      round: { n: m.r, best: 3, attacker: m.att, defender: defender(m), wins: wins, pauseTicks: m.pause },
    };
  }

  var api = {
    id: 'raid',
    name: 'Desk Raid',
    players: { min: 2, max: 2 },
    timeCapTicks: CAP,
    drag: C.DRAG,
    dragFor: function (state, i) { return i === state.m.att ? C.DRAG : C.DEF_DRAG; },
    frozen: function (state) { return state.m.pause > 0; },
    timeLeft: function (state) { return state.m.over || state.m.pause > 0 ? 0 : (C.ROUND - state.m.rt) | 0; },
    won: function (state) { return state.m.wins.map(function (w) { return w >= 2 ? 1 : 0; }); },
    arena: function (course, seed) { return courses.needArenaWindows('raid', courses.resolveArena(course, seed)); },
    setup: setup,
    tick: tick,
    result: result,
    view: view,
    score: function (state, i) { return state.m.wins[i]; },
    itemBox: itemBox,
    guardPost: guardPost,
  };
  Object.keys(C).forEach(function (k) { api[k] = C[k]; });
  parts.raid = api;
  if (typeof module === 'object' && module.exports) module.exports = api;
})(typeof WobblinArenaParts === 'object' ? WobblinArenaParts : (globalThis.WobblinArenaParts = {}));
