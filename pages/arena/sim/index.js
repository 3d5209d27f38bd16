// The simulation's kernel and public face, WobblinArena: a match from a config, one tick at a
// time from input bits and window drags, the state hash, and whole-match replays. The modes plug
// in through their hooks; the page, the bots and the match server run this same code, so the
// state's key sets, the event order and every integer step are part of the contract.
(function (parts) {
  'use strict';
  var world = parts.world || require('./world.js');
  var kits = parts.kits || require('./kits.js');
  var courses = parts.courses || require('./courses.js');
  var view = parts.view || require('./view.js');
  var MODE_FILES = ['perchrun', 'sandbox', 'raid', 'hill', 'relay', 'dance'];
  // In Node the modes are loaded here; in a page they are loaded before this file.
  if (typeof require === 'function' && typeof module === 'object') {
    MODE_FILES.forEach(function (id) { if (!parts[id]) require('../modes/' + id + '.js'); });
  }

  var W = world.WORLD;
  var AIR = world.AIR;
  var TB = world.TB;
  var clamp = world.clamp;
  var isInt32 = world.isInt32;
  var isRecord = world.isRecord;
  var kitOf = kits.kitOf;
  var clampX = kits.clampX;
  var MAX_REPLAY_TICKS = 36000;

  var ALL_MODES = {};
  var MODES = {};
  MODE_FILES.forEach(function (id) {
    var m = parts[id];
    if (!m) return;
    ALL_MODES[id] = m;
    if (id !== 'sandbox') MODES[id] = m;
  });
  Object.freeze(MODES);

  function modeOf(state) {
    return ALL_MODES[state.mode];
  }

  function box(state, p) {
    var k = kitOf(p.kit);
    var hw = k.bw >> 1;
    return { l: (p.x - hw) | 0, r: (p.x + hw) | 0, t: (p.y - k.bh) | 0, b: p.y };
  }

  function overlap(state, i, j) {
    var a = box(state, state.players[i]);
    var b = box(state, state.players[j]);
    return a.l < b.r && a.r > b.l && a.t < b.b && a.b > b.t;
  }

  function budget(state, i) {
    var m = modeOf(state);
    return m.dragFor ? m.dragFor(state, i) : m.drag;
  }

  function knock(state, i, dir, base, pop, ticks, exact) {
    var p = state.players[i];
    var k = kitOf(p.kit);
    var pct = exact ? 100 : k.shove;
    p.kb = ticks;
    p.kvx = Math.imul(dir, world.div(Math.imul(base, pct), 100));
    p.vy = -world.div(Math.imul(pop, pct), 100) | 0;
    p.gnd = AIR;
    p.coyote = 0;
    p.jbuf = 0;
    if (k.knockable && p.pw.st === 3) p.pw.st = 0;
    state.events.push({ type: 'shoved', p: i, dir: dir });
  }

  // A fresh player in seat i at x, keeping the keys a fresh player lacks (the modes' own); a knock
  // in progress is cancelled.
  function respawn(state, i, x) {
    var old = state.players[i];
    var np = kits.fresh(old.id, old.kit, old.team, x, budget(state, i).charges);
    Object.keys(old).forEach(function (key) {
      if (!Object.prototype.hasOwnProperty.call(np, key)) np[key] = old[key];
    });
    if (Object.prototype.hasOwnProperty.call(old, 'kb')) { np.kb = 0; np.kvx = 0; }
    state.players[i] = np;
    return np;
  }

  var K = Object.freeze({
    respawn: respawn,
    overlap: overlap,
    knock: knock,
    box: function (p) { return box(null, p); },
    budget: budget,
    segs: world.segs,
    supported: world.supported,
    AIR: AIR,
    TB: TB,
  });

  function createMatch(config) {
    if (!isRecord(config)) throw new Error('createMatch: config required');
    var mode = Object.prototype.hasOwnProperty.call(ALL_MODES, config.mode) ? ALL_MODES[config.mode] : null;
    if (!mode) throw new Error('createMatch: unknown mode ' + config.mode);
    if (!Number.isInteger(config.seed)) throw new Error('createMatch: seed must be an integer');
    var list = config.players;
    if (!Array.isArray(list) || list.length < 1 || list.length > 4) throw new Error('createMatch: 1-4 players');
    list.forEach(function (pl) {
      if (!isRecord(pl) || !kitOf(pl.kit)) throw new Error('createMatch: unknown kit');
      // An integer id or team outside 32 bits would only fail later, at the first hash.
      if (typeof pl.id !== 'string' && !isInt32(pl.id)) throw new Error('createMatch: player id must be a string or integer');
      if (pl.team !== undefined && pl.team !== null && !isInt32(pl.team)) throw new Error('createMatch: team must be a 32-bit integer');
    });
    var range = mode.players || { min: 1, max: 4 };
    if (list.length < range.min || list.length > range.max) {
      throw new Error('createMatch: ' + mode.id + ' takes ' + range.min + '-' + range.max + ' players');
    }
    // 1 and "1" name the same entry of the scores and places records.
    var ids = {};
    list.forEach(function (pl) {
      var key = String(pl.id);
      if (ids[key]) throw new Error('createMatch: player ids must differ');
      ids[key] = true;
    });
    if (mode.checkPlayers) mode.checkPlayers(list);
    var course = mode.arena ? mode.arena(config.course, config.seed) : courses.resolveCourse(config.course, config.seed);
    var seed = config.seed | 0;
    var state = {
      v: 1,
      tick: 0,
      mode: mode.id,
      seed: seed,
      rng: world.seedRng(seed),
      course: course.id,
      windows: course.windows.map(function (w, i) {
        return {
          id: i, x: w.x << 4, y: w.y << 4, w: w.w << 4, h: w.h << 4, z: w.z, fixed: w.fixed, skin: w.skin,
          dragBy: -1, tx: 0, ty: 0,
        };
      }),
      players: [],
      m: {},
      events: [],
    };
    var startX = course.start.x << 4;
    state.players = list.map(function (pl) {
      var team = pl.team === undefined || pl.team === null ? 0 : pl.team;
      return kits.fresh(pl.id, pl.kit, team, startX, mode.drag.charges);
    });
    mode.setup(state, course, K);
    return state;
  }

  function clampShift4(v) {
    return v > 0x7ffffff ? 0x7ffffff << 4 : v < -0x8000000 ? -0x8000000 << 4 : v << 4;
  }

  function tryDrag(state, i, d, bud, mode) {
    var p = state.players[i];
    var why = null;
    var win = null;
    if (!bud || bud.charges <= 0) why = 'mode';
    else if (p.stun > 0 || p.done) why = 'stun';
    else if (!isRecord(d) || !isInt32(d.w) || !(win = state.windows[d.w])) why = 'window';
    // Only 32-bit targets: a replay stores drags as 32-bit integers and must play the same.
    else if (!isInt32(d.x) || !isInt32(d.y)) why = 'target';
    else if (win.fixed) why = 'fixed';
    else if (win.dragBy >= 0 && win.dragBy !== i) why = 'busy';
    else if (p.dg.cd > 0) why = 'cooldown';
    else if (p.dg.ch <= 0) why = 'budget';
    if (why) {
      state.events.push({ type: 'dragRefused', p: i, why: why });
      return;
    }
    var top = W.MIN_TOP;
    if (mode.dragTop) top = Math.max(top, mode.dragTop(state));
    win.tx = clamp(clampShift4(d.x), 0, (W.WORLD_W - win.w) | 0);
    win.ty = clamp(clampShift4(d.y), top, (W.TASKBAR_Y - win.h) | 0);
    win.dragBy = i;
    p.dg.ch = (p.dg.ch - 1) | 0;
    p.dg.cd = bud.cooldown;
    state.events.push({ type: 'drag', p: i, w: win.id });
  }

  function rides(p, win) {
    return p.gnd === win.id || (p.kit === 'tufton' && p.pw.st === 3 && p.pw.a === win.id);
  }

  function bodyHits(state, p, x, y, w, h) {
    var b = box(state, p);
    return b.l < ((x + w) | 0) && b.r > x && b.t < ((y + h) | 0) && b.b > y;
  }

  function moveWindows(state, speed) {
    var wins = state.windows;
    var players = state.players;
    for (var wi = 0; wi < wins.length; wi++) {
      var win = wins[wi];
      if (win.dragBy < 0) continue;
      var dx = clamp((win.tx - win.x) | 0, -speed | 0, speed);
      var dy = clamp((win.ty - win.y) | 0, -speed | 0, speed);
      if (dx === 0 && dy === 0) { win.dragBy = -1; continue; }
      var nx = (win.x + dx) | 0;
      var ny = (win.y + dy) | 0;
      var blocker = -1;
      for (var i = 0; i < players.length && blocker < 0; i++) {
        var p = players[i];
        if (rides(p, win)) continue;
        if (!bodyHits(state, p, win.x, win.y, win.w, win.h) && bodyHits(state, p, nx, ny, win.w, win.h)) blocker = i;
      }
      if (blocker >= 0) {
        win.dragBy = -1;
        state.events.push({ type: 'dragBlocked', w: win.id, p: blocker });
        continue;
      }
      win.x = nx;
      win.y = ny;
      state._seg = null;
      for (var j = 0; j < players.length; j++) {
        var r = players[j];
        if (!rides(r, win)) continue;
        r.x = clampX(kitOf(r.kit), (r.x + dx) | 0);
        r.y = (r.y + dy) | 0;
      }
      if (win.x === win.tx && win.y === win.ty) win.dragBy = -1;
    }
  }

  function bitsOf(input) {
    if (input === null || input === undefined) return 0;
    if (typeof input === 'object') return (input.b | 0) & 31;
    return (input | 0) & 31;
  }

  function dragOf(input) {
    return input !== null && typeof input === 'object' && input.drag !== undefined && input.drag !== null
      ? input.drag : null;
  }

  function step(state, inputs) {
    var mode = modeOf(state);
    if (mode.result(state) !== null) return state;
    state.tick = (state.tick + 1) | 0;
    state.events = [];
    var players = state.players;
    var n = players.length;
    var i;
    for (i = 0; i < n; i++) {
      var dg = players[i].dg;
      var bud = budget(state, i);
      if (dg.cd > 0) dg.cd = (dg.cd - 1) | 0;
      if (dg.ch < bud.charges) {
        dg.rt = (dg.rt + 1) | 0;
        if (dg.rt >= bud.recharge) { dg.ch = (dg.ch + 1) | 0; dg.rt = 0; }
      } else {
        dg.rt = 0;
      }
    }
    var frozen = mode.frozen ? !!mode.frozen(state) : false;
    var raw = new Array(n);
    for (i = 0; i < n; i++) {
      var input = inputs ? inputs[i] : undefined;
      raw[i] = bitsOf(input);
      var d = dragOf(input);
      if (d && !frozen) tryDrag(state, i, d, budget(state, i), mode);
    }
    moveWindows(state, mode.drag.speed);
    var bits = mode.inputs && !frozen ? mode.inputs(state, raw.slice(), K) : raw;
    for (i = 0; i < n; i++) {
      var p = players[i];
      var b = frozen ? 0 : bits[i] | 0;
      if (p.carry > 0 || p.heavy > 0) b &= ~8;
      kits.stepPlayer(state, i, b);
    }
    mode.tick(state, raw, K);
    if (mode.result(state) !== null) endAnimations(state, mode);
    return state;
  }

  function endAnimations(state, mode) {
    var won = mode.won ? mode.won(state) : null;
    state.players.forEach(function (p, i) {
      var a;
      if (won) a = won[i] === 1 ? view.ANIM.win : view.ANIM.lose;
      else if (p.done) return;
      else a = view.ANIM.lose;
      if (p.anim !== a) { p.anim = a; p.animT = 0; }
    });
  }

  function clone(v) {
    if (Array.isArray(v)) {
      var a = new Array(v.length);
      for (var i = 0; i < v.length; i++) a[i] = clone(v[i]);
      return a;
    }
    if (v !== null && typeof v === 'object') {
      var o = {};
      for (var k in v) {
        if (Object.prototype.hasOwnProperty.call(v, k) && k.charCodeAt(0) !== 95) o[k] = clone(v[k]);
      }
      return o;
    }
    return v;
  }

  // 32-bit FNV-1a over a canonical walk of the state. The walk keeps h in one variable and
  // remembers the sorted key list of each record shape, as rollback hashes many states a frame.
  var FNV_PRIME = 16777619;
  var h = 0;
  var shapes = new Map();
  var scratchKeys = [];

  function addInt(n) {
    h = Math.imul(h ^ (n & 255), FNV_PRIME);
    h = Math.imul(h ^ ((n >>> 8) & 255), FNV_PRIME);
    h = Math.imul(h ^ ((n >>> 16) & 255), FNV_PRIME);
    h = Math.imul(h ^ (n >>> 24), FNV_PRIME);
  }

  function addString(str) {
    h = Math.imul(h ^ 3, FNV_PRIME);
    addInt(str.length);
    for (var i = 0; i < str.length; i++) addInt(str.charCodeAt(i));
  }

  // The record's own keys not beginning with "_", sorted by UTF-16 code units.
  function sortedKeys(v) {
    var own = Object.keys(v);
    var n = 0;
    for (var o = 0; o < own.length; o++) if (own[o].charCodeAt(0) !== 95) scratchKeys[n++] = own[o];
    if (n === 0) return scratchKeys.slice(0, 0);
    var bucket = shapes.get(scratchKeys[0]);
    if (bucket) {
      for (var b = 0; b < bucket.length; b++) {
        var e = bucket[b];
        if (e.order.length !== n) continue;
        var same = true;
        for (var i = 0; i < n && same; i++) same = e.order[i] === scratchKeys[i];
        if (same) return e.sorted;
      }
    } else {
      bucket = [];
      shapes.set(scratchKeys[0], bucket);
    }
    var order = scratchKeys.slice(0, n);
    var entry = { order: order, sorted: order.slice().sort() };
    if (bucket.length < 64) bucket.push(entry);
    return entry.sorted;
  }

  function walk(v) {
    if (v === null || v === undefined) { h = Math.imul(h, FNV_PRIME); return; }
    var t = typeof v;
    if (t === 'number') {
      if ((v | 0) !== v) throw new Error('hash: not an int32 in sim state: ' + v);
      h = Math.imul(h ^ 1, FNV_PRIME);
      addInt(v);
    } else if (t === 'string') {
      addString(v);
    } else if (t === 'boolean') {
      h = Math.imul(h ^ 2, FNV_PRIME);
      h = Math.imul(h ^ (v ? 1 : 0), FNV_PRIME);
    } else if (Array.isArray(v)) {
      h = Math.imul(h ^ 4, FNV_PRIME);
      addInt(v.length);
      for (var i = 0; i < v.length; i++) walk(v[i]);
    } else if (t === 'object') {
      var keys = sortedKeys(v);
      h = Math.imul(h ^ 5, FNV_PRIME);
      addInt(keys.length);
      for (var j = 0; j < keys.length; j++) {
        addString(keys[j]);
        walk(v[keys[j]]);
      }
    } else {
      throw new Error('hash: unsupported value in sim state');
    }
  }

  function hash(state) {
    h = 0x811c9dc5 | 0;
    walk(state);
    return h >>> 0;
  }

  function result(state) {
    return modeOf(state).result(state);
  }

  function viewOf(state) {
    return view.build(state, modeOf(state), kits.KITS, budget);
  }

  function encodeReplay(config, frames) {
    var n = config && Array.isArray(config.players) ? config.players.length : 0;
    var inputs = [];
    for (var i = 0; i < n; i++) {
      var runs = [];
      var last = null;
      for (var t = 0; t < frames.length; t++) {
        var input = frames[t] ? frames[t][i] : undefined;
        var key = [bitsOf(input)];
        var d = dragOf(input);
        if (d) {
          // Reducing a drag here would replay a different match than the one recorded.
          if (!isRecord(d) || !isInt32(d.w) || !isInt32(d.x) || !isInt32(d.y)) {
            throw new Error('replay: drag not a 32-bit integer');
          }
          key.push(d.w, d.x, d.y);
        }
        if (last && sameKey(last, key)) {
          last[0] = (last[0] + 1) | 0;
        } else {
          last = [1].concat(key);
          runs.push(last);
        }
      }
      inputs.push(runs);
    }
    return { v: 1, config: clone(config), inputs: inputs };
  }

  function sameKey(run, key) {
    if (run.length !== key.length + 1) return false;
    for (var i = 0; i < key.length; i++) if (run[i + 1] !== key[i]) return false;
    return true;
  }

  function decodeReplay(r) {
    if (!isRecord(r) || r.v !== 1) throw new Error('replay: bad version');
    if (!isRecord(r.config) || !Array.isArray(r.config.players) || !Array.isArray(r.inputs) ||
        r.inputs.length !== r.config.players.length) {
      throw new Error('replay: inputs do not match players');
    }
    var perPlayer = r.inputs.map(function (runs) {
      if (!Array.isArray(runs)) throw new Error('replay: bad runs');
      var out = [];
      runs.forEach(function (run) {
        if (!Array.isArray(run) || (run.length !== 2 && run.length !== 5) ||
            !run.every(function (v) { return Number.isInteger(v); }) || run[0] < 1 || run[1] < 0 || run[1] > 31) {
          throw new Error('replay: bad run');
        }
        if (out.length + run[0] > MAX_REPLAY_TICKS) throw new Error('replay: too long');
        for (var c = 0; c < run[0]; c++) {
          out.push(run.length === 5 ? { b: run[1], drag: { w: run[2], x: run[3], y: run[4] } } : { b: run[1] });
        }
      });
      return out;
    });
    var len = perPlayer.length ? perPlayer[0].length : 0;
    perPlayer.forEach(function (l) {
      if (l.length !== len) throw new Error('replay: players differ in length');
    });
    var frames = new Array(len);
    for (var t = 0; t < len; t++) {
      var f = new Array(perPlayer.length);
      for (var i = 0; i < perPlayer.length; i++) f[i] = perPlayer[i][t];
      frames[t] = f;
    }
    return { v: 1, config: r.config, frames: frames };
  }

  function replay(r) {
    var d = decodeReplay(r);
    var state = createMatch(d.config);
    var ticks = 0;
    for (var t = 0; t < d.frames.length; t++) {
      if (result(state) !== null) break;
      step(state, d.frames[t]);
      ticks++;
    }
    return { result: result(state), finalHash: hash(state), ticks: ticks };
  }

  var api = {
    createMatch: createMatch,
    step: step,
    clone: clone,
    hash: hash,
    result: result,
    view: viewOf,
    replay: replay,
    encodeReplay: encodeReplay,
    decodeReplay: decodeReplay,
    KITS: kits.KITS,
    MODES: MODES,
    TICKS_PER_SEC: W.TICKS_PER_SEC,
    COURSES: Object.freeze({ HAND_IDS: courses.HAND_IDS, generate: courses.generateCourse, resolve: courses.resolveCourse }),
    WORLD: W,
    MAX_REPLAY_TICKS: MAX_REPLAY_TICKS,
    K: K,
    modeOf: modeOf,
  };
  parts.index = api;
  if (typeof globalThis === 'object') globalThis.WobblinArena = api;
  if (typeof module === 'object' && module.exports) module.exports = api;
})(typeof WobblinArenaParts === 'object' ? WobblinArenaParts : (globalThis.WobblinArenaParts = {}));
