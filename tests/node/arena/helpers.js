// Shared set-up for the arena tests: small matches on hand-built desks, stepping with scripts.
'use strict';
const A = require('../../../pages/arena/sim/index.js');

// A course object from px rows [x, y, w, h, z, fixed?].
function desk(rows, extra) {
  return Object.assign({
    windows: rows.map((r) => ({ x: r[0], y: r[1], w: r[2], h: r[3], z: r[4], fixed: r[5] || 0 })),
    start: { x: 80 },
    flag: { w: 0, ox: 0 },
  }, extra);
}

function match(kits, rows, opts) {
  const o = opts || {};
  return A.createMatch({
    mode: o.mode || 'sandbox',
    seed: o.seed === undefined ? 1 : o.seed,
    course: rows ? desk(rows, o.course) : o.courseId || null,
    players: kits.map((kit, i) => ({ id: 'p' + i, kit, team: o.teams ? o.teams[i] : 0 })),
  });
}

// Steps n ticks with the same inputs (a list, a bare input for seat 0, or a function of the tick
// index giving either), collecting events.
function run(state, n, inputs) {
  const events = [];
  for (let t = 0; t < n; t++) {
    const got = typeof inputs === 'function' ? inputs(t, state) : inputs;
    const tick = state.tick;
    A.step(state, Array.isArray(got) ? got : [got]);
    if (state.tick !== tick) for (const e of state.events) events.push(Object.assign({ tick: state.tick }, e));
  }
  return events;
}

function place(state, i, xPx, yPx, gnd) {
  const p = state.players[i];
  p.x = xPx * 16;
  p.y = yPx * 16;
  p.gnd = gnd;
  return p;
}

module.exports = { A, desk, match, run, place };
