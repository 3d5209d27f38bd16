// The Perch Run bot: plans the quickest way to the flag through the route finder's probes (its
// own graph, with goal edges that reach the flag) plus live probes from where it stands, and
// plays whole runs (the proof frames of a run). Deterministic: no randomness, no clock.
(function (parts) {
  'use strict';
  var world = parts.world || require('../sim/world.js');
  var kits = parts.kits || require('../sim/kits.js');
  var A = parts.index || require('../sim/index.js');
  var nav = parts.nav || require('./nav.js');
  var W = world.WORLD;
  var AIR = nav.AIR;
  var INF = nav.INF;
  var L = nav.L, R = nav.R, J = nav.J, PW = nav.PW;
  var ACTION_TICKS = 600;

  function abs(v) {
    return v < 0 ? -v | 0 : v;
  }

  var perchrun = parts.perchrun || require('../modes/perchrun.js');

  // Probes in a Perch Run scratch: a fresh finish record each time, and the mode's flag check
  // after every tick.
  var hooks = {
    reset: function (s) { s.m.fin[0] = -1; },
    goal: function (s) {
      perchrun.tick(s, null, A.K);
      return s.players[0].done === 1;
    },
  };

  function createBot(state, seat) {
    var k = kits.kitOf(state.players[seat].kit);
    var all = nav.patternsFor(k.id);
    var staticPats = all.filter(function (p) { return p.kind !== 'blink'; });
    var jumpPats = all.filter(function (p) { return p.kind === 'jump'; });
    var blinkPats = all.filter(function (p) { return p.kind === 'blink'; });
    var graph = null;
    var scratch = null;
    var placeKey = '';
    var banned = {};
    var action = null;
    var flight = null;
    var lastOut = 0;
    var run = k.run;

    function scratchFor(st) {
      var s = nav.scratchOf(Object.assign({}, st, { players: [st.players[seat]] }), k.id, 0, true);
      s.m = A.clone(st.m);
      s.m.fin = [-1];
      return s;
    }

    function refresh(st) {
      var key = st.windows.map(function (w) { return w.x + ',' + w.y; }).join(';');
      if (graph && key === placeKey) return;
      scratch = scratchFor(st);
      graph = nav.buildGraph(k.id, 0, scratch, staticPats, hooks);
      placeKey = key;
      banned = {};
      action = null;
      flight = null;
    }

    function flagGoal(st) {
      var fl = st.m.flag;
      return { w: fl.w, x: (st.windows[fl.w].x + fl.ox) | 0, reach: ((k.bw >> 1) + W.FLAG_HALF - 1) | 0 };
    }

    function goalWalk(goal, plat, X) {
      if (goal.w !== plat.w || !(goal.x > ((plat.a - 2 * W.FOOT) | 0) && goal.x < ((plat.b + 2 * W.FOOT) | 0))) return -1;
      var d = (abs((X - goal.x) | 0) - goal.reach) | 0;
      return d <= 0 ? 0 : nav.walkT(d, run);
    }

    function plan(st) {
      var p = st.players[seat];
      var plats = graph.platforms;
      var s0 = nav.platformUnder(plats, p.gnd, p.x);
      if (s0 < 0) return null;
      var goal = flagGoal(st);
      var best = INF;
      var act = null;
      var direct = goalWalk(goal, plats[s0], p.x);
      if (direct >= 0) { best = direct; act = { kind: 'flag' }; }
      var dist = new Array(graph.n);
      var first = new Array(graph.n);
      var heap = new nav.Heap();
      var off0 = graph.offsets[s0];
      var xs0 = graph.samples[s0];
      xs0.forEach(function (x, j) {
        dist[off0 + j] = nav.walkT((x - p.x) | 0, run);
        first[off0 + j] = null;
        heap.push(dist[off0 + j], off0 + j);
      });
      function relax(edge, c0, a) {
        if (edge.goal) {
          if (c0 < best) { best = c0; act = a; }
          return;
        }
        var tp = plats[edge.to];
        var xs = graph.samples[edge.to];
        for (var j = 0; j < xs.length; j++) {
          var c2 = c0 + nav.walkT((xs[j] - edge.x) | 0, run);
          var v2 = graph.offsets[edge.to] + j;
          if (dist[v2] === undefined || c2 < dist[v2]) {
            dist[v2] = c2;
            first[v2] = a;
            heap.push(c2, v2);
          }
        }
        var lw = goalWalk(goal, tp, edge.x);
        if (lw >= 0 && c0 + lw < best) { best = c0 + lw; act = a; }
      }
      function live(X, pats, walk) {
        pats.forEach(function (pat) {
          var e = nav.probe(scratch, plats, s0, X, pat, hooks);
          if (!e) return;
          var key = s0 + ':' + X + ':' + pat.i;
          if (banned[key]) return;
          relax(e, walk + e.ticks, { kind: 'pat', X: X, pat: pat, expect: e.goal ? -2 : e.to, key: key });
        });
      }
      var ready = p.pw.st === 0 && p.pw.cd === 0;
      live(p.x, jumpPats, 0);
      if (ready && blinkPats.length) {
        live(p.x, blinkPats, 0);
        xs0.forEach(function (x) { live(x, blinkPats, nav.walkT((x - p.x) | 0, run)); });
      }
      while (heap.size()) {
        var top = heap.pop();
        var cost = top[0];
        var v = top[1];
        if (cost > dist[v] || cost >= best) continue;
        var si = graph.owner[v];
        var X = graph.samples[si][v - graph.offsets[si]];
        var list = graph.edges[v];
        for (var e = 0; e < list.length; e++) {
          var edge = list[e];
          var key = si + ':' + X + ':' + edge.pat.i;
          if (banned[key]) continue;
          var a = first[v] || { kind: 'pat', X: X, pat: edge.pat, expect: edge.goal ? -2 : edge.to, key: key };
          relax(edge, cost + edge.ticks, a);
        }
      }
      return act ? { cost: best, act: act } : null;
    }

    function out(b) {
      lastOut = b;
      return { b: b };
    }

    function input(st) {
      refresh(st);
      var p = st.players[seat];
      if (flight) {
        var busy = p.pw.st !== 0;
        if (p.gnd === AIR || busy) flight.away = true;
        var ended = flight.away && flight.t >= 1 && p.gnd !== AIR && !busy && p.stun === 0;
        if (!ended && flight.t < ACTION_TICKS && !p.done) {
          var bits = nav.bitsAt(flight.pat, flight.t);
          flight.t++;
          return out(bits);
        }
        if (!p.done && nav.platformUnder(graph.platforms, p.gnd, p.x) !== flight.expect) banned[flight.key] = true;
        flight = null;
        action = null;
      }
      if (p.done || p.gnd === AIR || p.stun > 0 || p.pw.st !== 0) return out(0);
      if (!action) {
        var pl = plan(st);
        if (!pl) return out(0);
        action = pl.act;
      }
      if (action.kind === 'flag') return out(flagGoal(st).x > p.x ? R : L);
      if (abs((action.X - p.x) | 0) * 2 > run) return out(action.X > p.x ? R : L);
      var b0 = nav.bitsAt(action.pat, 0);
      if (b0 & lastOut & (J | PW)) return out(0);
      flight = { pat: action.pat, t: 1, away: false, expect: action.expect, key: action.key };
      return out(b0);
    }

    return {
      input: input,
      plan: function (st) { refresh(st); return plan(st); },
    };
  }

  function runPerchBot(config, maxTicks) {
    var state = A.createMatch(config);
    var cap = maxTicks === undefined ? A.modeOf(state).timeCapTicks : maxTicks;
    var bot = createBot(state, 0);
    var frames = [];
    while (A.result(state) === null && state.tick < cap) {
      var f = state.players.map(function () { return 0; });
      f[0] = bot.input(state);
      frames.push(f);
      A.step(state, f);
    }
    var fin = state.m.fin[0];
    return { finished: fin >= 0, ticks: fin >= 0 ? fin : state.tick, frames: frames, hash: A.hash(state), result: A.result(state) };
  }

  var api = { createBot: createBot, runPerchBot: runPerchBot, patternsFor: nav.patternsFor };
  parts['perchrun-bot'] = api;
  if (typeof module === 'object' && module.exports) module.exports = api;
})(typeof WobblinArenaParts === 'object' ? WobblinArenaParts : (globalThis.WobblinArenaParts = {}));
