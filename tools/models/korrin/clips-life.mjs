// Korrin's everyday clips: standing, walking and running, the jump, landings, the power moves,
// sitting, reactions. Each is built in place around his origin; the page moves him.
import { STAND, pose, GAIT, ANKLE_Y, FOOT_X } from './poses.mjs';
import { keyed, nudge, wave } from '../anim/clip-kit.mjs';
import { bipedGait } from '../anim/biped-gait.mjs';
import { deepMerge, smooth, clamp01 } from '../anim/pose-track.mjs';

export const WALK = { ...GAIT, v: 0.62, T: 0.9, duty: 0.6, lift: 0.055, liftPeak: 0.45, stepW: 0.064, pelvisY: 0.46, bob: 0.009, sway: 0.011, hipYaw: 0.18, hipRoll: 0.045, lean: 0.06, armSwing: 0.6, elbow: 0.35, elbowSwing: 0.45, armRaise: 0.17, headPitch: -0.06 };
export const RUN = { ...GAIT, v: 2.2, T: 0.6, duty: 0.34, lift: 0.17, liftPeak: 0.4, stepW: 0.05, pelvisY: 0.45, bob: 0.02, sway: 0.006, hipYaw: 0.22, hipRoll: 0.03, lean: 0.2, pelvisPitch: 0.12, headPitch: -0.22, armSwing: 0.85, elbow: 1.45, elbowSwing: 0.15, armRaise: 0.2, toeOff: 0.7, heel: 0.15, run: true };
export const SPRINT = { ...RUN, v: 2.8, T: 0.5333333333333333, duty: 0.3, lift: 0.2, lean: 0.3, pelvisPitch: 0.18, headPitch: -0.32, armSwing: 1.0, elbow: 1.55 };

const gaitClip = (name, g, extra = {}) => ({ name, duration: g.T, loop: true, pose: bipedGait(STAND, g), contract: { ground: g.v, ...extra } });

function idle(name, duration, look) {
  return {
    name, duration, loop: true, contract: { idle: true },
    pose: (t) => {
      const b = wave(t, duration / 2), s = wave(t, duration);
      const p = nudge(STAND, {
        'spine.0': 0.012 * b, 'pelvis.p.0': 0.006 * s, 'pelvis.roll': -0.012 * s, 'arms.L.shrug': 0.015 * b,
        'arms.R.shrug': 0.015 * b, 'arms.L.swing': 0.02 * b, 'arms.R.swing': 0.02 * b, 'head.2': 0.02 * s, 'head.0': -0.01 * b,
      });
      if (look) {
        // A look to one side and the other, back to the front by the loop's end.
        const u = t / duration;
        p.head[1] += 0.55 * Math.sin(2 * Math.PI * u) * Math.abs(Math.sin(2 * Math.PI * u));
        p.neck[1] += 0.2 * Math.sin(2 * Math.PI * u);
        p.head[0] += -0.06 * Math.sin(4 * Math.PI * u) ** 2;
      }
      return p;
    },
  };
}

// The jump: crouch on planted feet until 0.75 s, airborne until 1.3 s, then the landing.
export const JUMP = { takeoff: 0.75, touchdown: 1.3 };
function jump(name, armStyle) {
  const crouch = pose({ pelvis: { p: [0, 0.37, -0.03], pitch: 0.3 }, spine: [0.35, 0, 0], head: [-0.3, 0, 0], arms: { L: { swing: -0.9, raise: 0.3, elbow: 0.4 }, R: { swing: -0.9, raise: 0.3, elbow: 0.4 } } });
  const push = pose({ pelvis: { p: [0, 0.455, 0.01], pitch: 0.08 }, spine: [0.05, 0, 0], head: [-0.1, 0, 0], legs: { L: { pitch: 0.5, toe: -0.5 }, R: { pitch: 0.5, toe: -0.5 } }, arms: { L: { swing: 1.6 * armStyle, raise: 0.5, elbow: 0.5 }, R: { swing: 1.6, raise: 0.5, elbow: 0.5 } } });
  const tuck = pose({ pelvis: { p: [0, 0.56, 0], pitch: -0.05 }, spine: [0.1, 0, 0], arms: { L: { swing: 2.3 * armStyle, raise: 0.9, elbow: 0.7 }, R: { swing: 2.3, raise: 0.9, elbow: 0.7 } } });
  const reach = pose({ pelvis: { p: [0, 0.5, 0], pitch: 0.05 }, spine: [0.05, 0, 0], arms: { L: { swing: 0.8, raise: 1.2, elbow: 0.4 }, R: { swing: 0.8, raise: 1.2, elbow: 0.4 } } });
  const land = pose({ pelvis: { p: [0, 0.45, 0] }, arms: { L: { swing: 0.5, raise: 1.0 }, R: { swing: 0.5, raise: 1.0 } } });
  const deep = pose({ pelvis: { p: [0, 0.355, -0.03], pitch: 0.35 }, spine: [0.32, 0, 0], head: [-0.28, 0, 0], arms: { L: { swing: 0.4, raise: 0.9, elbow: 0.6 }, R: { swing: 0.4, raise: 0.9, elbow: 0.6 } } });
  const upper = keyed(STAND, name, 2.05, [[0, STAND], [0.42, crouch], [0.62, crouch], [0.75, push], [1.02, tuck], [1.24, reach], [1.3, land], [1.47, deep], [2.05, STAND]]);
  return {
    name, duration: 2.05, loop: false, contract: { jump: JUMP, landing: true },
    pose: (t) => {
      const p = upper.pose(t);
      // Feet: planted until take-off, tucked under the body in the air, planted from touchdown.
      if (t > JUMP.takeoff && t < JUMP.touchdown) {
        const u = (t - JUMP.takeoff) / (JUMP.touchdown - JUMP.takeoff);
        const tuckH = 0.17 * Math.sin(Math.PI * u) ** 0.7;
        for (const [s, sx] of [['L', 1], ['R', -1]]) {
          const pitch = 0.5 * (1 - smooth(clamp01(u * 2))) - 0.15 * Math.sin(Math.PI * u);
          p.legs[s] = { ...p.legs[s], ankle: [sx * FOOT_X, ANKLE_Y + tuckH + 0.012, 0.02 * Math.sin(Math.PI * u)], pitch, toe: -Math.max(0, pitch) * 0.6 };
        }
      }
      return p;
    },
  };
}

// A landing: down into one deepest crouch, then up to standing.
function landing(name, depth, dur, extra = {}) {
  const deep = deepMerge(pose({
    pelvis: { p: [0, 0.47 - depth, -0.035], pitch: 0.4 }, spine: [0.3 + depth, 0, 0], head: [-0.3, 0, 0],
    arms: { L: { swing: 0.5, raise: 0.9, elbow: 0.6 }, R: { swing: 0.5, raise: 0.9, elbow: 0.6 } },
  }), extra);
  const first = pose({ pelvis: { p: [0, 0.44, 0] }, arms: { L: { raise: 0.8 }, R: { raise: 0.8 } } });
  return keyed(STAND, name, dur, [[0, first], [dur * 0.28, deep], [dur * 0.4, deep], [dur, STAND]], { contract: { landing: true } });
}

const reaction = (name, dur, keys, contract = {}) => keyed(STAND, name, dur, keys, { contract });

export function lifeClips() {
  const clips = [];
  clips.push(idle('idle', 3.2, false));
  clips.push(gaitClip('walk', WALK));
  clips.push(jump('jump', 1));

  // Waving: the right forearm up, swinging from the elbow.
  const waveUp = (e, tw) => pose({ arms: { R: { raise: 1.55, swing: 0.25, twist: tw, elbow: e } }, head: [-0.06, -0.1, 0.08], spine: [0, 0, -0.05], pelvis: { p: [0.008, 0.47, 0] } });
  clips.push(reaction('wave', 2.4, [[0, STAND], [0.35, waveUp(1.5, 1.45)], [0.65, waveUp(1.0, 1.25)], [0.95, waveUp(1.5, 1.45)], [1.25, waveUp(1.0, 1.25)], [1.55, waveUp(1.5, 1.45)], [1.85, waveUp(1.1, 1.3)], [2.4, STAND]]));

  const up = pose({ arms: { L: { raise: 2.75, swing: 0.3, elbow: 0.35 }, R: { raise: 2.75, swing: 0.3, elbow: 0.35 } }, head: [-0.25, 0, 0], spine: [-0.1, 0, 0] });
  const upLow = deepMerge(up, { pelvis: { p: [0, 0.445, 0] }, arms: { L: { raise: 2.5, elbow: 0.7 }, R: { raise: 2.5, elbow: 0.7 } } });
  clips.push(reaction('cheer', 1.8, [[0, STAND], [0.3, upLow], [0.55, up], [0.8, upLow], [1.05, up], [1.8, STAND]]));

  const bounceA = pose({ pelvis: { p: [0, 0.45, 0] }, arms: { L: { raise: 1.1, swing: 0.4, elbow: 0.9 }, R: { raise: 1.1, swing: 0.4, elbow: 0.9 } }, head: [-0.12, 0, 0.1] });
  const bounceB = pose({ pelvis: { p: [0, 0.472, 0] }, legs: { L: { pitch: 0.25, toe: -0.25 }, R: { pitch: 0.25, toe: -0.25 } }, arms: { L: { raise: 1.3, swing: 0.6, elbow: 0.7 }, R: { raise: 1.3, swing: 0.6, elbow: 0.7 } }, head: [-0.15, 0, -0.1] });
  clips.push(reaction('happy', 1.8, [[0, STAND], [0.25, bounceA], [0.5, bounceB], [0.75, bounceA], [1.0, bounceB], [1.25, bounceA], [1.8, STAND]]));

  const startle = pose({ pelvis: { p: [0, 0.455, -0.03], pitch: -0.12 }, spine: [-0.2, 0, 0], head: [-0.2, 0, 0], arms: { L: { raise: 1.0, swing: 0.9, elbow: 1.5 }, R: { raise: 1.0, swing: 0.9, elbow: 1.5 } } });
  clips.push(reaction('surprised', 1.6, [[0, STAND], [0.12, startle], [0.7, startle], [1.6, STAND]]));

  const alert = pose({ pelvis: { p: [0, 0.462, 0] }, spine: [-0.05, 0, 0], head: [-0.12, 0.25, 0.06], arms: { L: { raise: 0.35, elbow: 0.6 }, R: { raise: 0.35, elbow: 0.6 } } });
  clips.push(reaction('notice', 1.4, [[0, STAND], [0.15, alert], [0.9, alert], [1.4, STAND]]));

  const lookUp = pose({ spine: [-0.12, 0, 0], head: [-0.55, 0, 0], neck: [-0.2, 0, 0], arms: { R: { raise: 1.1, swing: 1.3, twist: 1.2, elbow: 2.2 } } });
  clips.push(reaction('look_up', 2.2, [[0, STAND], [0.4, lookUp], [1.6, nudge(lookUp, { 'head.1': 0.15 })], [2.2, STAND]]));
  const lookDown = pose({ spine: [0.25, 0, 0], head: [0.45, 0, 0], neck: [0.2, 0, 0], pelvis: { p: [0, 0.462, -0.01] }, arms: { L: { raise: 0.6, swing: 0.3, elbow: 0.5 }, R: { raise: 0.6, swing: 0.3, elbow: 0.5 } } });
  clips.push(reaction('look_down', 2.2, [[0, STAND], [0.4, lookDown], [1.6, nudge(lookDown, { 'head.1': -0.15 })], [2.2, STAND]]));
  const curious = pose({ spine: [0.12, 0.1, 0.08], head: [0.05, 0.15, 0.3], pelvis: { p: [0.01, 0.465, 0] }, arms: { R: { raise: 0.6, swing: 1.1, twist: 1.0, elbow: 2.3 } } });
  clips.push(reaction('curious', 2.2, [[0, STAND], [0.45, curious], [1.5, nudge(curious, { 'head.2': -0.08 })], [2.2, STAND]]));

  // Dizzy: the head and body wobble round in circles.
  clips.push({
    name: 'dizzy', duration: 2.6, loop: false, contract: {},
    pose: (t) => {
      const k = Math.sin(Math.PI * Math.min(1, t / 2.6));
      const a = 2 * Math.PI * t * 1.5;
      return nudge(pose({ arms: { L: { raise: 0.5, elbow: 0.5 }, R: { raise: 0.5, elbow: 0.5 } } }), {
        'pelvis.p.0': 0.015 * k * Math.cos(a), 'pelvis.p.1': -0.01 * k, 'spine.2': 0.1 * k * Math.sin(a), 'spine.0': 0.08 * k * Math.cos(a),
        'head.2': 0.2 * k * Math.sin(a + 0.6), 'head.0': 0.15 * k * Math.cos(a + 0.6), 'arms.L.raise': 0.3 * k * Math.sin(a), 'arms.R.raise': -0.3 * k * Math.sin(a),
      });
    },
  });

  // A small hop: both feet leave the ground for a moment.
  clips.push({
    name: 'hop', duration: 0.9, loop: false, contract: {},
    pose: (t) => {
      const c = 0.5 - 0.5 * Math.cos(2 * Math.PI * Math.min(1, t / 0.9));
      const air = t > 0.3 && t < 0.6 ? Math.sin(Math.PI * (t - 0.3) / 0.3) : 0;
      const p = nudge(STAND, { 'pelvis.p.1': -0.05 * c * (1 - air) + 0.06 * air, 'spine.0': 0.12 * c, 'arms.L.raise': 0.5 * c, 'arms.R.raise': 0.5 * c });
      for (const s of ['L', 'R']) { p.legs[s].ankle[1] += 0.05 * air; p.legs[s].pitch = 0.3 * air; }
      return p;
    },
  });

  // Falling or dangling: legs kick and arms wave.
  clips.push({
    name: 'fall', duration: 1.0, loop: true, contract: {},
    pose: (t) => {
      const a = wave(t, 1.0), b = wave(t, 0.5);
      const p = pose({ pelvis: { p: [0, 0.5, 0], pitch: -0.1 }, spine: [-0.1, 0, 0], head: [-0.15, 0, 0], arms: { L: { raise: 2.0 + 0.3 * a, swing: 0.3, elbow: 0.6 }, R: { raise: 2.0 - 0.3 * a, swing: 0.3, elbow: 0.6 } } });
      p.legs.L.ankle = [FOOT_X, 0.13 + 0.04 * a, 0.06 * b];
      p.legs.R.ankle = [-FOOT_X, 0.13 - 0.04 * a, -0.06 * b];
      p.legs.L.pitch = 0.4; p.legs.R.pitch = 0.4;
      return p;
    },
  });

  clips.push(landing('land_recover', 0.09, 1.1));

  // Power moves.
  const charge = pose({ pelvis: { p: [0, 0.38, -0.04], pitch: 0.35 }, spine: [0.4, 0, 0], head: [-0.4, 0, 0], legs: { L: { ankle: [FOOT_X, ANKLE_Y, 0.08] }, R: { ankle: [-FOOT_X, ANKLE_Y, -0.09], pitch: 0.4, toe: -0.4 } }, arms: { L: { swing: -1.0, raise: 0.5, elbow: 0.9 }, R: { swing: -1.2, raise: 0.4, elbow: 0.9 } } });
  clips.push(reaction('power_anticipate', 0.6, [[0, STAND], [0.45, charge], [0.6, nudge(charge, { 'pelvis.p.1': -0.01 })]]));
  clips.push({
    name: 'power_travel', duration: 0.4, loop: true, contract: {},
    pose: (t) => {
      const f = wave(t, 0.2), g = wave(t, 0.4);
      const p = pose({ pelvis: { p: [0, 0.5, 0], pitch: 0.55 }, spine: [0.35, 0, 0], head: [-0.75, 0, 0], arms: { L: { swing: -0.9, raise: 0.45, elbow: 0.3 }, R: { swing: -0.9, raise: 0.45, elbow: 0.3 } } });
      p.legs.L.ankle = [FOOT_X, 0.22 + 0.01 * f, -0.2]; p.legs.L.pitch = 0.9;
      p.legs.R.ankle = [-FOOT_X, 0.17 - 0.01 * f, -0.13]; p.legs.R.pitch = 0.7;
      p.arms.L.raise += 0.05 * g; p.arms.R.raise -= 0.05 * g;
      return p;
    },
  });
  const hero = { legs: { L: { ankle: [FOOT_X + 0.01, ANKLE_Y, 0.1] }, R: { ankle: [-FOOT_X - 0.01, ANKLE_Y, -0.14], pitch: 0.8, toe: -0.8 } }, arms: { L: { swing: 0.2, raise: 1.3, elbow: 0.4 }, R: { swing: 0.9, raise: 0.3, elbow: 0.2 } } };
  clips.push(landing('power_land', 0.15, 1.2, hero));

  // Sitting: the plain sit has his seat 0.17 above his soles; the ledge sit rests his seat on the
  // edge (y = 0) with the lower legs hanging over the front.
  const SEAT_UP = 0.17;
  const sitPose = pose({ pelvis: { p: [0, SEAT_UP + 0.061, -0.02], pitch: -0.1 }, spine: [0.12, 0, 0], legs: { L: { ankle: [FOOT_X + 0.01, ANKLE_Y, 0.2] }, R: { ankle: [-FOOT_X - 0.01, ANKLE_Y, 0.2] } }, arms: { L: { raise: 0.35, swing: 0.5, elbow: 0.9 }, R: { raise: 0.35, swing: 0.5, elbow: 0.9 } } });
  clips.push(reaction('sit_enter', 1.0, [[0, STAND], [0.5, nudge(sitPose, { 'pelvis.p.1': 0.08, 'spine.0': 0.3 })], [1.0, sitPose]]));
  clips.push({ name: 'sit', duration: 3.0, loop: true, contract: {}, pose: (t) => nudge(sitPose, { 'spine.0': 0.015 * wave(t, 3), 'head.2': 0.03 * wave(t, 3), 'arms.L.shrug': 0.01 * wave(t, 1.5), 'arms.R.shrug': 0.01 * wave(t, 1.5) }) });
  clips.push(reaction('sit_exit', 1.0, [[0, sitPose], [0.5, nudge(sitPose, { 'pelvis.p.1': 0.08, 'spine.0': 0.3 })], [1.0, STAND]]));

  const ledge = (swing) => pose({
    pelvis: { p: [0, 0.061, -0.02], pitch: -0.12 }, spine: [0.14, 0, 0], head: [-0.02, 0, 0],
    legs: {
      L: { ankle: [FOOT_X + 0.005, -0.14 + 0.03 * Math.max(0, swing), 0.2 + 0.06 * swing], pitch: 0.25 },
      R: { ankle: [-FOOT_X - 0.005, -0.14 + 0.03 * Math.max(0, -swing), 0.2 - 0.06 * swing], pitch: 0.25 },
    },
    arms: { L: { raise: 0.42, swing: -0.3, elbow: 0.15 }, R: { raise: 0.42, swing: -0.3, elbow: 0.15 } },
  });
  clips.push({ name: 'ledge_sit', duration: 2.4, loop: true, contract: { ledgeSit: true }, pose: (t) => nudge(ledge(wave(t, 1.2)), { 'spine.0': 0.015 * wave(t, 2.4), 'head.1': 0.12 * wave(t, 2.4), 'head.2': 0.04 * wave(t, 1.2) }) });
  const perch = pose({ pelvis: { p: [0, 0.2, 0.0], pitch: 0.1 }, spine: [0.35, 0, 0], legs: { L: { ankle: [FOOT_X, ANKLE_Y, 0.08] }, R: { ankle: [-FOOT_X, ANKLE_Y, 0.08] } }, arms: { L: { raise: 0.5, swing: 0.6 }, R: { raise: 0.5, swing: 0.6 } } });
  clips.push(reaction('ledge_sit_enter', 1.1, [[0, STAND], [0.55, perch], [1.1, ledge(0)]]));
  clips.push(reaction('ledge_sit_exit', 1.1, [[0, ledge(0)], [0.55, perch], [1.1, STAND]]));

  // The zap: wind up, hold the right arm out, return.
  const wind = pose({ pelvis: { p: [0, 0.455, -0.01], yaw: 0.3 }, spine: [0.1, 0.4, 0], head: [-0.05, -0.5, 0], legs: { L: { ankle: [FOOT_X + 0.02, ANKLE_Y, 0.05] }, R: { ankle: [-FOOT_X - 0.02, ANKLE_Y, -0.06] } }, arms: { R: { raise: 1.2, swing: -0.6, elbow: 1.7 }, L: { raise: 0.9, swing: 0.9, elbow: 0.6 } } });
  const shot = pose({ pelvis: { p: [0, 0.455, 0.01], yaw: -0.35 }, spine: [0.05, -0.5, 0], head: [-0.05, 0.6, 0], legs: { L: { ankle: [FOOT_X + 0.02, ANKLE_Y, 0.05] }, R: { ankle: [-FOOT_X - 0.02, ANKLE_Y, -0.06] } }, arms: { R: { raise: 1.35, swing: 1.45, elbow: 0.05, wrist: [-0.3, 0, 0] }, L: { raise: 0.6, swing: -0.5, elbow: 0.8 } } });
  clips.push(reaction('trick_windup', 0.55, [[0, STAND], [0.55, wind]]));
  clips.push(reaction('trick_hold', 0.6, [[0, wind], [0.12, shot], [0.6, nudge(shot, { 'arms.R.swing': 0.03 })]]));
  clips.push(reaction('trick_return', 0.6, [[0, nudge(shot, { 'arms.R.swing': 0.03 })], [0.6, STAND]]));
  return clips;
}

// The motion-captured six: refined takes of the base clips, and the two runs.
export function mocapClips() {
  const clips = [];
  clips.push(idle('mocap_idle_look', 6.4, true));
  clips.push(gaitClip('mocap_walk_c', { ...WALK, v: 0.66, T: 0.9, armSwing: 0.5, bob: 0.01, sway: 0.013, hipYaw: 0.2 }));
  clips.push(gaitClip('mocap_run_jog', RUN, { gait: 'run' }));
  clips.push(gaitClip('mocap_run', SPRINT, { gait: 'sprint' }));
  const w = lifeClips().find((c) => c.name === 'wave');
  clips.push({ ...w, name: 'mocap_wave', pose: (t) => nudge(w.pose(t), { 'head.2': 0.05 * Math.sin(Math.PI * t / 2.4), 'pelvis.p.0': 0.004 * Math.sin(Math.PI * t / 1.2) }) });
  clips.push(jump('mocap_jump', 0.85));
  return clips;
}
