// The simulation benchmark's body, a classic script that runs unchanged in Node and in
// JavaScriptCore's shell: steps per second of a 4-player match with and without drags, clone +
// hash, a 36,000-tick replay, and the worst live update (a 12-tick rollback plus 8 new steps).
// It expects WobblinArena, a clock benchNow() in ms and benchPrint(line) to be defined.
var benchSimCore = function (A, world) {
  'use strict';
  // Seeded wandering inputs: a held direction that changes now and then, jump, power and down presses.
  function wander(seed, seats, n) {
    var R = { rng: world.seedRng(seed) };
    var dir = [2, 2, 2, 2];
    var out = [];
    for (var t = 0; t < n; t++) {
      var row = [];
      for (var s = 0; s < seats; s++) {
        if (world.rngInt(R, 40) === 0) dir[s] = [1, 2, 0][world.rngInt(R, 3)];
        var r = world.rngInt(R, 100);
        row.push(dir[s] | (r < 6 ? 4 : r < 9 ? 8 : r < 10 ? 16 : r < 25 ? 4 | 8 : 0));
      }
      out.push(row);
    }
    return out;
  }
  var config = {
    mode: 'perchrun', seed: 4242, course: null,
    players: [{ id: 1, kit: 'wrenna' }, { id: 2, kit: 'tufton' }, { id: 3, kit: 'korrin' }, { id: 4, kit: 'tavish' }],
  };
  // Perch Run ends when all four reach the flag; the sandbox keeps the same physics going for ever.
  var sandbox = { mode: 'sandbox', seed: 4242, course: null, players: config.players };
  function frames(n, drags) {
    var out = [];
    var f = wander(99, 4, n);
    for (var t = 0; t < n; t++) {
      var row = f[t];
      if (drags) row[t % 4] = { b: row[t % 4], drag: { w: t % 8, x: (t * 37) % 1400, y: 200 + (t * 53) % 560 } };
      out.push(row);
    }
    return out;
  }
  function perStep(cfg, input, reps) {
    var best = Infinity;
    for (var r = 0; r < reps; r++) {
      var s = A.createMatch(cfg);
      var t0 = benchNow();
      for (var t = 0; t < input.length; t++) A.step(s, input[t]);
      best = Math.min(best, (benchNow() - t0) / input.length);
    }
    return best * 1000;
  }
  var plain = frames(6000, false);
  var dragged = frames(6000, true);
  var usPlain = perStep(sandbox, plain, 5);
  var usDrag = perStep(sandbox, dragged, 5);
  benchPrint('step, 4 players, no drags: ' + usPlain.toFixed(2) + ' us (' + Math.round(1e6 / usPlain) + ' steps/s; aim < 50 us: ' + (usPlain / 50).toFixed(3) + ' of the aim)');
  benchPrint('step, 4 players, a drag every tick: ' + usDrag.toFixed(2) + ' us (' + Math.round(1e6 / usDrag) + ' steps/s; ' + (usDrag / 50).toFixed(3) + ' of the aim)');

  var s = A.createMatch(sandbox);
  for (var t = 0; t < 3000; t++) A.step(s, plain[t]);
  var reps = 2000;
  var t0 = benchNow();
  for (var k = 0; k < reps; k++) A.hash(A.clone(s));
  var usCloneHash = (benchNow() - t0) / reps * 1000;
  benchPrint('clone + hash of a 4-player state: ' + usCloneHash.toFixed(2) + ' us');

  var long = frames(36000, false);
  var rep = A.encodeReplay(sandbox, long);
  t0 = benchNow();
  var played = A.replay(rep);
  var msReplay = benchNow() - t0;
  benchPrint('replay of ' + played.ticks + ' ticks: ' + msReplay.toFixed(1) + ' ms (' + (msReplay * 1000 / played.ticks).toFixed(2) + ' us a tick)');

  // Live rollback: restore the state of 12 ticks ago, re-step those 12 and 8 new ones, hash once.
  // Run twice; the second run is measured, with the engine's compilers warmed up.
  function liveUpdates() {
    var live = A.createMatch(sandbox);
    var history = [];
    var out = [];
    for (var t = 0; t < 4000; t++) {
      history.push(A.clone(live));
      A.step(live, dragged[t]);
      if (t >= 20 && t % 8 === 0) {
        var u0 = benchNow();
        var back = A.clone(history[t - 12]);
        for (var j = t - 12; j <= t; j++) A.step(back, dragged[j]);
        for (j = 1; j <= 8; j++) A.step(back, dragged[t + j]);
        A.hash(back);
        out.push(benchNow() - u0);
      }
      if (history.length > 32) history[t - 32] = null;
    }
    return out;
  }
  liveUpdates();
  var times = liveUpdates();
  var total = times.reduce(function (a, b) { return a + b; }, 0);
  var updates = times.length;
  var worst = Math.max.apply(null, times);
  times.sort(function (a, b) { return a - b; });
  var p99 = times[Math.floor(times.length * 0.99)];
  benchPrint('live update (rollback 12 + 8 new steps + hash): mean ' + (total / updates).toFixed(3) + ' ms, 99th percentile ' + p99.toFixed(3) +
    ' ms (aim < 1 ms: ' + p99.toFixed(3) + ' of the aim; ' + (p99 / 16.667 * 100).toFixed(1) + '% of a 60 Hz frame), worst ' + worst.toFixed(3) +
    ' ms (the worst includes the machine\'s own pauses)');
  return { usPlain: usPlain, usDrag: usDrag, usCloneHash: usCloneHash, msReplay: msReplay, p99: p99, worst: worst };
};
if (typeof module === 'object' && module.exports) module.exports = benchSimCore;
