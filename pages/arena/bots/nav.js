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
  // Record sets the probe memo keeps per kit and speed (a deal's six z-orders and the desk in
  // play), and how many of them one probe tries.
  var MEMO_SETS = 8;
  var MEMO_TRIES = 3;
  // Ticks a probe record's box spans.
  var CHUNK = 16;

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
    if (scratch.events.length !== 0) scratch.events.length = 0;
    var p = scratch.players[0];
    kits.stepPlayer(scratch, 0, p.carry > 0 || p.heavy > 0 ? bits & ~PW : bits);
  }

  // Plays one pattern from (x, y) standing on gnd in the scratch match. Returns its record: the
  // tick it stood again on (t, -1 when it never did in time), where (g, and ex from the start x),
  // whether the goal hook ended it, the boxes its feet swept, from the start: [x0, x1, y0, y1] a
  // run of CHUNK ticks, each one from the last place of the one before, in `box`, and the player
  // at the end of each full run in `snap` (SNAP numbers each, places from the start).
  // Optional hooks: reset(scratch) before the probe, and goal(scratch) after each tick, ending it
  // as a goal (the Perch Run flag). With `from` (a record whose first `runs` runs were found the
  // same from here), it goes on from the end of those runs instead of playing them again.
  function run(scratch, x, y, gnd, pat, hooks, from, runs) {
    var p = resetScratch(scratch, x, y, gnd);
    if (hooks) hooks.reset(scratch);
    var rec = { x0: x, y0: y, g0: gnd, t: -1, g: AIR, ex: 0, goal: false, box: [], snap: [], edge: null };
    var away = false;
    var t0 = 0;
    if (from) {
      t0 = runs * CHUNK;
      rec.box = from.box.slice(0, runs * 4);
      rec.snap = from.snap.slice(0, runs * SNAP);
      away = restore(p, from.snap, (runs - 1) * SNAP, x, y);
      scratch.tick = t0;
    }
    var x0 = p.x, x1 = p.x, y0 = p.y, y1 = p.y;
    var limit = pat.kind === 'climb' ? 500 : 260;
    for (var t = t0; t < limit; t++) {
      stepScratch(scratch, bitsAt(pat, t));
      if (p.x < x0) x0 = p.x; else if (p.x > x1) x1 = p.x;
      if (p.y < y0) y0 = p.y; else if (p.y > y1) y1 = p.y;
      if (hooks && hooks.goal(scratch)) { rec.t = t; rec.goal = true; break; }
      if (p.gnd === AIR || p.pw.st !== 0) away = true;
      if (t % CHUNK === CHUNK - 1) {
        rec.box.push((x0 - x) | 0, (x1 - x) | 0, (y0 - y) | 0, (y1 - y) | 0);
        save(rec.snap, p, x, y, away);
        x0 = x1 = p.x;
        y0 = y1 = p.y;
      }
      if (p.gnd === AIR || p.pw.st !== 0) continue;
      if (!away || t < 1 || p.stun > 0) continue;
      rec.t = t;
      rec.g = p.gnd;
      break;
    }
    rec.box.push((x0 - x) | 0, (x1 - x) | 0, (y0 - y) | 0, (y1 - y) | 0);
    rec.ex = (p.x - x) | 0;
    return rec;
  }

  // The scratch player's moving parts (all its step reads), places relative to the start.
  var SNAP = 23;
  function save(out, p, x, y, away) {
    var pw = p.pw;
    out.push((p.x - x) | 0, (p.y - y) | 0, p.vx, p.vy, p.face, p.gnd, p.coyote, p.jbuf, p.prevB, p.airJ, p.glide, p.gl,
      p.dropW, p.dropT, p.stun, p.landT, pw.st, pw.t, pw.cd, pw.a, pw.b, pw.c, away ? 1 : 0);
  }

  function restore(p, snap, i, x, y) {
    var pw = p.pw;
    p.x = (x + snap[i]) | 0; p.y = (y + snap[i + 1]) | 0; p.vx = snap[i + 2]; p.vy = snap[i + 3]; p.face = snap[i + 4];
    p.gnd = snap[i + 5]; p.coyote = snap[i + 6]; p.jbuf = snap[i + 7]; p.prevB = snap[i + 8]; p.airJ = snap[i + 9];
    p.glide = snap[i + 10]; p.gl = snap[i + 11]; p.dropW = snap[i + 12]; p.dropT = snap[i + 13]; p.stun = snap[i + 14];
    p.landT = snap[i + 15]; pw.st = snap[i + 16]; pw.t = snap[i + 17]; pw.cd = snap[i + 18]; pw.a = snap[i + 19];
    pw.b = snap[i + 20]; pw.c = snap[i + 21];
    return snap[i + 22] === 1;
  }

  // The edge a probe record gives from platform si: {to, x, ticks, pat, goal} or null. It lands on
  // the first platform of its ground under its feet, which must differ from si, not too near its
  // ends.
  function edgeOf(rec, plats, si, pat) {
    if (rec.t < 0) return null;
    var x = (rec.x0 + rec.ex) | 0;
    if (rec.goal) return { to: -1, x: x, ticks: rec.t + 1, pat: pat, goal: true };
    var to = platformUnder(plats, rec.g, x);
    if (to < 0 || to === si) return null;
    var pl = plats[to];
    if (x < ((pl.a - W.FOOT + LAND_MARGIN) | 0) || x > ((pl.b + W.FOOT - LAND_MARGIN) | 0)) return null;
    // A record taken over keeps its edge while that stays the same (less for the collector).
    var e = rec.edge;
    if (e && e.to === to && e.x === x && e.pat === pat) return e;
    return (rec.edge = { to: to, x: x, ticks: rec.t + 1, pat: pat });
  }

  function probe(scratch, plats, si, x, pat, hooks) {
    var plat = plats[si];
    return edgeOf(run(scratch, x, plat.y, plat.w, pat, hooks, null, 0), plats, si, pat);
  }

  function clip(v, lo, hi) {
    return v < lo ? lo : v > hi ? hi : v;
  }

  // A probe reads the desk only through the tops under its feet (and the fall below them), the
  // taskbar line, the desk's bounds and, climbing, the window sides beside its body, all within
  // the boxes its feet swept plus a body's margin. Two starts whose desks look the same within
  // those boxes (relative to each start: every top and side there, cut to the box, and where the
  // bounds lie) play the same ticks shifted by the starts' distance, so a record is taken over
  // instead of stepped again. A desk is {segs, windows, hw, bh} (the kit's half-width and height).
  // The region one box of a record read, relative to its start: the tops its feet could touch
  // (x +- FOOT, y down to a fall's tick below) and the window sides within a half-width of it.
  // One shared record, filled in turn (the probes never nest).
  var AROUND = { lo: 0, hi: 0, slo: 0, shi: 0, top: 0, bot: 0 };
  function region(box, k, hw) {
    var r = AROUND;
    r.lo = (box[k] - W.FOOT - W.SUB) | 0; r.hi = (box[k + 1] + W.FOOT + W.SUB) | 0;
    r.slo = (box[k] - hw - W.SUB) | 0; r.shi = (box[k + 1] + hw + W.SUB) | 0;
    r.top = (box[k + 2] - W.SUB) | 0; r.bot = (box[k + 3] + W.MAX_FALL + W.SUB) | 0;
    return r;
  }

  // How many of a record's runs, from the first, see the same desk from both starts.
  function sameRuns(da, xa, ya, db, xb, yb, rec, sides) {
    for (var k = 0; k < rec.box.length; k += 4) {
      if (!sameIn(da, xa, ya, db, xb, yb, region(rec.box, k, da.hw), sides)) return k >> 2;
    }
    return rec.box.length >> 2;
  }

  function sameIn(da, xa, ya, db, xb, yb, r, sides) {
    var lo = r.lo, hi = r.hi, top = r.top, bot = r.bot;
    if (clip((da.hw - xa) | 0, lo, hi) !== clip((db.hw - xb) | 0, lo, hi)) return false;
    if (clip((W.WORLD_W - da.hw - xa) | 0, lo, hi) !== clip((W.WORLD_W - db.hw - xb) | 0, lo, hi)) return false;
    if (clip((da.bh - ya) | 0, top, bot) !== clip((db.bh - yb) | 0, top, bot)) return false;
    if (clip((W.TASKBAR_Y - ya) | 0, top, bot) !== clip((W.TASKBAR_Y - yb) | 0, top, bot)) return false;
    var A = da.segs, B = db.segs;
    var i = 0, j = 0;
    for (;;) {
      while (i < A.length && !segIn(A[i], xa, ya, r)) i++;
      while (j < B.length && !segIn(B[j], xb, yb, r)) j++;
      if (i === A.length || j === B.length) {
        if (i !== A.length || j !== B.length) return false;
        break;
      }
      var sa = A[i++], sb = B[j++];
      if (sa.w !== sb.w || ((sa.y - ya) | 0) !== ((sb.y - yb) | 0) ||
        clip((sa.a - xa) | 0, lo, hi) !== clip((sb.a - xb) | 0, lo, hi) ||
        clip((sa.b - xa) | 0, lo, hi) !== clip((sb.b - xb) | 0, lo, hi)) return false;
    }
    if (!sides) return true;
    lo = r.slo; hi = r.shi;
    A = da.windows; B = db.windows;
    i = 0; j = 0;
    for (;;) {
      while (i < A.length && !sideIn(A[i], xa, ya, r)) i++;
      while (j < B.length && !sideIn(B[j], xb, yb, r)) j++;
      if (i === A.length || j === B.length) return i === A.length && j === B.length;
      var wa = A[i++], wb = B[j++];
      if (wa.id !== wb.id || wa.z !== wb.z ||
        clip((wa.y - ya) | 0, top, bot) !== clip((wb.y - yb) | 0, top, bot) ||
        clip((wa.y + wa.h - ya) | 0, top, bot) !== clip((wb.y + wb.h - yb) | 0, top, bot) ||
        clip((wa.x - xa) | 0, lo, hi) !== clip((wb.x - xb) | 0, lo, hi) ||
        clip((wa.x + wa.w - xa) | 0, lo, hi) !== clip((wb.x + wb.w - xb) | 0, lo, hi)) return false;
    }
  }

  function segIn(sg, x, y, r) {
    var sy = (sg.y - y) | 0;
    return sy >= r.top && sy <= r.bot && ((sg.a - x) | 0) < r.hi && ((sg.b - x) | 0) > r.lo;
  }

  function sideIn(win, x, y, r) {
    var wt = (win.y - y) | 0, wb = (win.y + win.h - y) | 0;
    if (wt > r.bot || wb < r.top) return false;
    var l = (win.x - x) | 0, rr = (win.x + win.w - x) | 0;
    return (l >= r.slo && l <= r.shi) || (rr >= r.slo && rr <= r.shi);
  }

  // What differs between two desks of the same windows: the tops found in only one of them and
  // both states of every window moved, resized or restacked. Null when the window lists differ.
  function changesOf(da, db) {
    if (da.windows.length !== db.windows.length) return null;
    var segs = [];
    function only(A, B) {
      A.forEach(function (sa) {
        if (!B.some(function (sb) { return sb.w === sa.w && sb.y === sa.y && sb.a === sa.a && sb.b === sa.b; })) segs.push(sa);
      });
    }
    only(da.segs, db.segs);
    only(db.segs, da.segs);
    var wins = [];
    da.windows.forEach(function (wa, i) {
      var wb = db.windows[i];
      if (wa.id !== wb.id || wa.x !== wb.x || wa.y !== wb.y || wa.w !== wb.w || wa.h !== wb.h || wa.z !== wb.z) wins.push(wa, wb);
    });
    return { segs: segs, windows: wins };
  }

  // For a start at the same place on both desks: surely the same when no change lies in the box
  // read (else the tops there are compared).
  function untouched(ch, x, y, rec, hw, sides) {
    for (var k = 0; k < rec.box.length; k += 4) {
      var r = region(rec.box, k, hw);
      var i;
      for (i = 0; i < ch.segs.length; i++) if (segIn(ch.segs[i], x, y, r)) return false;
      if (sides) for (i = 0; i < ch.windows.length; i++) if (sideIn(ch.windows[i], x, y, r)) return false;
    }
    return true;
  }

  // The best a candidate record offers a start: the record itself, a copy shifted here, or the
  // number of its first runs that stay the same (0 when none, or when it is no candidate).
  var offer = { rec: null, runs: 0 };

  // The record for a start, taken over from a candidate (made on desk dCand, whose changes to
  // this desk are ch when known) when the desk around both looks the same; else in `offer.runs`
  // how many of its first runs do.
  function moved(cand, dCand, ch, desk, x, y, gnd, sides) {
    offer.runs = 0;
    if (!cand || cand.g0 !== gnd) return null;
    var here = cand.x0 === x && cand.y0 === y;
    var all = cand.box.length >> 2;
    var same = ch && here && untouched(ch, x, y, cand, desk.hw, sides) ? all
      : sameRuns(dCand, cand.x0, cand.y0, desk, x, y, cand, sides);
    if (same < all) {
      offer.runs = same;
      return null;
    }
    if (here) return cand;
    return {
      x0: x, y0: y, g0: gnd, t: cand.t, g: cand.g, ex: cand.ex, goal: false, box: cand.box, snap: cand.snap, edge: null,
    };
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

  function presses(pat, bit) {
    return pat.runs.some(function (r) { return (r[1] & bit) !== 0; });
  }

  // Probes every allowed pattern from every sample. With `memo` (per kit and speed: the records of
  // the last few graphs built, `sets`, newest first), a probe is taken over instead of stepped
  // when the desk around it looks the same as around the same sample on one of those desks
  // (relative to its window, which a drag moves with its samples; the desks with the fewest
  // changes are tried first) or as around the sample before it on this platform; this graph's
  // records then join the memo. A door opened in a probe would read its window from afar, so the
  // door kit's power patterns are always stepped (it has none today).
  function buildGraph(kitId, heavy, scratch, patterns, hooks, memo) {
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
    var desk = { segs: world.segs(scratch), windows: scratch.windows, hw: k.bw >> 1, bh: k.bh };
    var bases = memo ? basesFor(memo, desk) : [];
    var bySample = memo && new Map();
    var sides = patterns.map(function (pat) { return k.power === 'climb' && presses(pat, PW); });
    var reuse = patterns.map(function (pat) { return !!memo && !hooks && !(k.power === 'door' && presses(pat, PW)); });
    var olds = new Array(bases.length);
    for (var si = 0; si < plats.length; si++) {
      var pl = plats[si];
      var xs = samples[si];
      var baseX = pl.w >= 0 ? scratch.windows[pl.w].x : 0;
      var prev = null;
      for (var j = 0; j < xs.length; j++) {
        var x = xs[j];
        var v = offsets[si] + j;
        owner[v] = si;
        var key = (pl.w + 2) * 0x100000 + ((x - baseX) | 0);
        for (var bi = 0; bi < bases.length; bi++) olds[bi] = bases[bi].set.bySample.get(key);
        var recs = [];
        var list = [];
        for (var pi = 0; pi < patterns.length; pi++) {
          var pat = patterns[pi];
          if (!allowed(scratch, plats, si, xs, j, pat)) continue;
          var rec = null;
          var from = null;
          var runs = 0;
          if (reuse[pi]) {
            for (bi = 0; bi < bases.length && !rec; bi++) {
              var old = olds[bi] && olds[bi][pat.i];
              rec = moved(old, bases[bi].set.desk, bases[bi].changes, desk, x, pl.y, pl.w, sides[pi]);
              if (offer.runs > runs) { from = old; runs = offer.runs; }
            }
            if (!rec) {
              var left = prev && prev[pat.i];
              rec = moved(left, desk, null, desk, x, pl.y, pl.w, sides[pi]);
              if (offer.runs > runs) { from = left; runs = offer.runs; }
            }
          }
          // A probe whose first runs stayed the same goes on from the end of them.
          if (!rec) rec = run(scratch, x, pl.y, pl.w, pat, hooks, from, runs);
          recs[pat.i] = rec;
          var e = edgeOf(rec, plats, si, pat);
          if (e) list.push(e);
        }
        if (bySample) bySample.set(key, recs);
        prev = recs;
        edges[v] = list;
      }
    }
    if (memo) {
      memo.sets.unshift({ desk: desk, bySample: bySample });
      if (memo.sets.length > MEMO_SETS) memo.sets.pop();
    }
    return { kit: kitId, platforms: plats, samples: samples, edges: edges, offsets: offsets, owner: owner, n: n, carry: heavy };
  }

  // The memo's record sets in the order they are tried: fewest changes to this desk first (the
  // newest of equals), each with its changes.
  function basesFor(memo, desk) {
    var list = memo.sets.map(function (set) {
      var ch = changesOf(set.desk, desk);
      return { set: set, changes: ch, size: ch ? ch.segs.length + ch.windows.length : INF };
    });
    list.sort(function (a, b) { return a.size - b.size; });
    return list.slice(0, MEMO_TRIES);
  }

  var cache = new Map();
  var memos = new Map();
  function graphFor(state, kitId, carry) {
    var heavy = carry > 0 ? carry : 0;
    var kh = kitId + '|' + heavy;
    var key = kh + '|' + layoutKey(state);
    var g = cache.get(key);
    if (g) return g;
    var memo = memos.get(kh);
    if (!memo) memos.set(kh, (memo = { sets: [], patterns: null }));
    if (!memo.patterns) memo.patterns = patternsFor(kitId);
    g = buildGraph(kitId, heavy, scratchOf(state, kitId, heavy, false), memo.patterns, null, memo);
    cache.set(key, g);
    if (cache.size > MAX_GRAPHS) cache.delete(cache.keys().next().value);
    return g;
  }

  // Builds ahead, when a bot is made, the graphs it will need in play: for each carry speed, and
  // for each given z-order (a sparse list of new z values by window index). A graph is the same
  // whenever it is built, so this changes no decision, only when the probing is paid for.
  // The z-orders are taken last to first, so that with the deals' list (the current order first)
  // the probe memo is left on the current desk.
  function warm(state, kitId, speeds, zOrders) {
    (zOrders || [null]).slice().reverse().forEach(function (zs) {
      var st = state;
      if (zs) {
        st = Object.assign({}, state, {
          windows: state.windows.map(function (w, i) { return zs[i] === undefined ? w : Object.assign({}, w, { z: zs[i] }); }),
        });
      }
      speeds.forEach(function (c) { graphFor(st, kitId, c); });
    });
  }

  // Binary min-heap of [cost, vertex], kept in two parallel lists (no record a push).
  function Heap() { this.c = []; this.v = []; }
  Heap.prototype.push = function (cost, v) {
    var c = this.c, vs = this.v;
    var i = c.length;
    c.push(cost);
    vs.push(v);
    while (i > 0) {
      var up = (i - 1) >> 1;
      if (c[up] <= cost) break;
      c[i] = c[up];
      vs[i] = vs[up];
      i = up;
    }
    c[i] = cost;
    vs[i] = v;
  };
  Heap.prototype.pop = function () {
    var c = this.c, vs = this.v;
    var top = [c[0], vs[0]];
    var lastC = c.pop(), lastV = vs.pop();
    if (c.length) {
      var i = 0;
      var n = c.length;
      for (;;) {
        var l = 2 * i + 1;
        if (l >= n) break;
        var m = l + 1 < n && c[l + 1] < c[l] ? l + 1 : l;
        if (c[m] >= lastC) break;
        c[i] = c[m];
        vs[i] = vs[m];
        i = m;
      }
      c[i] = lastC;
      vs[i] = lastV;
    }
    return top;
  };
  Heap.prototype.size = function () { return this.c.length; };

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
    var anyBanned = false;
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
      anyBanned = false;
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
      // Per vertex: best cost so far (-1 unreached), first action, whether it is a start sample,
      // and its avoid penalty (-1 not yet summed).
      var dist = new Int32Array(graph.n).fill(-1);
      var first = new Array(graph.n);
      var start = new Uint8Array(graph.n);
      var penV = avoid && avoid.length ? new Int32Array(graph.n).fill(-1) : null;
      var heap = new Heap();
      var off0 = graph.offsets[s0];
      graph.samples[s0].forEach(function (x, j) {
        var v = off0 + j;
        var c = walkT((x - p.x) | 0, run);
        if (dist[v] < 0 || c < dist[v]) {
          dist[v] = c;
          first[v] = { kind: 'sample', X: x };
          start[v] = 1;
          heap.push(c, v);
        }
      });
      var blinkOk = p.pw.cd === 0;
      while (heap.size()) {
        var top = heap.pop();
        var cost = top[0];
        var v = top[1];
        if (cost > dist[v] || cost >= best) continue;
        var si = platformOfVertex(v);
        var j = v - graph.offsets[si];
        var X = graph.samples[si][j];
        var isStart = start[v] === 1;
        var gw = goalWalk(goals, plats[si], X);
        if (gw >= 0 && cost + gw < best) {
          best = cost + gw;
          act = isStart ? { kind: 'sample', X: X } : first[v];
        }
        var list = graph.edges[v];
        for (var e = 0; e < list.length; e++) {
          var edge = list[e];
          if (edge.pat.kind === 'blink' && !(isStart && blinkOk)) continue;
          var key = isStart || anyBanned ? si + ':' + X + ':' + edge.pat.i : '';
          if (anyBanned && banned[key]) continue;
          var a = isStart ? { kind: 'pat', X: X, pat: edge.pat, expect: edge.to, key: key } : first[v];
          var tp = plats[edge.to];
          var c0 = cost + edge.ticks + pen(avoid, tp, edge.x);
          var xs = graph.samples[edge.to];
          var off = graph.offsets[edge.to];
          for (var k2 = 0; k2 < xs.length; k2++) {
            var v2 = off + k2;
            var pv = 0;
            if (penV) {
              pv = penV[v2];
              if (pv < 0) pv = penV[v2] = pen(avoid, tp, xs[k2]);
            }
            var c2 = c0 + walkT((xs[k2] - edge.x) | 0, run) + pv;
            if (dist[v2] < 0 || c2 < dist[v2]) {
              dist[v2] = c2;
              first[v2] = a;
              start[v2] = 0;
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
        if (platformUnder(graph.platforms, p.gnd, p.x) !== flight.expect) {
          banned[flight.key] = true;
          anyBanned = true;
        }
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
    clearCache: function () { cache.clear(); memos.clear(); },
  };
  parts.nav = api;
  if (typeof module === 'object' && module.exports) module.exports = api;
})(typeof WobblinArenaParts === 'object' ? WobblinArenaParts : (globalThis.WobblinArenaParts = {}));
