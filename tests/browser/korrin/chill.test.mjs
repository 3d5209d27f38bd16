// Chill's seat on his page: he gets to it by his own ways up (never a walk along a top), sits
// there with no timer, hops along the top when the seat moves, and says once what keeps him
// from it.
import test from 'node:test';
import assert from 'node:assert/strict';
import { withKorrin, win, SCREEN } from './korrin-session.mjs';

const seatPlan = (w, x) => ({ on: true, mode: 'win', win: w, x, need: 0 });
// Lines after from that walk along a top (his walks log where they go).
const topWalks = async (s, from) => (await s.logs()).slice(from).filter((l) => / walk: to x \d+ on window /.test(l));

test('from the floor up to his seat, seated with no timer, then a hop when the seat moves', async () => {
  await withKorrin({ windows: [win(11, 300, 1000, 400, 100)] }, async (s) => {
    const from = await s.mark();
    await s.call('chillPlan', seatPlan(11, 560));
    await s.until(/ jump: to window 11 x 5[3-9]\d y 400 \(up to his seat to chill\)$/, from, 20000);
    await s.until(/ chill: seated on window 11 at x \d+$/, from);
    await s.runFor(20000);
    let st = await s.korrin(() => ({ seated: window.__korrin.body.seated, id: window.__korrin.body.support && window.__korrin.body.support.id }));
    assert.deepEqual(st, { seated: true, id: 11 }, 'still seated 20 s on');

    const hop = await s.mark();
    await s.call('chillPlan', seatPlan(11, 850));
    await s.until(/ jump: to window 11 x 8[2-7]\d y 400 \(a hop to the seat to chill\)$/, hop);
    await s.until(/ chill: seated on window 11 at x 8\d\d$/, hop);
    assert.deepEqual(await topWalks(s, from), [], 'never a walk along the top');
    // Within 40 pt of a seat he stays put.
    const near = await s.mark();
    await s.call('chillPlan', seatPlan(11, (await s.state()).x + 30));
    await s.runFor(3000);
    assert.ok(!(await s.logs()).slice(near).some((l) => / jump: /.test(l)), 'no hop for 30 pt');
  });
});

test('a covered seat and a seat out of his reach are each said once while he waits', async () => {
  // Window 12: its top too high for his jump, its bottom too high for his wall run.
  const high = win(12, 850, 1100, 900, 700);
  await withKorrin({ screen: { ...SCREEN, h: 1100 }, windows: [win(11, 300, 700, 400, 100), high] }, async (s) => {
    let from = await s.mark();
    await s.call('chillPlan', seatPlan(12, 975));
    await s.runFor(4000);
    const noWay = (await s.logs()).slice(from).filter((l) => / chill: no jump or wall run of his reaches window 12 from here; he waits on the floor$/.test(l));
    assert.equal(noWay.length, 1);
    assert.equal((await s.state()).support, 'floor');

    // Window 11's middle covered by a window in front: no seat at x 500 on it.
    await s.call('korrinWindows', [win(13, 450, 550, 500, 200), win(11, 300, 700, 400, 100), high]);
    from = await s.mark();
    await s.call('chillPlan', seatPlan(11, 500));
    await s.runFor(4000);
    const covered = (await s.logs()).slice(from).filter((l) => / chill: his seat on window 11 is covered by another window; he waits$/.test(l));
    assert.equal(covered.length, 1);
    assert.equal((await s.state()).support, 'floor');
  });
});

test('a hop refused for another pet pins him where he sits until he is carried off; dropped back on the top he hops to the seat', async () => {
  await withKorrin({ windows: [win(11, 300, 1000, 400, 100)] }, async (s) => {
    let from = await s.mark();
    await s.call('chillPlan', seatPlan(11, 560));
    await s.until(/ chill: seated on window 11 at x \d+$/, from, 20000);
    // Another pet along all of the top: the hop does not happen and he sits where he is.
    await s.call('apartPeers', [{ name: 'cat-tufton', rect: [330, 970, 400, 480], goal: null, since: 0, claimT: 0 }]);
    from = await s.mark();
    await s.call('chillPlan', seatPlan(11, 850));
    await s.until(/ jump: no room beside another pet there$/, from);
    await s.call('apartPeers', []);
    await s.runFor(3000);
    assert.ok(!(await s.logs()).slice(from).some((l) => / jump: to /.test(l)), 'no second try while he stays');
    assert.ok(Math.abs((await s.state()).x - 560) < 60);
    // Carried off and let go over the same top, nearer its left end.
    from = await s.mark();
    const at = await s.pressChest();
    await s.mouse('mousemove', at[0] - 100, at[1] + 60);
    await s.runFor(600);
    await s.mouse('mouseup', at[0] - 150, at[1] + 60);
    await s.until(/ jump: to window 11 x 8[2-7]\d y 400 \(a hop to the seat to chill\)$/, from, 15000);
    await s.until(/ chill: seated on window 11 at x 8\d\d$/, from);
  });
});
