// His 29 dances, each a loop of whole beats made of a footwork, an arm pattern and a body
// groove. Every part repeats within the loop, so the loops close exactly.
import { STAND, ANKLE_Y, FOOT_X } from './poses.mjs';
import { deepMerge, smooth } from '../anim/pose-track.mjs';
import { followThrough } from '../anim/clip-kit.mjs';

const TAU = Math.PI * 2;
const S = (b, period, phase = 0) => Math.sin(TAU * (b / period + phase));
const C = (b, period, phase = 0) => Math.cos(TAU * (b / period + phase));
const pulse = (b, period = 1, sharp = 3) => Math.pow(0.5 + 0.5 * C(b, period), sharp); // 1 on the beat

// Footwork: the legs and the pelvis height. Feet stay planted except where they step or lift.
const FEET = {
  bounce: (p, b, a) => { p.pelvis.p[1] -= 0.022 * a * pulse(b); },
  groove: (p, b, a) => { p.pelvis.p[1] -= 0.015 * a * (0.5 + 0.5 * C(b, 1)); p.pelvis.p[0] += 0.014 * a * S(b, 2); },
  step: (p, b, a) => {
    // Step-touch: out to one side and back, then the other.
    const l = Math.max(0, S(b, 4)), r = Math.max(0, -S(b, 4));
    p.legs.L.ankle[0] += 0.05 * a * smooth(l); p.legs.L.ankle[1] += 0.035 * Math.sin(Math.PI * Math.min(1, l * 1.0)) * (l > 0.02 && l < 0.98 ? 1 : 0) * a;
    p.legs.R.ankle[0] -= 0.05 * a * smooth(r); p.legs.R.ankle[1] += 0.035 * Math.sin(Math.PI * Math.min(1, r)) * (r > 0.02 && r < 0.98 ? 1 : 0) * a;
    p.pelvis.p[0] += 0.025 * a * (smooth(l) - smooth(r));
    p.pelvis.p[1] -= 0.012 * pulse(b);
  },
  march: (p, b, a) => {
    const l = Math.max(0, S(b, 2)), r = Math.max(0, -S(b, 2));
    p.legs.L.ankle[1] += 0.12 * a * l * l; p.legs.L.ankle[2] += 0.03 * a * l;
    p.legs.R.ankle[1] += 0.12 * a * r * r; p.legs.R.ankle[2] += 0.03 * a * r;
    p.pelvis.p[0] += 0.012 * S(b, 2, 0.5); p.pelvis.p[1] -= 0.01 * pulse(b);
  },
  kick: (p, b, a) => {
    const l = Math.max(0, S(b, 4)) ** 2, r = Math.max(0, -S(b, 4)) ** 2;
    p.legs.L.ankle[1] += 0.09 * a * l; p.legs.L.ankle[2] += 0.13 * a * l; p.legs.L.pitch -= 0.3 * l;
    p.legs.R.ankle[1] += 0.09 * a * r; p.legs.R.ankle[2] += 0.13 * a * r; p.legs.R.pitch -= 0.3 * r;
    p.pelvis.p[0] += 0.02 * (r - l); p.pelvis.p[1] -= 0.012 * pulse(b);
  },
  twist: (p, b, a) => { p.pelvis.yaw += 0.35 * a * S(b, 1); p.pelvis.p[1] -= 0.035 * a * (0.6 + 0.4 * C(b, 4)); p.spine[1] -= 0.3 * a * S(b, 1); },
  wide: (p, b, a) => { p.legs.L.ankle[0] += 0.04; p.legs.R.ankle[0] -= 0.04; p.pelvis.p[1] -= 0.05 * a * (0.7 + 0.3 * pulse(b, 1, 2)); p.pelvis.p[0] += 0.03 * a * S(b, 4); },
  tiptoe: (p, b, a) => { const u = pulse(b, 2, 2); p.legs.L.pitch += 0.35 * a * u; p.legs.R.pitch += 0.35 * a * u; p.legs.L.toe -= 0.35 * a * u; p.legs.R.toe -= 0.35 * a * u; },
};

const setArm = (p, s, raise, swing, elbow, twist = -0.25) => { p.arms[s] = { ...p.arms[s], raise, swing, elbow, twist }; };

// Arm patterns.
const ARMS = {
  pump: (p, b, a) => { const u = pulse(b, 2), v = pulse(b + 1, 2); setArm(p, 'R', 2.3 + 0.5 * u * a, 0.4, 1.4 - 1.1 * u); setArm(p, 'L', 2.3 + 0.5 * v * a, 0.4, 1.4 - 1.1 * v); },
  handsup: (p, b, a) => { setArm(p, 'L', 2.75 + 0.15 * S(b, 2), 0.2 + 0.2 * S(b, 1), 0.3); setArm(p, 'R', 2.75 - 0.15 * S(b, 2), 0.2 + 0.2 * S(b, 1, 0.5), 0.3); p.spine[2] += 0.12 * a * S(b, 2); },
  swayarms: (p, b, a) => { const s = S(b, 4); setArm(p, 'L', 2.5 + 0.45 * s * a, 0.3, 0.4); setArm(p, 'R', 2.5 - 0.45 * s * a, 0.3, 0.4); p.spine[2] += 0.15 * a * s; },
  flappy: (p, b, a) => { const f = 0.5 + 0.5 * C(b, 0.5); setArm(p, 'L', 0.5 + 0.9 * f * a, -0.2, 2.3, 1.2); setArm(p, 'R', 0.5 + 0.9 * f * a, -0.2, 2.3, 1.2); p.head[0] += 0.2 * S(b, 1) * a; },
  robot: (p, b, a) => {
    const step = Math.floor(((b % 8) + 8) % 8 / 2);
    const u = smooth(Math.min(1, (((b % 2) + 2) % 2) * 4));
    const poses = [[1.55, 0, 1.57, 0.2, 0.2, 0.3], [0.2, 0.2, 0.3, 1.55, 0, 1.57], [1.55, 1.2, 1.57, 1.55, 1.2, 1.57], [0.4, 1.4, 1.2, 0.4, 1.4, 1.2]];
    const q0 = poses[(step + 3) % 4], q1 = poses[step];
    const q = q0.map((x, i) => x + (q1[i] - x) * u);
    setArm(p, 'L', q[0], q[1], q[2], 1.5); setArm(p, 'R', q[3], q[4], q[5], 1.5);
    p.head[1] += 0.35 * a * (step % 2 ? 1 : -1) * u + 0.35 * a * (step % 2 ? -1 : 1) * (1 - u);
  },
  macarena: (p, b, a) => {
    // Eight counts: arms out, palms up, hands to shoulders, to the head, to the hips, a wiggle.
    const seq = [[1.5, 1.5, 0.1, 0.2], [1.5, 1.5, 0.1, 1.8], [1.0, 1.0, 2.4, 1.0], [1.3, 1.5, 2.6, 1.1], [0.6, 0.3, 1.7, 1.2], [0.6, 0.3, 1.7, 1.2], [0.55, -0.3, 1.5, 0.6], [0.55, -0.3, 1.5, 0.6]];
    const i = Math.floor(((b % 8) + 8) % 8);
    const u = smooth(Math.min(1, (b - Math.floor(b)) * 3));
    const prev = seq[(i + 7) % 8], cur = seq[i];
    const r = (k) => prev[k] + (cur[k] - prev[k]) * u;
    const left = i % 2 === 1 || i >= 6;
    setArm(p, 'R', r(0), r(1), r(2), r(3));
    setArm(p, 'L', left ? r(0) : prev[0], left ? r(1) : prev[1], left ? r(2) : prev[2], left ? r(3) : prev[3]);
    p.pelvis.roll += i >= 6 ? 0.08 * a * S(b, 1) : 0;
  },
  clap: (p, b, a) => { const u = pulse(b, 1, 2); setArm(p, 'L', 0.55 + 0.25 * u, 1.2, 1.1 + 0.3 * (1 - u), 1.3 * a); setArm(p, 'R', 0.55 + 0.25 * u, 1.2, 1.1 + 0.3 * (1 - u), 1.3 * a); },
  disco: (p, b, a) => { const u = S(b, 2); setArm(p, 'R', 1.2 + 1.4 * Math.max(0, u) * a, 0.8, 0.1); setArm(p, 'L', 0.4, 0.2, 1.6, 1.0); p.head[1] += 0.3 * u * a; },
  swim: (p, b, a) => { setArm(p, 'L', 1.3 + 0.5 * S(b, 2), 1.0 + 0.6 * C(b, 2), 0.6); setArm(p, 'R', 1.3 + 0.5 * S(b, 2, 0.5), 1.0 + 0.6 * C(b, 2, 0.5), 0.6); },
  tubeman: (p, b, a) => { setArm(p, 'L', 2.0 + 0.8 * S(b, 1.3333333333333333), 0.4 + 0.5 * S(b, 2, 0.2), 0.6 + 0.6 * S(b, 1, 0.3)); setArm(p, 'R', 2.0 + 0.8 * S(b, 1.3333333333333333, 0.5), 0.4 + 0.5 * S(b, 2, 0.7), 0.6 + 0.6 * S(b, 1, 0.8)); p.spine[2] += 0.25 * a * S(b, 2); p.spine[0] += 0.15 * a * S(b, 1, 0.25); },
  punch: (p, b, a) => { const l = pulse(b, 2, 4), r = pulse(b + 1, 2, 4); setArm(p, 'L', 1.4, 0.4 + 1.1 * l * a, 2.0 - 1.8 * l, 1.4); setArm(p, 'R', 1.4, 0.4 + 1.1 * r * a, 2.0 - 1.8 * r, 1.4); p.spine[1] += 0.25 * a * (r - l); },
  roof: (p, b, a) => { const u = pulse(b, 1, 2); setArm(p, 'L', 2.3 + 0.4 * u * a, 0.2, 1.6 - 0.6 * u, 1.6); setArm(p, 'R', 2.3 + 0.4 * u * a, 0.2, 1.6 - 0.6 * u, 1.6); },
  point: (p, b, a) => { const up = S(b, 2) > 0; const u = Math.abs(S(b, 2)); setArm(p, 'R', up ? 2.6 : 0.7, up ? 0.3 : 0.6, 0.1); setArm(p, 'L', 0.4, 0.3, 1.4 + 0.3 * u); p.pelvis.roll += 0.05 * a * S(b, 2); },
  loose: (p, b, a) => { setArm(p, 'L', 0.35 + 0.2 * S(b, 2), 0.3 * S(b, 2, 0.5) * a, 0.6); setArm(p, 'R', 0.35 + 0.2 * S(b, 2, 0.5), 0.3 * S(b, 2) * a, 0.6); },
  sportsfan: (p, b, a) => { const u = pulse(b, 2, 2); setArm(p, 'R', 2.6, 0.35 + 0.4 * S(b, 1) * a, 0.25); setArm(p, 'L', 1.6 + 1.1 * u, 0.3, 0.6); },
  windmill: (p, b, a) => { const ang = TAU * (b / 4); setArm(p, 'R', 1.6 + 1.3 * Math.sin(ang), 0.5 + 0.8 * Math.cos(ang) * a, 0.15); setArm(p, 'L', 0.6 + 0.3 * Math.sin(ang + Math.PI), 0.3, 1.0); p.spine[1] += 0.2 * Math.cos(ang); },
};

// Body grooves.
const BODY = {
  sway: (p, b, a) => { p.spine[2] += 0.1 * a * S(b, 2); p.head[2] -= 0.06 * a * S(b, 2); },
  nod: (p, b, a) => { p.head[0] += 0.16 * a * pulse(b); },
  headbang: (p, b, a) => { p.head[0] += 0.32 * a * pulse(b, 1, 4) - 0.1; p.spine[0] += 0.12 * a * pulse(b, 1, 4); },
  twist: (p, b, a) => { p.spine[1] += 0.3 * a * S(b, 2); p.head[1] -= 0.2 * a * S(b, 2); },
  lean: (p, b, a) => { p.spine[0] += 0.1 * a * S(b, 4); p.head[0] -= 0.08 * a * S(b, 4); },
  wiggle: (p, b, a) => { p.pelvis.roll += 0.07 * a * S(b, 1); p.spine[2] -= 0.09 * a * S(b, 1); },
  tilt: (p, b, a) => { p.head[2] += 0.2 * a * S(b, 2); },
};

// name: [bpm, beats, footwork, arms, groove, strength]
const DANCES = {
  celebrate: [124, 8, 'bounce', 'pump', 'nod', 1],
  celebration: [118, 8, 'step', 'handsup', 'sway', 1],
  dance01: [120, 8, 'step', 'disco', 'wiggle', 1],
  dancing: [112, 8, 'groove', 'swim', 'sway', 1],
  dancing01: [116, 8, 'kick', 'loose', 'twist', 1],
  dancing02: [122, 8, 'march', 'punch', 'nod', 1],
  flappy: [128, 8, 'bounce', 'flappy', 'wiggle', 1],
  handsup: [120, 8, 'bounce', 'handsup', 'sway', 1.1],
  happy: [126, 8, 'tiptoe', 'clap', 'tilt', 1],
  headdance: [110, 8, 'groove', 'loose', 'headbang', 1],
  loop01: [118, 8, 'step', 'windmill', 'lean', 0.9],
  macarena: [104, 8, 'groove', 'macarena', 'wiggle', 1],
  marching: [112, 8, 'march', 'pump', 'lean', 0.8],
  medium: [100, 8, 'groove', 'swim', 'nod', 0.7],
  party: [128, 8, 'wide', 'roof', 'headbang', 0.9],
  partyidle1: [96, 8, 'tiptoe', 'swim', 'nod', 0.6],
  partyidle2: [100, 8, 'bounce', 'clap', 'sway', 0.6],
  partyidle3: [104, 8, 'tiptoe', 'loose', 'twist', 0.7],
  robot: [110, 8, 'wide', 'robot', 'tilt', 0.6],
  sillowmill: [116, 8, 'kick', 'windmill', 'wiggle', 1],
  silly: [132, 8, 'march', 'flappy', 'headbang', 0.8],
  sillylong: [120, 16, 'kick', 'tubeman', 'tilt', 1],
  sportsfan: [124, 8, 'bounce', 'sportsfan', 'nod', 1],
  sway: [96, 8, 'groove', 'loose', 'sway', 1],
  swayarms: [98, 8, 'groove', 'swayarms', 'lean', 1],
  tubeman: [118, 8, 'twist', 'tubeman', 'sway', 1],
  twist: [126, 8, 'twist', 'disco', 'twist', 1],
  // Two of his own: the spark step and the voltage.
  sparkstep: [130, 8, 'step', 'point', 'headbang', 0.8],
  voltage: [122, 8, 'wide', 'punch', 'wiggle', 1],
};

export function danceClips() {
  return Object.entries(DANCES).map(([name, [bpm, beats, feet, arms, body, a]]) => {
    // A whole number of metadata frames per loop; the tempo follows from it.
    const duration = Math.round(((beats * 60) / bpm) * 24) / 24;
    return {
      name: `move_dance_${name}`, duration, loop: true, fps: 24, contract: { dance: true },
      pose: followThrough((t) => {
        const b = (t * beats) / duration;
        const p = deepMerge(STAND, {});
        p.legs.L.ankle = [FOOT_X + 0.005, ANKLE_Y, 0]; p.legs.R.ankle = [-FOOT_X - 0.005, ANKLE_Y, 0];
        FEET[feet](p, b, a);
        ARMS[arms](p, b, a);
        BODY[body](p, b, a);
        return p;
      }, { duration, loop: true, arms: 0.05, head: 0.06 }),
    };
  });
}
