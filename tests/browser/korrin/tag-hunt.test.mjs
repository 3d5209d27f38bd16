// Korrin's Play Tag hunt on his page with the fake stage, Tavish a body box in the spacing list:
// legs that run through and the stand-still after them, the jump down toward Tavish that keeps
// the player room or waits at the edge, and the way up that lands off him.
import test from 'node:test';
import assert from 'node:assert/strict';
import { withKorrin, win } from './korrin-session.mjs';

const PX = 120;
const now = (s) => s.page.evaluate(() => Date.now());
// Tavish stands at x on the surface at y (his body box, fed to the page as the stage does).
const tavishAt = (x, y = 0) => [x - 20, x + 20, y, y + 110];

// The page clock in 50 ms steps with Tavish's box heard before each; until(re) waits for a line.
function hunter(s) {
  const h = { box: null };
  h.step = async () => {
    await s.call('apartPeers', h.box ? [{ name: 'tavish', rect: h.box }] : []);
    await s.runFor(50);
  };
  h.run = async (ms) => { for (let t = 0; t < ms; t += 50) await h.step(); };
  h.until = async (re, from, ms = 20000) => {
    for (let t = 0; t <= ms; t += 50) {
      const hit = (await s.logs()).slice(from).find((l) => re.test(l));
      if (hit) return hit;
      await h.step();
    }
    assert.fail(`no line ${re} in:\n${(await s.logs()).slice(from).join('\n')}`);
  };
  h.hunt = async (id) => s.call('tagOrder', { id, role: 'chaser', peer: 'hero-tavish', op: 'hunt', at: (await now(s)) + 300 });
  return h;
}
const hasRun = async (s) => s.korrin(() => !!(window.__korrin.M && window.__korrin.M.SPEED && window.__korrin.M.SPEED.run));

test('Play Tag: legs after Tavish run through, and with nothing more to do he stands within 0.12 s', async () => {
  await withKorrin({ windows: [] }, async (s) => {
    assert.ok(await hasRun(s), 'his run clip is measured');
    const h = hunter(s);
    const x0 = (await s.state()).x;
    const dir = x0 < 640 ? 1 : -1;
    h.box = tavishAt(x0 + dir * 900);
    const from = await s.mark();
    await h.hunt(1);
    await h.until(/walk: .*\(the hunt: after Tavish\) \[run\]$/, from);
    // Two legs of 220 pt: the run never stops between them, not even for a frame (every frame's
    // x, noted after the task step).
    await s.korrin(() => {
      const K = window.__korrin;
      const after = K.afterTask;
      window.__steps = [];
      K.afterTask = () => { window.__steps.push([K.body.clock, K.body.pos.x]); if (after) after(); };
    });
    const clips = new Set();
    for (let i = 0; i < 40 && Math.abs((await s.state()).x - x0) < 300; i++) { await h.step(); clips.add((await s.state()).clip); }
    assert.ok(Math.abs((await s.state()).x - x0) >= 300, 'he ran on past the first leg');
    assert.deepEqual([...clips], ['run']);
    const steps = await s.korrin(() => window.__steps);
    const still = steps.filter(([, x], i) => i > 0 && x === steps[i - 1][1]);
    assert.deepEqual(still, [], `no frame without a step: ${JSON.stringify(steps)}`);
    // Tavish gone from the list: the leg ends still running, and he stands once 0.12 s pass
    // with nothing moving him. A probe in the page notes every frame's clock, x and clip.
    await s.korrin(() => {
      const K = window.__korrin;
      const seen = [];
      window.__probe = seen;
      let last = -1;
      setInterval(() => { if (K.body.clock !== last) { last = K.body.clock; seen.push([K.body.clock, K.body.pos.x, K.current]); } }, 5);
    });
    h.box = null;
    await h.run(600);
    const seen = await s.korrin(() => window.__probe);
    const stop = seen.findIndex(([, x], i) => i > 0 && x === seen[i - 1][1]) - 1;
    assert.ok(stop >= 0, `he stopped: ${JSON.stringify(seen)}`);
    assert.equal(seen[stop + 1][2], 'run', `the leg ends running: ${JSON.stringify(seen)}`);
    const idle = seen.findIndex(([, , c]) => c === 'idle');
    // 0.12 s of frames without a step, the frames as coarse as the page clock gave them.
    const after = seen[idle][0] - seen[stop][0];
    const frame = Math.max(...seen.slice(stop + 1, idle + 1).map(([t], i) => t - seen[stop + i][0]));
    assert.ok(after >= 0.12 && after <= 0.12 + frame + 1e-6, `he stands 0.12 s after the last step (${after.toFixed(3)} s): ${JSON.stringify(seen)}`);
    await s.call('tagOrder', { id: 1, role: 'chaser', peer: 'hero-tavish', op: 'end', at: await now(s) });
  });
});

test('Play Tag: after 10 s a breather of 1.5 s walked, its leg ending with it, then he runs again', async () => {
  await withKorrin({ windows: [] }, async (s) => {
    const h = hunter(s);
    const here = async () => (await s.state()).x;
    // Tavish keeps out of reach: each time Korrin comes within 200 pt he is across the screen.
    const away = async () => { const x = await here(); if (!h.box || Math.abs(x - (h.box[0] + 20)) < 200) h.box = tavishAt(x < 640 ? 1150 : 130); };
    await away();
    const from = await s.mark();
    await h.hunt(5);
    const t = (l) => Number(l.split(' ')[0]);
    let lines = [];
    for (let i = 0; i < 340; i++) {
      await away();
      await h.step();
      lines = (await s.logs()).slice(from);
      const b = lines.findIndex((l) => /the hunt: catching breath for 1.5 s$/.test(l));
      if (b >= 0 && lines.slice(b).some((l) => /\[run\]$/.test(l))) break;
    }
    const b = lines.findIndex((l) => /the hunt: catching breath for 1.5 s$/.test(l));
    assert.ok(b >= 0, lines.join('\n'));
    const start = t(lines.find((l) => /Play Tag: the user is playing/.test(l)));
    assert.ok(t(lines[b]) - start >= 10, `the breather 10 s into the hunt:\n${lines.join('\n')}`);
    const after = lines.slice(b + 1).filter((l) => /walk: /.test(l));
    const run = after.findIndex((l) => /\[(run|sprint)\]$/.test(l));
    assert.ok(run > 0, `walked legs, then a run:\n${lines.join('\n')}`);
    const back = t(after[run]) - t(lines[b]);
    assert.ok(back >= 1.5 && back <= 1.7, `the run is back as the breather ends (${back.toFixed(2)} s):\n${lines.join('\n')}`);
    await s.call('tagOrder', { id: 5, role: 'chaser', peer: 'hero-tavish', op: 'end', at: await now(s) });
  });
});

test('Play Tag: down off a top toward Tavish, he waits at the edge while Tavish is too near below', async () => {
  await withKorrin({ windows: [win(11, 40, 440, 300, 100)] }, async (s) => {
    assert.equal((await s.jumpUp(800)).id, 11);
    const h = hunter(s);
    // Close below the right end: no leap keeps him room (the screen's left edge is near), and a
    // landing 2.5 PX + 0.75 PX x (1.16 s + 1.5 s) short of him would be behind the lip.
    h.box = tavishAt(520);
    const from = await s.mark();
    await h.hunt(2);
    await h.until(/the hunt: Tavish is too near below, he waits at the edge$/, from);
    await h.run(2000);
    const st = await s.state();
    const logs = (await s.logs()).slice(from);
    assert.equal(st.id, 11, 'still up on his top');
    assert.ok(st.x > 440 - 0.5 * PX, `at the right end: x ${st.x}`);
    assert.ok(logs.some((l) => /walk: to x \d+ on window 11 \(the chase: to the end toward Tavish to jump down\)/.test(l)));
    assert.ok(!logs.some((l) => /jump: to the floor|leap: /.test(l)), logs.join('\n'));
    assert.equal(logs.filter((l) => /too near below/.test(l)).length, 1, 'the wait is said once');
    await s.call('tagOrder', { id: 2, role: 'chaser', peer: 'hero-tavish', op: 'end', at: await now(s) });
  });
});

test('Play Tag: down off a top toward Tavish, the landing keeps room for the fall and a reaction', async () => {
  // A window in front cuts his top at x 700 (30 pt short of it): that end is a plain lip, not a
  // round corner.
  await withKorrin({ windows: [win(12, 730, 1000, 600, 120), win(11, 20, 790, 160, 40)] }, async (s) => {
    const h = hunter(s);
    // Tavish up at the top's right end: the hunt leap lands him at its far left.
    h.box = tavishAt(690, 160);
    const from = await s.mark();
    await h.hunt(3);
    await h.until(/the hunt: power leap to window 11 x 75 /, from);
    // Tavish drops to the floor at the right: within 6 s of the leap no second one, so down he
    // goes off the right end, landing 2.5 PX + 0.75 PX x (0.95 s + 1.5 s) = 520 pt short of him.
    h.box = tavishAt(1250);
    const line = await h.until(/jump: to the floor x \d+ y 0 \(the chase: down to reach her\)$/, from);
    const x = Number(/x (\d+)/.exec(line)[1]);
    assert.ok(x > 700 && 1250 - x >= 519 && 1250 - x <= 522, `landing x ${x}`);
    assert.ok((await s.logs()).slice(from).some((l) => /the chase: to the end toward Tavish to jump down\) \[run\]$/.test(l)), 'the way along the top is run');
    await s.call('tagOrder', { id: 3, role: 'chaser', peer: 'hero-tavish', op: 'end', at: await now(s) });
  });
});

test('Play Tag: off a round corner no jump down lands nearer than clears the round; he waits at the edge', async () => {
  await withKorrin({ windows: [win(11, 20, 700, 160, 40)] }, async (s) => {
    const h = hunter(s);
    h.box = tavishAt(690, 160);
    const from = await s.mark();
    await h.hunt(3);
    await h.until(/the hunt: power leap to window 11 x \d+ /, from);
    // 520 pt short of Tavish is x 730, 30 pt past the corner: his jump down off that round
    // corner must go farther out (about x 779) to clear it, so he waits at the edge.
    h.box = tavishAt(1250);
    await h.until(/the hunt: Tavish is too near below, he waits at the edge$/, from);
    await h.run(1500);
    const logs = (await s.logs()).slice(from);
    assert.ok(!logs.some((l) => /jump: to the floor/.test(l)), logs.join('\n'));
    assert.equal((await s.state()).id, 11);
    await s.call('tagOrder', { id: 3, role: 'chaser', peer: 'hero-tavish', op: 'end', at: await now(s) });
  });
});

test('Play Tag: up to Tavish\'s top by the jump or the wall run, he lands 2.5 PX off him', async () => {
  // Two seeds: the coin toss between the two ways falls once each way with them.
  for (const seed of [7, 9]) {
    await withKorrin({ windows: [win(11, 300, 1000, 300, 100)], seed }, async (s) => {
      const h = hunter(s);
      // Too short a top for a hunt leap that keeps the player room: up by his own way instead.
      h.box = tavishAt(900, 300);
      const from = await s.mark();
      await h.hunt(4);
      let st = await s.state();
      for (let i = 0; i < 400 && st.support !== 'win'; i++) { await h.step(); st = await s.state(); }
      const logs = (await s.logs()).slice(from);
      assert.equal(st.id, 11, logs.join('\n'));
      assert.ok(Math.abs(st.x - 900) >= 2.5 * PX - 12, `seed ${seed}: on the top at x ${st.x}`);
      assert.ok(!logs.some((l) => /power leap/.test(l)));
      await s.call('tagOrder', { id: 4, role: 'chaser', peer: 'hero-tavish', op: 'end', at: await now(s) });
    });
  }
});
