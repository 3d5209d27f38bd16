// While on the edge: a click turns his look, his hair hangs down upside down, a cut run rolls
// him back upright at a bounded rate, the drop target window moving loses it, the pointer near
// his head turns his look, and a grab rights him round the grabbed spot.
import test from 'node:test';
import assert from 'node:assert/strict';
import { withKorrin, win } from './korrin-session.mjs';

// Runs "edge drop" until he is on the ceiling, upside down.
async function onCeiling(s) {
  const from = await s.mark();
  await s.call('korrinCommand', 'edge drop');
  await s.until(/edge: up the/, from);
  for (let i = 0; i < 120; i++) {
    await s.runFor(100);
    if (await s.korrin(() => window.__korrin.edge.phase === 'ceiling')) return from;
  }
  assert.fail('he never reached the ceiling');
}

test('on the ceiling: a click turns his look, the hair hangs down, a cut rolls back at no more than 5 rad/s', async () => {
  await withKorrin({ windows: [] }, async (s) => {
    await onCeiling(s);
    await s.runFor(700); // past the swing round the corner
    const hang = await s.korrin(() => {
      const K = window.__korrin;
      const p = (n) => { const v = K.bones[n].getWorldPosition(K.bones[n].position.clone()); return [v.x, v.y, v.z]; };
      return {
        head: p('Head')[1], pelvis: p('Pelvis')[1],
        chains: { hair: [p('HairBack'), p('HairBackTip')], scarfA: [p('ScarfA1'), p('ScarfATip')], scarfB: [p('ScarfB1'), p('ScarfBTip')] },
      };
    });
    assert.ok(hang.head < hang.pelvis, 'upside down');
    // Hanging: each tip down the screen from its root, not up along the rolled head nor pushed
    // aside by the head, which now lies right under the scarf's knot. (He runs along the top:
    // the scarf trails a little, some 30 degrees.)
    for (const [name, [root, tip]] of Object.entries(hang.chains)) {
      const d = tip.map((v, i) => v - root[i]);
      assert.ok(-d[1] > 0.75 * Math.hypot(d[0], d[1]), `${name} hangs down (${d.map((v) => v.toFixed(1)).join(', ')})`);
    }

    assert.equal(await s.korrin(() => window.__korrin.edgeLook.weight), 0, 'no look on the edge without a click');
    // The head's direction to the click point as drawn, and as the clip has it (after the
    // layer put the bones back), each frame.
    await s.korrin(() => {
      const K = window.__korrin;
      const head = K.bones.Head;
      const gap = () => {
        const p = head.getWorldPosition(head.position.clone());
        const f = head.position.clone().set(0, 0, 1).applyQuaternion(head.getWorldQuaternion(head.quaternion.clone()));
        const d = head.position.clone().set(K.clickAt[0] - p.x, K.clickAt[1] - p.y, -p.z).normalize();
        return Math.acos(Math.min(1, f.dot(d)));
      };
      const render = K.view.render, restore = K.lookView.restore;
      K.view.render = () => { K.drawnGap = gap(); render(); };
      K.lookView.restore = () => { restore(); K.clipGap = gap(); };
    });
    const gaps = () => s.korrin(() => { const K = window.__korrin; return { drawn: K.drawnGap, clip: K.clipGap, w: K.edgeLook.weight, phase: K.edge.phase }; });
    await s.korrin(() => { const K = window.__korrin; K.clickAt = [K.body.pos.x - 300, K.body.pos.y - 400]; K.lifeChecks.click(K.clickAt); });
    await s.runFor(100);
    const early = await gaps();
    assert.ok(early.w > 0 && early.w < 0.9, `the look eases in (${early.w})`);
    await s.runFor(400);
    const looked = await gaps();
    assert.equal(looked.w, 1, 'fully on while the click is kept');
    // Far round (more than 0.6 rad): the head is drawn 0.6 rad nearer the click than the clip has it.
    assert.ok(looked.clip > 0.7, `the click is far round (${looked.clip})`);
    assert.ok(Math.abs(looked.clip - looked.drawn - 0.6) < 0.03, `turned 0.6 rad toward the click (${looked.clip.toFixed(3)} -> ${looked.drawn.toFixed(3)})`);
    assert.equal(looked.phase, 'ceiling', 'one click does not let go');
    await s.runFor(1200);
    const after = await gaps();
    assert.equal(after.w, 0, 'eased out once the click is no longer kept');
    assert.ok(Math.abs(after.clip - after.drawn) < 1e-6, 'the clip\'s head again');


    // A task that cuts the run while he is upside down.
    await s.korrin(() => { window.__korrin.core.run((function* hold() { for (;;) yield; })(), 'cut'); });
    const read = () => s.korrin(() => ({ roll: window.__korrin.view.holder.rotation.z, t: window.__korrin.body.clock }));
    let at = await read();
    assert.ok(Math.abs(at.roll) > 1.2, `still rolled right after the cut (${at.roll})`);
    for (let i = 0; i < 20 && at.roll !== 0; i++) {
      await s.runFor(50);
      const next = await read();
      assert.ok(Math.abs(next.roll - at.roll) <= 5 * (next.t - at.t) + 1e-6, `roll step ${(next.roll - at.roll).toFixed(3)} in ${(next.t - at.t).toFixed(3)} s`);
      at = next;
    }
    const roll = at.roll;
    assert.equal(roll, 0, 'upright in the end');
  });
});

test('the leap target window moving while he flies to it makes him fall', async () => {
  // Its near end 80 pt from the right edge at 300 pt: in reach on the way up.
  await withKorrin({ windows: [win(11, 80, 1200, 300, 100)] }, async (s) => {
    const from = await s.mark();
    await s.call('korrinCommand', 'edge right');
    await s.until(/edge: leap onto window 11 at x \d+ y 300$/, from);
    await s.call('korrinWindows', [win(11, 0, 1120, 300, 100)]);
    await s.until(/fall: the leap target moved$/, from, 2000);
    await s.runFor(2500);
    assert.ok(!(await s.logs()).slice(from).some((l) => /edge: landed on window 11/.test(l)));
    assert.equal((await s.state()).mode, 'life');
  });
});

test('on the ceiling he looks at the pointer near his head; grabbed, he rights himself round the grabbed spot; let go, he falls from the pose he had', async () => {
  await withKorrin({ windows: [] }, async (s) => {
    await onCeiling(s);
    const ptr = await s.korrin(() => {
      const K = window.__korrin;
      const h = K.bones.Head.getWorldPosition(K.bones.Head.position.clone());
      return [h.x - 150, h.y - 180];
    });
    await s.call('korrinPointer', ptr[0], ptr[1]);
    await s.runFor(200);
    const w = await s.korrin(() => window.__korrin.edgeLook);
    assert.ok(w.weight > 0.5 && w.at.kind === 'pointer', `the pointer near his head turns his look (${JSON.stringify(w)})`);
    // Press on his chest (between pelvis and head), drag a little, then follow the frames.
    const at = await s.pressChest();
    await s.mouse('mousemove', at[0] + 10, at[1]);
    const grab = await s.korrin((at) => {
      const K = window.__korrin;
      const p = (n) => K.bones[n].getWorldPosition(K.bones[n].position.clone());
      const a = p('Pelvis'), b = p('Head');
      // The grabbed spot in his own frame, to find it again as he turns.
      K.view.holder.updateMatrixWorld(true);
      const local = K.view.holder.worldToLocal(a.clone().set(at[0], at[1], (a.z + b.z) / 2));
      K.grabbed = local;
      K.rolls = [];
      const render = K.view.render;
      K.view.render = () => {
        const w = K.view.holder.localToWorld(K.grabbed.clone());
        K.rolls.push({ t: K.body.clock, roll: K.view.holder.rotation.z, spot: [w.x, w.y], mode: K.body.mode });
        render();
      };
      return { at, roll: K.view.holder.rotation.z, pressed: K.pressed };
    }, at);
    assert.ok(grab.pressed, 'the press is on him');
    assert.ok(Math.abs(grab.roll) > 1.4, `upside down when grabbed (${grab.roll})`);
    await s.runFor(500);
    const held = await s.korrin(() => window.__korrin.rolls.filter((r) => r.mode === 'drag'));
    assert.ok(held.length >= 8, `dragged (${held.length} frames)`);
    const t0 = held[0].t;
    for (const r of held) assert.ok(Math.hypot(r.spot[0] - grab.at[0] - 10, r.spot[1] - grab.at[1]) < 1.5, `the grabbed spot stays in the hand at ${(r.t - t0).toFixed(2)} s (${r.spot.map((v) => v.toFixed(1))})`);
    assert.ok(held.some((r) => Math.abs(r.roll) > 0.3 && Math.abs(r.roll) < 1.45), `righting, not snapped (${held.map((r) => r.roll.toFixed(2)).join(' ')})`);
    const late = held.filter((r) => r.t - t0 >= 0.27);
    assert.ok(late.length && late.every((r) => Math.abs(r.roll) <= 0.26 + 1e-6), 'upright but for the swing after 0.25 s');

    // Let go while he swings: the fall starts from his tilt and eases it back.
    let rel = 0;
    for (let i = 1; i <= 30 && Math.abs(rel) < 0.1; i++) {
      await s.korrin((k) => window.dispatchEvent(new MouseEvent('mousemove', { clientX: 150 + 12 * k, clientY: 300, button: 0 })), i);
      await s.runFor(34);
      rel = await s.korrin(() => window.__korrin.view.holder.rotation.z);
    }
    await s.korrin(() => {
      window.__korrin.rolls = [];
      window.dispatchEvent(new MouseEvent('mouseup', { button: 0 }));
    });
    await s.runFor(600);
    const fall = await s.korrin(() => window.__korrin.rolls);
    assert.ok(Math.abs(rel) >= 0.1, `tilted at the release (${rel})`);
    assert.ok(Math.abs(fall[0].roll - rel) <= 5 * (1 / 30) + 1e-6, `no snap at the release (${rel.toFixed(3)} -> ${fall[0].roll.toFixed(3)})`);
    for (let i = 1; i < fall.length; i++) assert.ok(Math.abs(fall[i].roll - fall[i - 1].roll) <= 5 * (fall[i].t - fall[i - 1].t) + 1e-6, 'eased back at no more than 5 rad/s');
    assert.equal(fall.at(-1).roll, 0, 'upright in the end');
    assert.ok((await s.logs()).some((l) => /fall: let go$/.test(l)));
  });
});
