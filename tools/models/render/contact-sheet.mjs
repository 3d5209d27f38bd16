// Contact sheets and bar faces: a character posed in its clips, drawn from the front and the
// side by the software renderer, written as PNG (sheet) or as raw pixels for a WebP (face).
import { PNG } from 'pngjs';
import { poseMesh, toView } from './pose-mesh.mjs';
import { createCanvas, drawMesh, outline, downsample } from './raster.mjs';

const SS = 3; // supersampling factor

function renderTile(rig, mesh, palette, frame, view, w, h, bg) {
  const posed = poseMesh(rig, mesh, frame);
  const v = toView(posed, { ...view, scale: view.scale * SS, cx: view.cx * SS, cy: view.cy * SS });
  const cv = createCanvas(w * SS, h * SS, bg);
  drawMesh(cv, { ...v, uvs: mesh.uvs, indices: mesh.indices }, (u, vv) => ({ base: palette.colorAt(u, vv), emissive: palette.colorAt(u, vv, palette.glow) }));
  outline(cv, 0.04);
  return downsample(cv, SS);
}

// shots: [{ frame, y0, yaws? }] (sampled frames, a yaw per row where the shot needs its own);
// views: [{ yaw, pitch }], one per row. Returns PNG bytes.
export function contactSheet(rig, mesh, palette, shots, { tileW = 220, tileH = 260, height = 1, views } = {}) {
  const cols = shots.length, rows = views.length;
  const png = new PNG({ width: cols * tileW, height: rows * tileH });
  const scale = (tileH * 0.78) / height;
  shots.forEach((shot, c) => views.forEach((view, r) => {
    const bg = (c + r) % 2 ? [0.86, 0.89, 0.93, 1] : [0.8, 0.84, 0.9, 1];
    const yaw = shot.yaws ? shot.yaws[r] : view.yaw;
    const img = renderTile(rig, mesh, palette, shot.frame, { ...view, yaw, scale, cx: tileW / 2, cy: tileH * 0.86, y0: shot.y0 ?? 0 }, tileW, tileH, bg);
    for (let y = 0; y < tileH; y++) {
      const src = y * tileW * 4;
      const dst = ((r * tileH + y) * cols * tileW + c * tileW) * 4;
      png.data.set(img.data.subarray(src, src + tileW * 4), dst);
    }
  }));
  return PNG.sync.write(png, { colorType: 6 });
}

// A square portrait with a transparent background (the bar's face tile).
export function portrait(rig, mesh, palette, frame, { size, center, span, yaw = 0, pitch = 0 }) {
  const scale = size / span;
  const img = renderTile(rig, mesh, palette, frame, { yaw, pitch, scale, cx: size / 2, cy: size / 2, y0: center }, size, size, [0, 0, 0, 0]);
  return img;
}
