// Runs the arena fixtures inside JavaScriptCore's shell (the engine of the program's web views):
// loads the page scripts in page order with the shell's load(), then prints one JSON line with
// what this engine computes for every vector, course snapshot and golden replay, and the bot
// matches of bot-matches.json played here.
// Usage: jsc run-fixtures.js -- <fixtures dir> <page script>...
var jscArgs = typeof scriptArgs !== 'undefined' ? scriptArgs : arguments;
(function (args) {
  'use strict';
  var dir = args[0];
  for (var i = 1; i < args.length; i++) load(args[i]);
  var A = WobblinArena;
  var P = WobblinArenaParts;
  var read = function (name) { return JSON.parse(readFile(dir + '/' + name)); };
  var vectors = read('vectors.json');
  var courses = read('courses.json');
  var golden = read('golden.json');
  var out = {
    engine: 'jsc',
    rng: vectors.rng.map(function (v) {
      var o = { rng: P.world.seedRng(v.seed) };
      var state = o.rng;
      var draws = [];
      for (var k = 0; k < 8; k++) draws.push(P.world.rngNext(o));
      var ints = [1, 2, 3, 10, 100, 1000].map(function (n) { return P.world.rngInt(o, n); });
      return { seed: v.seed, state: state, draws: draws, ints: ints, after: o.rng };
    }),
    hash: vectors.hash.map(function (v) { return v.config ? A.hash(A.createMatch(v.config)) : A.hash(v.value); }),
    hand: courses.hand.map(function (c) { return P.courses.resolveCourse(c.id, 0); }),
    generated: courses.generated.map(function (g) { return P.courses.generateCourse(g.seed); }),
    arenas: courses.arenas.map(function (g) { return P.courses.generateArena(g.seed); }),
    replays: golden.replays.map(function (r) {
      var got = A.replay(r.replay);
      return { name: r.name, hash: got.finalHash, ticks: got.ticks };
    }),
  };
  // The bots decide in this engine too: their matches must come out the same as in Node.
  if (P.play && P['perchrun-bot']) {
    out.bots = read('bot-matches.json').map(function (c) {
      var r = c.mode === 'perchrun' ? P['perchrun-bot'].runPerchBot(c) : P.play.playMatch(c);
      return { mode: c.mode, hash: r.hash, frames: r.frames.length };
    });
  }
  print(JSON.stringify(out));
})(jscArgs);
