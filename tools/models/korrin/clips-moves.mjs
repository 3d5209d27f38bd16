// His moves on a window top: kick-ups, tennis, stretches, breathers, the look around, cheers
// and the clap. Every move starts and ends at the idle's first pose.
import { STAND, pose, ANKLE_Y, FOOT_X } from './poses.mjs';
import { keyed, nudge, wave } from '../anim/clip-kit.mjs';
import { deepMerge } from '../anim/pose-track.mjs';

const bump = (t, at, width) => {
  const u = (t - at) / width;
  return Math.abs(u) < 0.5 ? Math.cos(Math.PI * u) ** 2 : 0;
};

function kickups() {
  const D = 2.8;
  const kicks = [{ time: 0.35, part: 'R_ToeBase' }, { time: 1.05, part: 'L_ToeBase' }, { time: 1.75, part: 'L_Calf' }, { time: 2.45, part: 'R_ToeBase' }];
  const base = pose({ pelvis: { p: [0, 0.462, 0] }, spine: [0.12, 0, 0], head: [0.32, 0, 0], arms: { L: { raise: 0.75, swing: 0.2, elbow: 0.6 }, R: { raise: 0.75, swing: 0.2, elbow: 0.6 } } });
  return {
    name: 'move_kickups', duration: D, loop: true, kicks, contacts: ['L_ToeBase', 'R_ToeBase', 'L_Calf'], contract: { kickups: true },
    pose: (t) => {
      const p = deepMerge(base, {});
      for (const k of kicks) {
        const b = bump(t, k.time, 0.6);
        if (!b) continue;
        const s = k.part.startsWith('L') ? 'L' : 'R';
        const sx = s === 'L' ? 1 : -1;
        p.pelvis.p[0] -= sx * 0.018 * b; // weight over the standing foot
        p.spine[2] += sx * 0.06 * b;
        p.arms[s].raise += 0.25 * b;
        if (k.part === 'L_Calf') {
          p.legs[s].ankle = [sx * FOOT_X, ANKLE_Y + 0.2 * b, -0.02 * b];
          p.legs[s].pitch = 0.5 * b;
        } else {
          p.legs[s].ankle = [sx * FOOT_X * (1 - 0.4 * b), ANKLE_Y + 0.09 * b, 0.11 * b];
          p.legs[s].pitch = -0.25 * b;
        }
      }
      p.head[0] += 0.05 * wave(t, D / 4);
      return p;
    },
  };
}

function tennis() {
  const ready = pose({ pelvis: { p: [0, 0.44, 0], pitch: 0.15 }, spine: [0.2, 0, 0], head: [-0.15, 0, 0], legs: { L: { ankle: [0.1, ANKLE_Y, 0.02] }, R: { ankle: [-0.1, ANKLE_Y, 0.0] } }, arms: { R: { raise: 0.4, swing: 0.9, elbow: 0.9, twist: 0.6 }, L: { raise: 0.35, swing: 0.85, elbow: 1.1, twist: 0.5 } } });
  const clips = [];
  clips.push({
    name: 'move_tennis_ready', duration: 1.2, loop: true, contract: {},
    pose: (t) => nudge(ready, { 'pelvis.p.1': -0.008 * (1 + wave(t, 0.6)), 'pelvis.p.0': 0.012 * wave(t, 1.2), 'spine.2': -0.04 * wave(t, 1.2), 'head.1': 0.05 * wave(t, 1.2) }),
  });
  const at = (over) => deepMerge(ready, over);
  // Serve: toss, the racket behind the head, one fast swing over the top, a slow follow-through.
  const trophy = at({ pelvis: { p: [0, 0.45, -0.01], yaw: 0.5, pitch: -0.05 }, spine: [-0.25, 0.4, 0.1], head: [-0.4, -0.3, 0], arms: { L: { raise: 2.7, swing: 0.5, elbow: 0.1 }, R: { raise: 2.3, swing: -0.25, elbow: 2.0, twist: 1.7 } } });
  const follow = at({ pelvis: { p: [0, 0.43, 0.02], yaw: -0.4, pitch: 0.2 }, spine: [0.45, -0.5, 0], head: [-0.1, 0.3, 0], arms: { L: { raise: 0.5, swing: 0.5, elbow: 1.2 }, R: { raise: 0.55, swing: 0.9, elbow: 0.3, twist: -0.3 } } });
  clips.push(keyed(STAND, 'move_tennis_serve', 2.2, [[0, ready], [0.7, trophy], [0.95, trophy], [1.25, follow], [2.2, ready]], { contract: { swing: true } }));
  const back = at({ pelvis: { p: [0, 0.44, 0], yaw: 0.55 }, spine: [0.15, 0.6, 0], head: [-0.1, -0.55, 0], arms: { R: { raise: 0.45, swing: 0.9, elbow: 0.9, twist: 1.1 }, L: { raise: 0.3, swing: 0.7, elbow: 1.3 } } });
  const through = at({ pelvis: { p: [0, 0.44, 0.01], yaw: -0.45 }, spine: [0.1, -0.6, 0], head: [-0.1, 0.4, 0], arms: { R: { raise: 1.7, swing: 0.7, elbow: 0.2, twist: -0.2 }, L: { raise: 0.4, swing: 0.3, elbow: 0.8 } } });
  clips.push(keyed(STAND, 'move_tennis_backhand', 1.9, [[0, ready], [0.55, back], [0.85, through], [1.9, ready]], { contract: { swing: true } }));
  const back2 = at({ pelvis: { p: [0, 0.44, 0], yaw: -0.55 }, spine: [0.15, -0.6, 0], head: [-0.1, 0.55, 0], arms: { R: { raise: 0.55, swing: 0.6, elbow: 1.2, twist: 0.4 }, L: { raise: 0.2, swing: 1.2, elbow: 1.3, twist: 0.8 } } });
  const through2 = at({ pelvis: { p: [0, 0.44, 0.01], yaw: 0.5 }, spine: [0.1, 0.65, 0], head: [-0.1, -0.4, 0], arms: { R: { raise: 0.3, swing: 1.4, elbow: 0.9, twist: 0.3 }, L: { raise: 0.9, swing: 1.3, elbow: 0.5 } } });
  clips.push(keyed(STAND, 'move_tennis_twohand', 1.9, [[0, ready], [0.55, back2], [0.85, through2], [1.9, ready]], { contract: { swing: true } }));
  return clips;
}

function handsOnHips(t, D) {
  const s = wave(t, D);
  const p = nudge(STAND, { 'pelvis.p.0': 0.012 * s, 'pelvis.roll': -0.03 * s, 'spine.2': 0.035 * s, 'head.2': -0.04 * s, 'head.1': 0.12 * wave(t, D, 0.25) });
  for (const [side, sx] of [['L', 1], ['R', -1]]) {
    p.arms[side] = { ...p.arms[side], hand: [sx * 0.118 + 0.012 * s, 0.5, 0.0], elbowDir: [sx, 0, -0.4] };
  }
  return p;
}

export function moveClips() {
  const clips = [kickups(), ...tennis()];
  const up = pose({ arms: { L: { raise: 2.95, swing: 0.1, elbow: 0.15 }, R: { raise: 2.95, swing: 0.1, elbow: 0.15 } }, spine: [-0.08, 0, 0], head: [-0.2, 0, 0], legs: { L: { pitch: 0.2 }, R: { pitch: 0.2 } } });
  clips.push(keyed(STAND, 'move_stretch_1', 3.6, [[0, STAND], [0.7, up], [1.3, nudge(up, { 'spine.2': 0.35, 'pelvis.p.0': -0.015 })], [2.1, nudge(up, { 'spine.2': -0.35, 'pelvis.p.0': 0.015 })], [2.8, up], [3.6, STAND]]));
  const fold = pose({ pelvis: { p: [0, 0.455, -0.05], pitch: 0.8 }, spine: [0.7, 0, 0], head: [0.3, 0, 0], arms: { L: { raise: 0.15, swing: 0.4, elbow: 0.1 }, R: { raise: 0.15, swing: 0.4, elbow: 0.1 } } });
  clips.push(keyed(STAND, 'move_stretch_4', 3.6, [[0, STAND], [0.9, fold], [2.2, nudge(fold, { 'spine.0': 0.08 })], [3.6, STAND]]));
  clips.push({ name: 'move_idle_02', duration: 3.2, loop: false, contract: {}, pose: (t) => {
    // Hands to the hips and back, the weight shifting from foot to foot.
    const k = Math.min(1, t / 0.5, (3.2 - t) / 0.5);
    return k >= 1 ? handsOnHips(t, 3.2) : deepMerge(handsOnHips(t, 3.2), { arms: { L: { hand: mixHand(STAND_HAND.L, [0.118, 0.5, 0], k) }, R: { hand: mixHand(STAND_HAND.R, [-0.118, 0.5, 0], k) } } });
  } });
  clips.push({ name: 'move_idle_03', duration: 3.2, loop: true, contract: {}, pose: (t) => nudge(STAND, {
    'arms.L.shrug': 0.06 * Math.max(0, wave(t, 1.6)), 'arms.R.shrug': 0.06 * Math.max(0, wave(t, 1.6, 0.5)), 'arms.L.swing': 0.15 * wave(t, 1.6), 'arms.R.swing': 0.15 * wave(t, 1.6, 0.5),
    'pelvis.p.1': -0.006 * (1 + wave(t, 0.8)), 'head.2': 0.08 * wave(t, 3.2), 'spine.1': 0.08 * wave(t, 3.2),
  }) });
  const left = pose({ spine: [0.02, 0.45, 0], head: [-0.05, 0.5, 0], pelvis: { yaw: 0.12 } });
  const right = pose({ spine: [0.02, -0.45, 0], head: [0.05, -0.5, 0], pelvis: { yaw: -0.12 } });
  clips.push(keyed(STAND, 'move_look_around', 3.6, [[0, STAND], [0.6, left], [1.5, left], [2.2, right], [3.0, right], [3.6, STAND]]));
  const pumpUp = pose({ arms: { R: { raise: 2.85, swing: 0.4, elbow: 0.2 } }, head: [-0.2, 0, 0], spine: [-0.05, 0, -0.05] });
  const pumpDown = pose({ arms: { R: { raise: 2.2, swing: 0.5, elbow: 1.6 } }, pelvis: { p: [0, 0.455, 0] }, head: [-0.1, 0, 0] });
  clips.push(keyed(STAND, 'move_cheer_fist', 1.8, [[0, STAND], [0.3, pumpDown], [0.5, pumpUp], [0.75, pumpDown], [0.95, pumpUp], [1.8, STAND]]));
  const point = pose({ arms: { R: { raise: 0.35, swing: 2.45, elbow: 0.05 }, L: { raise: 0.5, swing: -0.2, elbow: 1.0 } }, head: [-0.3, 0, 0], spine: [-0.1, -0.15, 0], pelvis: { yaw: -0.1 } });
  clips.push(keyed(STAND, 'move_cheer_point', 1.8, [[0, STAND], [0.35, point], [1.1, nudge(point, { 'arms.R.swing': 0.08 })], [1.8, STAND]]));
  clips.push({ name: 'move_clap', duration: 2.0, loop: false, contract: {}, pose: (t) => {
    const k = Math.min(1, t / 0.35, (2.0 - t) / 0.35);
    const open = 0.5 + 0.5 * Math.cos(2 * Math.PI * (t - 0.35) / 0.32);
    const p = nudge(STAND, { 'head.0': -0.08 * k, 'pelvis.p.1': -0.006 * k * open });
    for (const [side, sx] of [['L', 1], ['R', -1]]) {
      const clap = [sx * (0.012 + 0.07 * open), 0.6, 0.14];
      p.arms[side] = { ...p.arms[side], hand: mixHand(STAND_HAND[side], clap, Math.max(0, k)), elbowDir: [sx, -0.6, -0.3] };
    }
    return p;
  } });
  return clips;
}

// Where the standing pose holds his hands (for moves that place the hands directly).
const STAND_HAND = { L: [0.215, 0.47, 0.04], R: [-0.215, 0.47, 0.04] };
const mixHand = (a, b, k) => a.map((x, i) => x + (b[i] - x) * k);
