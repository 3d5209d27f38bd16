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
          let tgt = targets[i];
          if (ch.hangK > 0) {
            // Rolled on a screen edge: lean toward hanging straight down from the joint above.
            const hang = v2.copy(c.p[i - 1]).add(new THREE.Vector3(0, -c.len[i], 0));
            tgt = tgt.clone().lerp(hang, 0.85 * ch.hangK);
          }
          p.addScaledVector(c.v[i], h * Math.pow(0.03, h));
          p.y -= 1.6 * px * c.grav * h * h;
          p.x += w * h * h * 0.8;
          p.z += w * h * h * 0.5;
          p.lerp(tgt, 1 - Math.exp(-c.stiff[Math.min(i - 1, c.stiff.length - 1)] * h));
          for (const s of centres) {
            const r = Math.min(s.r, 0.95 * tgt.distanceTo(s.c));
            const d = v2.copy(p).sub(s.c);
            const l = d.length();
            if (l < r && l > 1e-6) p.copy(s.c).addScaledVector(d, r / l);
          }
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
