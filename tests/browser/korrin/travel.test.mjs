// Korrin's travel on his real page in Chromium, in the fake stage, with scripted window lists:
// up onto a top by a jump and by a wall run, down again, riding a window moved sideways,
// falling from a window that closes, and his planted toes while walking and on the wall.
import test, { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { distDir } from '../harness/dist.mjs';
import { serve, launch, openStage } from './fake-stage.mjs';

const PX = 120;
const SCREEN = { w: 1280, h: 800, floor: 0, menu: 25, left: 0, right: 1280 };
const win = (id, x0, x1, top, bottom) => ({ id, x0, x1, top, bottom, app: '' });

let server;
let browser;
before(async () => {
  server = await serve(await distDir());
  browser = await launch();
});
after(async () => {
  await browser.close();
  server.close();
});

async function withStage(fn) {
  const s = await openStage(browser, server);
  try {
    await s.ready();
    await s.call('korrinScreen', SCREEN);
    await s.runFor(300);
    await fn(s);
    assert.deepEqual(s.problems, []);
  } finally {
    await s.close();
  }
}

// His state as the page has it.
const state = (s) => s.korrin(() => {
  const K = window.__korrin;
  const b = K.body;
  const axis = K.bones.Head.matrixWorld.elements[13] - K.bones.Pelvis.matrixWorld.elements[13];
  return { x: b.pos.x, y: b.pos.y, support: b.support && { ...b.support }, mode: b.mode, task: K.core.runner.name, clip: K.current, headBelow: axis < 0 };
});
// Starts one of his travel tasks by name with its arguments.
const start = (s, name, ...args) => s.korrin(([n, a]) => { const K = window.__korrin; K.core.run(K.travel[n](...a), n); }, [name, args]);
// Keeps him in a calm life: no power clock, nothing but idling between what the test starts.
const calm = (s) => s.korrin(() => {
  const K = window.__korrin;
  K.lifeChecks.power = () => null;
  K.lifeChecks.windowLife = () => (function* idle() { K.play('idle', 0.3); yield* K.wait(0.5); })();
});
// Runs the page clock until the page says done (checked every 100 ms of page time).
async function runUntil(s, done, ms = 15000) {
  for (let t = 0; t < ms; t += 100) {
    await s.runFor(100);
    const st = await state(s);
    if (done(st)) return st;
  }
  throw new Error(`not reached: ${JSON.stringify(await state(s))}\n${(await s.logs()).slice(-30).join('\n')}`);
}
const onWin = (id) => (st) => st.support && st.support.kind === 'win' && st.support.id === id && st.task === 'life' && st.mode === 'life';
const onFloor = (st) => st.support && st.support.kind === 'floor' && st.task === 'life' && st.mode === 'life';
const logged = async (s, re) => (await s.logs()).some((l) => re.test(l));

test('a jump onto a top, a ride on the window moved 2 PX sideways, a jump down, and a fall when it closes', async () => {
  await withStage(async (s) => {
    await calm(s);
    const w = win(7, 600, 1000, 500, 150);
    await s.call('korrinWindows', [w]);
    await start(s, 'goUp', 7);
    let st = await runUntil(s, onWin(7));
    assert.equal(st.y, 500);
    assert.ok(await logged(s, /^\d+\.\d\d jump: to window 7 x \d+ y 500 \(up onto a window\)$/));
    assert.ok(await logged(s, /^\d+\.\d\d land: \d+ pt\/s, (soft|squat|hero|roll), \w+$/));

    const x0 = st.x;
    await s.call('korrinWindows', [{ ...w, x0: w.x0 + 2 * PX, x1: w.x1 + 2 * PX }]);
    await s.runFor(200);
    st = await state(s);
    assert.equal(st.support.id, 7, 'he rides it');
    assert.ok(Math.abs(st.x - (x0 + 2 * PX)) < 1, `carried from ${x0} to ${st.x}`);

    await start(s, 'comeDown', 'down for the test');
    st = await runUntil(s, onFloor);
    assert.equal(st.y, 0);
    assert.ok(await logged(s, /^\d+\.\d\d jump: to the floor x \d+ y 0 \(down for the test\)$/));

    await start(s, 'goUp', 7);
    await runUntil(s, onWin(7));
    await s.call('korrinWindows', []);
    st = await runUntil(s, onFloor);
    assert.ok(await logged(s, /^\d+\.\d\d fall: (hopped clear as his window went|the window closed)$/));
    assert.ok(await logged(s, /^\d+\.\d\d fall: landed on the floor$/));
  });
});

// The toes' world (x, y), read after the frame.
const toes = (s) => s.korrin(() => {
  const K = window.__korrin;
  const at = (n) => [K.bones[n].matrixWorld.elements[12], K.bones[n].matrixWorld.elements[13]];
  return { l: at('L_ToeBase'), r: at('R_ToeBase'), clip: K.current, mode: K.body.mode };
});
// The worst drift of a stance: a toe is planted while rest(p) says so; a stance is a run of at
// least 4 such frames; its drift is the spread along the axis the foot must not slide on.
function stanceDrift(samples, { slide, rest }) {
  let worst = 0;
  for (const side of ['l', 'r']) {
    let run = [];
    const close = () => {
      if (run.length >= 4) {
        const v = run.map((p) => p[slide]);
        worst = Math.max(worst, Math.max(...v) - Math.min(...v));
      }
      run = [];
    };
    for (const smp of samples) {
      const p = smp[side];
      if (rest(p, smp)) run.push(p);
      else close();
    }
    close();
  }
  return worst;
}

test('walking, each planted toe drifts no more than 1 pt per stance', async () => {
  await withStage(async (s) => {
    await calm(s);
    await start(s, 'goTo', 0.35 * SCREEN.w + 4 * PX, 'walk', 'a walk for the test');
    const samples = [];
    for (let i = 0; i < 150; i++) {
      await s.runFor(34);
      const t = await toes(s);
      if (t.clip === 'walk') samples.push(t);
    }
    assert.ok(samples.length > 60, `${samples.length} walking frames`);
    // Planted: within 1.5 pt of the lowest toe height of the walk.
    const low = Math.min(...samples.flatMap((t) => [t.l[1], t.r[1]]));
    const drift = stanceDrift(samples, { slide: 0, rest: (p) => p[1] - low <= 1.5 });
    assert.ok(drift <= 1, `a planted toe slid ${drift.toFixed(2)} pt`);
  });
});

// The run's end phase leaves a speed mismatch r between body and clip (here 2.7%): a planted
// toe slips |1 - r| x SPEED.up over a stance, so sides that fit the clip worse slip more.
test('a wall run takes him up a side onto the top, the toe on the wall drifting no more than 2 pt', async () => {
  await withStage(async (s) => {
    await calm(s);
    await s.call('korrinWindows', [win(9, 700, 1100, 580, 0)]);
    await start(s, 'climb');
    const samples = [];
    for (let i = 0; i < 400; i++) {
      await s.runFor(34);
      const t = await toes(s);
      if (t.clip === 'korrin_up_travel' && t.mode === 'wall') samples.push(t);
      const st = await state(s);
      if (onWin(9)(st)) break;
    }
    const st = await state(s);
    assert.ok(onWin(9)(st), JSON.stringify(st) + (await s.logs()).slice(-20).join('\n'));
    assert.ok(await logged(s, /^\d+\.\d\d climb: on top of window 9 at x \d+ y 580$/));
    assert.ok(samples.length > 10, `${samples.length} frames on the wall`);
    // On the wall a toe is planted while it touches the wall plane (the largest x toward it);
    // the first frames blend out of the wind-up and are no stance of the run.
    const run = samples.slice(3);
    const wallX = Math.max(...run.flatMap((t) => [t.l[0], t.r[0]]));
    const drift = stanceDrift(run, { slide: 1, rest: (p) => wallX - p[0] <= 1.5 });
    assert.ok(drift <= 2, `a toe on the wall slid ${drift.toFixed(2)} pt`);
    await start(s, 'comeDown', 'down again');
    await runUntil(s, onFloor);
  });
});

test('the run down a side goes over the edge head first, pushes off near the floor and lands upright', async () => {
  await withStage(async (s) => {
    await calm(s);
    await s.call('korrinWindows', [win(5, 400, 900, 520, 0)]);
    await start(s, 'goUp', 5);
    await runUntil(s, onWin(5));
    await start(s, 'down');
    let headDown = false;
    await runUntil(s, (x) => {
      headDown = headDown || x.headBelow;
      return onFloor(x);
    });
    for (const re of [/ down: over the edge$/, / down: push off the wall$/, / land: \d+ pt\/s, \w+, \w+$/]) assert.ok(await logged(s, re), String(re));
    const after = await s.korrin(() => ({ roll: window.__korrin.view.holder.rotation.z, x: window.__korrin.body.pos.x }));
    assert.equal(after.roll, 0, 'upright again');
    assert.ok(after.x < 400 || after.x > 900, `beside the window at ${after.x}`);
    assert.ok(headDown, 'head first on the side');
  });
});

test('over the edge of a top just under the menu bar: no sole above the ceiling or into the side, no snap at take-off', async () => {
  await withStage(async (s) => {
    await calm(s);
    // The highest top there is: 1.05 PX of head room under the menu bar (ceiling 775).
    const top = 775 - 1.05 * PX;
    await s.call('korrinWindows', [win(5, 400, 900, top, 0)]);
    await start(s, 'goUp', 5);
    await runUntil(s, onWin(5));
    // Every drawn frame of the flight over the edge (the first flight of the run down).
    await s.korrin(() => {
      const K = window.__korrin;
      const render = K.view.render;
      K.seen = [];
      K.flights = [];
      K.view.render = () => {
        if (K.flight && !K.flights.includes(K.flight)) K.flights.push(K.flight);
        const soles = ['L_Foot', 'R_Foot', 'L_ToeBase', 'R_ToeBase'].map((n) => { const e = K.bones[n].matrixWorld.elements; return [e[12], e[13]]; });
        const phase = !K.flights.length ? 'before' : K.flight === K.flights[0] ? 'flight' : K.flights.length === 1 ? 'after' : 'later';
        K.seen.push({ x: K.view.holder.position.x, soles, phase });
        render();
      };
    });
    await start(s, 'down');
    await runUntil(s, onFloor);
    const seen = await s.korrin(() => window.__korrin.seen);
    const flight = seen.filter((f) => f.phase === 'flight');
    assert.ok(flight.length > 5, `the flight over the edge (${flight.length} frames)`);
    const side = flight.at(-1).x > 650 ? 1 : -1;
    const edge = side > 0 ? 900 : 400;
    for (const [i, f] of flight.entries()) {
      for (const [x, y] of f.soles) {
        assert.ok(y <= 775 + 0.5, `frame ${i}: a sole at ${y.toFixed(1)}, above the ceiling`);
        assert.ok(y >= top - 0.5 || side * (x - edge) >= -0.5, `frame ${i}: a sole at ${x.toFixed(1)},${y.toFixed(1)} in the window's side`);
      }
    }
    // From where he stood at the lip he springs out at the flight's own pace: no jump of his
    // upright body out to the wall at take-off; and the run down starts where the flight ended.
    const lip = seen.filter((f) => f.phase === 'before').at(-1).x;
    assert.ok(Math.abs(flight[0].x - lip) < 15, `take-off from ${lip.toFixed(1)} to ${flight[0].x.toFixed(1)}`);
    const run = seen.find((f) => f.phase === 'after');
    assert.ok(Math.abs(run.x - flight.at(-1).x) < 2, `into the run down from ${flight.at(-1).x.toFixed(1)} to ${run.x.toFixed(1)}`);
  });
});

test('his Chill report from the floor lists a top only his wall run reaches', async () => {
  await withStage(async (s) => {
    // A taller screen: window 2's top, 900 pt up, is past his jump (840 pt) but not his wall run.
    await s.call('korrinScreen', { ...SCREEN, h: 1100 });
    await s.call('korrinWindows', [win(1, 200, 500, 400, 0), win(2, 700, 1000, 900, 0)]);
    await s.runFor(1200);
    const reps = (await s.posts('chill')).map((p) => p.v);
    const last = reps.at(-1);
    assert.equal(last.at, null, 'on the floor');
    assert.deepEqual(last.ways, [[1, 254, 446], [2, 754, 946]]);
  });
});
