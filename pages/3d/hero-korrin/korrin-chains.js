// Spring chains: the scarf tails and the hair, bones no clip animates. Each chain is pinned at
// its root; its other joints are particles in stage space pulled toward where the clip would
// put them, damped, pushed by gravity and a gusty wind, kept off his head, neck and chest.
import * as THREE from '../lib/three.module.js';

export const CHAINS = [
  { bones: ['ScarfA1', 'ScarfA2', 'ScarfA3', 'ScarfA4', 'ScarfA5', 'ScarfATip'], stiff: [16, 11, 8, 6, 5], grav: 1.0, wind: 1.0 },
  { bones: ['ScarfB1', 'ScarfB2', 'ScarfB3', 'ScarfB4', 'ScarfB5', 'ScarfBTip'], stiff: [16, 11, 8, 6, 5], grav: 1.0, wind: 1.0 },
  { bones: ['HairBack', 'HairBackTip'], stiff: [26], grav: 0.4, wind: 0.35 },
  { bones: ['HairTop', 'HairTopTip'], stiff: [30], grav: 0.3, wind: 0.3 },
];
const SPHERES = [['Head', [0, 0.84, 0], 0.13], ['NeckTwist02', [0, 0.69, 0], 0.065], ['Spine02', [0, 0.60, 0], 0.10]];

const v1 = new THREE.Vector3(), v2 = new THREE.Vector3(), v3 = new THREE.Vector3();

const HANG = 0.85; // how much of a hanging link's direction is straight down (the rest: the clip's)

// Where joint i is pulled (written to out): upright (k 0), where the clip puts it (clip, after
// clipPrev); rolled on a screen edge (k toward 1), one link length from the joint above along
// the clip's link direction turned toward straight down (by HANG x k). The clip's direction,
// not its point: on the scarf's long chain the clip's points lie far off a hanging chain, and
// leaning toward them bent its tip sideways, so the point gives way early (all gone at k 0.5).
// Points are {x, y, z}; returns out.
export function hangTarget(out, clipPrev, clip, above, len, k) {
  const dx = clip.x - clipPrev.x, dy = clip.y - clipPrev.y, dz = clip.z - clipPrev.z;
  const l = Math.hypot(dx, dy, dz) || 1;
  const down = HANG * k;
  let hx = (1 - down) * (dx / l), hy = (1 - down) * (dy / l) - down, hz = (1 - down) * (dz / l);
  const hl = Math.hypot(hx, hy, hz) || 1;
  hx = above.x + (hx / hl) * len;
  hy = above.y + (hy / hl) * len;
  hz = above.z + (hz / hl) * len;
  const w = Math.min(1, 2 * k);
  out.x = clip.x + (hx - clip.x) * w;
  out.y = clip.y + (hy - clip.y) * w;
  out.z = clip.z + (hz - clip.z) * w;
  return out;
}

// Keeps the particle p ({x, y, z}, changed in place) out of the sphere (c, r). Upright it is
// pushed straight out. Hanging (k toward 1, rolled on a screen edge) the head lies under the
// neck, right where the scarf falls: pushed straight out it would be shoved sideways, so it
// slides out along the depth instead, in front of the head or behind it as it lies, keeping
// its place on the screen and hanging straight down past the head. Returns whether it moved.
export function keepOut(p, c, r, k = 0) {
  const dx = p.x - c.x, dy = p.y - c.y, dz = p.z - c.z;
  const l = Math.hypot(dx, dy, dz);
  if (l >= r || l < 1e-6) return false;
  // Across the screen: all the way out upright, not at all when hanging; the depth then
  // puts it on the sphere.
  const s = r / l + (1 - r / l) * k;
  p.x = c.x + dx * s;
  p.y = c.y + dy * s;
  p.z = c.z + Math.sqrt(Math.max(0, r * r - (dx * dx + dy * dy) * s * s)) * (dz < 0 ? -1 : 1);
  return true;
}
const q1 = new THREE.Quaternion(), q2 = new THREE.Quaternion();

// bone(name): the model's bone; model: its root (scaled by S); px; rnd.
export function createChains({ bone, model, px, rnd = Math.random }) {
  const chains = [];
  for (const c of CHAINS) {
    const bones = c.bones.map(bone);
    if (bones.some((b) => !b)) continue;
    chains.push({ ...c, b: bones, rest: bones.map((b) => b.quaternion.clone()), p: bones.map(() => new THREE.Vector3()), v: bones.map(() => new THREE.Vector3()), len: [], seed: rnd() * 10, first: true });
  }
  // Sphere centres in the bones' frames, taken from the model-space points in the idle pose.
  const spheres = [];
  model.updateMatrixWorld(true);
  const inv = new THREE.Matrix4().copy(model.matrixWorld).invert();
  for (const [name, at, r] of SPHERES) {
    const b = bone(name);
    if (!b) continue;
    const world = new THREE.Vector3(...at).applyMatrix4(model.matrixWorld);
    const local = world.clone().applyMatrix4(new THREE.Matrix4().copy(b.matrixWorld).invert());
    spheres.push({ b, local, r });
  }
  void inv;
  const ch = {
    on: true,
    hangK: 0,
    count: chains.length,
    names: chains.map((c) => c.b[0].name),
    // After the mixer and the look. dt: the step, t: page time, roll: his body roll.
    step(dt, t, roll = 0) {
      if (!ch.on || !chains.length) return;
      const h = Math.max(1e-4, Math.min(dt, 0.05));
      ch.hangK += (Math.min(1, Math.abs(roll) / (Math.PI / 2)) - ch.hangK) * Math.min(1, 6 * h);
      const scale = model.getWorldScale(v3).x;
      const centres = spheres.map((s) => ({ c: s.local.clone().applyMatrix4(s.b.matrixWorld), r: s.r * scale }));
      for (const c of chains) {
        c.b.forEach((b, i) => b.quaternion.copy(c.rest[i]));
        c.b[0].updateMatrixWorld(true);
        const targets = c.b.map((b) => b.getWorldPosition(new THREE.Vector3()));
        if (c.first) {
          targets.forEach((p, i) => c.p[i].copy(p));
          for (let i = 1; i < targets.length; i++) c.len[i] = targets[i].distanceTo(targets[i - 1]);
          c.first = false;
          continue;
        }
        const w = px * c.wind * (0.55 * Math.sin(1.3 * t + c.seed) + 0.35 * Math.sin(3.7 * t + 2 * c.seed) + 0.2 * Math.sin(7.9 * t));
        c.p[0].copy(targets[0]);
        for (let i = 1; i < c.p.length; i++) {
          const p = c.p[i];
          const prev = v1.copy(p);
          const tgt = ch.hangK > 0 ? hangTarget(v2, targets[i - 1], targets[i], c.p[i - 1], c.len[i], ch.hangK) : targets[i];
          p.addScaledVector(c.v[i], h * Math.pow(0.03, h));
          p.y -= 1.6 * px * c.grav * h * h;
          p.x += w * h * h * 0.8;
          p.z += w * h * h * 0.5;
          p.lerp(tgt, 1 - Math.exp(-c.stiff[Math.min(i - 1, c.stiff.length - 1)] * h));
          for (const s of centres) keepOut(p, s.c, Math.min(s.r, 0.95 * tgt.distanceTo(s.c)), ch.hangK);
          c.v[i].copy(p).sub(prev).divideScalar(h);
        }
        for (let i = 1; i < c.p.length; i++) {
          const d = v2.copy(c.p[i]).sub(c.p[i - 1]);
          const l = d.length() || 1;
          c.p[i].copy(c.p[i - 1]).addScaledVector(d, c.len[i] / l);
        }
        // Turn each bone to point at its next particle.
        for (let i = 0; i < c.b.length - 1; i++) {
          const b = c.b[i];
          b.updateMatrixWorld(true);
          const at = b.getWorldPosition(v1);
          const cur = c.b[i + 1].getWorldPosition(v2).sub(at).normalize();
          const want = v3.copy(c.p[i + 1]).sub(at).normalize();
          q1.setFromUnitVectors(cur, want);
          b.parent.getWorldQuaternion(q2);
          const local = q2.clone().invert().multiply(q1).multiply(q2);
          b.quaternion.premultiply(local);
          b.updateMatrixWorld(true);
        }
      }
    },
  };
  return ch;
}
