#!/usr/bin/env node
// Benchmarks the arena simulation in Node (V8) and, when its shell is installed, in
// JavaScriptCore, and prints the figures side by side with the heap growth per step.
// Usage: node --expose-gc bench/arena/sim.bench.js
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const A = require('../../pages/arena/sim/index.js');
const world = require('../../pages/arena/sim/world.js');
const scenarios = require('../../tools/arena/scenarios.js');
const core = require('./sim-core.js');

globalThis.benchNow = () => performance.now();
globalThis.benchPrint = (line) => console.log('  ' + line);

console.log('Node ' + process.version + ':');
const node = core(A, world);

if (global.gc) {
  const s = A.createMatch({ mode: 'sandbox', seed: 5, course: null, players: [1, 2, 3, 4].map((id, i) => ({ id, kit: A.KITS[i].id })) });
  const input = scenarios.wander(3, 4, 60000, 0);
  for (let t = 0; t < 5000; t++) A.step(s, input[t]);
  global.gc();
  const before = process.memoryUsage().heapUsed;
  for (let t = 5000; t < 60000; t++) A.step(s, input[t]);
  global.gc();
  const grown = process.memoryUsage().heapUsed - before;
  console.log('  heap growth over 55,000 steps: ' + grown + ' bytes (' + (grown / 55000).toFixed(3) + ' bytes a step)');
} else {
  console.log('  (run with --expose-gc for the heap growth per step)');
}

const jsc = ['/usr/bin/jsc'].find((p) => fs.existsSync(p));
if (jsc) {
  const root = path.resolve(__dirname, '../..');
  const files = ['sim/world', 'sim/kits', 'sim/courses', 'sim/view', 'modes/perchrun', 'modes/sandbox', 'modes/raid', 'modes/hill',
    'modes/relay', 'modes/dance', 'sim/index'].map((p) => path.join(root, 'pages/arena', p + '.js')).filter((f) => fs.existsSync(f));
  const runner = path.join(__dirname, 'jsc-runner.js');
  const out = execFileSync(jsc, [runner, '--', path.join(__dirname, 'sim-core.js'), ...files],
    { encoding: 'utf8', timeout: 280000 });
  console.log('JavaScriptCore (' + jsc + '):');
  process.stdout.write(out);
  const j = JSON.parse(out.trim().split('\n').pop().replace(/^ *result: /, ''));
  console.log('JavaScriptCore / Node: step ' + (j.usPlain / node.usPlain).toFixed(2) + 'x, with drags ' + (j.usDrag / node.usDrag).toFixed(2) +
    'x, clone + hash ' + (j.usCloneHash / node.usCloneHash).toFixed(2) + 'x, replay ' + (j.msReplay / node.msReplay).toFixed(2) + 'x');
} else {
  console.log('JavaScriptCore: no jsc shell installed (apt package libjavascriptcoregtk-4.0-bin)');
}
