// Signed-distance shapes for sculpting bodies. Each shape knows its distance function, its
// bounds, the joint its skin follows and its paint (a material id, or a function of the point
// giving one). A body is a list of shapes joined by smooth unions of per-shape radius k.

const len3 = (x, y, z) => Math.sqrt(x * x + y * y + z * z);

// Rotation given as a quaternion [x, y, z, w]; shapes store its inverse as a 3x3 matrix.
function invRotMatrix(q) {
  if (!q) return null;
  const [x, y, z, w] = q;
  // Transpose of the rotation matrix = rotation by the inverse.
  return [
    1 - 2 * (y * y + z * z), 2 * (x * y + z * w), 2 * (x * z - y * w),
    2 * (x * y - z * w), 1 - 2 * (x * x + z * z), 2 * (y * z + x * w),
    2 * (x * z + y * w), 2 * (y * z - x * w), 1 - 2 * (x * x + y * y),
  ];
}

function shape(kind, sdf, box, opts) {
  return {
    kind, sdf, box,
    bone: opts.bone, mat: opts.mat ?? 0, k: opts.k ?? 0.01, soft: opts.soft ?? 0.012,
    sub: !!opts.sub, weightless: !!opts.weightless, group: opts.group,
  };
}

export function sphere(c, r, opts = {}) {
  const [cx, cy, cz] = c;
  return shape('sphere', (x, y, z) => len3(x - cx, y - cy, z - cz) - r,
    [cx - r, cy - r, cz - r, cx + r, cy + r, cz + r], opts);
}

export function ellipsoid(c, rad, opts = {}) {
  const [cx, cy, cz] = c;
  const [a, b, e] = rad;
  const m = invRotMatrix(opts.q);
  const R = Math.max(a, b, e);
  return shape('ellipsoid', (x, y, z) => {
    let px = x - cx, py = y - cy, pz = z - cz;
    if (m) { const qx = m[0] * px + m[3] * py + m[6] * pz, qy = m[1] * px + m[4] * py + m[7] * pz, qz = m[2] * px + m[5] * py + m[8] * pz; px = qx; py = qy; pz = qz; }
    const k0 = len3(px / a, py / b, pz / e);
    const k1 = len3(px / (a * a), py / (b * b), pz / (e * e));
    return k1 === 0 ? -Math.min(a, b, e) : (k0 * (k0 - 1)) / k1;
  }, [cx - R, cy - R, cz - R, cx + R, cy + R, cz + R], opts);
}

// Cone with round ends from a (radius ra) to b (radius rb); a capsule when ra == rb.
// opts.flat squeezes the cross-section along a direction (a flattened limb or a blade).
export function roundCone(a, b, ra, rb, opts = {}) {
  const [ax, ay, az] = a;
  const bax = b[0] - ax, bay = b[1] - ay, baz = b[2] - az;
  const l2 = bax * bax + bay * bay + baz * baz;
  const rr = ra - rb;
  const a2 = l2 - rr * rr;
  const il2 = 1 / l2;
  const flat = opts.flat; // { dir: unit vector, s: squeeze factor > 1 }
  const sdf = (x, y, z) => {
    let px = x - ax, py = y - ay, pz = z - az;
    if (flat) {
      const d = px * flat.dir[0] + py * flat.dir[1] + pz * flat.dir[2];
      const e = d * (flat.s - 1);
      px += flat.dir[0] * e; py += flat.dir[1] * e; pz += flat.dir[2] * e;
    }
    const paba = px * bax + py * bay + pz * baz;
    const yv = paba;
    const ix = px * l2 - bax * yv, iy = py * l2 - bay * yv, iz = pz * l2 - baz * yv;
    const x2 = ix * ix + iy * iy + iz * iz;
    const y2 = yv * yv * l2;
    const zz = yv - l2;
    const z2 = zz * zz * l2;
    const k = Math.sign(rr) * rr * rr * x2;
    const base = flat ? 1 / flat.s : 1;
    if (Math.sign(zz) * a2 * z2 > k) return (Math.sqrt(x2 + z2) * il2 - rb) * base;
    if (Math.sign(yv) * a2 * y2 < k) return (Math.sqrt(x2 + y2) * il2 - ra) * base;
    return ((Math.sqrt(x2 * a2 * il2) + yv * rr) * il2 - ra) * base;
  };
  const R = Math.max(ra, rb);
  return shape('roundCone', sdf, [
    Math.min(ax, b[0]) - R, Math.min(ay, b[1]) - R, Math.min(az, b[2]) - R,
    Math.max(ax, b[0]) + R, Math.max(ay, b[1]) + R, Math.max(az, b[2]) + R], opts);
}

export const capsule = (a, b, r, opts) => roundCone(a, b, r, r, opts);

export function roundBox(c, half, r, opts = {}) {
  const [cx, cy, cz] = c;
  const [hx, hy, hz] = half;
  const m = invRotMatrix(opts.q);
  const R = len3(hx + r, hy + r, hz + r);
  return shape('roundBox', (x, y, z) => {
    let px = x - cx, py = y - cy, pz = z - cz;
    if (m) { const qx = m[0] * px + m[3] * py + m[6] * pz, qy = m[1] * px + m[4] * py + m[7] * pz, qz = m[2] * px + m[5] * py + m[8] * pz; px = qx; py = qy; pz = qz; }
    const qx = Math.abs(px) - hx, qy = Math.abs(py) - hy, qz = Math.abs(pz) - hz;
    return len3(Math.max(qx, 0), Math.max(qy, 0), Math.max(qz, 0)) + Math.min(Math.max(qx, qy, qz), 0) - r;
  }, [cx - R, cy - R, cz - R, cx + R, cy + R, cz + R], opts);
}

export function smin(a, b, k) {
  if (k <= 0) return Math.min(a, b);
  const h = Math.max(k - Math.abs(a - b), 0) / k;
  return Math.min(a, b) - h * h * k * 0.25;
}

export function smax(a, b, k) { return -smin(-a, -b, k); }

// The body's field over a list of shapes (already culled to the ones near the point).
export function fieldOf(shapes, x, y, z) {
  let d = 1e9;
  for (const s of shapes) {
    const v = s.sdf(x, y, z);
    d = s.sub ? smax(d, -v, s.k) : smin(d, v, s.k);
  }
  return d;
}

// The paint and the nearest shape at a point: the additive shape nearest the surface.
export function nearestShape(shapes, x, y, z) {
  let best = null, bd = 1e9;
  for (const s of shapes) {
    if (s.sub) continue;
    const v = s.sdf(x, y, z);
    if (v < bd) { bd = v; best = s; }
  }
  return best;
}

export function paintAt(shapes, p) {
  const s = nearestShape(shapes, p[0], p[1], p[2]);
  if (!s) return 0;
  return typeof s.mat === 'function' ? s.mat(p) : s.mat;
}

// Ring around the y axis through c (major radius R, tube radius r), squashed by sz along z.
export function torus(c, R, r, opts = {}) {
  const [cx, cy, cz] = c;
  const sz = opts.sz ?? 1;
  const tilt = opts.tilt ?? 0; // turn about x, so the ring dips at the front
  const ct = Math.cos(tilt), st = Math.sin(tilt);
  return shape('torus', (x, y, z) => {
    const px = x - cx; let py = y - cy; let pz = z - cz;
    const ry = ct * py - st * pz; pz = st * py + ct * pz; py = ry;
    const q = Math.sqrt(px * px + (pz / sz) * (pz / sz)) - R;
    return Math.sqrt(q * q + py * py) - r;
  }, [cx - R - r, cy - R - r, cz - R - r, cx + R + r, cy + R + r, cz + R + r], opts);
}
