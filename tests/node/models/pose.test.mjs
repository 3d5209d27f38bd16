import test from 'node:test';
import assert from 'node:assert/strict';
import { korrinRig } from '../../../tools/models/korrin/rig.mjs';
import { createHumanoidPoser } from '../../../tools/models/anim/humanoid-pose.mjs';
import { jointsAt } from '../../../tools/models/anim/clip-sampler.mjs';
import { STAND, pose } from '../../../tools/models/korrin/poses.mjs';
import { deepMerge } from '../../../tools/models/anim/pose-track.mjs';

const rig = korrinRig();
const solve = createHumanoidPoser(rig);
const at = (p, names) => jointsAt(rig, solve, () => p, [0], names);
const near = (a, b, tol = 1e-4) => a.every((x, i) => Math.abs(x - b[i]) < tol);

test('the legs reach their ankle targets, also on a wall plane', () => {
  const cases = [
    pose({ pelvis: { p: [0, 0.4, 0] }, legs: { L: { ankle: [0.07, 0.056, 0.12] }, R: { ankle: [-0.08, 0.15, -0.1] } } }),
    pose({ pelvis: { p: [0.02, 0.44, 0.01], yaw: 0.3, roll: 0.05 }, legs: { L: { ankle: [0.09, 0.056, 0.0] }, R: { ankle: [-0.05, 0.056, 0.05] } } }),
    deepMerge(pose({ pelvis: { p: [0, 0.42, 0] }, legs: { L: { ankle: [0.06, 0.056, 0.1] } } }), { frame: { rot: [-Math.PI / 2, 0, 0], t: [0, 0.3, 0.45] } }),
  ];
  for (const p of cases) {
    const j = at(p, ['L_Foot', 'R_Foot']);
    const fr = p.frame;
    for (const [s, name] of [['L', 'L_Foot'], ['R', 'R_Foot']]) {
      const a = p.legs[s].ankle;
      // Rx(-90 degrees) takes (x, y, z) to (x, z, -y), then the frame's offset.
      const want = fr.rot[0] ? [a[0] + fr.t[0], a[2] + fr.t[1], -a[1] + fr.t[2]] : a;
      assert.ok(near(j[name][0], want), `${name} at ${j[name][0]} not ${want}`);
    }
  }
});

test('the bind pose is the rig at rest, and hands reach their targets', () => {
  const rest = jointsAt(rig, () => ({ rot: {}, pos: {} }), () => null, [0], ['L_Hand', 'Head']);
  assert.ok(near(rest.Head[0], rig.find((j) => j.name === 'Head').pos));
  const target = [0.02, 0.6, 0.14];
  const p = deepMerge(STAND, { arms: { L: { hand: target, elbowDir: [1, -0.5, -0.3] } } });
  assert.ok(near(at(p, ['L_Hand']).L_Hand[0], target));
});
