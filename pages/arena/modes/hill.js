// Perch Hill: 2 to 4 players for three minutes; every tick each player standing on the hill (the
// highest window whose whole top is uncovered) scores. Every 20 s the top tier's z-order is
// re-dealt from the match's stream so the hill moves; a power press next to a rival shoves.
(function (parts) {
  'use strict';
  var world = parts.world || require('../sim/world.js');
  var courses = parts.courses || require('../sim/courses.js');
  var kits = parts.kits || require('../sim/kits.js');
  var ARENA = courses.ARENA;
  var TIER = [ARENA.T1, ARENA.T2, ARENA.T3];
  var abs = function (v) { return v < 0 ? -v | 0 : v; };

  var C = Object.freeze({
    MATCH: 10800,
    DEAL: 1200,
    WARN: 120,
    SHOVE_W: 60 * 16,
    SHOVE_H: 48 * 16,
    SHOVE_V: 100,
    SHOVE_POP: 160,
    SHOVE_T: 18,
    SHOVE_CD: 90,
    DRAG: Object.freeze({ charges: 2, recharge: 600, cooldown: 30, speed: 192 }),
    STARTS: Object.freeze({ 2: [500, 1100], 3: [400, 800, 1200], 4: [320, 640, 960, 1280] }),
  });

  // The highest window whose whole top is visible; then the larger z, then the lower index.
  function hillOf(windows) {
    var vis = new Array(windows.length);
    for (var v = 0; v < vis.length; v++) vis[v] = 0;
    world.computeSegments(windows).forEach(function (s) { vis[s.w] = (vis[s.w] + s.b - s.a) | 0; });
    var best = -1;
    for (var i = 0; i < windows.length; i++) {
      var w = windows[i];
      if (vis[i] !== w.w) continue;
      if (best < 0) { best = i; continue; }
      var b = windows[best];
      if (w.y < b.y || (w.y === b.y && w.z > b.z)) best = i;
    }
    return best;
  }

  // A new z-order for T1, T2, T3 that puts one of the two windows now behind in front.
  function deal(state) {
    var wins = state.windows;
    var zs = TIER.map(function (i) { return wins[i].z; }).sort(function (a, b) { return a - b; });
    var front = 0;
    for (var k = 1; k < 3; k++) if (wins[TIER[k]].z > wins[TIER[front]].z) front = k;
    var others = [0, 1, 2].filter(function (k) { return k !== front; });
    var lead = others[world.rngInt(state, 2)];
    var rest = [0, 1, 2].filter(function (k) { return k !== lead; });
    if (world.rngInt(state, 2) === 1) rest.reverse();
    var z = [0, 0, 0];
    z[lead] = zs[2];
    z[rest[0]] = zs[1];
    z[rest[1]] = zs[0];
    return z;
  }

  function setup(state, course, K) {
    var n = state.players.length;
    state.m = {
      pts: state.players.map(function () { return 0; }),
      sc: state.players.map(function () { return 0; }),
      hold: state.players.map(function () { return 0; }),
      next: null,
      hill: -1,
      top: state.windows[ARENA.T2].y,
    };
    C.STARTS[n].forEach(function (xPx, i) {
      var p = K.respawn(state, i, xPx << 4);
      p.face = xPx < 800 ? 1 : -1;
    });
    state.m.hill = hillOf(state.windows);
  }

  function inputs(state, bits, K) {
    var m = state.m;
    var ps = state.players;
    var n = ps.length;
    var push = [];
    var got = [];
    var hits = [];
    for (var z = 0; z < n; z++) { push.push(0); got.push(0); hits.push(0); }
    for (var i = 0; i < n; i++) {
      if (!(bits[i] & 8)) { m.hold[i] = 0; continue; }
      if (m.hold[i] === 1) { bits[i] &= ~8; continue; }
      var p = ps[i];
      if (p.prevB & 8) continue;
      if (m.sc[i] > 0 || p.stun > 0 || p.kb > 0) continue;
      for (var j = 0; j < n; j++) {
        if (j === i) continue;
        var q = ps[j];
        var dx = (q.x - p.x) | 0;
        if (abs(dx) < C.SHOVE_W && abs((q.y - p.y) | 0) < C.SHOVE_H) {
          push[j] = (push[j] + (dx > 0 ? 1 : dx < 0 ? -1 : p.face)) | 0;
          got[j] = (got[j] + 1) | 0;
          hits[i] = (hits[i] + 1) | 0;
        }
      }
    }
    for (var s = 0; s < n; s++) {
      if (got[s] > 0) {
        var shove = kits.kitOf(ps[s].kit).shove;
        var dir = push[s] > 0 ? 1 : push[s] < 0 ? -1 : 0;
        K.knock(state, s, dir, world.div(Math.imul(C.SHOVE_V, 100), shove), world.div(Math.imul(C.SHOVE_POP, 100), shove), C.SHOVE_T, false);
      }
      if (hits[s] > 0) {
        m.sc[s] = C.SHOVE_CD;
        m.hold[s] = 1;
        bits[s] &= ~8;
        state.events.push({ type: 'shove', p: s, hits: hits[s] });
      }
    }
    return bits;
  }

  function tick(state) {
    var m = state.m;
    var t = state.tick;
    for (var i = 0; i < m.sc.length; i++) if (m.sc[i] > 0) m.sc[i] = (m.sc[i] - 1) | 0;
    if (t % C.DEAL === C.DEAL - C.WARN && t + C.WARN < C.MATCH) {
      var z = deal(state);
      var copy = state.windows.map(function (w, k) {
        var tier = TIER.indexOf(k);
        return { x: w.x, y: w.y, w: w.w, h: w.h, z: tier >= 0 ? z[tier] : w.z };
      });
      m.next = { z: z, hill: hillOf(copy) };
      state.events.push({ type: 'dealSoon', hill: m.next.hill });
    }
    if (t % C.DEAL === 0 && m.next) {
      TIER.forEach(function (k, n) { state.windows[k].z = m.next.z[n]; });
      state._seg = null;
      m.next = null;
      state.events.push({ type: 'deal' });
    }
    m.hill = hillOf(state.windows);
    state.players.forEach(function (p, s) { if (p.gnd === m.hill) m.pts[s] = (m.pts[s] + 1) | 0; });
  }

  // Seats by points, ties by seat; equal points share a place (a list of ids).
  function places(state) {
    var pts = state.m.pts;
    var order = state.players.map(function (p, i) { return i; }).sort(function (a, b) { return pts[b] - pts[a] || a - b; });
    var out = [];
    order.forEach(function (i, k) {
      if (k > 0 && pts[order[k - 1]] === pts[i]) out[out.length - 1].push(i);
      else out.push([i]);
    });
    return out;
  }

  function result(state) {
    if (state.tick < C.MATCH) return null;
    var ps = state.players;
    var pl = places(state);
    var scores = {};
    ps.forEach(function (p, i) { scores[p.id] = state.m.pts[i]; });
    return {
      winner: pl[0].length === 1 ? ps[pl[0][0]].id : null,
      ranks: pl.map(function (g) { return g.length === 1 ? ps[g[0]].id : g.map(function (i) { return ps[i].id; }); }),
      scores: scores,
    };
  }

  function won(state) {
    var first = places(state)[0];
    return state.players.map(function (p, i) { return first.indexOf(i) >= 0 ? 1 : 0; });
  }

  function view(state) {
    var m = state.m;
    var t = state.tick;
    var nextDeal = (t - (t % C.DEAL) + C.DEAL) | 0;
    return {
      hill: { windowId: m.hill, next: m.next ? m.next.hill : null },
      reshuffle: { inTicks: nextDeal < C.MATCH ? (nextDeal - t) | 0 : 0, announced: m.next ? 1 : 0 },
    };
  }

  var api = {
    id: 'hill',
    name: 'Perch Hill',
    players: { min: 2, max: 4 },
    timeCapTicks: C.MATCH,
    drag: C.DRAG,
    arena: function (course, seed) { return courses.needArenaWindows('hill', courses.resolveArena(course, seed)); },
    dragTop: function (state) { return state.m.top; },
    timeLeft: function (state) { return Math.max(0, C.MATCH - state.tick); },
    won: won,
    setup: setup,
    inputs: inputs,
    tick: tick,
    result: result,
    view: view,
    score: function (state, i) { return state.m.pts[i]; },
    hillOf: hillOf,
    deal: deal,
  };
  Object.keys(C).forEach(function (k) { api[k] = C[k]; });
  parts.hill = api;
  if (typeof module === 'object' && module.exports) module.exports = api;
})(typeof WobblinArenaParts === 'object' ? WobblinArenaParts : (globalThis.WobblinArenaParts = {}));
