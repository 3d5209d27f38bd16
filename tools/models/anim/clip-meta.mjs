// Clip metadata by forward kinematics over the sampled frames: frames per second, frame count of
// one loop, the planted feet per frame and, for kick-ups, the touches and contact points.
import { trackJoints } from './clip-sampler.mjs';

const round = (x) => Math.round(x * 1e5) / 1e5;

// A foot is planted in a frame when its toe is within `tol` of its lowest height in the clip
// and hardly moving (`still` units per second).
export function clipMeta(rig, sampled, { tol = 0.006, still = 0.12, kicks, contacts } = {}) {
  const names = ['L_Foot', 'R_Foot', 'L_ToeBase', 'R_ToeBase', ...(contacts || []), ...(kicks || []).map((k) => k.part)];
  const tr = trackJoints(rig, sampled, [...new Set(names)]);
  const frames = sampled.loop ? sampled.frames.length - 1 : sampled.frames.length;
  const dt = sampled.duration / (sampled.frames.length - 1);
  const planted = [];
  const low = {};
  for (const s of ['L', 'R']) low[s] = Math.min(...tr[`${s}_ToeBase`].map((p) => p[1]));
  for (let i = 0; i < frames; i++) {
    planted.push(['L', 'R'].map((s) => {
      const toe = tr[`${s}_ToeBase`];
      const j = i + 1 < toe.length ? i + 1 : i - 1;
      const v = Math.hypot(toe[j][0] - toe[i][0], toe[j][1] - toe[i][1], toe[j][2] - toe[i][2]) / dt;
      return toe[i][1] - low[s] < tol && v < still;
    }));
  }
  const meta = { fps: sampled.fps, frames, loop: sampled.loop, planted };
  if (kicks) {
    // Each touch is the frame, near the time the motion aimed it at, where its part is highest.
    meta.kicks = kicks.map((k) => {
      const c = Math.round(k.time * sampled.fps);
      let best = c;
      for (let f = c - 5; f <= c + 5; f++) {
        const i = ((f % frames) + frames) % frames;
        if (tr[k.part][i][1] > tr[k.part][((best % frames) + frames) % frames][1]) best = f;
      }
      return { frame: ((best % frames) + frames) % frames, part: k.part };
    });
    meta.contacts = { names: contacts, pos: Array.from({ length: frames }, (_, i) => contacts.map((n) => tr[n][i].map(round))) };
  }
  return meta;
}
