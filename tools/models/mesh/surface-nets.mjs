// Polygonises a body of signed-distance shapes: the field is sampled on a grid (only near the
// surface, block by block), one vertex per cell that the surface crosses, placed at the mean of
// its edge crossings and then pulled onto the surface; one quad per crossed grid edge.
import { fieldOf } from './sdf.mjs';

const B = 8; // block edge in grid points

export function createField(shapes, box, h) {
  const [x0, y0, z0] = [box[0] - 2 * h, box[1] - 2 * h, box[2] - 2 * h];
  const nx = Math.ceil((box[3] - box[0]) / h) + 5;
  const ny = Math.ceil((box[4] - box[1]) / h) + 5;
  const nz = Math.ceil((box[5] - box[2]) / h) + 5;
  const bx = Math.ceil(nx / B), by = Math.ceil(ny / B), bz = Math.ceil(nz / B);
  const margin = 4 * h;
  // Shapes near each block (bounds grown by their blend radius).
  const near = new Array(bx * by * bz);
  for (let k = 0; k < bz; k++) for (let j = 0; j < by; j++) for (let i = 0; i < bx; i++) {
    const lo = [x0 + i * B * h - margin, y0 + j * B * h - margin, z0 + k * B * h - margin];
    const hi = [lo[0] + B * h + 2 * margin, lo[1] + B * h + 2 * margin, lo[2] + B * h + 2 * margin];
    near[i + bx * (j + by * k)] = shapes.filter((s) => {
      const g = s.k + margin;
      return s.box[0] - g <= hi[0] && s.box[3] + g >= lo[0] && s.box[1] - g <= hi[1] && s.box[4] + g >= lo[1]
        && s.box[2] - g <= hi[2] && s.box[5] + g >= lo[2];
    });
  }
  const shapesAt = (x, y, z) => {
    const i = Math.min(bx - 1, Math.max(0, Math.floor((x - x0) / (B * h))));
    const j = Math.min(by - 1, Math.max(0, Math.floor((y - y0) / (B * h))));
    const k = Math.min(bz - 1, Math.max(0, Math.floor((z - z0) / (B * h))));
    return near[i + bx * (j + by * k)];
  };
  const f = (x, y, z) => {
    const s = shapesAt(x, y, z);
    return s.length ? fieldOf(s, x, y, z) : 1;
  };
  return { x0, y0, z0, nx, ny, nz, bx, by, bz, h, near, shapesAt, f };
}

export function gradient(f, x, y, z, e = 1e-4) {
  const gx = f(x + e, y, z) - f(x - e, y, z);
  const gy = f(x, y + e, z) - f(x, y - e, z);
  const gz = f(x, y, z + e) - f(x, y, z - e);
  const l = Math.hypot(gx, gy, gz) || 1;
  return [gx / l, gy / l, gz / l];
}

export function polygonise(field) {
  const { x0, y0, z0, nx, ny, nz, h, bx, by, near } = field;
  const val = new Float32Array(nx * ny * nz).fill(1);
  const at = (i, j, k) => i + nx * (j + ny * k);
  const halfDiag = (B * h * Math.sqrt(3)) / 2;
  for (let kb = 0; kb < field.bz; kb++) for (let jb = 0; jb < by; jb++) for (let ib = 0; ib < bx; ib++) {
    const shapes = near[ib + bx * (jb + by * kb)];
    if (!shapes.length) continue;
    const cx = x0 + (ib * B + B / 2) * h, cy = y0 + (jb * B + B / 2) * h, cz = z0 + (kb * B + B / 2) * h;
    const dc = fieldOf(shapes, cx, cy, cz);
    const far = Math.abs(dc) > halfDiag + 2 * h;
    for (let k = kb * B; k < Math.min(nz, kb * B + B); k++) for (let j = jb * B; j < Math.min(ny, jb * B + B); j++) {
      for (let i = ib * B; i < Math.min(nx, ib * B + B); i++) {
        val[at(i, j, k)] = far ? dc : fieldOf(shapes, x0 + i * h, y0 + j * h, z0 + k * h);
      }
    }
  }
  // One vertex per crossed cell.
  const cellVert = new Int32Array((nx - 1) * (ny - 1) * (nz - 1)).fill(-1);
  const cat = (i, j, k) => i + (nx - 1) * (j + (ny - 1) * k);
  const pos = [];
  const corners = [[0, 0, 0], [1, 0, 0], [0, 1, 0], [1, 1, 0], [0, 0, 1], [1, 0, 1], [0, 1, 1], [1, 1, 1]];
  const edges = [[0, 1], [2, 3], [4, 5], [6, 7], [0, 2], [1, 3], [4, 6], [5, 7], [0, 4], [1, 5], [2, 6], [3, 7]];
  const cv = new Float32Array(8);
  for (let k = 0; k < nz - 1; k++) for (let j = 0; j < ny - 1; j++) for (let i = 0; i < nx - 1; i++) {
    let inside = 0;
    for (let c = 0; c < 8; c++) {
      cv[c] = val[at(i + corners[c][0], j + corners[c][1], k + corners[c][2])];
      if (cv[c] < 0) inside++;
    }
    if (inside === 0 || inside === 8) continue;
    let sx = 0, sy = 0, sz = 0, n = 0;
    for (const [a, b] of edges) {
      if ((cv[a] < 0) === (cv[b] < 0)) continue;
      const t = cv[a] / (cv[a] - cv[b]);
      sx += corners[a][0] + t * (corners[b][0] - corners[a][0]);
      sy += corners[a][1] + t * (corners[b][1] - corners[a][1]);
      sz += corners[a][2] + t * (corners[b][2] - corners[a][2]);
      n++;
    }
    cellVert[cat(i, j, k)] = pos.length / 3;
    pos.push(x0 + (i + sx / n) * h, y0 + (j + sy / n) * h, z0 + (k + sz / n) * h);
  }
  // Quads across crossed edges, wound so the normal points out of the body.
  const tris = [];
  const quad = (a, b, c, d, flip) => {
    if (a < 0 || b < 0 || c < 0 || d < 0) return;
    if (flip) tris.push(a, c, b, a, d, c); else tris.push(a, b, c, a, c, d);
  };
  for (let k = 1; k < nz - 1; k++) for (let j = 1; j < ny - 1; j++) for (let i = 1; i < nx - 1; i++) {
    const inside0 = val[at(i, j, k)] < 0;
    if ((val[at(i + 1, j, k)] < 0) !== inside0) {
      quad(cellVert[cat(i, j - 1, k - 1)], cellVert[cat(i, j, k - 1)], cellVert[cat(i, j, k)], cellVert[cat(i, j - 1, k)], !inside0);
    }
    if ((val[at(i, j + 1, k)] < 0) !== inside0) {
      quad(cellVert[cat(i - 1, j, k - 1)], cellVert[cat(i - 1, j, k)], cellVert[cat(i, j, k)], cellVert[cat(i, j, k - 1)], !inside0);
    }
    if ((val[at(i, j, k + 1)] < 0) !== inside0) {
      quad(cellVert[cat(i - 1, j - 1, k)], cellVert[cat(i, j - 1, k)], cellVert[cat(i, j, k)], cellVert[cat(i - 1, j, k)], !inside0);
    }
  }
  // Pull each vertex onto the surface along the field's gradient.
  for (let v = 0; v < pos.length; v += 3) {
    let x = pos[v], y = pos[v + 1], z = pos[v + 2];
    for (let it = 0; it < 3; it++) {
      const d = field.f(x, y, z);
      if (Math.abs(d) < 1e-5) break;
      const g = gradient(field.f, x, y, z);
      const step = Math.max(-h, Math.min(h, d));
      x -= g[0] * step; y -= g[1] * step; z -= g[2] * step;
    }
    pos[v] = x; pos[v + 1] = y; pos[v + 2] = z;
  }
  return { positions: new Float32Array(pos), indices: new Uint32Array(tris) };
}
