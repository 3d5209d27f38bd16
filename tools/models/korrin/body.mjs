// Korrin sculpted from smooth shapes in his bind pose: a big friendly head with painted eyes
// and spiky hair, a zip jacket, joggers, chunky sneakers and the two-tailed scarf.
import { sphere, ellipsoid, roundCone, capsule, roundBox, torus } from '../mesh/sdf.mjs';
import { P } from './look.mjs';

const sub = (a, b) => [a[0] - b[0], a[1] - b[1], a[2] - b[2]];
const add = (a, b) => [a[0] + b[0], a[1] + b[1], a[2] + b[2]];
const mul = (a, s) => [a[0] * s, a[1] * s, a[2] * s];
const dot = (a, b) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
const norm = (a) => mul(a, 1 / Math.hypot(...a));
const along = (p, a, b) => dot(sub(p, a), sub(b, a)) / dot(sub(b, a), sub(b, a));

function inPolygon(x, y, poly) {
  let inside = false;
  for (let i = 0, j = poly.length - 1; i < poly.length; j = i++) {
    const [xi, yi] = poly[i], [xj, yj] = poly[j];
    if ((yi > y) !== (yj > y) && x < ((xj - xi) * (y - yi)) / (yj - yi) + xi) inside = !inside;
  }
  return inside;
}

// The lightning bolt on his left chest, in (x, y).
const BOLT = [[0.028, 0.648], [0.06, 0.648], [0.047, 0.622], [0.064, 0.622], [0.03, 0.578], [0.04, 0.608], [0.024, 0.608]];

// The face decal's picture, in model x and y on the front of his head.
export const FACE_RECT = [-0.095, 0.75, 0.095, 0.905];

export function facePaint(x, y) {
  for (const s of [1, -1]) {
    const ex = s * 0.043, ey = 0.834;
    const dx = (x - ex) / 0.028, dy = (y - ey) / 0.036;
    if (dx * dx + dy * dy < 1) {
      const hx = x - (ex - s * 0.009), hy = y - (ey + 0.013);
      if (hx * hx + hy * hy < 0.0062 ** 2) return P.eyeWhite;
      const ix = x - (ex - s * 0.004), iy = y - (ey - 0.003);
      const ir = Math.hypot(ix / 0.021, iy / 0.026);
      if (ir < 0.5) return P.pupil;
      if (ir < 1) return P.iris;
      return P.eyeWhite;
    }
    // Brows: short, a little raised at the outer end (keen, friendly).
    const bx = (x - ex) * s;
    if (Math.abs(bx) < 0.027) {
      const by = ey + 0.052 + bx * 0.08 - bx * bx * 14;
      if (Math.abs(y - by) < 0.0062 - Math.abs(bx) * 0.08) return P.brow;
    }
    const cx = (x - s * 0.07) / 0.016, cy = (y - 0.795) / 0.0095;
    if (cx * cx + cy * cy < 1) return P.blush;
  }
  // A lopsided grin.
  if (Math.abs(x) < 0.03) {
    const my = 0.77 + 12 * x * x + 0.08 * x;
    if (Math.abs(y - my) < 0.0048 - Math.abs(x) * 0.05) return P.mouth;
  }
  return P.skin;
}

// The front of the head within the decal's rectangle takes the decal; the rest is skin.
function headPaint(p) {
  const [x, y, z] = p;
  return z > 0.055 && x > FACE_RECT[0] && x < FACE_RECT[2] && y > FACE_RECT[1] && y < FACE_RECT[3] ? P.face : P.skin;
}

// The front of the jacket, painted by its decal.
export const CHEST_RECT = [-0.1, 0.44, 0.1, 0.69];
const chestPaint = (p) => (p[2] > 0.025 && p[0] > CHEST_RECT[0] && p[0] < CHEST_RECT[2] && p[1] > CHEST_RECT[1] && p[1] < CHEST_RECT[3] ? P.chest : torsoPaint(p));
export const chestDecal = (x, y) => torsoPaint([x, y, 1]);

function torsoPaint(p) {
  const [x, y, z] = p;
  if (y < 0.455) return P.pants;
  if (y < 0.467) return P.glow; // glowing hem
  if (z > 0.02 && Math.abs(x) < 0.0042 && y < 0.664) return P.glow; // zip
  if (z > 0.03 && inPolygon(x, y, BOLT)) return P.glow;
  if (y > 0.634 && z > -0.02) return P.white;
  if (y > 0.64) return P.white;
  return P.jacket;
}

function armPaint(sh, el, wr) {
  return (p) => {
    const u = along(p, sh, el);
    if (u < 0.78) return P.jacket;
    if (u < 1.02) return P.white;
    const w = along(p, el, wr);
    if (w < 0.8) return P.skin;
    if (w < 0.9) return P.glow;
    return P.glove;
  };
}

function legPaint(s, hipX) {
  return (p) => {
    const [x, y, z] = p;
    if (y > 0.455) return chestPaint(p); // the jacket comes down over the tops of the legs
    const a = Math.atan2(z, s * (x - s * hipX));
    return Math.abs(a) < 0.2 && y > 0.09 ? P.white : P.pants;
  };
}

function shoePaint(s, hipX) {
  return (p) => {
    const [x, y, z] = p;
    if (y < 0.012) return P.sole;
    if (z < -0.022 && y > 0.02 && y < 0.036) return P.glow;
    if (Math.abs(x - s * hipX) > 0.028 && y > 0.018 && y < 0.034 && z > -0.01) return P.jacket;
    return P.shoe;
  };
}

function spike(base0, dir, len, r0, opts) {
  // Rooted a little inside the hair, so only the cone shows, not a bump at its base.
  const base = sub(base0, mul(norm(dir), 0.022));
  const tip = add(base0, mul(norm(dir), len));
  const shape = roundCone(base, tip, r0, 0.0025, { k: 0.024, soft: 0.02, mat: P.hair, ...opts });
  if (opts.glowTip) {
    shape.mat = (p) => (along(p, base, tip) > 0.72 ? P.glow : P.hair);
  }
  return shape;
}

export function korrinBody(rig) {
  const at = (n) => rig.find((j) => j.name === n).pos;
  const shapes = [];
  const S = (s) => shapes.push(s);

  // Head, face and hair.
  S(ellipsoid([0, 0.846, -0.004], [0.112, 0.118, 0.111], { bone: 'Head', mat: headPaint, k: 0.01 }));
  S(ellipsoid([0, 0.79, 0.02], [0.083, 0.064, 0.083], { bone: 'Head', mat: headPaint, k: 0.05 }));
  S(sphere([0, 0.815, 0.108], 0.012, { bone: 'Head', mat: headPaint, k: 0.02 }));
  for (const s of [1, -1]) S(ellipsoid([s * 0.112, 0.83, -0.006], [0.018, 0.027, 0.016], { bone: 'Head', mat: P.skin, k: 0.015 }));
  const cap = ellipsoid([0, 0.87, -0.014], [0.12, 0.112, 0.122], { bone: 'Head', mat: P.hair, k: 0.006 });
  const capSdf = cap.sdf;
  const n = norm([0, -0.6, 0.8]);
  cap.sdf = (x, y, z) => Math.max(capSdf(x, y, z), n[1] * (y - 0.862) + n[2] * (z - 0.03));
  S(cap);
  const top = at('HairTop'), topTip = at('HairTopTip');
  S(spike(top, sub(topTip, top), 0.105, 0.034, { bone: 'HairTop', glowTip: true }));
  S(spike(at('HairBack'), sub(at('HairBackTip'), at('HairBack')), 0.1, 0.034, { bone: 'HairBack' }));
  for (const s of [1, -1]) {
    S(spike([s * 0.05, 0.945, -0.03], [s * 0.45, 0.72, -0.55], 0.095, 0.032, { bone: 'Head', glowTip: s > 0 }));
    S(spike([s * 0.085, 0.905, -0.05], [s * 0.85, 0.3, -0.45], 0.085, 0.03, { bone: 'Head' }));
    S(spike([s * 0.07, 0.85, -0.088], [s * 0.5, -0.35, -0.8], 0.075, 0.03, { bone: 'Head' }));
    S(spike([s * 0.1, 0.86, 0.01], [s * 0.9, -0.25, 0.1], 0.05, 0.026, { bone: 'Head' }));
  }
  S(spike([0, 0.93, -0.07], [0, 0.45, -0.9], 0.1, 0.034, { bone: 'Head', glowTip: true }));
  S(spike([0.03, 0.945, 0.075], [0.25, -0.15, 0.95], 0.06, 0.026, { bone: 'Head' }));
  S(spike([-0.035, 0.95, 0.07], [-0.35, -0.05, 0.95], 0.062, 0.026, { bone: 'Head' }));
  S(spike([0.0, 0.965, 0.06], [0.05, 0.35, 0.95], 0.058, 0.026, { bone: 'Head' }));
  for (const s of [1, -1]) S(spike([s * 0.068, 0.925, 0.062], [s * 0.45, -0.5, 0.75], 0.05, 0.022, { bone: 'Head' }));

  // Neck and torso.
  S(capsule([0, 0.655, -0.004], [0, 0.7, -0.002], 0.029, { bone: 'NeckTwist01', mat: P.skin, k: 0.02 }));
  S(capsule([0, 0.7, -0.002], [0, 0.76, 0.0], 0.028, { bone: 'NeckTwist02', mat: P.skin, k: 0.02 }));
  S(ellipsoid([0, 0.612, 0.004], [0.09, 0.07, 0.064], { bone: 'Spine02', mat: chestPaint, k: 0.03 }));
  S(capsule([-0.07, 0.642, -0.006], [0.07, 0.642, -0.006], 0.036, { bone: 'Spine03', mat: chestPaint, k: 0.03 }));
  S(ellipsoid([0, 0.552, 0.0], [0.072, 0.05, 0.054], { bone: 'Spine01', mat: chestPaint, k: 0.03 }));
  S(ellipsoid([0, 0.486, -0.004], [0.088, 0.058, 0.064], { bone: 'Pelvis', mat: chestPaint, k: 0.03 }));
  for (const s of [1, -1]) S(sphere([s * 0.034, 0.462, -0.028], 0.043, { bone: 'Pelvis', mat: chestPaint, k: 0.02 }));

  // Scarf: a puffy loop round the neck, a knot at the back, two tails on the chains.
  S(torus([0, 0.688, -0.004], 0.041, 0.019, { bone: 'Spine03', mat: P.scarf, k: 0.012, sz: 1.08, tilt: 0.3 }));
  S(sphere([0.016, 0.676, -0.066], 0.021, { bone: 'Spine03', mat: P.scarf, k: 0.01 }));
  for (const c of ['A', 'B']) {
    const names = [1, 2, 3, 4, 5].map((i) => `Scarf${c}${i}`).concat(`Scarf${c}Tip`);
    const pts = names.map(at);
    const flat = { dir: norm([0, 0.28, -0.96]), s: 2.6 };
    for (let i = 0; i < 5; i++) {
      const r0 = 0.021 - i * 0.0012, r1 = i === 4 ? 0.01 : 0.021 - (i + 1) * 0.0012;
      const white = i === 3;
      S(roundCone(pts[i], pts[i + 1], r0, r1, {
        bone: names[i], mat: white ? (p) => (along(p, pts[i], pts[i + 1]) > 0.35 && along(p, pts[i], pts[i + 1]) < 0.7 ? P.white : P.scarf) : P.scarf,
        k: 0.004, soft: 0.008, flat,
      }));
    }
  }

  // Arms and hands.
  for (const [side, s] of [['L', 1], ['R', -1]]) {
    const sh = at(`${side}_UpperArm`), el = at(`${side}_Forearm`), wr = at(`${side}_Hand`);
    const dir = norm(sub(wr, el));
    const paint = armPaint(sh, el, wr);
    S(sphere(sh, 0.035, { bone: `${side}_UpperArm`, mat: paint, k: 0.03 }));
    S(roundCone(sh, el, 0.034, 0.027, { bone: `${side}_UpperArm`, mat: paint, k: 0.015 }));
    S(roundCone(el, wr, 0.025, 0.021, { bone: `${side}_Forearm`, mat: paint, k: 0.012 }));
    const palm = [s * dir[1] * -1, dir[0] * s, 0];
    S(roundCone(add(wr, mul(dir, 0.01)), add(wr, mul(dir, 0.052)), 0.026, 0.022, {
      bone: `${side}_Hand`, mat: P.glove, k: 0.014, flat: { dir: norm(palm), s: 1.35 },
    }));
    S(capsule(add(add(wr, mul(dir, 0.018)), [0, 0, 0.016]), add(add(wr, mul(dir, 0.036)), [0, 0, 0.03]), 0.011, {
      bone: `${side}_Hand`, mat: P.glove, k: 0.008,
    }));
  }

  // Legs and shoes.
  for (const [side, s] of [['L', 1], ['R', -1]]) {
    const hip = at(`${side}_Thigh`), knee = at(`${side}_Calf`), ankle = at(`${side}_Foot`);
    const x = hip[0];
    const paint = legPaint(s, Math.abs(x));
    S(roundCone(hip, knee, 0.055, 0.04, { bone: `${side}_Thigh`, mat: paint, k: 0.03 }));
    S(roundCone(knee, add(ankle, [0, 0.022, 0]), 0.04, 0.031, { bone: `${side}_Calf`, mat: paint, k: 0.015 }));
    S(ellipsoid([x, 0.19, -0.012], [0.036, 0.052, 0.034], { bone: `${side}_Calf`, mat: paint, k: 0.02 }));
    // Jogger cuff, a little wider where it meets the shoe.
    S(torus([x, 0.082, -0.002], 0.027, 0.009, { bone: `${side}_Calf`, mat: paint, k: 0.012 }));
    const shoe = shoePaint(s, Math.abs(x));
    S(roundBox([x, 0.033, 0.0], [0.022, 0.013, 0.04], 0.02, { bone: `${side}_Foot`, mat: shoe, k: 0.02 }));
    S(sphere([x, 0.062, -0.008], 0.034, { bone: `${side}_Foot`, mat: shoe, k: 0.015 }));
    S(ellipsoid([x, 0.03, 0.086], [0.039, 0.03, 0.052], { bone: `${side}_ToeBase`, mat: shoe, k: 0.025 }));
  }
  return { shapes, box: [-0.33, -0.004, -0.24, 0.33, 1.07, 0.17], h: 0.0042, targetTris: 9000, simplifyError: 0.004 };
}
