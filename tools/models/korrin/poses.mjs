// Korrin's standing pose and the gait numbers his clips share.
import { KORRIN_BODY } from './rig.mjs';
import { deepMerge } from '../anim/pose-track.mjs';

export const ANKLE_Y = KORRIN_BODY.ankleY;
export const FOOT_X = 0.07;
export const LEG = 0.204 + 0.202;

const arm = (raise, swing, elbow) => ({ raise, swing, twist: -0.25, elbow, wrist: [0, 0, 0], shrug: 0, reach: 0 });
const leg = (sx, z = 0, yaw = 0.1) => ({ ankle: [sx * FOOT_X, ANKLE_Y, z], yaw: sx * yaw, pitch: 0, roll: 0, toe: 0 });

export const STAND = {
  frame: { rot: [0, 0, 0], t: [0, 0, 0] },
  pelvis: { p: [0, 0.47, 0], yaw: 0, pitch: 0.02, roll: 0 },
  spine: [0.03, 0, 0], neck: [0, 0, 0], head: [-0.04, 0, 0],
  legs: { L: leg(1), R: leg(-1) },
  arms: { L: arm(0.2, 0.06, 0.32), R: arm(0.2, 0.06, 0.32) },
};

export const pose = (over) => deepMerge(STAND, over);
export { arm, leg };

export const GAIT = {
  ankleY: ANKLE_Y, legReach: LEG, hipOffset: { x: KORRIN_BODY.hipX, y: 0.48 - KORRIN_BODY.hipY },
};
