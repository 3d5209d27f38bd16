const test = require('node:test');
const assert = require('node:assert/strict');
const { importModule } = require('../harness');

const PX = 120;
const scr = { w: 1440, h: 900, floor: 0, menu: 25, left: 0, right: 1440 };
const win = (id, x0, x1, top, bottom = top - 300) => ({ id, x0, x1, top, bottom, app: '' });

// A core with a life that only idles, recording what it logs and posts.
async function makeCore(extra = {}) {
  const { createCore } = await importModule('3d/companion/body.js');
  const { SEGMENT_RULES } = await importModule('3d/companion/segments.js');
  const lines = [];
  const posts = [];
  const core = createCore({
    px: PX, lifeYaw: 1, rule: SEGMENT_RULES.hero(PX), corners: true, hop: true,
    log: (l) => lines.push(l), post: (n, v) => posts.push([n, v]),
    hooks: { life: function* () { for (;;) yield; }, ...extra },
  });
  core.screen(scr);
  core.body.started = true;
  return { core, lines, posts };
}

function frame(core, dt = 1 / 30) {
  core.body.dt = dt;
  core.body.clock += dt;
  core.body.frame += 1;
  core.taskFrame();
}

function standOnWindow(core, w, x) {
  core.windows([w]);
  core.standOn({ on: 'win', seg: core.segs.find((s) => s.id === w.id) }, x);
}

test('the watcher carries him on a small move and drops him on a big one', async () => {
  const cases = [
    { dx: 2.4 * PX, dy: 0, fall: null },
    { dx: 2.6 * PX, dy: 0, fall: 'the window jumped away' },
    { dx: 0, dy: 1.4 * PX, fall: null },
    { dx: 0, dy: -1.6 * PX, fall: 'the window jumped away' },
  ];
  for (const c of cases) {
    const { core, lines } = await makeCore();
    standOnWindow(core, win(1, 200, 1000, 400), 600);
    const d = core.windows([win(1, 200 + c.dx, 1000 + c.dx, 400 + c.dy)]);
    frame(core);
    if (c.fall) {
      assert.equal(d.act, 'fall', JSON.stringify(c));
      assert.ok(lines.includes(`fall: ${c.fall}`), lines.join('; '));
    } else {
      assert.equal(d.act, 'ride', JSON.stringify(c));
      assert.equal(core.body.pos.x, 600 + c.dx);
      assert.equal(core.body.pos.y, 400 + c.dy);
      assert.deepEqual([core.body.ride.x, core.body.ride.y], [-c.dx || 0, -c.dy || 0]);
      assert.equal(core.body.support.x0, 200 + c.dx);
    }
  }
});

test('a closing window: a hop clear when standing, a straight drop when seated; a covered top drops him', async () => {
  {
    const { core, lines } = await makeCore();
    standOnWindow(core, win(1, 200, 1000, 400), 600);
    core.body.face = -1;
    core.windows([]);
    frame(core);
    frame(core);
    assert.ok(lines.includes('fall: hopped clear as his window went'));
    assert.ok(core.body.pos.x < 600, 'he hops the way he faces');
  }
  {
    const { core, lines } = await makeCore();
    standOnWindow(core, win(1, 200, 1000, 400), 600);
    core.body.seated = true;
    core.windows([]);
    frame(core);
    assert.ok(lines.includes('fall: the window closed'));
  }
  {
    const { core, lines } = await makeCore();
    standOnWindow(core, win(1, 200, 1000, 400), 600);
    core.windows([win(2, 450, 750, 800, 300), win(1, 200, 1000, 400)]);
    frame(core);
    assert.ok(lines.includes('fall: nothing left under his feet'));
  }
});

test('the plank never slides him: only its top is followed, and he is put back inside it', async () => {
  const { core } = await makeCore();
  const plank = (a, b, top) => ({ id: 900000001, x0: a, x1: b, top, bottom: top - 14, app: '' });
  standOnWindow(core, plank(100, 700, 400), 650);
  core.windows([plank(100, 800, 403)]);
  assert.equal(core.body.pos.x, 650, 'growing at its tip moves nobody sideways');
  assert.equal(core.body.pos.y, 403);
  core.windows([plank(100, 600, 403)]);
  assert.equal(core.body.pos.x, 600 - 0.3 * PX);
});

test('a list skipped in the air is read on the landing frame; a gone window drops him in that same frame', async () => {
  const { core, lines, posts } = await makeCore();
  const w1 = win(1, 200, 1000, 400);
  core.windows([w1]);
  core.place(300);
  // A flight of his own onto window 1 (the travel code's jump, reduced to its landing).
  core.run((function* flight() {
    core.body.mode = 'dash';
    core.body.support = { kind: 'air' };
    for (let i = 0; i < 5; i++) yield;
    core.body.mode = 'life';
    core.body.support = { kind: 'win', id: 1, x0: 200, top: 400 };
    core.body.pos.y = 400;
    for (;;) yield;
  })());
  frame(core);
  assert.equal(core.windows([]).act, 'skip', 'window 1 closed while he was in the air');
  let frames = 0;
  while (!(core.body.support && core.body.support.kind === 'win') && frames < 20) { frame(core); frames += 1; }
  assert.equal(core.body.mode, 'fall', 'on the frame he stood on it, the list was read again');
  assert.ok(lines.includes('fall: hopped clear as his window went'));
  assert.deepEqual(posts.at(-1), ['poll', false], 'the fall took its first step in that frame');
  assert.equal(core.skipped, false);
  while (core.body.mode === 'fall' && frames++ < 200) frame(core);
  assert.ok(lines.includes('fall: landed on the floor'), lines.join('; '));
});

test('a list skipped during a fall is read again on the frame he lands', async () => {
  const { core, lines } = await makeCore();
  core.windows([win(1, 200, 1000, 300)]);
  core.body.pos = { x: 600, y: 700 };
  core.run(core.fall(0, 'dropped'));
  frame(core);
  frame(core);
  // His window slides 1 PX while he falls: the watcher cannot act yet.
  assert.equal(core.windows([win(1, 320, 1120, 300)]).act, 'skip');
  let n = 0;
  while (!lines.includes('fall: landed on window 1') && n++ < 100) frame(core);
  assert.equal(core.skipped, false, 'read on the landing frame');
  assert.equal(core.body.support.x0, 320);
  // Landed, the next list that closes his window drops him at once.
  core.windows([]);
  frame(core);
  assert.ok(lines.includes('fall: hopped clear as his window went'));
});

test('a fall lands on the highest top it crosses, inside the top by 0.2 PX, else on the floor', async () => {
  const { core, lines } = await makeCore();
  core.windows([win(3, 500, 900, 700), win(1, 200, 1000, 400), win(2, 100, 1200, 250)]);
  core.body.pos = { x: 600, y: 850 };
  core.run(core.fall(0, 'test'));
  for (let i = 0; i < 200 && !lines.some((l) => l.startsWith('fall: landed')); i++) frame(core);
  assert.ok(lines.includes('fall: landed on window 3'), lines.join('; '));
  core.body.pos = { x: 1000 + 0.1 * PX - 0.2 * PX, y: 850 };
  core.windows([win(1, 200, 1000, 400)]);
  core.run(core.fall(0, 'again'));
  frame(core);
  for (let i = 0; i < 200 && core.body.mode !== 'life'; i++) frame(core);
  frame(core);
  assert.ok(lines.includes('fall: landed on the floor'), 'a foot over the end does not hold him');
  assert.equal(core.body.support.kind, 'floor');
});
