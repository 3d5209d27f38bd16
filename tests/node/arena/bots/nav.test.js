'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { A, match } = require('../helpers.js');
const nav = require('../../../../pages/arena/bots/nav.js');

test('pattern lists by kit', () => {
  const kinds = (kit) => nav.patternsFor(kit).map((p) => p.kind);
  assert.equal(nav.patternsFor('korrin').length, 3 + 6 + 4 + 6 + 5);
  assert.equal(nav.patternsFor('wrenna').length, 19 + 6 + 4);
  assert.deepEqual(kinds('tufton').slice(-1), ['climb']);
  assert.deepEqual(nav.patternsFor('tavish').map((p) => p.i), Array.from({ length: 19 }, (_, i) => i));
  const p = nav.patternsFor('korrin')[3];
  assert.deepEqual([0, 1, 5, 6, 99].map((t) => nav.bitsAt(p, t)), [5, 1, 1, 0, 0]);
});

test('the heap pops in cost order, the left child first on equal costs', () => {
  const h = new nav.Heap();
  [[5, 'a'], [1, 'b'], [3, 'c'], [1, 'd'], [4, 'e'], [2, 'f']].forEach(([c, v]) => h.push(c, v));
  const out = [];
  while (h.size()) out.push(h.pop());
  assert.deepEqual(out.map((e) => e[0]), [1, 1, 2, 3, 4, 5]);
});

test('a graph of probed edges reaches a window top by a jump', () => {
  const s = match(['korrin'], [[600, 760, 300, 92, 1]]);
  const g = nav.graphFor(s, 'korrin', 0);
  assert.equal(g.platforms[g.platforms.length - 1].w, -1);
  const tb = g.platforms.length - 1;
  const fromFloor = [];
  g.samples[tb].forEach((x, j) => g.edges[g.offsets[tb] + j].forEach((e) => fromFloor.push(e)));
  assert.ok(fromFloor.some((e) => g.platforms[e.to].w === 0 && e.pat.kind === 'jump'));
  assert.equal(nav.graphFor(s, 'korrin', 0), g, 'cached by layout');
});

test('go: a bot within half the goal reach stands still; otherwise it walks or jumps to the goal', () => {
  const s = match(['korrin'], [[600, 760, 300, 92, 1]]);
  const n = nav.createNav(s, 0);
  const p = s.players[0];
  assert.deepEqual(n.go(s, [{ w: -1, x: p.x + 100, reach: 240 }], null), { b: 0 });
  assert.deepEqual(n.go(s, [{ w: -1, x: p.x + 4000, reach: 16 }], null), { b: 2 });
  const goal = [{ w: 0, x: 750 * 16, reach: 64 }];
  let reached = false;
  for (let t = 0; t < 400 && !reached; t++) {
    A.step(s, [n.go(s, goal, null).b]);
    reached = s.players[0].gnd === 0 && Math.abs(s.players[0].x - goal[0].x) <= 64;
  }
  assert.ok(reached);
  assert.ok(n.cost(s, goal, null) === 0);
  assert.equal(n.cost(s, [{ w: 5, x: 0, reach: 0 }], null), nav.INF);
});

test('standOf: on the ground its own place; in the air the highest top below the feet', () => {
  const s = match(['korrin'], [[600, 700, 300, 152, 1]]);
  assert.deepEqual(nav.standOf(s, { x: 700 * 16, y: 600 * 16, gnd: -2 }), { w: 0, x: 700 * 16 });
  assert.deepEqual(nav.standOf(s, { x: 100 * 16, y: 600 * 16, gnd: -2 }), { w: -1, x: 100 * 16 });
  assert.deepEqual(nav.standOf(s, s.players[0]), { w: -1, x: s.players[0].x });
});

test('a blink kit blinks only as its first move and only with its power ready', () => {
  for (const cd of [0, 5000]) {
    const s = match(['korrin'], [[600, 700, 300, 152, 1]]);
    const p = s.players[0];
    p.x = 700 * 16;
    p.pw.cd = cd;
    const n = nav.createNav(s, 0);
    const goal = [{ w: 0, x: 750 * 16, reach: 64 }];
    const outs = [];
    for (let t = 0; t < 120; t++) {
      const b = n.go(s, goal, null).b;
      outs.push(b);
      A.step(s, [b]);
    }
    if (cd === 0) {
      assert.ok(outs.includes(8));
      assert.equal(s.players[0].gnd, 0, 'up on the window by the blink');
    } else {
      assert.ok(!outs.includes(8));
      assert.notEqual(s.players[0].gnd, 0);
    }
  }
});

// Every edge of a graph as plain values: [vertex, to, x, ticks, pattern].
function edgeList(g) {
  const out = [];
  g.edges.forEach((list, v) => list.forEach((e) => out.push([v, e.to, e.x, e.ticks, e.pat.i])));
  return { platforms: g.platforms, samples: g.samples, edges: out };
}

test('a graph taken over from the probe memo is the graph probed afresh, through drags and restacks', () => {
  // Desks of the arena met in turn: a window dragged in steps across others, onto a taskbar
  // edge and the desk's sides, down to the taskbar line, a restack, and back home.
  const s = A.createMatch({ mode: 'hill', seed: 7, players: [{ id: 1, kit: 'korrin' }, { id: 2, kit: 'tavish' }] });
  const home = s.windows.map((w) => [w.x, w.y, w.z]);
  const moves = [[2, 12, 0], [2, 12, -12], [2, 160, -96], [2, 12, 0], [3, -900, -190], [3, -12, 12], [2, -1500, 0], [2, 0, 84],
    [4, 1150, 0], [4, 12, 0], [2, 0, -300]];
  const desks = [];
  const at = () => desks.push(s.windows.map((w) => ({ ...w })));
  at();
  for (const [w, dx, dy] of moves) {
    const win = s.windows[w];
    win.x = Math.max(0, Math.min(25600 - win.w, win.x + dx * 16));
    win.y = Math.min(852 * 16 - win.h, win.y + dy * 16);
    at();
  }
  [[6, 8], [7, 6], [8, 7]].forEach(([w, z]) => { s.windows[w].z = z; });
  at();
  s.windows.forEach((w, i) => { [w.x, w.y, w.z] = home[i]; });
  at();
  for (const [kit, carry] of [['korrin', 0], ['tufton', 0], ['wrenna', 0], ['tavish', 0], ['korrin', 54]]) {
    nav.clearCache();
    for (const [d, wins] of desks.entries()) {
      const st = { ...s, windows: wins, _seg: null };
      const fresh = nav.buildGraph(kit, carry, nav.scratchOf(st, kit, carry, false), nav.patternsFor(kit), null);
      assert.deepEqual(edgeList(nav.graphFor(st, kit, carry)), edgeList(fresh), kit + ' carry ' + carry + ', desk ' + d);
    }
  }
});

test('the probe memo of a climbing kit sees a window side come within reach of its climb', () => {
  // A tall window in front slides toward the one climbed from the taskbar; its top stays far
  // above, so only its side tells the probes apart (the front-most side is climbed).
  nav.clearCache();
  const s = match(['tufton'], [[600, 500, 200, 352, 1], [400, 200, 150, 652, 2]]);
  const climbs = [];
  for (let step = 0; step < 5; step++) {
    s.windows[1].x = (400 + 12 * step) * 16;
    s._seg = null;
    const g = nav.graphFor(s, 'tufton', 0);
    const fresh = nav.buildGraph('tufton', 0, nav.scratchOf(s, 'tufton', 0, false), nav.patternsFor('tufton'), null);
    assert.deepEqual(edgeList(g), edgeList(fresh), 'step ' + step);
    const tb = g.platforms.length - 1;
    const j = g.samples[tb].indexOf(600 * 16);
    climbs.push(g.edges[g.offsets[tb] + j].filter((e) => e.pat.kind === 'climb').map((e) => g.platforms[e.to].w));
  }
  assert.deepEqual(climbs, [[0], [0], [0], [1], [1]]);
});
