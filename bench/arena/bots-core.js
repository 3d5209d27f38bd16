// The bots benchmark's body, a classic script for Node and JavaScriptCore's shell: a cold route
// graph per kit, the bots' per-tick work over whole matches, and a practice match in which the
// player drags a window all along (every move of the window is a new layout for the graphs),
// and the worst bot tick of them all against the 4 ms aim.
// It expects benchNow() in ms and benchPrint(line) to be defined.
var benchBotsCore = function (P) {
  'use strict';
  var A = P.index;
  var nav = P.nav;
  var play = P.play;
  var kits = ['wrenna', 'tufton', 'korrin', 'tavish'];
  var lineUp = function (n) {
    return kits.slice(0, n).map(function (kit, i) { return { id: 'b' + i, kit: kit, team: [0, 1, 1, 0][i] }; });
  };
  var out = { cold: {}, modes: {} };

  var arena = A.createMatch({ mode: 'hill', seed: 31, players: lineUp(4) });
  kits.forEach(function (kit) {
    nav.clearCache();
    var t0 = benchNow();
    var g = nav.graphFor(arena, kit, 0);
    var ms = benchNow() - t0;
    var edges = g.edges.reduce(function (n, l) { return n + l.length; }, 0);
    out.cold[kit] = ms;
    benchPrint('cold route graph, ' + kit + ': ' + ms.toFixed(1) + ' ms (' + g.n + ' samples, ' + edges + ' edges)');
  });

  // Times every bot input of a match (seat 0 may be a scripted player), stepping in between.
  function timed(config, factoryOf, human, limit) {
    var s = A.createMatch(config);
    var c0 = benchNow();
    var bots = s.players.map(function (p, i) { return human && i === 0 ? null : factoryOf(s.mode)(s, i); });
    var made = benchNow() - c0;
    var worst = 0;
    var total = 0;
    var calls = 0;
    var cap = limit || A.modeOf(s).timeCapTicks;
    while (A.result(s) === null && s.tick < cap) {
      var f = [];
      for (var i = 0; i < bots.length; i++) {
        if (!bots[i]) { f.push(human(s)); continue; }
        var t0 = benchNow();
        f.push(bots[i].input(s));
        var d = benchNow() - t0;
        total += d;
        calls++;
        if (d > worst) worst = d;
      }
      A.step(s, f);
    }
    return { worst: worst, mean: total / calls, ticks: s.tick, made: made };
  }

  nav.clearCache();
  [['raid', 2], ['hill', 4], ['relay', 4], ['dance', 2]].forEach(function (mc) {
    var r = timed({ mode: mc[0], seed: 7, players: lineUp(mc[1]) }, play.botFor);
    out.modes[mc[0]] = r;
    benchPrint(mc[0] + ' bots, ' + r.ticks + ' ticks: mean ' + (r.mean * 1000).toFixed(1) + ' us a bot tick, worst ' + r.worst.toFixed(2) +
      ' ms (aim < 4 ms: ' + (r.worst / 4).toFixed(2) + ' of the aim); making the bots (graphs built ahead) ' + r.made.toFixed(0) + ' ms');
  });

  // Practice: seat 0 is the player, dragging window 2 or 3 back and forth while the bots play
  // (the practice line-up: every other kit, so each bot kit meets a moving desk somewhere).
  var practiceLineUp = function (mode, kit, n) {
    var others = kits.filter(function (k) { return k !== kit; }).concat([kit]);
    var teams = mode === 'relay' ? [0, 1, 1, 0] : [0, 1, 2, 3];
    return [{ id: 'you', kit: kit, team: teams[0] }].concat(others.slice(0, n - 1).map(function (k, i) {
      return { id: 'bot' + (i + 1), kit: k, team: teams[i + 1] };
    }));
  };
  var dragging = function (s) {
    var t = s.tick;
    return { b: 0, drag: { w: 2 + ((t >> 6) & 1), x: 200 + ((t * 7) % 400), y: 450 + ((t * 3) % 200) } };
  };
  out.practice = {};
  var worst = { ms: 0, where: '' };
  Object.keys(out.modes).forEach(function (m) {
    if (out.modes[m].worst > worst.ms) worst = { ms: out.modes[m].worst, where: m + ' bots' };
  });
  [['hill', 'wrenna', 4], ['hill', 'korrin', 4], ['relay', 'tufton', 4], ['raid', 'tavish', 2]].forEach(function (pc) {
    nav.clearCache();
    var r = timed({ mode: pc[0], seed: 7, players: practiceLineUp(pc[0], pc[1], pc[2]) }, play.botFor, dragging, 1800);
    var name = pc[0] + ' practice as ' + pc[1];
    out.practice[pc[0] + '-' + pc[1]] = r;
    if (r.worst > worst.ms) worst = { ms: r.worst, where: name };
    benchPrint(name + ', dragging a window (1800 ticks, ' + (pc[2] - 1) + ' bots): mean ' + (r.mean * 1000).toFixed(1) +
      ' us a bot tick, worst ' + r.worst.toFixed(2) + ' ms (aim < 4 ms: ' + (r.worst / 4).toFixed(2) + ' of the aim)');
  });
  out.worst = worst;
  benchPrint('worst bot tick of the run: ' + worst.ms.toFixed(2) + ' ms (' + worst.where + '); aim < 4 ms: ' + (worst.ms / 4).toFixed(2) +
    ' of the aim');
  return out;
};
if (typeof module === 'object' && module.exports) module.exports = benchBotsCore;
