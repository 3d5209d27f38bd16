// Korrin's skeleton: a lean young athlete about one unit tall, the scarf's two tails and two
// locks of hair as spring chains (no clip keys them; the page swings them).
import { humanoidRig, addChain } from '../rig/humanoid.mjs';

export const KORRIN_BODY = {
  pelvisY: 0.48, spineY: [0.535, 0.585, 0.635], neckY: [0.672, 0.70], headY: 0.728,
  shoulder: { x: 0.092, y: 0.652 }, clavicleX: 0.022, upperArm: 0.122, foreArm: 0.112,
  armAngle: 0.72, hipX: 0.058, hipY: 0.462, kneeY: 0.258, ankleY: 0.056, toe: { y: 0.016, z: 0.072 },
};

export function korrinRig() {
  const rig = humanoidRig(KORRIN_BODY);
  addChain(rig, 'Spine03', ['ScarfA1', 'ScarfA2', 'ScarfA3', 'ScarfA4', 'ScarfA5'], [0.03, 0.672, -0.078], [0.011, -0.04, -0.011], 'ScarfATip');
  addChain(rig, 'Spine03', ['ScarfB1', 'ScarfB2', 'ScarfB3', 'ScarfB4', 'ScarfB5'], [0.002, 0.668, -0.08], [-0.006, -0.036, -0.014], 'ScarfBTip');
  addChain(rig, 'Head', ['HairBack'], [0, 0.875, -0.1], [0, 0, 0], 'HairBackTip');
  rig[rig.length - 1].pos = [0, 0.83, -0.19];
  addChain(rig, 'Head', ['HairTop'], [0.005, 0.95, -0.01], [0, 0, 0], 'HairTopTip');
  rig[rig.length - 1].pos = [0.01, 1.03, -0.07];
  return rig;
}

export const CHAIN_PREFIXES = ['Scarf', 'Hair'];
export const isBodyJoint = (name) => !CHAIN_PREFIXES.some((p) => name.startsWith(p));
