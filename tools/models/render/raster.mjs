// A small deterministic software renderer for the contact sheets and the bar faces: orthographic
// view, z-buffer, per-pixel normals and palette colours, a key, a fill and a rim light.

export function createCanvas(w, h, bg = [0, 0, 0, 0]) {
  const color = new Float32Array(w * h * 4);
  for (let i = 0; i < w * h; i++) color.set(bg, i * 4);
  const depth = new Float32Array(w * h).fill(-Infinity);
  return { w, h, color, depth };
}

const norm3 = (v) => { const l = Math.hypot(v[0], v[1], v[2]) || 1; return [v[0] / l, v[1] / l, v[2] / l]; };
const KEY = norm3([-0.45, 0.75, 0.6]);
const FILL = norm3([0.6, 0.1, 0.5]);

// Lighting in view space (x right, y up, z toward the viewer).
export function shadeToon(base, emissive, n) {
  const d = Math.max(0, n[0] * KEY[0] + n[1] * KEY[1] + n[2] * KEY[2]);
  const key = d < 0.02 ? 0 : 0.25 + 0.75 * Math.min(1, d * 1.4); // soft stylised terminator
  const fill = Math.max(0, n[0] * FILL[0] + n[1] * FILL[1] + n[2] * FILL[2]);
  const rim = Math.pow(1 - Math.max(0, n[2]), 3) * 0.35;
  const k = 0.36 + 0.62 * key + 0.18 * fill;
  return [0, 1, 2].map((i) => Math.min(1, base[i] * k + rim * (0.55 + 0.45 * base[i]) + emissive[i] * 0.9));
}

// mesh: { positions (view space: x, y in pixels, z depth), normals (view space), uvs, indices },
// colorOf(u, v) → { base, emissive }.
export function drawMesh(cv, mesh, colorOf) {
  const { positions: P, normals: N, uvs: U, indices: I } = mesh;
  const { w, h, color, depth } = cv;
  for (let t = 0; t < I.length; t += 3) {
    const a = I[t], b = I[t + 1], c = I[t + 2];
    const ax = P[3 * a], ay = P[3 * a + 1], bx = P[3 * b], by = P[3 * b + 1], cx = P[3 * c], cy = P[3 * c + 1];
    const area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    if (area === 0) continue;
    const minX = Math.max(0, Math.floor(Math.min(ax, bx, cx))), maxX = Math.min(w - 1, Math.ceil(Math.max(ax, bx, cx)));
    const minY = Math.max(0, Math.floor(Math.min(ay, by, cy))), maxY = Math.min(h - 1, Math.ceil(Math.max(ay, by, cy)));
    for (let y = minY; y <= maxY; y++) {
      for (let x = minX; x <= maxX; x++) {
        const px = x + 0.5, py = y + 0.5;
        const w0 = ((bx - px) * (cy - py) - (by - py) * (cx - px)) / area;
        const w1 = ((cx - px) * (ay - py) - (cy - py) * (ax - px)) / area;
        const w2 = 1 - w0 - w1;
        if (w0 < 0 || w1 < 0 || w2 < 0) continue;
        const z = w0 * P[3 * a + 2] + w1 * P[3 * b + 2] + w2 * P[3 * c + 2];
        const o = y * w + x;
        if (z <= depth[o]) continue;
        depth[o] = z;
        const n = norm3([0, 1, 2].map((k) => w0 * N[3 * a + k] + w1 * N[3 * b + k] + w2 * N[3 * c + k]));
        const u = w0 * U[2 * a] + w1 * U[2 * b] + w2 * U[2 * c];
        const v = w0 * U[2 * a + 1] + w1 * U[2 * b + 1] + w2 * U[2 * c + 1];
        const { base, emissive } = colorOf(u, v);
        const col = shadeToon(base, emissive, n[2] < 0 ? [n[0], n[1], -n[2]] : n);
        color.set([col[0], col[1], col[2], 1], o * 4);
      }
    }
  }
}

// Dark outline where depth jumps (or at the silhouette), so he reads like a drawn character.
export function outline(cv, threshold, rgba = [0.08, 0.09, 0.16, 1]) {
  const { w, h, color, depth } = cv;
  const out = color.slice();
  for (let y = 1; y < h - 1; y++) for (let x = 1; x < w - 1; x++) {
    const o = y * w + x;
    const d = depth[o];
    let edge = false;
    for (const [dx, dy] of [[1, 0], [-1, 0], [0, 1], [0, -1]]) {
      const e = depth[o + dx + dy * w];
      if (d === -Infinity ? e !== -Infinity : e === -Infinity || d - e > threshold) { edge = true; break; }
    }
    if (edge) out.set(rgba, o * 4);
  }
  cv.color.set(out);
}

// Box-filtered down-sample by an integer factor, straight alpha kept.
export function downsample(cv, f) {
  const w = Math.floor(cv.w / f), h = Math.floor(cv.h / f);
  const out = new Uint8Array(w * h * 4);
  for (let y = 0; y < h; y++) for (let x = 0; x < w; x++) {
    let r = 0, g = 0, b = 0, a = 0;
    for (let j = 0; j < f; j++) for (let i = 0; i < f; i++) {
      const o = ((y * f + j) * cv.w + x * f + i) * 4;
      const al = cv.color[o + 3];
      r += cv.color[o] * al; g += cv.color[o + 1] * al; b += cv.color[o + 2] * al; a += al;
    }
    const o = (y * w + x) * 4;
    const k = a > 0 ? 1 / a : 0;
    out[o] = Math.round(Math.min(1, r * k) * 255);
    out[o + 1] = Math.round(Math.min(1, g * k) * 255);
    out[o + 2] = Math.round(Math.min(1, b * k) * 255);
    out[o + 3] = Math.round((a / (f * f)) * 255);
  }
  return { w, h, data: out };
}
