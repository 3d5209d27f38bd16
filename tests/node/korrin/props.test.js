const test = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts, importModule } = require('../harness');

const props = () => loadScripts(['3d/hero-korrin/tennis-props.js']).tennisProps;
const near = (a, b, eps = 1e-9) => a.every((v, i) => Math.abs(v - b[i]) < eps);

test('arc: the straight line plus 4 h u (1 - u) upward', () => {
  const { arc } = props();
  const p0 = [0, 1, 2];
  const p1 = [4, 3, -2];
  assert.ok(near(arc(p0, p1, 0.5, 0), p0));
  assert.ok(near(arc(p0, p1, 0.5, 1), p1));
  assert.ok(near(arc(p0, p1, 0.5, 0.5), [2, 2 + 0.5, 0]), 'h above the middle of the line');
  assert.ok(near(arc({ x: 0, y: 0, z: 0 }, { x: 1, y: 0, z: 0 }, 1, 0.25), [0.25, 0.75, 0]), 'vectors too');
});

test('kick-ups: the ball flies from touch to touch through the contact points', () => {
  const { kickBall, SIZE } = props();
  const H = 2;
  // 4 frames a second, 8 frames a loop, touches at frames 1 (right toe) and 5 (left calf).
  const pos = Array.from({ length: 8 }, (_, f) => [[-0.1, 0.05 + f * 0.01, 0], [0.1, 0.02, 0.03 * f]]);
  const meta = { fps: 4, frames: 8, kicks: [{ frame: 5, part: 'L_Calf' }, { frame: 1, part: 'R_ToeBase' }], contacts: { names: ['R_ToeBase', 'L_Calf'], pos } };
  const lift = (SIZE.football * H) / 2;
  const up = (p) => [p[0], p[1] + lift, p[2]];
  assert.ok(near(kickBall(meta, 0.25, H), up(pos[1][0])), 'on the right toe at its touch');
  assert.ok(near(kickBall(meta, 1.25, H), up(pos[5][1])), 'on the calf at its touch');
  const mid = kickBall(meta, 0.75, H); // frame 3: half way from the toe at 1 to the calf at 5
  const line = [(pos[1][0][0] + pos[5][1][0]) / 2, (pos[1][0][1] + pos[5][1][1]) / 2 + lift, (pos[1][0][2] + pos[5][1][2]) / 2];
  assert.ok(near(mid, [line[0], line[1] + 0.15 * H, line[2]]), 'pop 0.15 H at the middle');
  // Frame 7 wraps: from the calf at 5 toward the toe at 1 of the next loop, half way (2 of 4).
  const wrap = kickBall(meta, 1.75 + 2 * 5, H);
  assert.ok(Math.abs(wrap[1] - ((pos[5][1][1] + pos[1][0][1]) / 2 + lift + 0.15 * H)) < 1e-9, 'over the loop seam, later loops alike');
  // The clip's own length sets the loop: 1.75 s (7 frames) puts 2.0 s on frame 1, the toe's touch.
  assert.ok(near(kickBall(meta, 2.0, H, 1.75), up(pos[1][0])), 'the clip length wraps the frame');
  assert.ok(!near(kickBall(meta, 2.0, H), up(pos[1][0])), 'frames at fps: 2.0 s is frame 0');
  assert.equal(kickBall(null, 1, H), null, 'no metadata, no flight');
  assert.equal(kickBall({ fps: 4, frames: 8, kicks: [] }, 1, H), null);
});

test('tennis: tossed on the serve, fed on a ground stroke, away after the hit', () => {
  const { tennisBall } = props();
  const H = 1;
  const right = [0.3, 1.2, 0];
  const left = [-0.2, 1.0, 0];
  const s = { serve: true, hit: 2, right, left, face: 1, H };
  assert.equal(tennisBall({ ...s, t: 0.9 }), null, 'hidden before the toss');
  assert.ok(near(tennisBall({ ...s, t: 1.0 }), left), 'from the left hand');
  assert.ok(near(tennisBall({ ...s, t: 1.5 }), [0.05, 1.1 + 0.5, 0]), 'pop 0.5 H');
  const g = { ...s, serve: false };
  assert.equal(tennisBall({ ...g, t: 1.39 }), null);
  assert.ok(near(tennisBall({ ...g, t: 1.4 }), [0.3 + 1.6, 1.4, 0]), '1.6 H ahead, 0.2 H up');
  assert.ok(near(tennisBall({ ...g, t: 2.25, face: -1 }), [0.3 - 0.75, 1.2 + 0.2 - 0.125, 0]), 'away: 3 H t ahead, 0.8 H t - 2 H t^2 up');
  assert.equal(tennisBall({ ...g, t: 2.51 }), null, 'gone after 0.5 s');
});

test('make: the props at his proportions, hidden until their move', async () => {
  const THREE = await importModule('3d/lib/three.module.js');
  const { make } = props();
  const H = 2;
  const p = make(THREE, H, null);
  const size = (o) => new THREE.Box3().setFromObject(o).getSize(new THREE.Vector3());
  const r = size(p.racket);
  assert.ok(Math.abs(r.y - 0.39 * H) < 0.01 * H, `racket ${r.y}`);
  assert.ok(Math.abs(r.x - 0.155 * H) < 0.02 * H, `head width ${r.x}`);
  assert.ok(Math.abs(size(p.tennis).x - 0.038 * H) < 1e-6);
  assert.ok(Math.abs(size(p.football).x - 0.126 * H) < 1e-6);
  assert.equal(p.football.material.shininess, 28);
  assert.equal(p.racket.children.filter((c) => c.isLineSegments)[0].geometry.attributes.position.count, 2 * (7 + 8), '7 upright and 8 crossing strings');
  assert.ok(Object.values(p).every((o) => o.visible === false));
});
