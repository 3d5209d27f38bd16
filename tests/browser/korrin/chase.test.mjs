// The chase link on his page with the fake stage: as the runner the orders invite, leave and
// end give ready, gone and done once each; an invite on the floor with one window is refused;
// a Play Tag hunt id already seen is ignored; as the chaser he meets a runner on her branch at
// the top nearest her; an end in the air lets him land and starts nothing more; a stolen ball
// hides at the leave only.
import test from 'node:test';
import assert from 'node:assert/strict';
import { withKorrin, win, SCREEN } from './korrin-session.mjs';

const now = (s) => s.page.evaluate(() => Date.now());
const chasePosts = async (s, id) => (await s.posts('chase')).filter((p) => p.v[1] === id).map((p) => p.v[2]);
const TWO_TOPS = { windows: [win(11, 200, 600, 400, 100), win(12, 760, 1200, 420, 80)] };

// Up on a top by his own jump, then invited as chase id's runner until he says ready (up to 10 s).
async function readyRunner(s, id) {
  const from = await s.mark();
  const start = await s.jumpUp(500);
  await s.call('chaseOrder', { id, role: 'runner', peer: 'cat-tufton', op: 'invite', at: await now(s) });
  await s.waitFor(async () => (await chasePosts(s, id)).includes('ready'), 10000, 100, 'ready');
  return { from, start };
}

test('runner: invite, ready, leave, gone, end, done, each exactly once', async () => {
  await withKorrin(TWO_TOPS, async (s) => {
    const { from } = await readyRunner(s, 1);
    assert.deepEqual(await chasePosts(s, 1), ['ready']);
    const before = (await s.state()).id;
    await s.call('chaseOrder', { id: 1, role: 'runner', peer: 'cat-tufton', op: 'leave', at: (await now(s)) + 1500 });
    await s.until(/leap: to window 1[12]/, from, 10000);
    await s.until(/land: /, (await s.mark()) - 1, 10000);
    await s.runFor(800);
    const after = await s.state();
    assert.equal(after.support, 'win');
    assert.notEqual(after.id, before, 'he fled to the other top');
    await s.call('chaseOrder', { id: 1, role: 'runner', peer: 'cat-tufton', op: 'end', at: await now(s) });
    await s.runFor(300);
    await s.call('chaseOrder', { id: 1, role: 'runner', peer: null, op: 'end', at: await now(s) }); // the closing end
    await s.runFor(500);
    assert.deepEqual(await chasePosts(s, 1), ['ready', 'gone', 'done']);
    // The chase over, he stands up from his sit and his life goes on.
    await s.waitFor(async () => (await s.state()).task === 'life', 5000, 250, 'his life again');
  });
});

test('the quiet drops a chase under way, once, naming the quiet', async () => {
  await withKorrin(TWO_TOPS, async (s) => {
    await readyRunner(s, 5);
    const from = await s.mark();
    await s.call('korrinCommand', 'quiet out left', true);
    await s.runFor(300);
    const lines = (await s.logs()).slice(from);
    assert.ok(lines.some((l) => / chase 5: dropped \(quiet\)$/.test(l)), lines.join('\n'));
    assert.deepEqual(await chasePosts(s, 5), ['ready', 'done']);
  });
});

test('an invite on the floor with one window top is refused at once', async () => {
  await withKorrin({ windows: [win(11, 200, 600, 400, 100)] }, async (s) => {
    await s.call('chaseOrder', { id: 2, role: 'runner', peer: 'cat-tufton', op: 'invite', at: await now(s) });
    await s.runFor(200);
    assert.ok((await s.logs()).some((l) => / chase 2 invite refused: on the floor and only one window top to use$/.test(l)));
    assert.deepEqual(await chasePosts(s, 2), ['failed']);
  });
});

test('Play Tag: a hunt id already seen is ignored', async () => {
  await withKorrin({ windows: [win(11, 200, 600, 400, 100)] }, async (s) => {
    const hunt = async (id) => s.call('tagOrder', { id, role: 'chaser', peer: 'hero-tavish', op: 'hunt', at: (await now(s)) + 3000 });
    await hunt(3);
    await s.runFor(300);
    await hunt(3);
    await hunt(2);
    await s.runFor(300);
    const starts = (await s.logs()).filter((l) => /Play Tag: the user is playing, no away, no greet$/.test(l));
    assert.equal(starts.length, 1);
    assert.deepEqual((await s.posts('tagplay')).map((p) => p.v.slice(1, 3)), [[3, 'ready']]);
    await s.call('tagOrder', { id: 3, role: 'chaser', peer: 'hero-tavish', op: 'end', at: await now(s) });
    await s.runFor(300);
    assert.deepEqual((await s.posts('tagplay')).map((p) => p.v.slice(1, 3)), [[3, 'ready'], [3, 'done']]);
    // A round he gives up on (a press on him) is over for him at his "failed", before the
    // stage's end: from then he is no longer in a round.
    await hunt(4);
    await s.runFor(300);
    assert.equal(await s.korrin(() => window.__korrin.tagRound), true);
    const at = await s.pressChest();
    await s.runFor(100);
    await s.mouse('mouseup', at[0], at[1]);
    assert.deepEqual((await s.posts('tagplay')).map((p) => p.v.slice(1, 3)).slice(2), [[4, 'ready'], [4, 'failed']]);
    assert.equal(await s.korrin(() => window.__korrin.tagRound), false);
  });
});

test('chaser: a runner who stays on her branch is met at the top nearest her after 1.5 s, and he says near', async () => {
  await withKorrin({ windows: [win(11, 200, 600, 400, 100)] }, async (s) => {
    // The bird on a branch at the right edge: no top under her box, the floor far below.
    const peers = () => s.call('apartPeers', [{ name: 'bluebird', rect: [1200, 1240, 520, 580], goal: null, since: 0, claimT: 0 }]);
    const from = await s.mark();
    await peers();
    await s.call('chaseOrder', { id: 1, role: 'chaser', peer: 'bluebird', op: 'invite', at: await now(s) });
    await s.runFor(300);
    assert.deepEqual(await chasePosts(s, 1), ['ready']);
    await s.call('chaseOrder', { id: 1, role: 'chaser', peer: 'bluebird', op: 'go', at: await now(s) });
    await s.waitFor(async () => { await peers(); return (await chasePosts(s, 1)).includes('near'); }, 30000, 250, 'near');
    const lines = (await s.logs()).slice(from);
    const foot = lines.findIndex((l) => / the chase: no surface under her, he meets her at window 11$/.test(l));
    assert.ok(foot >= 0, lines.join('\n'));
    assert.ok(lines.slice(foot).some((l) => /jump: to window 11 .*\(the chase: up to her\)$/.test(l)), lines.join('\n'));
    const st = await s.state();
    assert.equal(st.support, 'win');
    assert.equal(st.id, 11);
    assert.ok(st.x >= 600 - 3 * 120, `within 3 heights of the top's end nearest her: ${st.x}`);
    const posts = await chasePosts(s, 1);
    assert.deepEqual(posts.filter((p) => p !== 'head'), ['ready', 'near']);
    assert.ok(posts.includes('head'), 'he said head on his way');
    // He holds there until the chase ends, then his life goes on.
    await s.runFor(1000);
    assert.equal((await s.state()).task, 'chase');
    await s.call('chaseOrder', { id: 1, role: 'chaser', peer: 'bluebird', op: 'end', at: await now(s) });
    await s.runFor(500);
    assert.deepEqual((await chasePosts(s, 1)).filter((p) => p !== 'head'), ['ready', 'near', 'done']);
    assert.equal((await s.state()).task, 'life');
  });
});

test('chaser: when no way of his reaches the top nearest her, he meets her from the floor', async () => {
  // A tall screen: the one top is out of his jump's reach and its window stands too high off the
  // floor for a wall run.
  await withKorrin({ screen: { ...SCREEN, h: 1300 }, windows: [win(11, 200, 600, 1000, 700)] }, async (s) => {
    const peers = () => s.call('apartPeers', [{ name: 'bluebird', rect: [1100, 1140, 1020, 1080], goal: null, since: 0, claimT: 0 }]);
    const from = await s.mark();
    await peers();
    await s.call('chaseOrder', { id: 1, role: 'chaser', peer: 'bluebird', op: 'invite', at: await now(s) });
    await s.runFor(300);
    await s.call('chaseOrder', { id: 1, role: 'chaser', peer: 'bluebird', op: 'go', at: await now(s) });
    await s.waitFor(async () => { await peers(); return (await chasePosts(s, 1)).includes('near'); }, 30000, 250, 'near');
    const lines = (await s.logs()).slice(from);
    assert.ok(lines.some((l) => / the chase: no surface under her, he meets her from the floor$/.test(l)), lines.join('\n'));
    assert.ok(!lines.some((l) => /jump: |climb/.test(l)), lines.join('\n'));
    const st = await s.state();
    assert.equal(st.support, 'floor');
    assert.ok(Math.abs(st.x - 1120) <= 1.5 * 120, `within 1.5 heights under her: ${st.x}`);
    assert.deepEqual((await chasePosts(s, 1)).filter((p) => p !== 'head'), ['ready', 'near']);
  });
});

test('runner: a leave before he is seated, then an end mid-leap: he lands first, then done', async () => {
  await withKorrin(TWO_TOPS, async (s) => {
    const { from } = await readyRunner(s, 3);
    await s.call('chaseOrder', { id: 3, role: 'runner', peer: 'cat-tufton', op: 'leave', at: (await now(s)) + 300 });
    const leapAt = await s.mark();
    await s.until(/leap: to window 1[12]/, from, 10000);
    await s.waitFor(async () => (await s.state()).support === 'air', 2000, 50, 'airborne');
    await s.call('chaseOrder', { id: 3, role: 'runner', peer: 'cat-tufton', op: 'end', at: await now(s) });
    await s.runFor(50);
    assert.deepEqual(await chasePosts(s, 3), ['ready', 'gone'], 'no done while in the air');
    const land = await s.mark();
    await s.until(/land: /, leapAt, 10000);
    await s.runFor(300);
    assert.deepEqual(await chasePosts(s, 3), ['ready', 'gone', 'done']);
    assert.equal((await s.state()).support, 'win');
    // The chase over as he lands: no sitting down on the target only to stand up again.
    await s.runFor(1500);
    assert.ok(!(await s.logs()).slice(land).some((l) => / seat: clip ledge_sit_enter$/.test(l)), (await s.logs()).slice(land).join('\n'));
  });
});

test('chaser: an end while he goes up to her lets him land, then done, and he starts nothing more of the chase', async () => {
  await withKorrin({ windows: [win(11, 200, 1000, 400, 100)] }, async (s) => {
    let rect = [380, 420, 400, 460];
    const peers = () => s.call('apartPeers', [{ name: 'bluebird', rect, goal: null, since: 0, claimT: 0 }]);
    await peers();
    await s.call('chaseOrder', { id: 1, role: 'chaser', peer: 'bluebird', op: 'invite', at: await now(s) });
    await s.runFor(300);
    await s.call('chaseOrder', { id: 1, role: 'chaser', peer: 'bluebird', op: 'go', at: await now(s) });
    await s.waitFor(async () => { await peers(); return (await s.state()).support === 'air'; }, 20000, 50, 'on his way up');
    await s.call('chaseOrder', { id: 1, role: 'chaser', peer: 'bluebird', op: 'end', at: await now(s) });
    // She goes on to the far end of the top: once landed he does not walk after her.
    rect = [940, 980, 400, 460];
    await s.runFor(50);
    assert.ok(!(await chasePosts(s, 1)).includes('done'), 'no done in the air');
    const from = await s.mark();
    await s.waitFor(async () => { await peers(); return (await chasePosts(s, 1)).includes('done'); }, 10000, 50, 'done');
    await peers();
    await s.runFor(2000);
    const lines = (await s.logs()).slice(from);
    assert.ok(lines.some((l) => /land: /.test(l)), lines.join('\n'));
    assert.equal((await s.state()).support, 'win');
    assert.ok(!lines.some((l) => /the chase: /.test(l)), lines.join('\n'));
    assert.deepEqual((await chasePosts(s, 1)).filter((p) => p !== 'head'), ['ready', 'done'], 'no near, no zap after the end');
  });
});

test('steal of his ball: in his hand from the invite, hidden once, when the leave order\'s time comes, back after the end for 3 s', async () => {
  await withKorrin({ windows: [win(11, 200, 600, 400, 100)] }, async (s) => {
    await s.korrin(() => {
      const K = window.__korrin;
      const show = K.showStolen;
      window.__stolen = [];
      K.showStolen = (name, shown) => { window.__stolen.push([name, shown, Date.now()]); if (show) show(name, shown); };
    });
    const stolen = () => s.korrin(() => window.__stolen);
    const { x } = await s.state();
    const side = x < 640 ? 1 : -1;
    // The thief on the floor right beside him: he arrives at once.
    const rect = side > 0 ? [x + 100, x + 140, 0, 60] : [x - 140, x - 100, 0, 60];
    const peers = () => s.call('apartPeers', [{ name: 'bluebird', rect, goal: null, since: 0, claimT: 0 }]);
    await peers();
    await s.call('chaseOrder', { id: 1, role: 'chaser', peer: 'bluebird', op: 'invite', at: await now(s), object: 'korrin-ball' });
    await s.runFor(300);
    await s.call('chaseOrder', { id: 1, role: 'chaser', peer: 'bluebird', op: 'go', at: await now(s), object: 'korrin-ball' });
    await s.waitFor(async () => { await peers(); return (await chasePosts(s, 1)).includes('near'); }, 10000, 50, 'near');
    assert.deepEqual((await chasePosts(s, 1)).filter((p) => p !== 'head' && p !== 'zap'), ['ready', 'near']);
    assert.deepEqual((await stolen()).map((c) => c.slice(0, 2)), [['korrin-ball', true]], 'in his hand until the leave');
    const at = (await now(s)) + 350;
    await s.call('chaseOrder', { id: 1, role: 'chaser', peer: 'bluebird', op: 'leave', at, object: 'korrin-ball' });
    await s.runFor(2000);
    let calls = await stolen();
    assert.deepEqual(calls.map((c) => c.slice(0, 2)), [['korrin-ball', true], ['korrin-ball', false]]);
    assert.ok(calls[1][2] >= at && calls[1][2] < at + 100, `hidden at the leave's time: ${calls[1][2] - at} ms`);
    const end = await now(s);
    await s.call('chaseOrder', { id: 1, role: 'chaser', peer: 'bluebird', op: 'end', at: end, object: 'korrin-ball' });
    await s.runFor(300);
    await s.call('chaseOrder', { id: 1, role: 'chaser', peer: null, op: 'end', at: await now(s), object: 'korrin-ball' }); // the closing end
    await s.runFor(3500);
    calls = await stolen();
    assert.deepEqual(calls.map((c) => c.slice(0, 2)), [['korrin-ball', true], ['korrin-ball', false], ['korrin-ball', true], ['korrin-ball', false]]);
    assert.ok(calls[3][2] - calls[2][2] >= 3000 && calls[3][2] - calls[2][2] < 3100, 'put away 3 s later');
    assert.deepEqual((await chasePosts(s, 1)).filter((p) => p !== 'head' && p !== 'zap'), ['ready', 'near', 'done']);
  });
});

test('runner: an end in the wind-up, before he is airborne, cancels the leap', async () => {
  await withKorrin(TWO_TOPS, async (s) => {
    const { start } = await readyRunner(s, 4);
    await s.call('chaseOrder', { id: 4, role: 'runner', peer: 'cat-tufton', op: 'leave', at: (await now(s)) + 300 });
    await s.waitFor(async () => (await s.state()).mode === 'dash', 4000, 20, 'winding up');
    assert.equal((await s.state()).support, 'win', 'winding up, still on his top');
    await s.call('chaseOrder', { id: 4, role: 'runner', peer: 'cat-tufton', op: 'end', at: await now(s) });
    await s.runFor(1500);
    const st = await s.state();
    assert.equal(st.support, 'win');
    assert.equal(st.id, start.id, 'no leap');
    assert.equal(st.mode, 'life');
    assert.deepEqual(await chasePosts(s, 4), ['ready', 'done']);
    assert.ok((await s.logs()).some((l) => / chase 4: dropped \(end\)$/.test(l)));
  });
});

test('chaser: a jump across refused for want of room beside the runner is waited out and, past 20, the chase is dropped', { timeout: 120000 }, async () => {
  await withKorrin({ windows: [win(11, 100, 500, 300, 100)] }, async (s) => {
    assert.equal((await s.jumpUp(800)).id, 11);
    // A narrow top beside his, the runner's box over all of it: the jump across finds no room.
    await s.call('korrinWindows', [win(11, 100, 500, 300, 100), win(12, 600, 800, 300, 100)]);
    const peers = () => s.call('apartPeers', [{ name: 'bluebird', rect: [560, 840, 300, 400], goal: null, since: 0, claimT: 0 }]);
    await peers();
    await s.runFor(300);
    const from = await s.mark();
    await s.call('chaseOrder', { id: 6, role: 'chaser', peer: 'bluebird', op: 'invite', at: await now(s) });
    await s.runFor(300);
    await s.call('chaseOrder', { id: 6, role: 'chaser', peer: 'bluebird', op: 'go', at: await now(s) });
    await s.waitFor(async () => { await peers(); return (await chasePosts(s, 6)).includes('failed'); }, 20000, 250, 'failed');
    const lines = (await s.logs()).slice(from);
    assert.ok(lines.some((l) => / chase 6: dropped \(no route\), failed$/.test(l)), lines.join('\n'));
    assert.ok(lines.filter((l) => /jump: no room beside another pet there$/.test(l)).length > 20, lines.join('\n'));
    assert.equal((await s.state()).id, 11, 'still on his own top');
    assert.deepEqual((await chasePosts(s, 6)).filter((p) => p !== 'head'), ['ready', 'failed']);
  });
});
