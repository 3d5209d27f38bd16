// The wall clips: his run up a window's side (a run on the wall's plane: soles on the wall WALL
// ahead of his origin, toes sliding down at 2.1 units/s), the vaults over the lip, and the head-
// first run down at 1.801 units/s.
import { STAND, pose, ANKLE_Y, FOOT_X } from './poses.mjs';
import { RUN } from './clips-life.mjs';
import { keyed } from '../anim/clip-kit.mjs';
import { bipedGait } from '../anim/biped-gait.mjs';
import { deepMerge } from '../anim/pose-track.mjs';

export const WALL = 0.4501;
export const LIP = 0.6701;
export const TOPF = 0.7501;
export const UP_SPEED = 2.1;
export const DOWN_SPEED = 1.801;

const UP_FRAME = { rot: [-Math.PI / 2, 0, 0], t: [0, 0.3, WALL] };
const DOWN_FRAME = { rot: [-Math.PI / 2, 0, Math.PI], t: [0, 0.35, WALL] };

const framed = (fn, frame) => (t) => deepMerge(fn(t), { frame });

export function wallClips() {
  const upGait = { ...RUN, v: UP_SPEED, T: 0.6, duty: 0.36, lift: 0.15, lean: 0.12, pelvisPitch: 0.06, headPitch: -0.35 };
  const travel = framed(bipedGait(STAND, upGait), UP_FRAME);
  const downGait = { ...RUN, v: DOWN_SPEED, T: 0.6, duty: 0.38, lift: 0.12, pelvisY: 0.4606, lean: 0.1, headPitch: -0.4 };
  const down = framed(bipedGait(STAND, downGait), DOWN_FRAME);
  const clips = [];
  const crouch = pose({ pelvis: { p: [0, 0.39, 0.02], pitch: 0.3 }, spine: [0.3, 0, 0], head: [-0.45, 0, 0], legs: { L: { ankle: [FOOT_X, ANKLE_Y, 0.1] }, R: { ankle: [-FOOT_X, ANKLE_Y, -0.05], pitch: 0.4 } }, arms: { L: { swing: -0.8, raise: 0.4, elbow: 0.8 }, R: { swing: -0.8, raise: 0.4, elbow: 0.8 } } });
  clips.push(keyed(STAND, 'korrin_up_anticipate', 0.5, [[0, STAND], [0.5, crouch]]));
  clips.push({ name: 'korrin_up_travel', duration: upGait.T, loop: true, pose: travel, contract: { wall: UP_SPEED, sign: 1, halfLoopOf: 'korrin_up_land_b', startOf: 'korrin_up_land' } });
  // The vaults: from the run's pose (time 0, or its half loop) over the lip onto the top.
  const over = (start) => {
    const mid = pose({ pelvis: { p: [0, LIP + 0.2, 0.45], pitch: 1.0 }, spine: [0.5, 0, 0], head: [-0.6, 0, 0], legs: { L: { ankle: [FOOT_X, LIP + 0.13, 0.5], pitch: 0.6 }, R: { ankle: [-FOOT_X, LIP + 0.1, 0.42], pitch: 0.8 } }, arms: { L: { swing: 1.6, raise: 0.6, elbow: 0.5 }, R: { swing: 1.6, raise: 0.6, elbow: 0.5 } } });
    const top = deepMerge(STAND, { pelvis: { p: [0, LIP + 0.44, TOPF - 0.02], pitch: 0.3 }, spine: [0.3, 0, 0], legs: { L: { ankle: [FOOT_X, LIP + ANKLE_Y, TOPF] }, R: { ankle: [-FOOT_X, LIP + ANKLE_Y, TOPF] } } });
    const stand = deepMerge(STAND, { pelvis: { p: [0, LIP + 0.47, TOPF] }, legs: { L: { ankle: [FOOT_X, LIP + ANKLE_Y, TOPF] }, R: { ankle: [-FOOT_X, LIP + ANKLE_Y, TOPF] } } });
    return keyed(STAND, 'vault', 0.9, [[0, start], [0.3, mid], [0.55, top], [0.9, stand]], { interp: 'spline' }).pose;
  };
  clips.push({ name: 'korrin_up_land', duration: 0.9, loop: false, pose: over(travel(0)), contract: {} });
  clips.push({ name: 'korrin_up_land_b', duration: 0.9, loop: false, pose: over(travel(upGait.T / 2)), contract: {} });
  clips.push({ name: 'korrin_down', duration: downGait.T, loop: true, pose: down, contract: { wall: DOWN_SPEED, sign: -1 } });
  return clips;
}
