#!/usr/bin/env node
// Benchmarks the arena bots in Node (V8) and, when its shell is installed, in JavaScriptCore.
// Usage: node bench/arena/bots.bench.js
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
require('../../pages/arena/bots/play.js');
require('../../pages/arena/bots/perchrun-bot.js');
const core = require('./bots-core.js');

globalThis.benchNow = () => performance.now();
globalThis.benchPrint = (line) => console.log('  ' + line);

// The figures are wall-clock: on a busy machine other processes lengthen the worst ticks.
console.log('machine load (1 min): ' + os.loadavg()[0].toFixed(1) + ' on ' + os.cpus().length + ' cores');
console.log('Node ' + process.version + ':');
const node = core(globalThis.WobblinArenaParts);

if (fs.existsSync('/usr/bin/jsc')) {
  const root = path.resolve(__dirname, '../..');
  const files = ['sim/world', 'sim/kits', 'sim/courses', 'sim/view', 'modes/perchrun', 'modes/sandbox', 'modes/raid', 'modes/hill',
    'modes/relay', 'modes/dance', 'sim/index', 'bots/nav', 'bots/perchrun-bot', 'bots/raid-bot', 'bots/hill-bot', 'bots/relay-bot',
    'bots/dance-bot', 'bots/play'].map((p) => path.join(root, 'pages/arena', p + '.js'));
  const text = execFileSync('/usr/bin/jsc', [path.join(__dirname, 'jsc-runner.js'), '--', path.join(__dirname, 'bots-core.js'), ...files],
    { encoding: 'utf8', timeout: 280000 });
  console.log('JavaScriptCore (/usr/bin/jsc):');
  process.stdout.write(text);
  const j = JSON.parse(text.trim().split('\n').pop().replace(/^ *result: /, ''));
  console.log('JavaScriptCore / Node: cold graph (korrin) ' + (j.cold.korrin / node.cold.korrin).toFixed(2) + 'x, worst bot tick ' +
    (j.worst.ms / node.worst.ms).toFixed(2) + 'x');
  const worst = j.worst.ms > node.worst.ms ? j.worst.ms : node.worst.ms;
  console.log('worst bot tick in either engine: ' + worst.toFixed(2) + ' ms; aim < 4 ms: ' + (worst / 4).toFixed(2) + ' of the aim');
} else {
  console.log('JavaScriptCore: no jsc shell installed (apt package libjavascriptcoregtk-4.0-bin)');
}
