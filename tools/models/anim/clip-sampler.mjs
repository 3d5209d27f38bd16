// Samples an authored clip (a pose function of time) into per-joint tracks, and runs forward
// kinematics over them. The metadata, the manifest and the packed tracks all come from here.
import * as THREE from 'three';
import { buildBones, applyFrame } from '../rig/skeleton.mjs';

// clip: { name, duration, loop, fps, pose(t) }, solve: pose → frame. Loops end on a copy of
// their first frame so the wrap is exact.
export function sampleClip(clip, solve) {
  const fps = clip.fps || 30;
  const n = Math.max(1, Math.round(clip.duration * fps));
  const times = [];
  const frames = [];
  for (let i = 0; i <= n; i++) {
    const t = (i / n) * clip.duration;
    times.push(t);
    frames.push(clip.loop && i === n ? structuredClone(frames[0]) : solve(clip.pose(t)));
  }
  // Keep successive quaternions in one hemisphere so interpolation takes the short way.
  for (let i = 1; i < frames.length; i++) {
    const prev = frames[i - 1].rot;
    const cur = frames[i].rot;
    for (const k of Object.keys(cur)) {
      const a = prev[k], b = cur[k];
      if (a && a[0] * b[0] + a[1] * b[1] + a[2] * b[2] + a[3] * b[3] < 0) cur[k] = b.map((x) => -x);
    }
  }
  return { name: clip.name, duration: clip.duration, loop: !!clip.loop, fps, times, frames };
}

// World positions of chosen joints for every sampled frame (model space, yaw 0).
export function trackJoints(rig, sampled, names) {
  const set = buildBones(rig);
  const out = Object.fromEntries(names.map((n) => [n, []]));
  const v = new THREE.Vector3();
  for (const f of sampled.frames) {
    applyFrame(set, rig, f);
    for (const n of names) out[n].push(set.byName(n).getWorldPosition(v).toArray());
  }
  return out;
}

// World positions of joints for one pose function at arbitrary times.
export function jointsAt(rig, solve, poseFn, times, names) {
  return trackJoints(rig, { frames: times.map((t) => solve(poseFn(t))) }, names);
}
