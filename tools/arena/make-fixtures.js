#!/usr/bin/env node
// Writes the arena's golden fixtures into tests/fixtures/arena/: random-stream and seed vectors,
// hash vectors, course snapshots, and whole-match replays in the golden self-test's format
// ({replays: [{name, replay, hash, ticks}]}). Deterministic: two runs write the same bytes.
// Usage: node tools/arena/make-fixtures.js [out-dir]
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const world = require('../../pages/arena/sim/world.js');
const courses = require('../../pages/arena/sim/courses.js');
const A = require('../../pages/arena/sim/index.js');
const scenarios = require('./scenarios.js');

const out = path.resolve(process.argv[2] || path.join(__dirname, '../../tests/fixtures/arena'));

function writeJson(name, value) {
  const file = path.join(out, name);
  const tmp = file + '.tmp';
  fs.writeFileSync(tmp, JSON.stringify(value, null, 1) + '\n');
  fs.renameSync(tmp, file);
}

function vectors() {
  const seeds = [0, 1, -1, 42, 2147483647, -2147483648, 4294967296 + 7, 7, 123456789, 0x2c0b5e];
  const rng = seeds.map((seed) => {
    const o = { rng: world.seedRng(seed) };
    const state = o.rng;
    const draws = [];
    for (let i = 0; i < 8; i++) draws.push(world.rngNext(o));
    const ints = [1, 2, 3, 10, 100, 1000].map((n) => world.rngInt(o, n));
    return { seed, state, draws, ints, after: o.rng };
  });
  const values = {
    zero: 0, negative: -5, max: 2147483647, min: -2147483648, empty: '', text: 'wobblin', unicode: 'é☃',
    list: [1, [2, 3], null], record: { b: 1, a: 2, _skip: 9 }, nested: { z: [{ y: 'x' }], n: null }, yes: true, no: false,
  };
  const hash = Object.keys(values).map((name) => ({ name, value: values[name], hash: A.hash(values[name]) }));
  hash.push({ name: 'fresh perchrun match', config: scenarios.simpleConfig, hash: A.hash(A.createMatch(scenarios.simpleConfig)) });
  return { rng, hash };
}

function courseSnapshots() {
  const seeds = [0, 1, -1, 42, 99, 2024, 65535, 2147483647, -2147483648, 5000000000];
  return {
    hand: courses.HAND_IDS.map((id) => courses.resolveCourse(id, 0)),
    generated: seeds.map((seed) => ({ seed, course: courses.generateCourse(seed) })),
    arenas: seeds.map((seed) => ({ seed, course: courses.generateArena(seed) })),
  };
}

function golden() {
  return {
    replays: scenarios.all().map((sc) => {
      const replay = A.encodeReplay(sc.config, sc.frames);
      const r = A.replay(replay);
      return { name: sc.name, replay, hash: r.finalHash, ticks: r.ticks };
    }),
  };
}

fs.mkdirSync(out, { recursive: true });
writeJson('vectors.json', vectors());
writeJson('courses.json', courseSnapshots());
writeJson('golden.json', golden());
console.log('arena fixtures written to ' + out);
