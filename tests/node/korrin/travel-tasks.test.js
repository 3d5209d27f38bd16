const test = require('node:test');
const assert = require('node:assert/strict');
const { makeKorrin, PX } = require('./travel-sim');

const win = (id, x0, x1, top, bottom, extra = {}) => ({ id, x0, x1, top, bottom, app: '', ...extra });
const has = (lines, re) => lines.some((l) => re.test(l));

test('a standing jump takes him onto a top and lands his feet exactly on the target', async () => {
  const s = await makeKorrin({ wins: [win(1, 700, 1100, 600, 100)], x: 200 });
  s.run(s.T.goUp(null));
  const n = s.runUntil(() => s.idle());
  assert.ok(n > 0, s.lines.join('\n'));
  assert.ok(has(s.lines, /^walk: to x \d+ on the floor \(to the take-off spot under window 1\)$/), s.lines.join('\n'));
  const j = s.lines.find((l) => l.startsWith('jump: to window 1'));
  const [, x, y] = j.match(/x (\d+) y (\d+)/);
  assert.equal(+y, 600);
  assert.deepEqual(s.body.support && [s.body.support.kind, s.body.support.id], ['win', 1]);
  assert.equal(s.body.pos.y, 600);
  assert.ok(Math.abs(s.body.pos.x - +x) <= 0.5, `landed at ${s.body.pos.x}, aimed at ${x}`);
  assert.ok(has(s.lines, /^land: \d+ pt\/s, (soft|squat|hero|roll), \w+$/));
  assert.equal(s.body.mode, 'life');
});

test('a window that goes away mid-jump: he falls with the jump\'s speed and lands on the floor', async () => {
  const s = await makeKorrin({ wins: [win(1, 700, 1100, 600, 100)], x: 500 });
  s.run(s.T.goUp(null));
  s.runUntil(() => s.body.support && s.body.support.kind === 'air');
  for (let i = 0; i < 8; i++) s.frame();
  s.core.windows([]);
  s.runUntil(() => s.idle());
  assert.ok(has(s.lines, /^fall: the window went away$/), s.lines.join('\n'));
  assert.ok(has(s.lines, /^fall: landed on the floor$/));
  assert.equal(s.body.support.kind, 'floor');
  assert.equal(s.body.pos.y, 0);
});

test('down from a top by a jump off the nearer end, and a fall when the window closes', async () => {
  const s = await makeKorrin({ wins: [win(1, 300, 900, 500, 100)], x: 500 });
  s.core.standOn({ on: 'win', seg: s.core.segs[0] }, 800);
  s.run(s.T.comeDown('down for a test'));
  s.runUntil(() => s.idle());
  assert.ok(has(s.lines, /^walk: to x \d+ on window 1 \(to the edge to jump down\)$/), s.lines.join('\n'));
  assert.ok(has(s.lines, /^jump: to the floor x \d+ y 0 \(down for a test\)$/));
  assert.equal(s.body.support.kind, 'floor');
  assert.ok(s.body.pos.x > 900, 'out beyond the window');
  s.core.standOn({ on: 'win', seg: s.core.segs[0] }, 600);
  s.core.windows([]);
  s.runUntil(() => s.body.support && s.body.support.kind === 'floor');
  assert.ok(has(s.lines, /^fall: hopped clear as his window went$/));
});

test('a jump across to a neighbour top', async () => {
  const s = await makeKorrin({ wins: [win(2, 720, 1100, 560, 100), win(1, 200, 600, 500, 100)], x: 500 });
  s.core.standOn({ on: 'win', seg: s.core.segs.find((g) => g.id === 1) }, 400);
  s.run(s.T.zipOrLook());
  s.runUntil(() => s.idle());
  assert.ok(has(s.lines, /^walk: to x 558 on window 1 \(to the edge facing window 2\)$/), s.lines.join('\n'));
  assert.deepEqual([s.body.support.id, s.body.pos.y], [2, 560]);
  assert.ok(Math.abs(s.body.pos.x - (720 + 0.45 * PX)) < 0.5);
});

test('the dash: no room under 1.8 PX, at most 6 PX with room, feet above ground all the way', async () => {
  const s = await makeKorrin({ scr: { w: 1600, h: 1000, floor: 0, menu: 25, left: 380, right: 660 }, x: 500 });
  s.run(s.T.dash(0));
  s.runUntil(() => s.idle());
  assert.deepEqual(s.lines.filter((l) => l.startsWith('dash')), ['dash: no room']);
  const t = await makeKorrin({ scr: { w: 1800, h: 1000, floor: 0, menu: 25, left: 0, right: 1800 }, x: 200 });
  const x0 = t.body.pos.x;
  t.run(t.T.dash(1));
  let minY = Infinity;
  let travelling = false;
  t.runUntil(() => {
    if (t.K.current === 'power_travel') { travelling = true; minY = Math.min(minY, t.body.pos.y); }
    return t.idle();
  });
  const line = t.lines.find((l) => l.startsWith('dash: right'));
  assert.match(line, /^dash: right \d\.\d\d H in 0\.\d\d s$/);
  assert.ok(t.body.pos.x - x0 <= 6 * PX + 1e-9 && t.body.pos.x - x0 >= 3.5 * PX, `went ${t.body.pos.x - x0}`);
  assert.ok(travelling && minY >= 0);
  assert.equal(t.body.pos.y, 0);
});

test('a dash cut mid-hop settles onto the ground at the next free task', async () => {
  const s = await makeKorrin({ x: 300 });
  s.run(s.T.dash(1));
  s.runUntil(() => s.K.current === 'power_travel' && s.body.pos.y > 10);
  s.run((function* other() { yield; })());
  assert.ok(s.body.pos.y > 10);
  s.run(s.K.lifeChecks.windowLife());
  s.runUntil(() => s.body.pos.y === 0 && s.K.current === 'power_land');
  assert.ok(has(s.lines, /^settle: down \d+ pt from a cut dash$/), s.lines.join('\n'));
});

test('the wall run climbs a side and the corner jump lands him on the top', async () => {
  const s = await makeKorrin({ wins: [win(1, 700, 1100, 600, 0)], x: 400 });
  const c = s.T.pickClimb();
  assert.ok(c, 'a side to climb');
  s.run(s.T.climb(c));
  let wallX = null;
  let maxDx = 0;
  s.runUntil(() => {
    if (s.body.mode === 'wall' && s.K.current === 'korrin_up_travel') {
      if (wallX === null) wallX = s.body.pos.x;
      maxDx = Math.max(maxDx, Math.abs(s.body.pos.x - wallX));
    }
    return s.idle();
  });
  assert.ok(has(s.lines, /^walk: to x 655 on the floor \(to the foot of window 1 to climb it\)$/), s.lines.join('\n'));
  assert.ok(has(s.lines, /^climb: travel \d+\.\d\d cycles from phase 0\.00, speed x\d\.\d{3}, time scale \d\.\d{3}, then the corner jump$/));
  assert.ok(has(s.lines, /^climb: corner jump, push \d+ to \d+ pt\/s, \d\.\d\d s in the air$/));
  assert.ok(has(s.lines, /^climb: on top of window 1 at x 730 y 600$/), s.lines.join('\n'));
  assert.equal(maxDx, 0, 'he keeps to the wall');
  assert.deepEqual([s.body.support.id, s.body.pos.y], [1, 600]);
});

test('a wall that moves or a window that closes drops him off the side', async () => {
  for (const [change, why] of [[(w) => [{ ...w, x0: w.x0 + 0.4 * PX, x1: w.x1 + 0.4 * PX }], 'the wall moved'], [() => [], 'the window closed']]) {
    const w = win(1, 700, 1100, 600, 0);
    const s = await makeKorrin({ wins: [w], x: 400 });
    s.run(s.T.climb(s.T.pickClimb()));
    s.runUntil(() => s.K.current === 'korrin_up_travel' && s.body.pos.y > 100);
    s.core.windows(change(w));
    s.runUntil(() => s.body.support && s.body.support.kind === 'floor');
    assert.ok(has(s.lines, new RegExp(`^fall: ${why}$`)), s.lines.join('\n'));
  }
});

test('the run down a side head first pushes off and lands on the floor', async () => {
  const s = await makeKorrin({ wins: [win(1, 300, 900, 500, 0)], x: 500 });
  s.core.standOn({ on: 'win', seg: s.core.segs[0] }, 800);
  s.run(s.T.down());
  let maxRoll = 0;
  s.runUntil(() => { maxRoll = Math.max(maxRoll, Math.abs(s.holder.rotation.z)); return s.idle(); });
  assert.ok(has(s.lines, /^down: over the edge$/), s.lines.join('\n'));
  assert.ok(has(s.lines, /^down: push off the wall$/));
  assert.ok(maxRoll > 3, 'head first');
  assert.equal(s.holder.rotation.z, 0, 'upright again');
  assert.equal(s.body.support.kind, 'floor');
  assert.ok(s.body.pos.x > 900);
});

test('dropped head first off a side that moves, he falls from that pose and turns upright smoothly', async () => {
  const w = win(1, 300, 900, 700, 0);
  const s = await makeKorrin({ wins: [w], x: 500 });
  s.core.standOn({ on: 'win', seg: s.core.segs[0] }, 800);
  s.run(s.T.down());
  // The first frame of the run down, the flight's roll a turn away or not: head first.
  s.runUntil(() => s.K.current === 'korrin_down' && !s.K.flight);
  const roll = s.holder.rotation.z;
  assert.ok(Math.abs(Math.atan2(Math.sin(roll), Math.cos(roll))) > 2.9, `head first on the side (${roll})`);
  s.core.windows([{ ...w, x0: w.x0 + 0.4 * PX, x1: w.x1 + 0.4 * PX }]);
  s.frame();
  assert.ok(has(s.lines, /^fall: the wall moved$/), s.lines.join('\n'));
  let prev = s.holder.rotation.z;
  assert.ok(Math.abs(prev) > 2.7, `the fall starts from his pose (${prev})`);
  s.runUntil(() => {
    const r = s.holder.rotation.z;
    assert.ok(Math.abs(r - prev) <= 5 / 30 + 1e-9, `turning upright at most 5 rad/s (${prev} -> ${r})`);
    prev = r;
    return s.body.support && s.body.support.kind === 'floor';
  });
  s.runUntil(() => s.holder.rotation.z === 0, 2);
  assert.equal(s.holder.rotation.z, 0, 'upright in the end');
});

test('a drag hangs him from the hand, never tilted past 0.26 rad; letting go throws him', async () => {
  const s = await makeKorrin({ x: 500 });
  s.K.pressed = true;
  s.K.dragPress(500, 80);
  s.K.dragMove(502, 81);
  assert.equal(s.body.mode, 'life', 'within 5 pt: no drag yet');
  s.K.dragMove(520, 120);
  let maxTilt = 0;
  for (let i = 0; i < 90; i++) {
    s.K.dragMove(520 + 200 * Math.sin(i * 0.9), 300);
    s.frame();
    maxTilt = Math.max(maxTilt, Math.abs(s.holder.rotation.z));
  }
  assert.equal(s.body.mode, 'drag');
  assert.ok(has(s.lines, /^drag$/));
  assert.ok(maxTilt > 0.2 && maxTilt <= 0.26, `tilt ${maxTilt}`);
  const tilt = s.holder.rotation.z;
  s.K.pressed = false;
  s.K.lifeChecks.released([0, 0]);
  s.frame();
  assert.ok(Math.abs(s.holder.rotation.z - tilt) <= 5 / 30 + 1e-9 && s.holder.rotation.z !== 0, `the fall starts from his tilt (${tilt.toFixed(3)} -> ${s.holder.rotation.z.toFixed(3)})`);
  s.runUntil(() => s.body.support && s.body.support.kind === 'floor');
  assert.ok(has(s.lines, /^fall: let go$/));
  assert.equal(s.holder.rotation.z, 0);
});

test('grabbed upside down he rights himself over 0.25 s round the grabbed spot; let go, his roll eases back', async () => {
  const s = await makeKorrin({ x: 800 });
  // On the ceiling, upside down: his head (0.95 PX over his feet in his frame) hangs below.
  s.body.pos.y = 900;
  s.body.mode = 'wall';
  s.body.support = { kind: 'edge' };
  s.frame();
  s.holder.rotation.z = Math.PI / 2;
  const head = () => { const e = s.K.bones.Head.matrixWorld.elements; return [e[12], e[13]]; };
  const [hx, hy] = head();
  s.K.pressed = true;
  s.K.dragPress(hx, hy);
  s.K.dragMove(hx + 6, hy);
  const hand = [hx + 6, hy];
  const rolls = [];
  for (let i = 0; i < 9; i++) {
    s.frame();
    rolls.push(s.holder.rotation.z);
    const [x, y] = head();
    assert.ok(Math.hypot(x - hand[0], y - hand[1]) < 1e-6, `frame ${i}: the grabbed spot stays in the hand (${x.toFixed(2)}, ${y.toFixed(2)})`);
  }
  assert.equal(s.body.mode, 'drag');
  for (let i = 1; i < rolls.length; i++) assert.ok(rolls[i] < rolls[i - 1] || rolls[i] === 0, `righting, never back (${rolls.map((r) => r.toFixed(2)).join(' ')})`);
  assert.ok(rolls[0] > 1.4 && rolls[2] > 0.9, 'not snapped upright');
  assert.ok(Math.abs(rolls[7]) < 1e-9, 'upright after 0.25 s');

  // Grabbed again rolled and let go mid-righting: the fall starts from that roll.
  s.body.mode = 'wall';
  s.body.support = { kind: 'edge' };
  s.holder.rotation.z = Math.PI / 2;
  s.K.pressed = false;
  s.K.lifeChecks.released(hand);
  s.run((function* hang() { for (;;) yield; })());
  s.frame();
  s.holder.rotation.z = Math.PI / 2;
  s.K.pressed = true;
  s.K.dragPress(...head());
  s.K.dragMove(head()[0] + 6, head()[1]);
  s.frame();
  s.frame();
  const at = s.holder.rotation.z;
  assert.ok(at > 0.8, `mid-righting (${at})`);
  s.K.pressed = false;
  s.K.lifeChecks.released(hand);
  let prev = at;
  for (let i = 0; i < 45 && prev !== 0; i++) {
    s.frame();
    const r = s.holder.rotation.z;
    assert.ok(r >= 0 && prev - r <= 5 / 30 + 1e-9, `eases back at most 5 rad/s (${prev.toFixed(3)} -> ${r.toFixed(3)})`);
    prev = r;
  }
  assert.equal(prev, 0, 'upright within 1.5 s');
  s.runUntil(() => s.body.support && s.body.support.kind === 'floor');
  assert.ok(has(s.lines, /^fall: let go$/));
});

test('window life goes up to a top by jump and by wall run, never the same way twice running', async () => {
  const s = await makeKorrin({ wins: [win(1, 700, 1100, 600, 0)], x: 400, seed: 3 });
  const ups = [];
  for (let i = 0; i < 4; i++) {
    s.core.place(400);
    s.body.supportSince = s.body.clock - 10;
    s.run(s.K.lifeChecks.windowLife());
    s.runUntil(() => s.idle());
    const l = s.lines.filter((x) => x.startsWith('up: ')).at(-1);
    ups.push(l);
  }
  assert.ok(ups.every(Boolean), s.lines.join('\n'));
  for (let i = 1; i < ups.length; i++) assert.notEqual(ups[i], ups[i - 1]);
  assert.ok(ups.some((l) => l === 'up: wall run to window 1') && ups.some((l) => l === 'up: jump to window 1'));
});

test('a fall from 5 PX ends dizzy about 40% of the time, one from 3 PX never', async () => {
  const dizzy = async (height, seed) => {
    const s = await makeKorrin({ x: 500, seed });
    s.body.pos.y = height * PX;
    s.run(s.core.fall(0, 'a test drop', 0));
    let seen = false;
    s.runUntil(() => { seen = seen || s.K.current === 'dizzy'; return s.idle(); });
    assert.ok(s.lines.includes('fall: landed on the floor'));
    return seen;
  };
  let high = 0;
  for (let seed = 1; seed <= 40; seed++) if (await dizzy(5, seed)) high += 1;
  assert.ok(high >= 8 && high <= 24, `${high} of 40 falls from 5 PX ended dizzy`);
  for (let seed = 1; seed <= 15; seed++) assert.equal(await dizzy(3, seed), false);
});
