// The arena's fixed desk, its units, the seeded random stream and the standable stretches of
// window tops. Everything here is signed 32-bit integer arithmetic: the page, the bots and the
// match server must reach bit-identical states from the same inputs.
(function (parts) {
  'use strict';

  var SUB = 16;
  // Lengths in sub-units (px x 16), speeds in sub-units per tick, durations in ticks.
  var WORLD = Object.freeze({
    SUB: SUB,
    TICKS_PER_SEC: 60,
    WORLD_W: 1600 * SUB,
    WORLD_H: 900 * SUB,
    TASKBAR_Y: 852 * SUB,
    MIN_TOP: 96 * SUB,
    FOOT: 8 * SUB,
    GRAVITY: 12,
    MAX_FALL: 320,
    COYOTE: 6,
    JUMP_BUFFER: 6,
    DROP_TICKS: 10,
    MANTLE: 16 * SUB,
    FLAG_HALF: 12 * SUB,
    FLAG_H: 40 * SUB,
  });

  // Ground codes of a player: in the air, on the taskbar; anything else is a window id.
  var AIR = -2;
  var TB = -1;

  // Division truncating toward zero; exact for int32 operands (the quotient's distance from an
  // integer always exceeds the double rounding error).
  function div(a, b) {
    return (a / b) | 0;
  }

  function clamp(v, lo, hi) {
    return v < lo ? lo : v > hi ? hi : v;
  }

  // mulberry32 on o.rng; returns an unsigned 32-bit number.
  function rngNext(o) {
    var s = (o.rng + 0x6d2b79f5) | 0;
    o.rng = s;
    var t = Math.imul(s ^ (s >>> 15), 1 | s);
    t = ((t + Math.imul(t ^ (t >>> 7), 61 | t)) | 0) ^ t;
    return (t ^ (t >>> 14)) >>> 0;
  }

  // Unsigned remainder, no rejection: the small bias is part of the contract.
  function rngInt(o, n) {
    return rngNext(o) % n;
  }

  // 32-bit FNV-1a over the seed's four bytes, least significant first.
  function seedRng(seed) {
    var h = 0x811c9dc5 | 0;
    for (var i = 0; i < 4; i++) h = Math.imul(h ^ ((seed >>> (8 * i)) & 255), 16777619);
    return h | 0;
  }

  // Standable stretches of the window tops, in the unit the windows are given in. A window in
  // front (strictly higher z) whose rectangle covers a top line cuts its extent out of that top.
  function computeSegments(windows) {
    var out = [];
    var n = windows.length;
    for (var ai = 0; ai < n; ai++) {
      var A = windows[ai];
      var spans = [A.x, (A.x + A.w) | 0];
      for (var vi = 0; vi < n && spans.length; vi++) {
        var V = windows[vi];
        if (vi === ai || V.z <= A.z || V.y > A.y || A.y >= ((V.y + V.h) | 0)) continue;
        var vl = V.x;
        var vr = (V.x + V.w) | 0;
        var next = [];
        for (var s = 0; s < spans.length; s += 2) {
          var sa = spans[s];
          var sb = spans[s + 1];
          if (vl >= sb || vr <= sa) {
            next.push(sa, sb);
            continue;
          }
          if (sa < vl) next.push(sa, vl);
          if (sb > vr) next.push(vr, sb);
        }
        spans = next;
      }
      for (var k = 0; k < spans.length; k += 2) {
        if (spans[k + 1] > spans[k]) out.push({ w: ai, y: A.y, a: spans[k], b: spans[k + 1] });
      }
    }
    return out;
  }

  // The state's segments, cached in _seg until a window moves (whoever moves one clears it).
  function segs(state) {
    return state._seg || (state._seg = computeSegments(state.windows));
  }

  function supported(state, p) {
    if (p.gnd === TB) return p.y === WORLD.TASKBAR_Y;
    var win = state.windows[p.gnd];
    if (!win || p.y !== win.y) return false;
    var list = segs(state);
    var l = (p.x + WORLD.FOOT) | 0;
    var r = (p.x - WORLD.FOOT) | 0;
    for (var i = 0; i < list.length; i++) {
      var sg = list[i];
      if (sg.w === p.gnd && l > sg.a && r < sg.b) return true;
    }
    return false;
  }

  // Each window's [x, y], and putting every window back there with its drag cleared (the modes
  // that start rounds on the same desk).
  function homesOf(state) {
    return state.windows.map(function (w) { return [w.x, w.y]; });
  }

  function sendHome(state, home) {
    state.windows.forEach(function (w, i) {
      w.x = home[i][0];
      w.y = home[i][1];
      w.dragBy = -1;
      w.tx = 0;
      w.ty = 0;
    });
    state._seg = null;
  }

  function isInt32(v) {
    return typeof v === 'number' && (v | 0) === v;
  }

  function isRecord(v) {
    return v !== null && typeof v === 'object' && !Array.isArray(v);
  }

  var api = {
    WORLD: WORLD,
    AIR: AIR,
    TB: TB,
    div: div,
    clamp: clamp,
    isInt32: isInt32,
    isRecord: isRecord,
    rngNext: rngNext,
    rngInt: rngInt,
    seedRng: seedRng,
    computeSegments: computeSegments,
    segs: segs,
    supported: supported,
    homesOf: homesOf,
    sendHome: sendHome,
  };
  parts.world = api;
  if (typeof module === 'object' && module.exports) module.exports = api;
})(typeof WobblinArenaParts === 'object' ? WobblinArenaParts : (globalThis.WobblinArenaParts = {}));
