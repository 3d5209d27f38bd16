// The Perch Hill bot: holds the hill (the coming one once a deal is announced), shoves a rival
// in reach, and as Tavish opens a door on the hill to step back to it. A press is always
// followed by a tick of 0 so that the next press is new.
(function (parts) {
  'use strict';
  var kits = parts.kits || require('../sim/kits.js');
  var hill = parts.hill || require('../modes/hill.js');
  var ARENA = (parts.courses || require('../sim/courses.js')).ARENA;
  var nav = parts.nav || require('./nav.js');
  var PX = 16;

  function abs(v) {
    return v < 0 ? -v | 0 : v;
  }

  // Every z-order the deals can give the top tier (they only permute its three z values).
  function tierOrders(state) {
    var tier = [ARENA.T1, ARENA.T2, ARENA.T3];
    var zs = tier.map(function (i) { return state.windows[i].z; });
    var out = [];
    [[0, 1, 2], [0, 2, 1], [1, 0, 2], [1, 2, 0], [2, 0, 1], [2, 1, 0]].forEach(function (perm) {
      var z = [];
      tier.forEach(function (w, k) { z[w] = zs[perm[k]]; });
      out.push(z);
    });
    return out;
  }

  function createHillBot(state, seat) {
    var nv = nav.createNav(state, seat);
    var pressed = false;
    var door = kits.kitOf(state.players[seat].kit).power === 'door';
    nav.warm(state, state.players[seat].kit, [0], tierOrders(state));

    function near(st, me, w, h, skipKnocked) {
      for (var j = 0; j < st.players.length; j++) {
        if (j === seat) continue;
        var q = st.players[j];
        if (skipKnocked && q.kb > 0) continue;
        if (abs((q.x - me.x) | 0) < w && abs((q.y - me.y) | 0) < h) return true;
      }
      return false;
    }

    function press() {
      pressed = true;
      return { b: nav.PW };
    }

    function hillGoal(st, w) {
      var plats = nav.platformsOf(st);
      var seg = null;
      for (var i = 0; i < plats.length && !seg; i++) if (plats[i].w === w) seg = plats[i];
      var win = st.windows[w];
      var a = seg ? seg.a : win ? win.x : 0;
      var b = seg ? seg.b : win ? (win.x + win.w) | 0 : 25600;
      var half = (b - a) >> 1;
      return { w: w, x: (a + half) | 0, reach: Math.max(0, (half - 24 * PX) | 0) };
    }

    function input(st) {
      if (pressed) { pressed = false; return { b: 0 }; }
      var m = st.m;
      var me = st.players[seat];
      var grounded = me.gnd !== nav.AIR;
      var free = grounded && !(me.kb > 0) && me.stun === 0 && !(me.prevB & nav.PW);
      if (free && m.sc[seat] === 0 && near(st, me, (hill.SHOVE_W - 8 * PX) | 0, hill.SHOVE_H, true)) return press();
      if (door && free && !near(st, me, hill.SHOVE_W, hill.SHOVE_H, false) && !m.next) {
        var pw = me.pw;
        if (pw.st === 0 && pw.cd === 0 && me.gnd === m.hill) return press();
        if (pw.st === 1 && pw.a === m.hill && me.gnd !== m.hill) return press();
      }
      var target = m.next ? m.next.hill : m.hill;
      return nv.go(st, [hillGoal(st, target)], null);
    }
    return { input: input };
  }

  var api = { createHillBot: createHillBot };
  parts['hill-bot'] = api;
  if (typeof module === 'object' && module.exports) module.exports = api;
})(typeof WobblinArenaParts === 'object' ? WobblinArenaParts : (globalThis.WobblinArenaParts = {}));
