const test = require('node:test');
const assert = require('node:assert/strict');
const { importModule } = require('../harness');

const PX = 120;
const load = () => importModule('3d/hero-korrin/moves.js');
const ALL = ['move_kickups', 'move_dance_robot', 'move_dance_sway', 'move_tennis_ready', 'move_tennis_serve', 'move_stretch_1', 'move_stretch_4', 'move_idle_02', 'move_idle_03', 'move_look_around'];
// A seeded draw so each run sees the same sequence.
function seeded(seed = 7) {
  let s = seed >>> 0;
  return () => ((s = (s * 1664525 + 1013904223) >>> 0) / 2 ** 32);
}
const seg = (len, a = 200) => ({ id: 1, a, b: a + len, top: 400 });
const draws = (m, mem, c, n) => {
  const seen = new Map();
  for (let i = 0; i < n; i++) {
    const k = m.pickMove(mem, c);
    const name = k ? k.entry.name : 'rest';
    seen.set(name, (seen.get(name) || 0) + 1);
  }
  return seen;
};

test('the entries that exist follow the loaded clips', async () => {
  const m = await load();
  const names = (l) => m.movesFor(l).map((e) => e.name);
  assert.deepEqual(names([]), ['sit', 'zip']);
  assert.deepEqual(names(['move_tennis_ready']), ['sit', 'zip'], 'a stance without a swing is no tennis');
  assert.deepEqual(names(['move_tennis_ready', 'move_tennis_twohand', 'move_dance_cricket']), ['tennis', 'sit', 'zip'], 'the cricket dance has no planted frame');
  assert.deepEqual(names(ALL), m.MOVE_SET.map((e) => e.name));
  assert.deepEqual(m.danceList(['move_dance_b', 'move_clap', 'move_dance_a', 'move_dance_cricket']), ['move_dance_a', 'move_dance_b']);
});

test('room: a 1.5 PX top offers only the sit and the jump across', async () => {
  const m = await load();
  const moves = m.movesFor(ALL);
  const c = { moves, seg: seg(1.5 * PX), x: 275, now: 1000, canZip: true, rnd: seeded() };
  const seen = draws(m, m.moveMemory(0), c, 400);
  assert.deepEqual([...seen.keys()].sort(), ['rest', 'sit', 'zip']);
  // With no top to jump to, only the sit is left.
  assert.deepEqual([...draws(m, m.moveMemory(0), { ...c, canZip: false }, 200).keys()].sort(), ['rest', 'sit']);
});

test('room: stretch, middle third for dance and play, the end for tennis, spacing', async () => {
  const m = await load();
  const by = Object.fromEntries(m.MOVE_SET.map((e) => [e.name, e]));
  const s = seg(6 * PX, 0); // stretch [96, 624], middle third [240, 480]
  assert.deepEqual(m.moveRoom(by.move_stretch_1, s, 10), { x: 96, dir: 0 });
  assert.deepEqual(m.moveRoom(by.move_idle_02, s, 300), { x: 300, dir: 0 });
  assert.deepEqual(m.moveRoom(by.dance, s, 10), { x: 240, dir: 0 });
  assert.deepEqual(m.moveRoom(by.move_kickups, s, 700), { x: 480, dir: 0 });
  assert.deepEqual(m.moveRoom(by.tennis, s, 200), { x: 96, dir: 1 }, 'at the near end, facing the long way');
  assert.deepEqual(m.moveRoom(by.tennis, s, 500), { x: 624, dir: -1 });
  assert.equal(m.moveRoom(by.dance, s, 300, { clear: (x) => x !== 300 }), null, 'a pet on the spot');
  assert.deepEqual(m.moveRoom(by.sit, s, 3), { x: 3, dir: 0 }, 'the sit is where he stands');
});

test('never the same family twice running, unless it is the only one on offer', async () => {
  const m = await load();
  const moves = m.movesFor(ALL);
  const c = { moves, seg: seg(6 * PX), x: 500, now: 1000, canZip: true, rnd: seeded(3) };
  const mem = m.moveMemory(1000);
  for (let i = 0; i < 300; i++) {
    const before = mem.lastFamily;
    const k = m.pickMove(mem, { ...c, now: 1000 + i * 400 });
    if (!k) continue;
    assert.notEqual(k.entry.family, before, `pass ${i}`);
    m.markMove(mem, k.entry, 1000 + i * 400);
  }
  // Only chill moves exist (the rest cool down) and the last family was chill: chill still comes.
  const chillOnly = moves.filter((e) => e.family === 'chill');
  const mem2 = { ...m.moveMemory(1000), lastMove: 'move_stretch_1', lastFamily: 'chill' };
  const got = draws(m, mem2, { ...c, moves: chillOnly }, 200);
  assert.ok([...got.keys()].some((n) => n !== 'rest' && n !== 'move_stretch_1'));
  assert.ok(!got.has('move_stretch_1'), 'not the last move');
  // The whole set with every other family cooling down and no top to jump to: chill is all
  // that is on offer, so it still comes after a chill move.
  const mem3 = { ...m.moveMemory(1000), lastMove: 'move_idle_02', lastFamily: 'chill' };
  for (const e of moves) if (e.family !== 'chill') mem3.coolUntil[e.name] = 2000;
  const all = draws(m, mem3, { ...c, canZip: false }, 200);
  assert.ok([...all.keys()].some((n) => n.startsWith('move_stretch_') || n === 'move_look_around'), [...all.keys()].join());
  assert.ok([...all.keys()].every((n) => n === 'rest' || moves.find((e) => e.name === n).family === 'chill'));
});

test('cool-downs, chill, and the user asking', async () => {
  const m = await load();
  const moves = m.movesFor(ALL);
  const c = { moves, seg: seg(6 * PX), x: 500, now: 1000, canZip: true, rnd: seeded(5) };
  const mem = m.moveMemory(1000);
  const kick = moves.find((e) => e.name === 'move_kickups');
  m.markMove(mem, kick, 1000);
  mem.lastMove = 'sit';
  mem.lastFamily = 'sit';
  assert.ok(!draws(m, mem, { ...c, now: 1149 }, 300).has('move_kickups'), 'cooling down 150 s');
  assert.ok(draws(m, mem, { ...c, now: 1150 }, 300).has('move_kickups'));
  // The user's word ignores the last move and the cool-down.
  const k = m.pickForWord({ ...mem, lastMove: 'move_kickups' }, 'play', { ...c, now: 1001 });
  assert.equal(k.entry.name, 'move_kickups');
  // Chill: nothing that needs a walk, no jump across.
  const chill = draws(m, m.moveMemory(1000), { ...c, x: 100, chill: true }, 300);
  assert.deepEqual([...chill.keys()].sort(), ['rest', 'sit'], 'at x 100 every other spot is a walk away');
  assert.ok(draws(m, m.moveMemory(1000), { ...c, x: 500, chill: true }, 300).has('dance'), 'a dance where he stands');
});

test('after 90 s without a dance, dances weigh three times', async () => {
  const m = await load();
  const dance = m.MOVE_SET.find((e) => e.name === 'dance');
  const sit = m.MOVE_SET.find((e) => e.name === 'sit');
  const moves = [dance, sit];
  // Draws spaced evenly over [0, 1) show the weights exactly: total 16 + 18 + 32 = 66, then 48 + 18 + 32 = 98.
  const count = (now) => {
    let i = 0;
    const n = 980;
    const rnd = () => (i++ + 0.5) / n;
    let dances = 0;
    for (let k = 0; k < n; k++) {
      const got = m.pickMove(m.moveMemory(0), { moves, seg: seg(6 * PX), x: 500, now, rnd });
      if (got && got.entry.name === 'dance') dances++;
    }
    return dances / n;
  };
  assert.ok(Math.abs(count(89.9) - 16 / 66) < 0.005);
  assert.ok(Math.abs(count(90) - 48 / 98) < 0.005);
});

test('the menu word stretch takes a stretch even when the draw gives a breather', async () => {
  const m = await load();
  const moves = m.movesFor(ALL);
  const c = { moves, seg: seg(6 * PX), x: 500, now: 10, rnd: () => 0.99 };
  assert.equal(m.pickForWord(m.moveMemory(0), 'stretch', c).entry.name, 'move_stretch_1');
  assert.equal(m.pickForWord(m.moveMemory(0), 'dance', { ...c, seg: seg(1.5 * PX) }), null, 'no room on this top');
  assert.equal(m.pickForWord(m.moveMemory(0), 'sit', c), null, 'not a move word');
});

test('with Chill on the word stretch never walks to a stretch', async () => {
  const m = await load();
  const moves = m.movesFor(ALL);
  // A 6 PX top from 200: stretches only in [296, 824]. The draw gives a breather (rnd 0.99).
  const c = { moves, seg: seg(6 * PX), x: 250, now: 10, rnd: () => 0.99 };
  const walk = m.pickForWord(m.moveMemory(0), 'stretch', c);
  assert.deepEqual([walk.entry.name, walk.x], ['move_stretch_1', 296], 'without Chill he walks in');
  assert.equal(m.pickForWord(m.moveMemory(0), 'stretch', { ...c, chill: true }), null, 'with Chill: no room where he stands');
  const here = m.pickForWord(m.moveMemory(0), 'stretch', { ...c, x: 500, chill: true });
  assert.ok(here.entry.name.startsWith('move_stretch_') && here.x === 500, 'a stretch where he stands');
});

test('room where he stands (a join, a move in Chill): within 1 pt of his x, else none', async () => {
  const m = await load();
  const dance = m.MOVE_SET.find((e) => e.name === 'dance');
  const s = seg(6 * PX, 0); // the dance's middle third [240, 480]
  assert.deepEqual(m.roomHere(dance, s, 300), { x: 300, dir: 0 });
  assert.deepEqual(m.roomHere(dance, s, 239.5), { x: 240, dir: 0 }, 'half a point is no walk');
  assert.equal(m.roomHere(dance, s, 200), null, 'his dance spot is 40 pt away');
  assert.equal(m.roomHere(dance, s, 300, { clear: () => false }), null, 'a pet on his spot');
});

test('when a move is cut: the user, his mode, the ground, the seat, a pet', async () => {
  const { moveCut } = await load();
  const s = { greetDue: false, mode: 'life', onTop: true, seg: seg(6 * PX), x: 500, chill: false, crowded: false, px: PX };
  const seatEnd = 'his seat is covered or at the end of its top (chill)';
  const cases = [
    [{}, ''],
    [{ greetDue: true, mode: 'fall' }, 'the user is back'],
    [{ mode: 'drag' }, 'drag'],
    [{ onTop: false, chill: true }, 'the ground went'],
    [{ seg: null }, 'the ground went'],
    [{ seg: null, chill: true }, seatEnd],
    // 0.45 PX (54 pt) inside the top's ends [200, 920].
    [{ x: 253, chill: true }, seatEnd],
    [{ x: 254, chill: true }, ''],
    [{ x: 867, chill: true }, seatEnd],
    [{ x: 253 }, '', 'without Chill the end of the top is no cut'],
    [{ crowded: true }, 'a pet beside him'],
    [{ crowded: true, x: 220, chill: true }, seatEnd],
  ];
  for (const [o, want, what] of cases) assert.equal(moveCut({ ...s, ...o }), want, what || JSON.stringify(o));
});

test('loops, cheers and the cat on his top', async () => {
  const m = await load();
  const kick = m.MOVE_SET[0];
  assert.equal(m.drawLoops(kick, false, () => 0), 2);
  assert.equal(m.drawLoops(kick, false, () => 0.999), 3);
  assert.equal(m.drawLoops(kick, true, () => 0.999), 6, 'doubled while away');
  assert.equal(m.pickCheer(['move_cheer_fist', 'move_cheer_point'], 'move_cheer_fist', () => 0), 'move_cheer_point');
  assert.equal(m.pickCheer(['move_cheer_fist'], 'move_cheer_fist', () => 0), 'move_cheer_fist', 'one clip may repeat');
  assert.equal(m.pickCheer([], '', () => 0), '');
  const w = { x0: 100, x1: 500, top: 300 };
  assert.equal(m.catOnTop([200, 260, 311, 360], w), true);
  assert.equal(m.catOnTop([200, 260, 313, 360], w), false, 'feet more than 12 pt off');
  assert.equal(m.catOnTop([480, 540, 300, 360], w), false, 'middle past the window');
  const list = [];
  for (let i = 0; i < 205; i++) m.recordMove(list, { i });
  assert.equal(list.length, 200);
  assert.equal(list[0].i, 5);
});
