// From a sculpted body (signed-distance shapes with joints and paints) to a skinned, painted
// triangle mesh: polygonise, simplify with the paint borders kept, split the vertices per paint,
// then normals from the field, an occlusion term, skin weights and palette coordinates.
import { MeshoptSimplifier } from 'meshoptimizer';
import { createField, polygonise, gradient } from './surface-nets.mjs';
import { paintAt } from './sdf.mjs';

function faceNormalAgreement(pos, idx, f) {
  let agree = 0;
  for (let t = 0; t < idx.length; t += 3 * 37) {
    const a = idx[t] * 3, b = idx[t + 1] * 3, c = idx[t + 2] * 3;
    const ux = pos[b] - pos[a], uy = pos[b + 1] - pos[a + 1], uz = pos[b + 2] - pos[a + 2];
    const vx = pos[c] - pos[a], vy = pos[c + 1] - pos[a + 1], vz = pos[c + 2] - pos[a + 2];
    const nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const g = gradient(f, (pos[a] + pos[b] + pos[c]) / 3, (pos[a + 1] + pos[b + 1] + pos[c + 1]) / 3, (pos[a + 2] + pos[b + 2] + pos[c + 2]) / 3);
    agree += Math.sign(nx * g[0] + ny * g[1] + nz * g[2]);
  }
  return agree;
}

// Occlusion from the field: how much of a short walk out along the normal stays near the body.
function occlusion(f, p, n) {
  let o = 0, w = 0.5;
  for (let i = 1; i <= 5; i++) {
    const d = 0.011 * i;
    o += w * Math.max(0, d - f(p[0] + n[0] * d, p[1] + n[1] * d, p[2] + n[2] * d)) / d;
    w *= 0.5;
  }
  return Math.max(0, Math.min(1, 1 - 1.6 * o));
}

// Skin weights: every shape with a joint pulls on the point by how near its surface is.
function skinWeights(shapes, p, jointIndex) {
  const acc = new Map();
  let dmin = Infinity;
  const ds = [];
  for (const s of shapes) {
    if (!s.bone || s.weightless) continue;
    const d = s.sdf(p[0], p[1], p[2]);
    ds.push([s, d]);
    if (d < dmin) dmin = d;
  }
  for (const [s, d] of ds) {
    const w = Math.exp(-(d - dmin) / s.soft);
    if (w < 1e-3) continue;
    acc.set(s.bone, (acc.get(s.bone) || 0) + w);
  }
  const top = [...acc.entries()].sort((a, b) => b[1] - a[1] || (a[0] < b[0] ? -1 : 1)).slice(0, 4);
  let sum = top.reduce((s, [, w]) => s + w, 0);
  const kept = top.filter(([, w]) => w / sum >= 0.03);
  sum = kept.reduce((s, [, w]) => s + w, 0);
  const j = [0, 0, 0, 0], w = [0, 0, 0, 0];
  kept.forEach(([b, x], i) => {
    if (!jointIndex.has(b)) throw new Error(`body: shape bound to unknown joint ${b}`);
    j[i] = jointIndex.get(b); w[i] = x / sum;
  });
  return { j, w };
}

// Paints as well-separated points (corners of a cube, then its edge midpoints), so every pair of
// paints is at least half a unit apart for the simplifier.
function paintPoint(m) {
  const pts = [];
  for (let i = 0; i < 27; i++) pts.push([(i % 3) / 2, (Math.floor(i / 3) % 3) / 2, Math.floor(i / 9) / 2]);
  return pts[m % 27];
}

// body: { shapes, box, h, targetTris, simplifyError, paintWeight }, jointIndex: name → index.
export async function buildSkinnedBody(body, jointIndex, uvOf) {
  await MeshoptSimplifier.ready;
  const field = createField(body.shapes, body.box, body.h);
  const raw = polygonise(field);
  let { positions, indices } = raw;
  if (faceNormalAgreement(positions, indices, field.f) < 0) {
    for (let t = 0; t < indices.length; t += 3) { const x = indices[t + 1]; indices[t + 1] = indices[t + 2]; indices[t + 2] = x; }
  }
  const nv = positions.length / 3;
  const pt = (v) => [positions[3 * v], positions[3 * v + 1], positions[3 * v + 2]];
  const paint = new Int32Array(nv);
  for (let v = 0; v < nv; v++) { const p = pt(v); paint[v] = paintAt(field.shapesAt(...p), p); }
  // The simplifier sees each vertex's normal and its paint (as a point per paint), so it keeps
  // curvature and the borders between paints.
  const attrs = new Float32Array(nv * 6);
  for (let v = 0; v < nv; v++) {
    attrs.set(gradient(field.f, ...pt(v)), 6 * v);
    attrs.set(paintPoint(paint[v]), 6 * v + 3);
  }
  const pw = body.paintWeight ?? 1.5;
  const [simplified] = MeshoptSimplifier.simplifyWithAttributes(
    indices, positions, 3, attrs, 6, [0.5, 0.5, 0.5, pw, pw, pw], null,
    Math.min(indices.length, body.targetTris * 3), body.simplifyError ?? 0.004, []);

  // Split the kept vertices per paint of the triangles using them.
  const triPaint = [];
  for (let t = 0; t < simplified.length; t += 3) {
    const vs = [simplified[t], simplified[t + 1], simplified[t + 2]];
    const ps = vs.map((v) => paint[v]);
    let m = ps[0] === ps[1] || ps[0] === ps[2] ? ps[0] : ps[1] === ps[2] ? ps[1] : -1;
    if (m < 0) {
      const c = [0, 1, 2].map((k) => (pt(vs[0])[k] + pt(vs[1])[k] + pt(vs[2])[k]) / 3);
      m = paintAt(field.shapesAt(...c), c);
    }
    triPaint.push(m);
  }
  const key = new Map();
  const out = { positions: [], normals: [], uvs: [], joints: [], weights: [], paints: [], indices: [] };
  for (let t = 0; t < simplified.length; t += 3) {
    for (let k = 0; k < 3; k++) {
      const v = simplified[t + k];
      const m = triPaint[t / 3];
      const id = v * 64 + m;
      let o = key.get(id);
      if (o === undefined) {
        o = out.paints.length;
        key.set(id, o);
        const p = pt(v);
        const n = gradient(field.f, ...p);
        const ao = occlusion(field.f, p, n);
        const { j, w } = skinWeights(body.shapes, p, jointIndex);
        out.positions.push(...p); out.normals.push(...n); out.uvs.push(...uvOf(m, ao, p));
        out.joints.push(...j); out.weights.push(...w); out.paints.push(m);
      }
      out.indices.push(o);
    }
  }
  return {
    positions: new Float32Array(out.positions), normals: new Float32Array(out.normals),
    uvs: new Float32Array(out.uvs), joints: new Uint16Array(out.joints), weights: new Float32Array(out.weights),
    paints: Int32Array.from(out.paints), indices: new Uint32Array(out.indices),
    stats: { rawTris: indices.length / 3, tris: simplified.length / 3, verts: out.paints.length },
  };
}
