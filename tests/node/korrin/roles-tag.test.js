const test = require('node:test');
const assert = require('node:assert/strict');
const { importModule } = require('../harness');

const PX = 120;
const bounds = [60, 1380];

test('the hunt leap keeps the player room to react', async () => {
  const { huntLeapTo } = await importModule('3d/hero-korrin/tag-hunt.js');
  const cases = [
    // Tavish still: 2.5 PX + 90 pt/s x 3.5 s = 615 pt short of him, on Korrin's side.
    { name: 'still, on the floor', o: { korrinX: 100, tavishX: 900, pace: null }, want: 285 },
    { name: 'a slow drift counts as none', o: { korrinX: 100, tavishX: 900, pace: 40 }, want: 285 },
    // Walking away from him at 90 pt/s: the aim 180 pt on, only 2.5 PX kept on his side.
    { name: 'walking away', o: { korrinX: 300, tavishX: 900, pace: 90 }, want: 780 },
    // Walking toward him: 2.5 PX + 1.5 s of his pace kept.
    { name: 'walking toward him, far', o: { korrinX: 100, tavishX: 1300, pace: -120 }, want: 580 },
    { name: 'at most 5 heights from Korrin', o: { korrinX: 100, tavishX: 1300, pace: 90 }, want: 700 },
    // A walking Tavish close by: the spot would end 2 PX from him, so the leap is not taken.
    { name: 'walking toward him, near', o: { korrinX: 400, tavishX: 640, pace: -90 }, want: null },
    // Walking off toward the screen's end: the aim stops at the floor's bound (1380), not past it.
    { name: 'the aim held to the floor', o: { korrinX: 900, tavishX: 1300, pace: 90 }, want: 1080 },
  ];
  for (const c of cases) assert.equal(huntLeapTo({ ...c.o, bounds }, PX), c.want, c.name);
  // On a top: short of him when that lies 0.45 PX inside, else past him, else none.
  const seg = { a: 600, b: 1400 };
  assert.equal(huntLeapTo({ korrinX: 100, tavishX: 1200, pace: 90, seg, bounds }, PX), 1080);
  assert.equal(huntLeapTo({ korrinX: 100, tavishX: 700, pace: null, seg, bounds }, PX), 700 + 615);
  assert.equal(huntLeapTo({ korrinX: 100, tavishX: 900, pace: null, seg: { a: 700, b: 1100 }, bounds }, PX), null);
});

test('Tavish\'s pace needs two looks on one surface 0.1 to 0.6 s apart', async () => {
  const { tavishPace } = await importModule('3d/hero-korrin/tag-hunt.js');
  const at = (t, x, surface = 'floor') => ({ t, x, surface });
  assert.equal(tavishPace(at(0, 100), at(0.5, 150)), 100);
  assert.equal(tavishPace(at(0, 100), at(0.05, 150)), null);
  assert.equal(tavishPace(at(0, 100), at(0.7, 150)), null);
  assert.equal(tavishPace(at(0, 100), at(0.5, 150, 'win 3')), null);
});

test('the hunt gait: runs, 2 s sprint bursts, and a breather every 10 s', async () => {
  const { huntGait, huntGaitState } = await importModule('3d/hero-korrin/tag-hunt.js');
  const far = 2.5 * PX;
  // One hunt, leg by leg: [time, readings, wanted gait, wanted line].
  const st = huntGaitState(100);
  const legs = [
    [100.5, { dist: far }, 'run', null], // the first 3 s: no burst
    [103.2, { dist: far }, 'sprint', null], // a burst starts
    [104.0, { dist: far }, 'sprint', null],
    [105.4, { dist: far }, 'run', null], // the burst is over (2 s)
    [106.0, { dist: far }, 'run', null], // not 6 s since the last burst
    [109.3, { dist: 5 * PX }, 'run', null], // too far off for a burst
    [109.5, { dist: far, away: false }, 'run', null], // Tavish comes toward him
    [109.6, { dist: far }, 'sprint', null],
    [110.2, { dist: far }, 'walk', 'the hunt: catching breath for 1.5 s'], // 10 s in: the burst ends
    [111.0, { dist: far }, 'walk', null],
    [111.8, { dist: far }, 'run', null], // the count restarts after the breather
    [121.6, { dist: far }, 'sprint', null],
    [121.8, { dist: far }, 'walk', 'the hunt: catching breath for 1.5 s'], // a breather cuts a burst
  ];
  for (const [now, r, gait, line] of legs) {
    assert.deepEqual(huntGait(st, { now, sprint: true, run: true, away: true, ...r }, PX), { gait, line }, `at ${now}`);
  }
  const cut = huntGaitState(0);
  assert.equal(huntGait(cut, { now: 4, sprint: true, run: true, away: true, dist: far }, PX).gait, 'sprint');
  assert.equal(huntGait(cut, { now: 4.5, sprint: true, run: true, away: false, dist: far }, PX).gait, 'run', 'a burst ends when Tavish stops running away');
  assert.equal(huntGait(huntGaitState(0), { now: 5, sprint: false, run: true, away: true, dist: far }, PX).gait, 'run', 'no sprint clip: no burst');
  assert.equal(huntGait(huntGaitState(0), { now: 5, sprint: false, run: false, away: true, dist: far }, PX).gait, 'walk', 'no run clip: he walks');
});

test('a hunt leg: at most 220 pt, 0.24 PX short of Tavish, its last 0.35 PX walked', async () => {
  const { huntLeg } = await importModule('3d/hero-korrin/tag-hunt.js');
  const cases = [
    { name: 'a long way: capped, runs through', a: [100, 900, 'run'], want: { to: 320, walkFrom: null, through: true } },
    { name: 'leftward', a: [900, 100, 'sprint'], want: { to: 680, walkFrom: null, through: true } },
    { name: 'reaching him: the end walked', a: [100, 300, 'run'], want: { to: 271.2, walkFrom: 229.2, through: false } },
    { name: 'a short way is walked', a: [100, 200, 'run'], want: { to: 171.2, walkFrom: null, through: false } },
    { name: 'a breather is walked', a: [100, 900, 'walk'], want: { to: 320, walkFrom: null, through: false } },
    { name: 'already close', a: [880, 900, 'run'], want: { to: 880, walkFrom: null, through: false } },
  ];
  for (const c of cases) {
    const got = huntLeg(...c.a, PX);
    assert.ok(Math.abs(got.to - c.want.to) < 1e-9, `${c.name}: to ${got.to}`);
    assert.ok(c.want.walkFrom === null ? got.walkFrom === null : Math.abs(got.walkFrom - c.want.walkFrom) < 1e-9, `${c.name}: walkFrom ${got.walkFrom}`);
    assert.equal(got.through, c.want.through, `${c.name}: through`);
  }
});

test('a run or sprint in a round plays at its pace, held to 0.8 to 1.35', async () => {
  const { tagTimeScale } = await importModule('3d/hero-korrin/tag-hunt.js');
  const cases = [['run', 262, 1], ['run', 131, 1.35], ['sprint', 331 / 1.1, 1.1], ['sprint', 1000, 0.8], ['walk', 80, 1], ['run', 0, 1]];
  for (const [g, m, want] of cases) assert.ok(Math.abs(tagTimeScale(g, m) - want) < 1e-9, `${g} at ${m}`);
});

test('a jump down in a round keeps room for the fall and a reaction, else waits at the edge', async () => {
  const { huntDropTo } = await importModule('3d/hero-korrin/tag-hunt.js');
  // A 1 s fall: the landing keeps 2.5 PX + 0.75 PX x 2.5 s = 525 pt from a Tavish on the floor.
  const right = { side: 1, edge: 700, reach: 850, fall: 1, tavishOnFloor: true };
  const cases = [
    { name: 'the plain reach is far enough', o: { ...right, tavishX: 1500 }, want: { x: 850 } },
    { name: 'held short of him', o: { ...right, tavishX: 1300 }, want: { x: 775 } },
    { name: 'the spot short of him just past the lip', o: { ...right, tavishX: 1226 }, want: { x: 701 } },
    { name: 'the spot short of him at the lip: a wait', o: { ...right, tavishX: 1225 }, want: { wait: true } },
    { name: 'too near below the lip: a wait', o: { ...right, tavishX: 1100 }, want: { wait: true } },
    { name: 'under the top, between him and the lip: a wait', o: { ...right, tavishX: 650 }, want: { wait: true } },
    { name: 'a longer fall keeps more room', o: { ...right, fall: 2, tavishX: 1300 }, want: { wait: true } },
    { name: 'leftward', o: { side: -1, edge: 700, reach: 560, fall: 1, tavishOnFloor: true, tavishX: 100 }, want: { x: 625 } },
    { name: 'Tavish up on a top: the plain landing', o: { ...right, tavishOnFloor: false, tavishX: 900 }, want: { x: 850 } },
    // Off a round corner nothing nearer than 760 clears the round.
    { name: 'round corner: the spot short of him clears it', o: { ...right, least: 760, tavishX: 1300 }, want: { x: 775 } },
    { name: 'round corner: the spot short of him would clip it, a wait', o: { ...right, least: 760, tavishX: 1250 }, want: { wait: true } },
    { name: 'a plain lip: that spot is taken', o: { ...right, least: null, tavishX: 1250 }, want: { x: 725 } },
    { name: 'round corner leftward', o: { side: -1, edge: 700, least: 640, reach: 560, fall: 1, tavishOnFloor: true, tavishX: 140 }, want: { wait: true } },
  ];
  for (const c of cases) assert.deepEqual(huntDropTo(c.o, PX), c.want, c.name);
});

test('the end of his top toward Tavish, and landings kept 2.5 PX off him', async () => {
  const { huntDropSide, tagLanding } = await importModule('3d/hero-korrin/tag-hunt.js');
  const seg = { a: 200, b: 700 };
  assert.equal(huntDropSide(seg, 400, 1000), 1);
  assert.equal(huntDropSide(seg, 400, 100), -1);
  assert.equal(huntDropSide(seg, 600, 300), -1, 'Tavish below the top behind him');
  assert.equal(huntDropSide(seg, 400, 400), -1, 'right below him: the nearer end');
  const range = [254, 646];
  const cases = [
    { name: 'far enough already', a: [300, 900, 100], want: 300 },
    { name: 'short of him on his side', a: [600, 650, 100], want: 350 },
    { name: 'no room on his side: past him', a: [300, 300, 100], want: 600 },
    { name: 'no room either side', a: [300, 400, 900], want: null },
    { name: 'the wanted x held to the range first', a: [100, 900, 100], want: 254 },
  ];
  // a: [wanted x, Tavish x, Korrin x]
  for (const { name, a: [want, tavishX, korrinX], want: x } of cases) assert.equal(tagLanding(want, tavishX, range, korrinX, PX), x, name);
});

test('a way in the hunt: runs past a height with its last 0.35 PX walked, unless it runs through', async () => {
  const { huntWay } = await importModule('3d/hero-korrin/tag-hunt.js');
  const cases = [
    [[100, 500, 'run'], { gait: 'run', walkFrom: 458 }],
    [[500, 100, 'sprint', true], { gait: 'sprint', walkFrom: null }],
    [[100, 200, 'run'], { gait: 'walk', walkFrom: null }],
    [[100, 500, 'walk'], { gait: 'walk', walkFrom: null }],
  ];
  for (const [[from, to, gait, through = false], want] of cases) assert.deepEqual(huntWay(from, to, gait, through, PX), want, `${from} to ${to} ${gait}`);
});
