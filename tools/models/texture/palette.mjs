// Palette textures: one column per paint, each a ramp from its shadowed tone (top row, deep
// occlusion) to its full tone (bottom row). A vertex picks its paint's column and the row of its
// occlusion, so the soft shading of creases lives in the texture and costs nothing at run time.

const rgb = (c) => [(c >> 16) & 255, (c >> 8) & 255, c & 255];

function saturate([r, g, b], k, gain) {
  const l = 0.3 * r + 0.59 * g + 0.11 * b;
  return [r, g, b].map((c) => Math.max(0, Math.min(255, (l + (c - l) * k) * gain)));
}

// paints: [{ color, emissive? }]; returns the images and the coordinate of a paint at an occlusion.
export function paletteTexture(paints, { colW = 8, rows = 32, width = 128, richSaturation = 1.3, richGain = 0.96 } = {}) {
  if (paints.length * colW > width) throw new Error('palette: too many paints for the texture width');
  const height = rows;
  const base = new Uint8Array(width * height * 4);
  const rich = new Uint8Array(width * height * 4);
  const glow = new Uint8Array(width * height * 4);
  const shadowTint = [0.82, 0.84, 0.96];
  for (let x = 0; x < width; x++) {
    const m = Math.min(paints.length - 1, Math.floor(x / colW));
    const c = rgb(paints[m].color);
    const e = paints[m].emissive !== undefined ? rgb(paints[m].emissive) : [0, 0, 0];
    for (let y = 0; y < height; y++) {
      const u = y / (rows - 1);
      const k = 0.5 + 0.5 * Math.pow(u, 0.8);
      const col = c.map((v, i) => v * k * (shadowTint[i] + (1 - shadowTint[i]) * u));
      const o = (y * width + x) * 4;
      base.set([...col.map((v) => Math.round(Math.min(255, v))), 255], o);
      rich.set([...saturate(col, richSaturation, richGain).map(Math.round), 255], o);
      glow.set([...e, 255], o);
    }
  }
  const uvOf = (m, ao) => [(m * colW + colW / 2) / width, (Math.round(ao * (rows - 1)) + 0.5) / height];
  const colorAt = (u, v, img = base) => {
    const x = Math.min(width - 1, Math.max(0, Math.floor(u * width)));
    const y = Math.min(height - 1, Math.max(0, Math.floor(v * height)));
    const o = (y * width + x) * 4;
    return [img[o] / 255, img[o + 1] / 255, img[o + 2] / 255];
  };
  return { width, height, base, rich, glow, uvOf, colorAt };
}
