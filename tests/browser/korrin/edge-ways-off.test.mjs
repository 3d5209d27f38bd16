// The edge run's ways off and its queue on his page: the leap onto a top over the window's side
// (his soles never cut through its body), three clicks on the ceiling letting him go at once,
// the flights off the edge carrying on from the pose he had, and an "edge" command waiting
// while he is busy, or refused once it waited too long.
import test from 'node:test';
import assert from 'node:assert/strict';
import { withKorrin, win } from './korrin-session.mjs';

// The bones his soles are read from.
const SOLES = ['L_Foot', 'R_Foot', 'L_ToeBase', 'R_ToeBase'];

// Each drawn frame: the phase, the holder's roll, his body axis (pelvis to head) and soles.
async function record(s) {
  await s.korrin((soles) => {
    const K = window.__korrin;
    K.rec = [];
    const render = K.view.render;
    K.view.render = () => {
      const p = (n) => K.bones[n].getWorldPosition(K.bones[n].position.clone());
      const a = p('Pelvis'), h = p('Head');
      K.rec.push({
        t: K.body.clock, phase: K.edge.phase, mode: K.body.mode, axis: Math.atan2(-(h.x - a.x), h.y - a.y), pel: [a.x, a.y],
        soles: soles.map((n) => { const v = p(n); return [v.x, v.y]; }),
      });
      render();
    };
  }, SOLES);
}
const frames = (s) => s.korrin(() => window.__korrin.rec);
const untilPhase = (s, phase) => s.waitFor(async () => (await s.korrin(() => window.__korrin.edge.phase)) === phase, 20000, 50, `phase ${phase}`);
// No jump of the drawn pose between two frames: the pelvis, and the body axis (mod a turn).
function smooth(rec, what) {
  for (let i = 1; i < rec.length; i++) {
    const [a, b] = [rec[i - 1], rec[i]];
    const turn = Math.abs(Math.atan2(Math.sin(b.axis - a.axis), Math.cos(b.axis - a.axis)));
    assert.ok(turn < 0.35, `${what}: the body turns ${turn.toFixed(2)} rad in a frame at ${b.t.toFixed(2)} s (${a.phase} -> ${b.phase})`);
    assert.ok(Math.hypot(b.pel[0] - a.pel[0], b.pel[1] - a.pel[1]) < 45, `${what}: the pelvis jumps at ${b.t.toFixed(2)} s (${a.phase} -> ${b.phase})`);
  }
}

test('the leap onto a top whose side stands just inward of his soles goes over the side, never through it', async () => {
  await withKorrin({ windows: [] }, async (s) => {
    const from = await s.mark();
    await s.call('korrinCommand', 'edge right');
    await s.until(/edge: up the right screen edge/, from);
    await untilPhase(s, 'up');
    await s.waitFor(async () => (await s.state()).y >= 150, 3000, 50, 'up the edge');
    // A window whose side stands 2 pt inward of his soles (on the edge), its top kept 115 pt
    // over his feet each frame until he picks it: the hardest leap, from well below the top and
    // right beside its side, where his soles would cut 2 to 3 pt into its body without the
    // window-side guard.
    const side = await s.korrin((bones) => {
      const K = window.__korrin;
      const soles = Math.min(...bones.map((n) => K.bones[n].getWorldPosition(K.bones[n].position.clone()).x));
      const x = Math.floor(soles) - 2;
      const render = K.view.render;
      K.view.render = () => {
        if (K.edge.phase === 'up') window.korrinWindows([{ id: 11, x0: 300, x1: x, top: Math.round(K.body.pos.y + 115), bottom: 60, app: '' }]);
        render();
      };
      return x;
    }, SOLES);
    await record(s);
    const line = await s.until(/edge: leap onto window 11 at x \d+ y \d+$/, from, 2000);
    const top = Number(line.match(/ y (\d+)$/)[1]);
    await s.until(/edge: landed on window 11 at x \d+$/, from, 4000);
    const leap = (await frames(s)).filter((r) => r.phase === 'leap');
    assert.ok(leap.length > 10, `a flight (${leap.length} frames)`);
    assert.ok(leap[0].soles.every(([x, y]) => x > side && y < top), 'beside the side and below the top as he leaps');
    for (const r of leap) {
      for (const [x, y] of r.soles) {
        const inside = Math.min(side - x, top - y);
        assert.ok(inside <= 1, `a sole ${inside.toFixed(1)} pt inside the window at ${r.t.toFixed(2)} s (${x.toFixed(1)}, ${y.toFixed(1)})`);
      }
    }
    smooth(leap, 'the leap');
    const st = await s.state();
    assert.equal(st.support, 'win');
    assert.equal(st.id, 11);
  });
});

test('three clicks on him on the ceiling let him go within a frame; the drop rolls on from the pose he had', async () => {
  await withKorrin({ windows: [] }, async (s) => {
    const from = await s.mark();
    await s.call('korrinCommand', 'edge down');
    await untilPhase(s, 'ceiling');
    await record(s);
    await s.runFor(300);
    const click = () => s.korrin(() => { const K = window.__korrin; K.lifeChecks.click([K.body.pos.x, K.body.pos.y - 60]); });
    await click();
    await s.runFor(200);
    await click();
    await s.runFor(200);
    assert.equal(await s.korrin(() => window.__korrin.edge.phase), 'ceiling', 'two clicks do not let go');
    await click();
    await s.runFor(34);
    assert.ok((await s.logs()).slice(from).some((l) => /edge: drop from the ceiling \(three clicks\) onto (the floor|window \d+) at x \d+$/.test(l)), 'let go at once');
    assert.equal(await s.korrin(() => window.__korrin.edge.phase), 'drop');
    await s.until(/edge: landed on the floor at x \d+$/, from, 4000);
    const rec = await frames(s);
    smooth(rec.filter((r) => r.phase === 'ceiling' || r.phase === 'drop'), 'the let-go');
    const drop = rec.filter((r) => r.phase === 'drop');
    assert.ok(Math.abs(Math.abs(drop[0].axis) - Math.PI) < 0.4, `head down as he lets go (${drop[0].axis.toFixed(2)})`);
    assert.ok(Math.abs(drop.at(-1).axis) < 0.2, `feet first at the end (${drop.at(-1).axis.toFixed(2)})`);
  });
});

test('round both corners, down the far edge and the push-off, the pose never jumps', async () => {
  await withKorrin({ windows: [] }, async (s) => {
    const from = await s.mark();
    await s.call('korrinCommand', 'edge left down');
    await untilPhase(s, 'up');
    await record(s);
    await s.until(/edge: landed on the floor at x \d+$/, from, 20000);
    const rec = (await frames(s)).filter((r) => r.phase && r.phase !== 'up');
    for (const p of ['corner', 'ceiling', 'corner2', 'down', 'push']) assert.ok(rec.some((r) => r.phase === p), `through ${p}`);
    const corner = rec.filter((r) => r.phase === 'corner');
    assert.ok(corner.at(-1).t - corner[0].t >= 0.42 - 0.05, `the hop takes its time (${(corner.at(-1).t - corner[0].t).toFixed(2)} s)`);
    smooth(rec, 'the run');
    // The push-off lands him out from the far (right) edge, by the hip's distance and 0.45 PX.
    const st = await s.state();
    assert.equal(st.support, 'floor');
    assert.ok(st.x < 1280 - 54 - 40 && st.x > 1280 - 54 - 160, `out from the far edge (${st.x.toFixed(0)})`);
  });
});

test('an edge command given while he falls waits for him; one older than 15 s when he is free is refused', async () => {
  await withKorrin({ windows: [] }, async (s) => {
    // Held up high, then let go: the command given in the fall runs once he has landed.
    let at = await s.pressChest();
    await s.mouse('mousemove', at[0] + 10, at[1] + 400);
    await s.runFor(300);
    let from = await s.mark();
    await s.mouse('mouseup', at[0] + 10, at[1] + 400);
    await s.runFor(100);
    assert.equal((await s.state()).mode, 'fall');
    await s.call('korrinCommand', 'edge');
    await s.until(/edge: queued until he is free \(busy: fall\)$/, from, 1000);
    await s.until(/edge: up the (left|right) screen edge, along the ceiling, then /, from, 5000);
    const lines = (await s.logs()).slice(from);
    assert.ok(lines.findIndex((l) => /fall: landed on/.test(l)) < lines.findIndex((l) => /edge: up the/.test(l)), 'after the landing');
    await s.until(/edge: landed on/, from, 30000);
    await s.runFor(1500);

    // Held for 16 s with the command queued: refused as too old once he is free.
    at = await s.pressChest();
    await s.mouse('mousemove', at[0] + 10, at[1] + 200);
    await s.runFor(200);
    from = await s.mark();
    await s.call('korrinCommand', 'edge drop');
    await s.until(/edge: queued until he is free \(busy: drag\)$/, from, 1000);
    await s.runFor(16000);
    await s.mouse('mouseup', at[0] + 10, at[1] + 200);
    await s.until(/edge: the command waited too long \(he was busy\)$/, from, 5000);
    assert.ok(!(await s.logs()).slice(from).some((l) => /edge: up the/.test(l)), 'no run');
  });
});
