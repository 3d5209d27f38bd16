const test = require('node:test');
const assert = require('node:assert/strict');
const { importModule } = require('../harness');

const PX = 120;
const S = 100; // points per model unit in these fixtures
const scr = { w: 1600, h: 1200, floor: 0, menu: 25, left: 0, right: 1600 };
const win = (id, x0, x1, top, bottom, extra = {}) => ({ id, x0, x1, top, bottom, app: '', ...extra });

async function load() {
  const p = await importModule('3d/hero-korrin/travel-pickers.js');
  const { topSegments, SEGMENT_RULES, floorBounds } = await importModule('3d/companion/segments.js');
  const world = (wins, s = scr) => ({ wins, scr: s, px: PX, S, bounds: floorBounds(s, PX), segs: topSegments(wins, s, SEGMENT_RULES.hero(PX), { corners: true }) });
  return { ...p, world };
}
const onFloor = (x) => ({ pos: { x, y: 0 }, support: { kind: 'floor' }, face: 1 });
const onWin = (w, x) => ({ pos: { x, y: w.top }, support: { kind: 'win', id: w.id, x0: w.x0, top: w.top }, face: 1 });

test('up from the floor: a top at 840 pt is reachable, 841 pt is not', async () => {
  const { pickUp, world } = await load();
  const cases = [
    { name: '840 pt', wins: [win(1, 400, 800, 840, 200)], want: 1 },
    { name: '841 pt', wins: [win(1, 400, 800, 841, 200)], want: null },
    { name: 'on a raised floor 840 above it', wins: [win(1, 400, 800, 900, 200)], floor: 60, want: 1 },
    { name: 'shorter than 1.1 PX', wins: [win(1, 400, 400 + 1.1 * PX - 1, 500, 200)], want: null },
    { name: 'the nearest of two', wins: [win(1, 100, 400, 500, 200), win(2, 900, 1300, 300, 100)], x: 850, want: 2 },
  ];
  for (const c of cases) {
    const s = { ...scr, floor: c.floor || 0 };
    const got = pickUp(world(c.wins, s), null, c.x ?? 600);
    assert.equal(got ? got.seg.id : null, c.want, c.name);
  }
  const w = world([win(1, 400, 800, 500, 200)]);
  assert.equal(pickUp(w, null, 100).x, 400 + 0.45 * PX, 'held 0.45 PX inside');
  assert.equal(pickUp(w, 2, 600), null, 'only the window asked for');
});

test('the take-off spot is under the landing, toward him, 0.6 to 2.5 PX off', async () => {
  const { takeOffSpot, world } = await load();
  const w = world([]);
  const cases = [
    { land: 800, me: 1300, want: 800 + 2.5 * PX },
    { land: 800, me: 850, want: 800 + 0.6 * PX },
    { land: 800, me: 500, want: 500 },
    { land: 800, me: 800, face: 1, want: 800 - 0.6 * PX },
    { land: 100, me: 20, want: 100 + 0.6 * PX }, // the floor bound is in the way: the other side
  ];
  for (const c of cases) assert.equal(takeOffSpot(w, c.land, c.me, c.face), c.want, JSON.stringify(c));
});

test('a jump across: within 3 PX of his height, gaps of 0.4 to 5 PX, the smallest wins', async () => {
  const { pickZip, world } = await load();
  const mine = win(1, 200, 600, 500, 100);
  const cases = [
    { name: 'a neighbour 1 PX away', other: win(2, 720, 1000, 560, 100), want: 2 },
    { name: 'too high', other: win(2, 720, 1000, 500 + 3 * PX + 1, 100), want: null },
    { name: 'too far', other: win(2, 600 + 5.4 * PX, 1500, 520, 100), want: null },
    { name: 'overlapping tops too close across', other: win(2, 530, 1000, 800, 650), want: null },
  ];
  for (const c of cases) {
    const w = world([c.other, mine]);
    const z = pickZip(w, onWin(mine, 400), null);
    assert.equal(z ? z.seg.id : null, c.want, c.name);
  }
  const w = world([win(2, 720, 1000, 560, 100), win(3, 900, 1500, 300, 100), mine]);
  const z = pickZip(w, onWin(mine, 400), null);
  assert.equal(z.x, 720 + 0.45 * PX);
  assert.equal(z.from, 600 - 0.35 * PX);
  assert.equal(pickZip(w, onFloor(400), null), null, 'only from a top');
});

test('the power leap goes to the floor on the roomier side, or to another top', async () => {
  const { pickLeap, world } = await load();
  const a = win(1, 200, 600, 500, 100);
  const b = win(2, 900, 1300, 400, 100);
  const seq = (...v) => { let i = 0; return () => v[i++ % v.length]; };
  const w = world([a, b]);
  const down = pickLeap(w, onWin(a, 400), seq(0.2, 0));
  assert.deepEqual([down.kind, down.x], ['floor', 600 + 1.5 * PX], 'more floor room to the right');
  const top = pickLeap(w, onWin(a, 400), seq(0.5, 0, 0.5));
  assert.equal(top.id, 2);
  assert.equal(top.x, (900 + 1300) / 2);
  const alone = world([a]);
  assert.equal(pickLeap(alone, onWin(a, 400), seq(0.9, 1)).kind, 'floor', 'no other top: the floor');
  assert.equal(pickLeap(world([]), onFloor(400), seq(0.9)), null);
});

test('the wall run: which sides he climbs', async () => {
  const { pickClimb, climbFrom, world } = await load();
  const o = { x: 800, S, wallLen: 0.8 };
  const cases = [
    { name: 'a plain window: the nearer corner', wins: [win(1, 700, 1100, 600, 0)], want: [1, 1] },
    { name: 'a side whose bottom is 1.6 PX up is never climbed', wins: [win(1, 700, 1100, 600, 1.6 * PX)], want: null },
    { name: 'a side 1.5 PX up is', wins: [win(1, 700, 1100, 600, 1.5 * PX)], want: [1, 1] },
    {
      name: 'a window in front covering the left side: the right side',
      wins: [win(2, 620, 690, 300, 20), win(1, 700, 1100, 600, 0)], want: [1, -1],
    },
    { name: 'a side too short for half the clip', wins: [win(1, 700, 1100, 0.5 * 0.8 * 2.1 * S + 0.6701 * S - 1, 0)], want: null },
    { name: 'the start point off the floor bounds', wins: [win(1, 80, 1700, 600, 0)], want: null },
  ];
  for (const c of cases) {
    const got = pickClimb(world(c.wins), o, null);
    assert.deepEqual(got ? [got.seg.id, got.face] : null, c.want, c.name);
  }
  const busy = pickClimb(world([win(1, 700, 1100, 600, 0)]), { ...o, occupied: (x) => x === 700 }, null);
  assert.equal(busy.face, -1, 'a pet by the left corner: the right side');
  const raised = world([win(1, 700, 1100, 600, 100, { r: 30 })]);
  assert.equal(climbFrom(raised, raised.wins[0], S), 130, 'a raised side starts at its bottom plus the round');
  const w = world([win(1, 700, 1100, 600, 0)]);
  const got = pickClimb(w, o, null);
  assert.equal(got.startX, 700 - 0.4501 * S);
  assert.equal(got.cost, Math.abs(800 - got.startX) + 2 * 600);
});

test('the Chill report lists the tops his jump or his wall run reaches from the floor, every top from a top', async () => {
  const { chillWays, world } = await load();
  const o = { x: 800, S, wallLen: 0.8 };
  const ids = (ways) => ways.map((w) => w[0]);
  // 1: in jump reach; 2: 900 pt up, climbable; 3: 900 pt up, its sides 1.6 PX off the floor;
  // 4: 1000 pt up, its left side behind the narrow window 9 in front, its right corner too
  // near the screen's edge to start from.
  const wins = [win(9, 1270, 1375, 300, 0), win(1, 100, 400, 500, 0), win(2, 500, 900, 900, 0), win(3, 950, 1350, 900, 1.6 * PX), win(4, 1380, 1545, 1000, 0)];
  const w = world(wins);
  const cases = [
    { name: 'from the floor, with the wall clips', from: true, o, want: [1, 2] },
    { name: 'from the floor, no wall clips: the jump only', from: true, o: null, want: [1] },
    { name: 'from a top: every top', from: false, o, want: [1, 2, 3, 4] },
    { name: 'a pet by both corners of 2', from: true, o: { ...o, occupied: (x) => [500, 900].includes(x) }, want: [1] },
  ];
  for (const c of cases) assert.deepEqual(ids(chillWays(w, c.from, c.o)), c.want, c.name);
  const [way] = chillWays(w, true, o).filter((v) => v[0] === 2);
  assert.deepEqual(way, [2, Math.round(500 + 0.45 * PX), Math.round(900 - 0.45 * PX)], 'the landing range in whole points');
  const many = { ...w, segs: Array.from({ length: 70 }, (_, i) => ({ id: i + 1, a: 0, b: 1600, top: 300 })) };
  assert.equal(chillWays(many, false).length, 64, 'at most 64');
});

test('room ahead, landing tiers and their clips', async () => {
  const { roomAhead, landTier, landClip, world } = await load();
  const a = win(1, 200, 600, 500, 100);
  const w = world([a]);
  assert.equal(roomAhead(w, onWin(a, 400), 1), 200 - 0.3 * PX);
  assert.equal(roomAhead(w, onWin(a, 400), -1), 200 - 0.3 * PX);
  assert.equal(roomAhead(w, onFloor(400), -1), 400 - 60);
  const tiers = [
    [349, 5 * PX, PX, 'soft'], [350, 5 * PX, PX, 'squat'], [649, 5 * PX, PX, 'squat'],
    [650, 1.3 * PX, 0.5 * PX, 'roll'], [650, 1.29 * PX, 0.5 * PX, 'hero'], [650, 2 * PX, 0.49 * PX, 'hero'],
    [900, 2 * PX, -0.6 * PX, 'roll'],
  ];
  for (const [v, room, vx, want] of tiers) assert.equal(landTier(v, room, vx, PX), want, `${v} pt/s room ${room} vx ${vx}`);
  const all = () => true;
  const only = (...names) => (n) => names.includes(n);
  assert.equal(landClip('soft', only('land_recover'), true), 'jump', 'the jump lands in its own clip');
  assert.equal(landClip('soft', only('land_recover'), false), 'land_recover');
  assert.equal(landClip('soft', all, true), 'land_soft', 'a dedicated clip slots in by name');
  assert.equal(landClip('squat', only('land_recover', 'power_land')), 'land_recover');
  assert.equal(landClip('hero', only('land_recover', 'power_land')), 'power_land');
  assert.equal(landClip('roll', only('land_hero', 'power_land')), 'land_hero');
  assert.equal(landClip('roll', only()), null);
});

test('down from a top: the lip, how far out, which side runs down', async () => {
  const { lipStop, jumpDownX, downSide, world } = await load();
  const { hopTime } = await importModule('3d/hero-korrin/travel-flight.js');
  const a = win(1, 200, 600, 500, 100);
  const w = world([a]);
  const seg = w.segs[0];
  assert.equal(lipStop(seg, 1, 30), 600 - 32 - 26, 'a round corner stops him its radius further in');
  assert.equal(lipStop({ ...seg, rightCorner: false }, 1, 5), 600 - (0.1 * PX + 2));
  const h = 500;
  const Te = hopTime(h);
  assert.equal(jumpDownX(w, { x: 560, side: 1, h, r: 0 }), 560 + PX * Te);
  const round = jumpDownX(w, { x: 560, side: 1, h, r: 0, round: true, toEdge: 100 });
  assert.equal(round, 560 + ((100 + 15) / ((0.8 * 2 * 230) / 840)) * Te);
  assert.equal(jumpDownX(w, { x: 1500, side: 1, h, r: 1 }), 1600 - 60, 'held in the floor bounds');
  assert.equal(downSide(w, seg, 300), -1);
  assert.equal(downSide(w, seg, 500), 1);
  const edge = world([win(1, 50, 600, 500, 100)]);
  assert.equal(downSide(edge, edge.segs[0], 100), 1, 'too little screen beyond the left corner');
});

test('the dash: 1.7 PX of room is refused, 10 PX goes at most 6 PX', async () => {
  const { dashPlan, dashSide, world } = await load();
  assert.equal(dashPlan(1.7 * PX, 0.5), null);
  for (const r of [0, 0.5, 1]) {
    const d = dashPlan(10 * PX, r);
    assert.ok(d.d >= 3.5 * PX && d.d <= 6 * PX, `d ${d.d}`);
    assert.ok(d.T >= 0.42 && d.T <= 0.95);
    assert.ok(d.hmax >= 0.1 * PX && d.hmax <= 0.28 * PX);
  }
  assert.equal(dashPlan(2 * PX, 1).d, 2 * PX, 'no further than the room');
  assert.equal(dashPlan(2 * PX, 1).T, 0.42);
  const w = world([]);
  assert.equal(dashSide(w, onFloor(300), 0), 1);
  assert.equal(dashSide(w, onFloor(1300), 0), -1);
  assert.equal(dashSide(w, onFloor(1300), 1), 1, 'the side asked');
});

test('the clocks and the way up', async () => {
  const { powerClock, downClock, upWay } = await load();
  const p = powerClock(() => 0.5);
  assert.equal(p.due(25), false);
  assert.equal(p.due(25.01), true);
  p.restart(30);
  p.redraw();
  assert.equal(p.gap, 65);
  const d = downClock(() => 0);
  assert.equal(d.gap, 30);
  d.redraw();
  assert.equal(d.gap, 25);
  assert.deepEqual(upWay(true, true, 'jump', 0), { way: 'climb', only: false });
  assert.deepEqual(upWay(true, true, 'climb', 0.9), { way: 'jump', only: false });
  assert.deepEqual(upWay(true, true, null, 0.9), { way: 'climb', only: false });
  assert.deepEqual(upWay(true, false, 'jump', 0), { way: 'jump', only: true });
  assert.equal(upWay(false, false, null, 0), null);
});

test('window life and away life choices', async () => {
  const { windowLifeChoice, awayChoice } = await load();
  const floor = { where: 'floor', floorTime: 5, floorWait: 2, away: false, up: null, pointer: null, cat: null, edgeDue: false };
  const top = { where: 'top', topTime: 10, downAfter: 30, moveDrawn: false, zip: null, pointer: null, edgeDue: false };
  const cases = [
    [{ ...floor, up: { way: 'jump', only: true } }, [0.9], 'up'],
    [{ ...floor, up: { way: 'jump', only: true }, floorTime: 1 }, [0.9], 'wait'],
    [{ ...floor, up: { way: 'jump', only: true }, floorTime: 1.2, away: true }, [0.9], 'up'],
    [{ ...floor, pointer: { ago: 1, dist: 2 } }, [0.4], 'walkPointer'],
    [{ ...floor, pointer: { ago: 4, dist: 2 } }, [0.4], 'look'],
    [{ ...floor, cat: { ago: 1, dist: 3 } }, [0.3], 'walkCat'],
    [{ ...floor, edgeDue: true }, [0.3], 'edge'],
    [floor, [0.8], 'dash'],
    [{ ...floor, away: true }, [0.8], 'idle'],
    [floor, [0.9], 'idle'],
    [{ where: 'air' }, [0], 'wait'],
    [{ ...top, topTime: 31 }, [0.2, 0.9], 'down'],
    [{ ...top, topTime: 31 }, [0.4, 0.9], 'idle'],
    [{ ...top, moveDrawn: true }, [0.5, 0.1], 'move'],
    [{ ...top, zip: {} }, [0.5, 0.1], 'zip'],
    [top, [0.5, 0.1], 'look'],
    [{ ...top, pointer: { overSeg: true, alongDist: 2 } }, [0.5, 0.3], 'walkTop'],
    [{ ...top, zip: {} }, [0.5, 0.3, 0.5], 'zipLook'],
    [{ ...top, edgeDue: true }, [0.5, 0.3, 0.4], 'downEdge'],
    [top, [0.5, 0.7], 'look'],
    [top, [0.5, 0.85], 'idle'],
  ];
  for (const [s, [r, r2 = 0, r3 = 0], want] of cases) assert.equal(windowLifeChoice(s, r, r2, r3).act, want, `${JSON.stringify(s)} ${r} ${r2} ${r3}`);
  const away = [
    [{ edgeDue: true }, 0.1, 'edge'], [{ edgeDue: false }, 0.1, 'look'], [{}, 0.3, 'leap'],
    [{ onTop: true }, 0.5, 'sit'], [{ onTop: false }, 0.5, 'look'], [{}, 0.8, 'dash'], [{}, 0.9, 'look'], [{}, 0.95, 'idle'],
  ];
  for (const [s, r, want] of away) assert.equal(awayChoice(s, r, 0.7).act, want, `${JSON.stringify(s)} ${r}`);
  assert.equal(awayChoice({}, 0.8, 0.2).act, 'trick');
});
