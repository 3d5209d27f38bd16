// Small helpers for writing clips: a clip is { name, duration, loop, pose(t), contract }, where
// the contract tells the validator what the clip was built to do.
import { poseTrack, deepMerge } from './pose-track.mjs';

export function keyed(base, name, duration, keys, { loop = false, interp, contract, overlay, lag } = {}) {
  const track = poseTrack(base, keys, { loop, duration, interp: interp ?? (loop ? 'spline' : 'ease') });
  const pose = followThrough(overlay ? (t) => overlay(track(t), t) : track, { duration, loop, ...lag });
  return { name, duration, loop, pose, contract: contract || {} };
}

// Follow-through: the arms and the head trail the body by a moment, so a move starts in the hips
// and flows out to the hands. Loops take their trailing parts round the wrap.
export function followThrough(fn, { duration, loop, arms = 0.06, head = 0.045 }) {
  const at = (t, d) => (loop ? (((t - d) % duration) + duration) % duration : Math.max(0, t - d));
  return (t) => {
    const p = fn(t);
    if (arms) p.arms = fn(at(t, arms)).arms;
    if (head) { const h = fn(at(t, head)); p.head = h.head; p.neck = h.neck; }
    return p;
  };
}

// Adds small numbers onto a pose's leaves (paths like 'arms.L.swing' or 'spine.0').
export function nudge(pose, changes) {
  const out = deepMerge(pose, {});
  for (const [path, d] of Object.entries(changes)) {
    const keys = path.split('.');
    let o = out;
    for (let i = 0; i < keys.length - 1; i++) o = o[keys[i]];
    o[keys[keys.length - 1]] += d;
  }
  return out;
}

export const wave = (t, period, phase = 0) => Math.sin(2 * Math.PI * (t / period + phase));
