// The route finder the bots move by: from sample points on every standable top it tries a fixed
// set of input patterns in a one-player copy of the match, sees where each lands, and takes the
// quickest route to a goal by Dijkstra's algorithm on ticks. No randomness and no clock: the same
// state always gives the same inputs. Bots never drag windows.
(function (parts) {
  'use strict';
  var world = parts.world || require('../sim/world.js');
  var kits = parts.kits || require('../sim/kits.js');
  var A = parts.index || require('../sim/index.js');
  var W = world.WORLD;
  var div = world.div;

  var L = 1, R = 2, J = 4, PW = 8;
  var AIR = world.AIR;
  var TB = world.TB;
  var INF = 1000000000;
  var SAMPLE = 32 * 16;
  var LAND_MARGIN = 6 * 16;
  var EDGE_IN = 2 * 16;
  var MAX_GRAPHS = 96;
  var ACTION_TICKS = 600;

  function abs(v) {
    return v < 0 ? -v | 0 : v;
  }

  // A kit's input patterns, in their fixed order (the order numbers the ban keys).
  function patternsFor(kitId) {
    var k = kits.kitOf(kitId);
    var list = [];
    function add(kind, runs, d) { list.push({ kind: kind, runs: runs, i: list.length, d: d || 0 }); }
    [L, R, 0].forEach(function (d) { add('jump', [[1, J | d], [INF, d]]); });
    [L, R].forEach(function (d) {
      [6, 12, 20].forEach(function (n) { add('jump', [[1, J | d], [n - 1, d], [INF, 0]]); });
    });
    [L, R].forEach(function (d) {
      [10, 20].forEach(function (n) { add('jump', [[1, J], [n - 1, 0], [INF, d]]); });
    });
    [L, R].forEach(function (d) {
      add('off', [[INF, d]], d);
      add('off', [[4, d], [INF, 0]], d);
      add('off', [[10, d], [INF, 0]], d);
    });
    if (k.power === 'glide') {
      [L, R, 0].forEach(function (d) {
        [14, 28].forEach(function (n) { add('jump', [[1, J | d], [n - 1, d], [1, J | d], [INF, d]]); });
      });
      [L, R].forEach(function (d) {
        add('jump', [[1, J | d], [INF, J | d]]);
        add('jump', [[1, J | d], [19, d], [INF, J | d]]);
      });
    }
    if (k.power === 'climb') add('climb', [[INF, PW]]);
    if (k.power === 'blink') {
      [R, L, J, J | R, J | L].forEach(function (aim) { add('blink', [[1, PW], [18, aim], [INF, 0]]); });
    }
    return list;
  }

  function bitsAt(pat, t) {
    var left = t;
    for (var i = 0; i < pat.runs.length; i++) {
      if (left < pat.runs[i][0]) return pat.runs[i][1];
      left -= pat.runs[i][0];
    }
    return 0;
  }

  // Standable segments (sub-units) and the taskbar last.
  function platformsOf(state) {
    var list = world.segs(state).slice();
    list.push({ w: TB, y: W.TASKBAR_Y, a: 0, b: W.WORLD_W });
    return list;
  }

  function samplesOf(state, plat, k) {
    var hw = k.bw >> 1;
    var lo = Math.max(hw, (plat.a - W.FOOT + EDGE_IN) | 0);
    var hi = Math.min((W.WORLD_W - hw) | 0, (plat.b + W.FOOT - EDGE_IN) | 0);
    if (hi < lo) return [];
    var xs = [];
    for (var x = lo; x < hi; x = (x + SAMPLE) | 0) xs.push(x);
    xs.push(hi);
    if (k.power === 'climb') {
      state.windows.forEach(function (win) {
        if (!(plat.y > win.y && plat.y <= ((win.y + win.h) | 0))) return;
        [win.x, (win.x + win.w) | 0].forEach(function (ex) {
          if (ex > lo && ex < hi && xs.indexOf(ex) < 0) xs.push(ex);
        });
      });
      xs.sort(function (a, b) { return a - b; });
    }
    return xs;
  }

  // A window edge beside the platform's height at exactly x.
  function climbEdgeAt(state, plat, x) {
    return state.windows.some(function (win) {
      return plat.y > win.y && plat.y <= ((win.y + win.h) | 0) && (win.x === x || ((win.x + win.w) | 0) === x);
    });
  }

  function platformUnder(plats, gnd, x) {
    for (var i = 0; i < plats.length; i++) {
      var pl = plats[i];
      if (pl.w === gnd && ((x + W.FOOT) | 0) > pl.a && ((x - W.FOOT) | 0) < pl.b) return i;
    }
    return -1;
  }

  function resetScratch(scratch, x, y, gnd) {
    var p = scratch.players[0];
    var k = kits.kitOf(p.kit);
    p.x = x; p.y = y; p.gnd = gnd;
    p.vx = 0; p.vy = 0; p.coyote = 0; p.jbuf = 0; p.prevB = 0; p.gl = 0; p.dropW = -1; p.dropT = 0;
    p.stun = 0; p.landT = 0; p.done = 0;
    p.airJ = k.airJumps;
    p.glide = k.power === 'glide' ? k.p.ticks : 0;
    if (p.kb !== undefined) { p.kb = 0; p.kvx = 0; }
    var pw = p.pw;
    pw.st = 0; pw.t = 0; pw.cd = 0; pw.a = 0; pw.b = 0; pw.c = 0;
    scratch.tick = 0;
    scratch.events = [];
    return p;
  }

  // One tick of the scratch's only player. The full kernel step would also count drag budgets and
  // move dragged windows, neither of which exists in a scratch, so only the player is stepped.
  function stepScratch(scratch, bits) {
    scratch.tick = (scratch.tick + 1) | 0;
    scratch.events.length = 0;
    var p = scratch.players[0];
    kits.stepPlayer(scratch, 0, p.carry > 0 || p.heavy > 0 ? bits & ~PW : bits);
  }

  // Plays one pattern from (x, the platform's top) in the scratch match. Returns the edge
  // {to, x, ticks, pat, goal} or null. Optional hooks: reset(scratch) before the probe, and
  // goal(scratch) after each tick, ending it as a goal edge (the Perch Run flag).
  function probe(scratch, plats, si, x, pat, hooks) {
    var plat = plats[si];
    var p = resetScratch(scratch, x, plat.y, plat.w);
    if (hooks) hooks.reset(scratch);
    var limit = pat.kind === 'climb' ? 500 : 260;
    var away = false;
    for (var t = 0; t < limit; t++) {
      stepScratch(scratch, bitsAt(pat, t));
      if (hooks && hooks.goal(scratch)) return { to: -1, x: p.x, ticks: t + 1, pat: pat, goal: true };
      if (p.gnd === AIR || p.pw.st !== 0) { away = true; continue; }
      if (!away || t < 1 || p.stun > 0) continue;
      var to = platformUnder(plats, p.gnd, p.x);
      if (to < 0 || to === si) return null;
      var pl = plats[to];
      if (p.x < ((pl.a - W.FOOT + LAND_MARGIN) | 0) || p.x > ((pl.b + W.FOOT - LAND_MARGIN) | 0)) return null;
      return { to: to, x: p.x, ticks: t + 1, pat: pat };
    }
    return null;
  }

  // Which patterns are probed from sample j of platform si.
  function allowed(state, plats, si, samples, j, pat) {
    if (pat.kind === 'off') {
      if (plats[si].w === TB) return false;
      return (pat.d === L && j === 0) || (pat.d === R && j === samples.length - 1);
    }
    if (pat.kind === 'climb') return climbEdgeAt(state, plats[si], samples[j]);
    return true;
  }

  function layoutKey(state) {
    return state.windows.map(function (w) { return w.x + ',' + w.y + ',' + w.w + ',' + w.h + ',' + w.z; }).join(';');
  }

  // A one-player sandbox copy of the state for probing; the player is seat 0 given the kit.
  function scratchOf(state, kitId, heavy, keepMode) {
    var s = A.clone(state);
    if (!keepMode) {
      s.mode = 'sandbox';
      s.m = {};
    }
    s.events = [];
    s.windows.forEach(function (w) { w.dragBy = -1; w.tx = 0; w.ty = 0; });
    // The probing player: seat 0 given the kit, with no knock, no carry and heavy = the carry.
    // Built as a literal: a record filled key by key drops to V8's slow dictionary mode, and
    // the probes read it some hundred thousand times a graph.
    var src = s.players[0];
    var p = {
      id: src.id, kit: kitId, team: 0, x: src.x, y: src.y, vx: src.vx, vy: src.vy, face: src.face, gnd: src.gnd,
      coyote: src.coyote, jbuf: src.jbuf, prevB: src.prevB, airJ: src.airJ, glide: src.glide, gl: src.gl,
      dropW: src.dropW, dropT: src.dropT, stun: src.stun, landT: src.landT, pw: src.pw, anim: src.anim,
      animT: src.animT, dg: src.dg, done: 0,
    };
    if (heavy > 0) p.heavy = heavy;
    s.players = [p];
    return s;
  }

  // Probes every allowed pattern from every sample.
  function buildGraph(kitId, heavy, scratch, patterns, hooks) {
    var k = kits.kitOf(kitId);
    var plats = platformsOf(scratch);
    var samples = [];
    var offsets = [];
    var n = 0;
    plats.forEach(function (pl) {
      offsets.push(n);
      var xs = samplesOf(scratch, pl, k);
      samples.push(xs);
      n += xs.length;
    });
    var edges = new Array(n);
    var owner = new Array(n);
    plats.forEach(function (pl, si) {
      var xs = samples[si];
      xs.forEach(function (x, j) {
        owner[offsets[si] + j] = si;
        var list = [];
        patterns.forEach(function (pat) {
          if (!allowed(scratch, plats, si, xs, j, pat)) return;
          var e = probe(scratch, plats, si, x, pat, hooks);
          if (e) list.push(e);
        });
        edges[offsets[si] + j] = list;
      });
    });
    return { kit: kitId, platforms: plats, samples: samples, edges: edges, offsets: offsets, owner: owner, n: n, carry: heavy };
  }

  var cache = new Map();
  function graphFor(state, kitId, carry) {
    var heavy = carry > 0 ? carry : 0;
    var key = kitId + '|' + heavy + '|' + layoutKey(state);
    var g = cache.get(key);
    if (g) return g;
    g = buildGraph(kitId, heavy, scratchOf(state, kitId, heavy, false), patternsFor(kitId), null);
    cache.set(key, g);
    if (cache.size > MAX_GRAPHS) cache.delete(cache.keys().next().value);
    return g;
  }

  // Builds ahead, when a bot is made, the graphs it will need in play: for each carry speed, and
  // for each given z-order (a sparse list of new z values by window index). A graph is the same
  // whenever it is built, so this changes no decision, only when the probing is paid for.
  function warm(state, kitId, speeds, zOrders) {
    (zOrders || [null]).forEach(function (zs) {
      var st = state;
      if (zs) {
        st = Object.assign({}, state, {
          windows: state.windows.map(function (w, i) { return zs[i] === undefined ? w : Object.assign({}, w, { z: zs[i] }); }),
        });
      }
      speeds.forEach(function (c) { graphFor(st, kitId, c); });
    });
  }

  // Binary min-heap of [cost, vertex].
  function Heap() { this.a = []; }
  Heap.prototype.push = function (cost, v) {
    var a = this.a;
    var i = a.length;
    var entry = [cost, v];
    a.push(entry);
    while (i > 0) {
      var up = (i - 1) >> 1;
      if (a[up][0] <= cost) break;
      a[i] = a[up];
      i = up;
    }
    a[i] = entry;
  };
  Heap.prototype.pop = function () {
    var a = this.a;
    var top = a[0];
    var last = a.pop();
    if (a.length) {
      var i = 0;
      var n = a.length;
      for (;;) {
        var l = 2 * i + 1;
        if (l >= n) break;
        var c = l + 1 < n && a[l + 1][0] < a[l][0] ? l + 1 : l;
        if (a[c][0] >= last[0]) break;
        a[i] = a[c];
        i = c;
      }
      a[i] = last;
    }
    return top;
  };
  Heap.prototype.size = function () { return this.a.length; };

  function walkT(d, run) {
    var a = abs(d);
    return a === 0 ? 0 : div((a + run - 1) | 0, run);
  }

  function standOf(state, p) {
    if (p.gnd !== AIR) return { w: p.gnd, x: p.x };
    var plats = platformsOf(state);
    var best = null;
    for (var i = 0; i < plats.length; i++) {
      var pl = plats[i];
      if (pl.y < p.y || !(((p.x + W.FOOT) | 0) > pl.a && ((p.x - W.FOOT) | 0) < pl.b)) continue;
      if (!best || pl.y < best.y) best = pl;
    }
    return { w: best ? best.w : TB, x: p.x };
  }

  function createNav(state, seat) {
    var graph = null;
    var graphKey = '';
    var run = 0;
    var banned = {};
    var action = null;
    var flight = null;
    var lastOut = 0;

    function heavyOf(p) { return kits.heavySpeed(p); }

    function refresh(st) {
      var p = st.players[seat];
      var heavy = heavyOf(p);
      var key = heavy + '|' + layoutKey(st);
      if (graph && key === graphKey) return;
      graph = graphFor(st, p.kit, heavy);
      graphKey = key;
      run = heavy > 0 ? heavy : kits.kitOf(p.kit).run;
      banned = {};
      action = null;
      flight = null;
    }

    function pen(avoid, plat, x) {
      var sum = 0;
      if (!avoid) return 0;
      for (var i = 0; i < avoid.length; i++) {
        var a = avoid[i];
        if (abs((x - a.x) | 0) < a.r && abs((plat.y - a.y) | 0) < a.r) sum = (sum + a.cost) | 0;
      }
      return sum;
    }

    function goalWalk(goals, plat, X) {
      var best = -1;
      for (var i = 0; i < goals.length; i++) {
        var g = goals[i];
        if (g.w !== plat.w || !(g.x > ((plat.a - 2 * W.FOOT) | 0) && g.x < ((plat.b + 2 * W.FOOT) | 0))) continue;
        var d = (abs((X - g.x) | 0) - g.reach) | 0;
        var c = d <= 0 ? 0 : walkT(d, run);
        if (best < 0 || c < best) best = c;
      }
      return best;
    }

    function plan(st, goals, avoid) {
      var p = st.players[seat];
      var plats = graph.platforms;
      var s0 = platformUnder(plats, p.gnd, p.x);
      if (s0 < 0) return null;
      var best = INF;
      var act = null;
      var direct = goalWalk(goals, plats[s0], p.x);
      if (direct >= 0) { best = direct; act = { kind: 'direct' }; }
      var dist = new Array(graph.n);
      var first = new Array(graph.n);
      var start = new Array(graph.n);
      var heap = new Heap();
      var off0 = graph.offsets[s0];
      graph.samples[s0].forEach(function (x, j) {
        var v = off0 + j;
        var c = walkT((x - p.x) | 0, run);
        if (dist[v] === undefined || c < dist[v]) {
          dist[v] = c;
          first[v] = { kind: 'sample', X: x };
          start[v] = true;
          heap.push(c, v);
        }
      });
      while (heap.size()) {
        var top = heap.pop();
        var cost = top[0];
        var v = top[1];
        if (cost > dist[v] || cost >= best) continue;
        var si = platformOfVertex(v);
        var j = v - graph.offsets[si];
        var X = graph.samples[si][j];
        var gw = goalWalk(goals, plats[si], X);
        if (gw >= 0 && cost + gw < best) {
          best = cost + gw;
          act = start[v] ? { kind: 'sample', X: X } : first[v];
        }
        var list = graph.edges[v];
        for (var e = 0; e < list.length; e++) {
          var edge = list[e];
          if (edge.pat.kind === 'blink' && !(start[v] && p.pw.cd === 0)) continue;
          var key = si + ':' + X + ':' + edge.pat.i;
          if (banned[key]) continue;
          var a = start[v] ? { kind: 'pat', X: X, pat: edge.pat, expect: edge.to, key: key } : first[v];
          var tp = plats[edge.to];
          var c0 = cost + edge.ticks + pen(avoid, tp, edge.x);
          var xs = graph.samples[edge.to];
          for (var k2 = 0; k2 < xs.length; k2++) {
            var c2 = c0 + walkT((xs[k2] - edge.x) | 0, run) + pen(avoid, tp, xs[k2]);
            var v2 = graph.offsets[edge.to] + k2;
            if (dist[v2] === undefined || c2 < dist[v2]) {
              dist[v2] = c2;
              first[v2] = a;
              start[v2] = false;
              heap.push(c2, v2);
            }
          }
          var lw = goalWalk(goals, tp, edge.x);
          if (lw >= 0 && c0 + lw < best) { best = c0 + lw; act = a; }
        }
      }
      return act ? { cost: best, act: act } : null;
    }

    function platformOfVertex(v) {
      return graph.owner[v];
    }

    function busyPower(p) {
      var k = kits.kitOf(p.kit);
      return p.pw.st !== 0 && !(k.power === 'door' && p.pw.st === 1);
    }

    function toward(target, x) {
      if (abs((target - x) | 0) * 2 <= run) return 0;
      return target > x ? R : L;
    }

    function out(b) {
      lastOut = b;
      return { b: b };
    }

    // Nearest goal x on the player's own window (the first of equal distances).
    function directTarget(goals, p) {
      var best = null;
      goals.forEach(function (g) {
        if (g.w !== p.gnd) return;
        if (!best || abs((g.x - p.x) | 0) < abs((best.x - p.x) | 0)) best = g;
      });
      return best;
    }

    function go(st, goals, avoid) {
      refresh(st);
      var p = st.players[seat];
      if (flight) {
        var busy = busyPower(p);
        if (p.gnd === AIR || busy) flight.away = true;
        var ended = flight.away && flight.t >= 1 && p.gnd !== AIR && !busy && p.stun === 0;
        if (!ended && flight.t < ACTION_TICKS && !(p.kb > 0)) {
          var bits = bitsAt(flight.pat, flight.t);
          flight.t++;
          return out(bits);
        }
        if (platformUnder(graph.platforms, p.gnd, p.x) !== flight.expect) banned[flight.key] = true;
        flight = null;
      }
      if (p.gnd === AIR || p.stun > 0 || busyPower(p) || p.kb > 0) return out(0);
      var pl = plan(st, goals, avoid);
      if (!pl) return out(0);
      var act = pl.act;
      if (act.kind === 'direct' || act.kind === 'sample') {
        var goal = directTarget(goals, p);
        var target = act.kind === 'sample' ? act.X : goal ? goal.x : p.x;
        var reach = goal ? goal.reach : 0;
        if (abs((target - p.x) | 0) * 2 <= reach) return out(0);
        return out(toward(target, p.x));
      }
      if (abs((act.X - p.x) | 0) * 2 > run) return out(act.X > p.x ? R : L);
      var b0 = bitsAt(act.pat, 0);
      if (b0 & lastOut & (J | PW)) return out(0);
      flight = { pat: act.pat, t: 1, away: false, expect: act.expect, key: act.key };
      return out(b0);
    }

    function cost(st, goals, avoid) {
      refresh(st);
      var pl = plan(st, goals, avoid);
      return pl ? pl.cost : INF;
    }

    return {
      go: go,
      cost: cost,
      busy: function () { return !!flight; },
      segs: function (st) { refresh(st); return graph.platforms; },
      segAt: function (st, gnd, x) {
        refresh(st);
        var i = platformUnder(graph.platforms, gnd, x);
        return i < 0 ? null : graph.platforms[i];
      },
      graph: function () { return graph; },
    };
  }

  var api = {
    L: L, R: R, J: J, PW: PW, AIR: AIR, TB: TB, INF: INF, SAMPLE: SAMPLE, LAND_MARGIN: LAND_MARGIN,
    patternsFor: patternsFor,
    bitsAt: bitsAt,
    platformsOf: platformsOf,
    platformUnder: platformUnder,
    samplesOf: samplesOf,
    probe: probe,
    scratchOf: scratchOf,
    buildGraph: buildGraph,
    graphFor: graphFor,
    warm: warm,
    walkT: walkT,
    Heap: Heap,
    standOf: standOf,
    createNav: createNav,
    clearCache: function () { cache.clear(); },
  };
  parts.nav = api;
  if (typeof module === 'object' && module.exports) module.exports = api;
})(typeof WobblinArenaParts === 'object' ? WobblinArenaParts : (globalThis.WobblinArenaParts = {}));
