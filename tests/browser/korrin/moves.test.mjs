// His moves on a window top in the real page: the kick-up football on the clip's contact points,
// the tennis ball's flight along the top, a cheer that ends kick-ups after the loop, and his
// reactions to another pet's dance through the dance library.
import test from 'node:test';
import assert from 'node:assert/strict';
import { withKorrin, win } from './korrin-session.mjs';

// He starts on the floor at x 448: up from there he lands inside this top's middle third
// [333, 567], so a dance or the kick-ups need no walk.
const TOP = [win(11, 100, 800, 400, 100)];

async function upOnTop(s) {
  await s.call('korrinCommand', 'jump');
  await s.until(/land: /, 0, 20000);
  for (let i = 0; i < 40 && (await s.state()).task !== 'life'; i++) await s.runFor(250);
  assert.equal((await s.state()).support, 'win');
}
// Up on the top, then the menu's word until its move begins; returns the log mark before it.
async function moveOn(s, word, re) {
  await upOnTop(s);
  const from = await s.mark();
  await s.call('korrinCommand', word);
  await s.until(re, from, 20000);
  return from;
}

test('kick-ups: the football shows with the move, sits on each touching part at its kick frame, flies between, and goes after', async () => {
  await withKorrin({ windows: TOP }, async (s) => {
    const from = await moveOn(s, 'play', /move: kick-ups on window 11$/);
    const touches = [];
    let peak = 0;
    for (let i = 0; i < 200; i++) {
      await s.runFor(40);
      const r = await s.korrin(() => {
        const K = window.__korrin;
        const meta = K.meta.move_kickups;
        const ball = K.moveSet.props.football;
        const at = (o) => o.getWorldPosition(o.position.clone()).toArray();
        const f = K.actions.move_kickups.time * meta.fps;
        const kick = meta.kicks.find((k) => Math.abs(k.frame - f) <= 0.7);
        return { clip: K.current, shown: ball.visible, ball: at(ball), kick: kick && kick.part, part: kick && at(K.bones[kick.part]), feet: Math.max(at(K.bones.L_ToeBase)[1], at(K.bones.R_ToeBase)[1]) };
      });
      if (r.clip !== 'move_kickups') {
        if (touches.length) break;
        continue;
      }
      assert.ok(r.shown, 'the football shows during the kick-ups');
      if (r.kick) touches.push(r);
      peak = Math.max(peak, r.ball[1] - r.feet);
    }
    // On the touching part: the ball's centre half its size (7.6 pt) and a little more above it.
    assert.ok(new Set(touches.map((t) => t.kick)).size >= 2, `touches by ${touches.map((t) => t.kick)}`);
    for (const t of touches) {
      const [dx, dy, dz] = [0, 1, 2].map((k) => t.ball[k] - t.part[k]);
      assert.ok(Math.hypot(dx, dz) < 4 && dy > 5 && dy < 16, `${t.kick}: ball ${t.ball} part ${t.part}`);
    }
    assert.ok(peak > 40, `it flies between the touches (${peak} pt over his feet)`);
    for (let i = 0; i < 40 && (await s.korrin(() => window.__korrin.current)) === 'move_kickups'; i++) await s.runFor(250);
    assert.equal(await s.korrin(() => window.__korrin.moveSet.props.football.visible), false, 'gone after the move');
    const rec = await s.korrin(() => window.__korrin.moveSet.records.at(-1));
    assert.equal(rec.clip, 'move_kickups');
    assert.ok(rec.loops >= 2 && rec.cut === '' && Number.isFinite(rec.idleWait), JSON.stringify(rec));
  });
});

test('kick-ups with a waiting cheer end after the current loop, then the cheer plays', async () => {
  await withKorrin({ windows: TOP }, async (s) => {
    const from = await moveOn(s, 'play', /move: kick-ups on window 11$/);
    for (let i = 0; i < 40 && (await s.korrin(() => window.__korrin.current)) !== 'move_kickups'; i++) await s.runFor(100);
    // The cat lands on his top during the first loop.
    await s.call('peerState', { actors: { cat: { box: [600, 660, 402, 470] } } });
    const ends = await s.until(/move: kick-ups ends after loop \d, a cheer waits$/, from, 10000);
    assert.match(ends, /after loop 1,/);
    await s.until(/cheer: move_cheer_(fist|point) \(the cat is up here\)$/, from, 3000);
    assert.ok(!(await s.logs()).slice(from).some((l) => /move: cut/.test(l)), 'a cheer is no cut');
  });
});

test('tennis: stance after the idle phase, and after each hit the ball flies ahead of him along the top', async () => {
  await withKorrin({ windows: TOP }, async (s) => {
    const from = await moveOn(s, 'tennis', /move: tennis practice on window 11$/);
    const after = [];
    for (let i = 0; i < 40 && !(await s.korrin(() => !!window.__korrin.moveSet.state)); i++) await s.runFor(100);
    for (let i = 0; i < 300; i++) {
      await s.runFor(40);
      const r = await s.korrin(() => {
        const K = window.__korrin;
        const b = K.moveSet.props.tennis;
        const hit = K.M.SWING_HIT && K.M.SWING_HIT[K.current];
        const a = K.actions[K.current];
        const at = (o) => o.getWorldPosition(o.position.clone()).toArray();
        return { clip: K.current, t: a ? a.time : 0, hit, shown: b.visible, ball: at(b), hand: at(K.bones.R_Hand), face: K.body.face, state: !!K.moveSet.state };
      });
      if (!r.state) break;
      if (r.shown && Number.isFinite(r.hit) && r.t > r.hit + 0.2) after.push(r);
    }
    assert.ok(after.length > 0, 'the ball was seen after a hit');
    for (const r of after) {
      const d = (r.t - r.hit);
      // 3 H t ahead along x, no more than a little across the depth.
      const ahead = (r.ball[0] - r.hand[0]) * r.face;
      assert.ok(ahead > 0.6 * 3 * 120 * d, `ahead ${ahead} pt at ${d} s (${r.clip})`);
      assert.ok(Math.abs(r.ball[2] - r.hand[2]) < 0.3 * ahead, `depth ${r.ball[2] - r.hand[2]} pt`);
    }
    const rec = await s.korrin(() => window.__korrin.moveSet.records.at(-1));
    assert.ok(rec.clip === 'move_tennis_ready' && Number.isFinite(rec.idleWait) && rec.loops >= 2, JSON.stringify(rec));
  });
});

// A leader beside him, said through the spacing list every 250 ms: its dance record as the
// dance library sends it, [v, st, seq, clip, t0, dur, endT, role].
async function leader(s, { endIn, st = 1 }) {
  await s.korrin(([endIn, st]) => {
    const now = Date.now();
    const d = [1, st, 1, 3, now - 300, 1000, now + endIn, 0];
    window.__leader = d;
    const say = () => window.apartPeers([{ name: 'tavish', rect: [1000, 1060, 0, 120], since: 1, dance: window.__leader }]);
    say();
    if (!window.__saying) window.__saying = setInterval(say, 250);
  }, [endIn, st]);
}
// What his life loop does when he is free: ask the library, mark, react. The reaction deck
// deals a join here, so the rule under test decides.
const react = (s) => s.korrin(() => {
  const K = window.__korrin;
  K.moveSet.reactions = { draw: () => 'join' };
  const task = K.lifeChecks.dance();
  if (task) K.core.run(task, 'dance');
  return !!task;
});

test('dance reactions: a leader who stops 500 ms after being picked gets a clap; a long one a join on its loop start', async () => {
  await withKorrin({ windows: TOP }, async (s) => {
    await upOnTop(s);
    let from = await s.mark();
    await leader(s, { endIn: 500 });
    assert.ok(await react(s), 'free for a reaction');
    await s.until(/dance: claps for tavish$/, from, 3000);
    assert.ok(!(await s.logs()).slice(from).some((l) => /joins/.test(l)));
    await s.runFor(400);
    assert.equal(await s.korrin(() => window.__korrin.current), 'move_clap');
    assert.equal(await s.korrin(() => window.dancePeer.pick(0)), null, 'one reaction per dance');
    for (let i = 0; i < 20 && (await s.state()).task !== 'life'; i++) await s.runFor(250);

    // A new dance of the leader's, 8 s long: he joins it with the next card of his own deck.
    from = await s.mark();
    await leader(s, { endIn: 8000 });
    assert.ok(await react(s));
    const line = await s.until(/dance: joins tavish with the \w+ dance, on its loop start in \d+ ms$/, from, 3000);
    const card = `move_dance_${line.match(/the (\w+) dance/)[1]}`;
    assert.ok(Number(line.match(/in (\d+) ms$/)[1]) >= 600);
    const mem = await s.korrin(() => window.__korrin.moveSet.mem);
    assert.deepEqual([mem.lastMove, mem.lastFamily], ['dance', 'dance'], 'a join counts as his dance');
    for (let i = 0; i < 20 && (await s.korrin(() => window.__korrin.current)) !== card; i++) await s.runFor(100);
    assert.equal(await s.korrin(() => window.__korrin.current), card, 'his dance on the loop start');
    const said = (await s.posts('dance')).at(-1).v;
    assert.deepEqual([said[1], said[7]], [1, 1], 'said as a joined dance');

    // Another task taking over cancels his dance in the library first.
    from = await s.mark();
    await s.call('korrinCommand', 'wave');
    await s.until(/dance: cancelled, another task took over$/, from, 2000);
    assert.equal((await s.posts('dance')).at(-1).v[1], 3);
  });
});

test('dance reactions: a leader cancelling before his loop start cuts the join and his card goes back', async () => {
  await withKorrin({ windows: TOP }, async (s) => {
    await upOnTop(s);
    const from = await s.mark();
    const last = await s.korrin(() => [window.__korrin.moveSet.lastDance, window.__korrin.moveSet.mem.lastDanceAt]);
    await leader(s, { endIn: 8000 });
    assert.ok(await react(s));
    const line = await s.until(/dance: joins tavish with the \w+ dance/, from, 3000);
    const card = `move_dance_${line.match(/the (\w+) dance/)[1]}`;
    await s.korrin(() => { window.__leader[1] = 3; });
    await s.until(/move: cut, the dancer stopped$/, from, 2000);
    const after = await s.korrin(() => ({ top: window.__korrin.moveSet.deck.cards[0], last: [window.__korrin.moveSet.lastDance, window.__korrin.moveSet.mem.lastDanceAt] }));
    assert.equal(after.top, card, 'the unplayed card is back on top');
    assert.deepEqual(after.last, last, 'the last dance is what it was');
  });
});

test('tennis at the end of his stretch: a turn that pivots him past it is followed by a step back in', async () => {
  await withKorrin({ windows: TOP }, async (s) => {
    await upOnTop(s);
    // The turn's pivot on his planted feet, made to carry him 10 pt outward.
    await s.korrin(() => {
      const K = window.__korrin;
      const turn = K.turnTo;
      K.turnTo = function* pivot(face) {
        yield* turn(face);
        K.body.pos.x -= 10 * face;
      };
    });
    const from = await s.mark();
    await s.call('korrinCommand', 'tennis');
    // Nearer end of the stretch [196, 704]: 196, facing the long way (+x).
    await s.until(/walk: to x 196 on window 11 \(to the end of the top for tennis practice\)$/, from, 20000);
    await s.until(/walk: to x 196 on window 11 \(a step in from the end for tennis practice\)$/, from, 5000);
  });
});

test('landed on a window top: one time in four a cheer of his own clips, named by its event; none while the user is away', async () => {
  await withKorrin({ windows: TOP }, async (s) => {
    await upOnTop(s);
    const n = await s.korrin(() => Array.from({ length: 200 }, () => window.__korrin.landingCheer()).filter(Boolean).length);
    assert.ok(n > 25 && n < 75, `${n} cheers in 200 landings`);
    let from = await s.mark();
    await s.korrin(() => { let c = null; while (!c) c = window.__korrin.landingCheer(); window.__korrin.core.run(c, 'cheer'); });
    await s.until(/cheer: move_cheer_(fist|point) \(landed on a window top\)$/, from, 2000);
    for (let i = 0; i < 20 && (await s.state()).task !== 'life'; i++) await s.runFor(250);
    await s.call('korrinIdle', 120);
    from = await s.mark();
    await s.korrin(() => { let c = null; while (!c) c = window.__korrin.landingCheer(); window.__korrin.core.run(c, 'cheer'); });
    await s.runFor(1000);
    assert.ok(!(await s.logs()).slice(from).some((l) => / cheer: /.test(l)), 'no cheer while the user is away');
  });
});

test('a move another task takes over: its prop goes, and a dance card not yet danced goes back on top', async () => {
  await withKorrin({ windows: TOP }, async (s) => {
    let from = await moveOn(s, 'play', /move: kick-ups on window 11$/);
    for (let i = 0; i < 40 && !(await s.korrin(() => window.__korrin.moveSet.props.football.visible)); i++) await s.runFor(100);
    await s.call('korrinCommand', 'wave');
    await s.runFor(100);
    assert.equal(await s.korrin(() => window.__korrin.moveSet.props.football.visible), false);
    assert.equal(await s.korrin(() => window.__korrin.moveSet.records.at(-1).cut), 'another task took over');
    for (let i = 0; i < 20 && (await s.state()).task !== 'life'; i++) await s.runFor(250);

    const last = await s.korrin(() => [window.__korrin.moveSet.lastDance, window.__korrin.moveSet.mem.lastDanceAt]);
    from = await s.mark();
    await s.call('korrinCommand', 'dance');
    const line = await s.until(/move: the \w+ dance on window 11$/, from, 5000);
    await s.call('korrinCommand', 'wave');
    await s.runFor(100);
    const after = await s.korrin(() => ({ top: window.__korrin.moveSet.deck.cards[0], last: [window.__korrin.moveSet.lastDance, window.__korrin.moveSet.mem.lastDanceAt] }));
    assert.equal(after.top, `move_dance_${line.match(/the (\w+) dance/)[1]}`, 'the card is back on top');
    assert.deepEqual(after.last, last);
    assert.ok(!(await s.logs()).slice(from).some((l) => /dance: leads/.test(l)), 'it never started');
  });
});
