const test = require('node:test');
const assert = require('node:assert/strict');
const { importModule } = require('../harness');

// A link on a hand-moved clock, recording posts, log lines, tasks and the stolen thing.
async function rig() {
  const { createChaseLink } = await importModule('3d/hero-korrin/chase-link.js');
  const w = { t: 1_000_000, posts: [], lines: [], tasks: [], objects: [] };
  w.link = createChaseLink({
    now: () => w.t,
    post: (n, v) => w.posts.push([n, ...v.slice(1, 3)]),
    log: (l) => w.lines.push(l),
    hooks: { task: (k) => w.tasks.push(k), object: (n, s) => w.objects.push([n, s]), tagStart: () => w.tasks.push('tag') },
  });
  w.ends = () => w.posts.filter((p) => p[2] === 'done' || p[2] === 'failed');
  return w;
}
const onTop = { free: true, onFloor: false, inAir: false, ours: true, pressed: false, target: () => ({ id: 9, x: 700 }) };
const order = (id, role, op, o = {}) => ({ id, role, peer: role === 'runner' ? 'cat-tufton' : 'bird-wrenna', op, at: 0, ...o });

test('runner: invite, ready, leave, gone, done, each once; the closing end changes nothing', async () => {
  const w = await rig();
  w.link.order(order(1, 'runner', 'invite'));
  w.link.step(onTop);
  w.link.step(onTop);
  assert.deepEqual(w.posts, [['chase', 1, 'ready']]);
  assert.deepEqual(w.tasks, ['held']);
  w.link.order(order(1, 'runner', 'leave', { at: w.t + 500 }));
  assert.equal(w.link.st.phase, 'leave-wait');
  w.link.leaving();
  w.link.step({ ...onTop, inAir: true });
  w.link.step({ ...onTop, inAir: true });
  // An end in the air lets him land first.
  w.link.order(order(1, 'runner', 'end'));
  w.link.step({ ...onTop, inAir: true });
  assert.equal(w.ends().length, 0);
  w.link.step(onTop);
  w.link.order({ id: 1, role: 'runner', peer: null, op: 'end', at: w.t }); // the stage's closing end
  w.link.step(onTop);
  assert.deepEqual(w.posts, [['chase', 1, 'ready'], ['chase', 1, 'gone'], ['chase', 1, 'done']]);
});

test('runner: an invite on the floor with one window is refused at once', async () => {
  const w = await rig();
  w.link.order(order(2, 'runner', 'invite'));
  const floor = { ...onTop, onFloor: true, floorReady: true, onFloorInvite: 'only one window top to use' };
  w.link.step(floor);
  w.link.step(floor);
  assert.deepEqual(w.lines, ['chase 2 invite refused: on the floor and only one window top to use']);
  assert.deepEqual(w.posts, [['chase', 2, 'failed']]);
  assert.deepEqual(w.tasks, [], 'no jump up');
  // With two tops he jumps up first and waits there.
  w.link.order(order(3, 'runner', 'invite'));
  w.link.step({ ...floor, onFloorInvite: '' });
  assert.deepEqual(w.tasks, ['up']);
});

test('runner and chaser failures: each names its reason and ends once', async () => {
  const cases = [
    { name: 'not free in 4.5 s', role: 'runner', steps: [[4501, { ...onTop, free: false }]], line: 'chase 1 invite refused: not free', end: 'failed' },
    { name: 'no way out', role: 'runner', steps: [[4501, { ...onTop, target: () => null }]], line: 'chase 1 invite refused: no way out', end: 'failed' },
    { name: 'grabbed when held', role: 'runner', steps: [[0, onTop], [10, { ...onTop, pressed: true }]], line: 'chase 1: dropped (grabbed), failed', end: 'failed' },
    { name: 'another task', role: 'runner', steps: [[0, onTop], [10, { ...onTop, ours: false }]], line: 'chase 1: dropped (something took him), failed', end: 'failed' },
    { name: 'taken off his leap', role: 'runner', steps: [[0, onTop], ['leave', onTop], [10, { ...onTop, ours: false }]], line: 'chase 1: dropped (the leap did not land), failed', end: 'failed' },
    { name: 'chill', role: 'runner', steps: [[0, { ...onTop, chill: true }]], line: 'chase 1: dropped (chill is on), failed', end: 'failed' },
    { name: 'chaser never free', role: 'chaser', steps: [[4501, { ...onTop, free: false, notFree: ['away', 'mouse down'] }]], line: 'chase 1: invite timed out, not free: away, mouse down', end: 'failed' },
  ];
  for (const c of cases) {
    const w = await rig();
    w.link.order(order(1, c.role, 'invite'));
    for (const [dt, f] of c.steps) {
      if (dt === 'leave') {
        w.link.order(order(1, c.role, 'leave'));
        w.link.leaving();
      } else w.t += dt;
      w.link.step(f);
    }
    w.link.step(onTop);
    w.link.order(order(1, c.role, 'end'));
    assert.ok(w.lines.includes(c.line), `${c.name}: ${w.lines}`);
    assert.deepEqual(w.ends().map((p) => p[2]), [c.end], c.name);
  }
});

test('orders: old ids, a newer chase, the other role, junk', async () => {
  const w = await rig();
  w.link.order(order(5, 'runner', 'invite'));
  w.link.order(order(4, 'runner', 'invite'));
  w.link.order(order(5, 'chaser', 'go'));
  w.link.order(order(6, 'runner', 'leave'));
  for (const junk of [null, 'x', { id: 7, role: 'boss', op: 'invite' }, { id: 1.5, role: 'runner', op: 'invite' }]) w.link.order(junk);
  assert.equal(w.link.st.id, 5);
  assert.equal(w.link.st.phase, 'inviting');
  w.link.order(order(7, 'chaser', 'invite'));
  assert.deepEqual(w.lines, ['chase 5: dropped (a newer chase)']);
  assert.deepEqual(w.posts, [['chase', 5, 'done']]);
  assert.equal(w.link.st.role, 'chaser');
});

test('chaser in a steal: the ball shows from the invite, hides only at leave, is back for 3 s after the end', async () => {
  const w = await rig();
  w.link.order(order(1, 'chaser', 'invite', { object: 'korrin-ball' }));
  assert.deepEqual(w.objects, [['korrin-ball', true]]);
  w.link.step(onTop);
  w.link.order(order(1, 'chaser', 'go', { at: w.t + 1000 }));
  w.link.step(onTop);
  assert.deepEqual(w.tasks, ['wait']);
  w.t += 1000;
  w.link.step(onTop);
  assert.deepEqual(w.tasks, ['wait', 'stalk']);
  w.link.progress();
  w.link.near();
  w.link.near();
  assert.deepEqual(w.objects, [['korrin-ball', true]], 'still in his hand until the leave order');
  w.link.order(order(1, 'chaser', 'leave', { at: w.t + 350 }));
  w.t += 349;
  w.link.step(onTop);
  assert.deepEqual(w.objects.at(-1), ['korrin-ball', true], 'in his hand until the thief lifts off');
  w.t += 1;
  w.link.step(onTop);
  assert.deepEqual(w.objects.at(-1), ['korrin-ball', false]);
  w.link.order(order(1, 'chaser', 'end', { object: 'korrin-ball' }));
  assert.deepEqual(w.objects.at(-1), ['korrin-ball', true]);
  w.t += 2999;
  w.link.step(onTop);
  assert.deepEqual(w.objects.at(-1), ['korrin-ball', true]);
  w.t += 1;
  w.link.step(onTop);
  assert.deepEqual(w.objects.at(-1), ['korrin-ball', false], 'put away 3 s later');
  assert.deepEqual(w.posts.map((p) => p[2]), ['ready', 'head', 'near', 'done']);
  // A press on him while he stalks: failed, and the ball is back in his hand.
  const v = await rig();
  v.link.order(order(2, 'chaser', 'invite', { object: 'korrin-spark' }));
  v.link.step(onTop);
  v.link.step({ ...onTop, pressed: true });
  assert.deepEqual(v.objects.at(-1), ['korrin-spark', true]);
  assert.deepEqual(v.ends().map((p) => p[2]), ['failed']);
  // An invite that times out: the ball he showed is put away 3 s later.
  const u = await rig();
  u.link.order(order(4, 'chaser', 'invite', { object: 'korrin-ball' }));
  u.t += 4501;
  u.link.step({ ...onTop, free: false, notFree: ['away'] });
  assert.deepEqual(u.ends().map((p) => p[2]), ['failed']);
  u.t += 3000;
  u.link.step(onTop);
  assert.deepEqual(u.objects.at(-1), ['korrin-ball', false]);
  const x = await rig();
  x.link.order(order(3, 'chaser', 'invite', { object: 'tufton-bowl' }));
  assert.deepEqual(x.objects, [], 'only his own things');
});

// His point each frame: progress is a change of surface or half a height (60 pt) of x or y.
const at = (surface, x, y = 0) => ({ ...onTop, me: { surface, x, y } });

test('chaser going: progress, head at most every 5 s, 20 s without progress or 90 s from the go fail', async () => {
  const going = async () => {
    const w = await rig();
    w.link.order(order(1, 'chaser', 'invite'));
    w.link.step(at('floor', 0));
    w.link.order(order(1, 'chaser', 'go'));
    w.link.step(at('floor', 0));
    assert.equal(w.link.st.phase, 'going');
    return w;
  };
  const drop = 'chase 1: dropped (20 s without moving and he has not arrived), failed';
  // Moves that count restart the 20 s; the others do not.
  const moves = [
    { name: 'x by half a height', me: at('floor', 60), counts: true },
    { name: 'x by less', me: at('floor', 59), counts: false },
    { name: 'y by half a height', me: at('floor', 0, -60), counts: true },
    { name: 'onto a top', me: at('win 4', 10), counts: true },
    { name: 'in the air, barely moved', me: at(null, 10, 30), counts: false },
  ];
  for (const c of moves) {
    const w = await going();
    w.t += 15_000;
    w.link.step(c.me);
    w.t += 19_999;
    w.link.step(c.me);
    assert.equal(w.ends().length, c.counts ? 0 : 1, c.name);
    assert.deepEqual(w.posts.filter((p) => p[2] === 'head').length, c.counts ? 1 : 0, c.name);
    if (c.counts) {
      w.t += 2;
      w.link.step(c.me);
      assert.ok(w.lines.includes(drop), c.name);
    }
  }
  // He keeps moving: "head" at most every 5 s; 90 s after the go he is dropped all the same.
  const w = await going();
  let x = 0;
  for (let i = 0; i < 90; i++) {
    w.t += 1000;
    x += 60;
    w.link.step(at('floor', x));
  }
  assert.equal(w.ends().length, 0);
  assert.equal(w.posts.filter((p) => p[2] === 'head').length, 18);
  w.t += 1;
  w.link.step(at('floor', x + 60));
  assert.deepEqual(w.lines, [drop]);
  assert.deepEqual(w.ends().map((p) => p[2]), ['failed']);
});

test('runner from the floor: 5000 ms without progress on the way up fails; progress posts head every 2 s', async () => {
  const floor = (x, y = 0, surface = 'floor') => ({ ...at(surface, x, y), free: false, onFloor: surface === 'floor', floorReady: surface === 'floor', onFloorInvite: '' });
  const w = await rig();
  w.link.order(order(1, 'runner', 'invite'));
  w.link.step(floor(0));
  assert.deepEqual(w.tasks, ['up']);
  // The walk to the take-off: every 60 pt is progress, well past the 4500 ms of a plain invite.
  for (let i = 1; i <= 8; i++) {
    w.t += 1000;
    w.link.step(floor(i * 60));
  }
  assert.equal(w.ends().length, 0);
  assert.equal(w.posts.filter((p) => p[2] === 'head').length, 4, 'head at most every 2 s');
  // Up in the air and landed on a top, but not free there: 5000 ms from the landing fail.
  w.t += 500;
  w.link.step(floor(500, 200, null));
  w.t += 500;
  w.link.step(floor(540, 400, 'win 12'));
  w.t += 5000;
  w.link.step(floor(540, 400, 'win 12'));
  assert.equal(w.ends().length, 0);
  w.t += 1;
  w.link.step(floor(540, 400, 'win 12'));
  assert.deepEqual(w.lines, ['chase 1 invite refused: not free']);
  assert.deepEqual(w.ends().map((p) => p[2]), ['failed']);
  // Standing still on the floor after the jump up began: 5000 ms.
  const v = await rig();
  v.link.order(order(2, 'runner', 'invite'));
  v.link.step(floor(0));
  v.t += 5000;
  v.link.step({ ...floor(30), floorReady: false });
  assert.equal(v.ends().length, 0);
  v.t += 1;
  v.link.step({ ...floor(30), floorReady: false });
  assert.deepEqual(v.ends().map((p) => p[2]), ['failed']);
  // On a top and not free, moves do not count: 4500 ms from the invite.
  const u = await rig();
  u.link.order(order(3, 'runner', 'invite'));
  u.t += 2000;
  u.link.step({ ...at('win 4', 300), free: false });
  u.t += 2501;
  u.link.step({ ...at('win 4', 600), free: false });
  assert.deepEqual(u.ends().map((p) => p[2]), ['failed']);
  assert.equal(u.posts.filter((p) => p[2] === 'head').length, 0);
});

test('Play Tag: a hunt id already seen is ignored; reports go as tagplay; chase orders wait', async () => {
  const w = await rig();
  const hunt = (id, o = {}) => ({ id, role: 'chaser', peer: 'hero-tavish', op: 'hunt', at: w.t + 3000, ...o });
  w.link.tagOrder(hunt(4));
  assert.deepEqual(w.lines, ['Play Tag: the user is playing, no away, no greet']);
  w.link.step(onTop);
  w.link.order(order(9, 'runner', 'invite'));
  assert.equal(w.link.st.id, 4, 'chase orders are ignored in a round');
  w.t += 3000;
  w.link.step(onTop);
  assert.deepEqual(w.tasks, ['tag', 'wait', 'stalk']);
  w.link.near();
  w.link.tagOrder({ id: 4, role: 'chaser', peer: 'hero-tavish', op: 'end', at: w.t });
  assert.deepEqual(w.posts, [['tagplay', 4, 'ready'], ['tagplay', 4, 'done']], 'no near; done after the stage ended it');
  w.link.tagOrder(hunt(4));
  w.link.tagOrder(hunt(3));
  w.link.tagOrder(hunt(5, { peer: 'cat-tufton' }));
  assert.equal(w.link.tag, 0, 'a round is joined once');
  assert.equal(w.lines.length, 2);
  // A round he gives up on before the stage ends it is reported failed, once.
  w.link.tagOrder(hunt(6));
  w.link.step(onTop);
  w.link.step({ ...onTop, pressed: true });
  w.link.tagOrder({ id: 6, role: 'chaser', peer: 'hero-tavish', op: 'end', at: w.t });
  assert.deepEqual(w.posts.slice(2), [['tagplay', 6, 'ready'], ['tagplay', 6, 'failed']]);
  // The chase ids go on after the round.
  w.link.order(order(2, 'runner', 'invite'));
  assert.equal(w.link.st.id, 2);
});

test('Play Tag: the invite waits 16 s after the go, an end while he sat out closes it', async () => {
  const w = await rig();
  w.link.tagOrder({ id: 1, role: 'chaser', peer: 'hero-tavish', op: 'hunt', at: w.t });
  w.t += 16_000;
  w.link.step({ ...onTop, free: false, notFree: ['mode fall'] });
  assert.equal(w.ends().length, 0);
  w.t += 1;
  w.link.step({ ...onTop, free: false, notFree: ['mode fall'] });
  assert.deepEqual(w.posts, [['tagplay', 1, 'failed']]);
  w.link.tagOrder({ id: 2, role: 'chaser', peer: 'hero-tavish', op: 'hunt', at: w.t });
  w.link.tag = 2;
  w.link.st.phase = 'none'; // sat out
  w.link.tagOrder({ id: 2, role: 'chaser', peer: 'hero-tavish', op: 'end', at: w.t });
  assert.deepEqual(w.posts.at(-1), ['tagplay', 2, 'done']);
});
