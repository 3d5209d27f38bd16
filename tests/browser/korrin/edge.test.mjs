// The "edge" command on his page: up a screen edge, along the ceiling and off it, landing him
// on the floor or a window top, back in life.
import test from 'node:test';
import assert from 'node:assert/strict';
import { withKorrin, win } from './korrin-session.mjs';

for (const [word, exit] of [['edge', /then (down the other edge|a drop)$/], ['edge drop', /then a drop$/]]) {
  test(`"${word}" runs the edge and lands him`, async () => {
    await withKorrin({ windows: [win(11, 520, 820, 300, 100)] }, async (s) => {
      const from = await s.mark();
      await s.call('korrinCommand', word);
      await s.until(/edge: up the (left|right) screen edge, along the ceiling/, from);
      assert.match(await s.until(/edge: up the/, from), exit);
      let top = 0;
      let upside = false;
      for (let i = 0; i < 160; i++) {
        await s.runFor(250);
        const st = await s.korrin(() => ({ y: window.__korrin.body.pos.y, roll: window.__korrin.view.holder.rotation.z, line: 0 }));
        top = Math.max(top, st.y);
        if (Math.abs(Math.abs(st.roll) - Math.PI / 2) < 0.05) upside = true;
        if ((await s.logs()).slice(from).some((l) => /edge: landed on/.test(l))) break;
      }
      const landed = await s.until(/edge: landed on (the floor|window 11) at x \d+$/, from, 1000);
      assert.ok(top > 700, `he reached the ceiling (${top.toFixed(0)})`);
      assert.ok(upside, 'upside down on the ceiling');
      if (word === 'edge drop') assert.ok((await s.logs()).slice(from).some((l) => /edge: drop from the ceiling \(the planned drop\) onto (the floor|window 11) at x \d+$/.test(l)));
      await s.runFor(1500);
      const st = await s.state();
      assert.equal(st.mode, 'life');
      assert.equal(st.support, /floor/.test(landed) ? 'floor' : 'win');
      assert.equal(await s.korrin(() => window.__korrin.view.holder.rotation.z), 0);
    });
  });
}
