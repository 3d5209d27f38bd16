// Perch Run: the solo and asynchronous race to the flag on a window top; the score is the ticks
// taken. The flag stands on its window and moves with it when the window is dragged.
(function (parts) {
  'use strict';
  var world = parts.world || require('../sim/world.js');
  var W = world.WORLD;

  var CAP = 5400;
  var UNFINISHED = CAP + 1;

  function flagBox(state) {
    var fl = state.m.flag;
    var win = state.windows[fl.w];
    var fx = (win.x + fl.ox) | 0;
    return { l: (fx - W.FLAG_HALF) | 0, r: (fx + W.FLAG_HALF) | 0, t: (win.y - W.FLAG_H) | 0, b: win.y };
  }

  function setup(state, course) {
    state.m = {
      flag: { w: course.flag.w, ox: course.flag.ox << 4 },
      cap: CAP,
      fin: state.players.map(function () { return -1; }),
    };
  }

  function tick(state, raw, K) {
    var fb = flagBox(state);
    state.players.forEach(function (p, i) {
      if (p.done) return;
      var b = K.box(p);
      if (b.l < fb.r && b.r > fb.l && b.t < fb.b && b.b > fb.t) {
        p.done = 1;
        state.m.fin[i] = state.tick;
        state.events.push({ type: 'flag', p: i, ticks: state.tick });
      }
    });
  }

  function order(state) {
    var fin = state.m.fin;
    return state.players.map(function (p, i) { return i; }).sort(function (a, b) {
      var fa = fin[a] < 0 ? UNFINISHED : fin[a];
      var fb = fin[b] < 0 ? UNFINISHED : fin[b];
      return fa - fb || a - b;
    });
  }

  function result(state) {
    var fin = state.m.fin;
    var open = fin.some(function (t) { return t < 0; });
    if (open && state.tick < CAP) return null;
    var seats = order(state);
    var finished = {};
    var scores = {};
    state.players.forEach(function (p, i) {
      finished[p.id] = fin[i] >= 0;
      scores[p.id] = fin[i] >= 0 ? fin[i] : null;
    });
    var first = seats[0];
    return {
      winner: fin[first] >= 0 ? state.players[first].id : null,
      ranks: seats.map(function (i) { return state.players[i].id; }),
      finished: finished,
      scores: scores,
    };
  }

  function score(state, i) {
    var t = state.m.fin[i];
    return t >= 0 ? t : state.tick;
  }

  function view(state) {
    var fb = flagBox(state);
    return { flag: { x: (fb.l + W.FLAG_HALF) | 0, y: fb.b, w: W.FLAG_HALF * 2, h: W.FLAG_H, windowId: state.m.flag.w } };
  }

  var api = {
    id: 'perchrun',
    name: 'Perch Run',
    timeCapTicks: CAP,
    drag: Object.freeze({ charges: 3, recharge: 300, cooldown: 20, speed: 192 }),
    setup: setup,
    tick: tick,
    result: result,
    view: view,
    score: score,
    flagBox: flagBox,
  };
  parts.perchrun = api;
  if (typeof module === 'object' && module.exports) module.exports = api;
})(typeof WobblinArenaParts === 'object' ? WobblinArenaParts : (globalThis.WobblinArenaParts = {}));
