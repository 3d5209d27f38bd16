// Palette textures: one column per paint, each a ramp from its shadowed tone (top row, deep
// occlusion) to its full tone (bottom row). A vertex picks its paint's column and the row of its
// occlusion, so the soft shading of creases lives in the texture and costs nothing at run time.
// Below the ramps, decals: small painted pictures projected flat onto one part of the body (a
// face), so fine features get the texture's resolution and smooth edges, not the mesh's.

const rgb = (c) => [(c >> 16) & 255, (c >> 8) & 255, c & 255];

function saturate([r, g, b], k, gain) {
  const l = 0.3 * r + 0.59 * g + 0.11 * b;
  return [r, g, b].map((c) => Math.max(0, Math.min(255, (l + (c - l) * k) * gain)));
}

const SHADOW_TINT = [0.82, 0.84, 0.96];
// The tone of a paint at occlusion u (0 deep in a crease, 1 open).
const tone = (c, u) => {
  const k = 0.5 + 0.5 * Math.pow(u, 0.8);
  return c.map((v, i) => v * k * (SHADOW_TINT[i] + (1 - SHADOW_TINT[i]) * u));
};

// paints: [{ color, emissive? }]. decals: [{ paint, rect: [x0, y0, x1, y1] in model x and y,
// size: pixels per side, draw(x, y) → paint id }]; a vertex of a decal's paint takes the decal
// picture at its (x, y).
export function paletteTexture(paints, { colW = 7, rows = 32, width = 128, decals = [], richSaturation = 1.3, richGain = 0.96 } = {}) {
  if (paints.length * colW > width) throw new Error('palette: too many paints for the texture width');
  const decalRows = decals.reduce((h, d) => Math.max(h, d.size), 0);
  if (decals.reduce((w, d) => w + d.size, 0) > width) throw new Error('palette: decals wider than the texture');
  const height = rows + decalRows;
  const base = new Uint8Array(width * height * 4);
  const rich = new Uint8Array(width * height * 4);
  const glow = new Uint8Array(width * height * 4);
  const put = (x, y, col, emissive) => {
    const o = (y * width + x) * 4;
    base.set([...col.map((v) => Math.round(Math.min(255, v))), 255], o);
    rich.set([...saturate(col, richSaturation, richGain).map(Math.round), 255], o);
    glow.set([...emissive.map(Math.round), 255], o);
  };
  const colorOf = (m) => rgb(paints[m].color);
  const glowOf = (m) => (paints[m].emissive !== undefined ? rgb(paints[m].emissive) : [0, 0, 0]);
  for (let x = 0; x < width; x++) {
    const m = Math.min(paints.length - 1, Math.floor(x / colW));
    for (let y = 0; y < rows; y++) put(x, y, tone(colorOf(m), y / (rows - 1)), glowOf(m));
  }
  // Decals, drawn 4 x 4 supersampled for smooth edges, at the open tone.
  const placed = [];
  let x0 = 0;
  for (const d of decals) {
    placed.push({ ...d, px: x0 });
    for (let j = 0; j < d.size; j++) for (let i = 0; i < d.size; i++) {
      const acc = [0, 0, 0], em = [0, 0, 0];
      for (let sj = 0; sj < 4; sj++) for (let si = 0; si < 4; si++) {
        const mx = d.rect[0] + ((i + (si + 0.5) / 4) / d.size) * (d.rect[2] - d.rect[0]);
        const my = d.rect[3] - ((j + (sj + 0.5) / 4) / d.size) * (d.rect[3] - d.rect[1]);
        const m = d.draw(mx, my);
        const c = tone(colorOf(m), 1), e = glowOf(m);
        for (let k = 0; k < 3; k++) { acc[k] += c[k] / 16; em[k] += e[k] / 16; }
      }
      put(x0 + i, rows + j, acc, em);
    }
    x0 += d.size;
  }
  const uvOf = (m, ao, p) => {
    const d = placed.find((q) => q.paint === m);
    if (d) {
      const u = (p[0] - d.rect[0]) / (d.rect[2] - d.rect[0]), v = (d.rect[3] - p[1]) / (d.rect[3] - d.rect[1]);
      const cl = (x) => Math.min(1 - 0.5 / d.size, Math.max(0.5 / d.size, x));
      return [(d.px + cl(u) * d.size) / width, (rows + cl(v) * d.size) / height];
    }
    return [(m * colW + colW / 2) / width, (Math.round(ao * (rows - 1)) + 0.5) / height];
  };
  // Bilinear lookup, as the page's sampler does.
  const colorAt = (u, v, img = base) => {
    const fx = u * width - 0.5, fy = v * height - 0.5;
    const xa = Math.floor(fx), ya = Math.floor(fy), tx = fx - xa, ty = fy - ya;
    const px = (x, y) => {
      const o = (Math.min(height - 1, Math.max(0, y)) * width + Math.min(width - 1, Math.max(0, x))) * 4;
      return [img[o] / 255, img[o + 1] / 255, img[o + 2] / 255];
    };
    const a = px(xa, ya), b = px(xa + 1, ya), c = px(xa, ya + 1), d = px(xa + 1, ya + 1);
    return [0, 1, 2].map((k) => (a[k] * (1 - tx) + b[k] * tx) * (1 - ty) + (c[k] * (1 - tx) + d[k] * tx) * ty);
  };
  return { width, height, base, rich, glow, uvOf, colorAt };
}
