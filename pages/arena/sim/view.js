// The view state: the only thing the renderer and the screens read about a match. Built fresh
// from a match state, in world px with players named by id; it never writes into the state.
(function (parts) {
  'use strict';

  var ANIMS = Object.freeze(['idle', 'run', 'jump', 'fall', 'land', 'glide', 'climb', 'crouch', 'power', 'stun', 'carry',
    'win', 'lose', 'dance1', 'dance2', 'dance3', 'dance4']);
  var ANIM = {};
  ANIMS.forEach(function (n, i) { ANIM[n] = i; });
  Object.freeze(ANIM);

  var POWER_STATES = Object.freeze({
    glide: Object.freeze(['ready']),
    climb: Object.freeze(['ready', 'crouch', 'pounce', 'climb']),
    blink: Object.freeze(['ready', 'charge']),
    door: Object.freeze(['ready', 'door', 'fade']),
  });

  var SUB = 16;
  var AIR = -2;
  var PX_KEYS = { x: true, y: true, w: true, h: true };
  var SEAT_KEYS = { carrier: true, attacker: true, defender: true };

  function seatId(state, v) {
    return v >= 0 && state.players[v] ? state.players[v].id : null;
  }

  // A mode's own view fields: px under x, y, w, h; seat ids under carrier, attacker, defender.
  function convert(state, v, key) {
    if (Array.isArray(v)) return v.map(function (e) { return convert(state, e, null); });
    if (v !== null && typeof v === 'object') {
      var out = {};
      Object.keys(v).forEach(function (k) { out[k] = convert(state, v[k], k); });
      return out;
    }
    if (typeof v === 'number' && key !== null) {
      if (PX_KEYS[key]) return v / SUB;
      if (SEAT_KEYS[key]) return seatId(state, v);
    }
    return v;
  }

  function playerView(state, i, kitsById, budgetOf) {
    var p = state.players[i];
    var k = kitsById[p.kit];
    var pw = p.pw;
    var names = POWER_STATES[k.power];
    var power = {
      state: p.gl ? 'glide' : names[pw.st] || 'ready',
      t: k.power === 'glide' ? p.glide : pw.t,
      cd: pw.cd,
    };
    var out = {
      id: p.id, kit: p.kit, team: p.team,
      x: (p.x - (k.bw >> 1)) / SUB, y: (p.y - k.bh) / SUB, w: k.bw / SUB, h: k.bh / SUB,
      vx: p.vx / SUB, vy: p.vy / SUB, face: p.face,
      anim: ANIMS[p.anim], animT: p.animT,
      power: power,
      grounded: p.gnd !== AIR,
      done: !!p.done,
      drag: { charges: p.dg.ch, max: budgetOf(state, i).charges, cd: p.dg.cd },
    };
    if (k.power === 'door' && (pw.st === 1 || pw.st === 2)) {
      var win = pw.a >= 0 ? state.windows[pw.a] : null;
      out.door = win ? { x: (win.x + pw.b) / SUB, y: win.y / SUB } : { x: pw.b / SUB, y: pw.c / SUB };
    }
    return out;
  }

  function build(state, mode, KITS, budgetOf) {
    var kitsById = {};
    KITS.forEach(function (k) { kitsById[k.id] = k; });
    var scores = {};
    state.players.forEach(function (p, i) { scores[p.id] = mode.score ? mode.score(state, i) : 0; });
    var out = {
      tick: state.tick,
      mode: state.mode,
      course: state.course,
      timeLeftTicks: mode.timeLeft ? mode.timeLeft(state) : Math.max(0, mode.timeCapTicks - state.tick),
      world: { w: 1600, h: 900, taskbarY: 852 },
      windows: state.windows.map(function (w) {
        return {
          id: w.id, x: w.x / SUB, y: w.y / SUB, w: w.w / SUB, h: w.h / SUB, z: w.z, fixed: !!w.fixed,
          dragBy: seatId(state, w.dragBy), skin: w.skin,
        };
      }),
      players: state.players.map(function (p, i) { return playerView(state, i, kitsById, budgetOf); }),
      scores: scores,
      events: state.events.map(function (e) {
        var c = {};
        Object.keys(e).forEach(function (k) { c[k] = e[k]; });
        if (typeof e.p === 'number') c.player = seatId(state, e.p);
        return c;
      }),
    };
    var extra = mode.view ? mode.view(state) : null;
    if (extra) {
      Object.keys(extra).forEach(function (k) { out[k] = convert(state, extra[k], k); });
    }
    return out;
  }

  var api = { ANIMS: ANIMS, ANIM: ANIM, POWER_STATES: POWER_STATES, build: build };
  parts.view = api;
  if (typeof module === 'object' && module.exports) module.exports = api;
})(typeof WobblinArenaParts === 'object' ? WobblinArenaParts : (globalThis.WobblinArenaParts = {}));
