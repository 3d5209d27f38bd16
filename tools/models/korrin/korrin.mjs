// Korrin as the model build sees him: his files, their validation, his contact sheet and his
// bar face.
import sharp from 'sharp';
import { buildKorrinAssets, KORRIN_DIR } from './build-korrin.mjs';
import { validateKorrin } from '../validate/validate-korrin.mjs';
import { contactSheet, portrait } from '../render/contact-sheet.mjs';

const SHEET_SHOTS = [
  ['idle', 0], ['walk', 0.2], ['jump', 1.0], ['korrin_up_travel', 0.1], ['ledge_sit', 0.4], ['move_dance_macarena', 1.3], ['move_dance_handsup', 0.9],
];

function sheet(assets) {
  const shots = SHEET_SHOTS.map(([clip, t]) => {
    const s = assets.sampled.get(clip);
    const i = Math.min(s.frames.length - 1, Math.round((t / s.duration) * (s.frames.length - 1)));
    // The wall run lies across the wall: seen from beside the wall in both rows. The ledge sit
    // is lifted into view.
    const wall = clip === 'korrin_up_travel';
    return { frame: s.frames[i], y0: clip === 'ledge_sit' ? -0.2 : wall ? 0.1 : 0, yaws: wall ? [-Math.PI / 2 + 0.6, -Math.PI / 2] : null };
  });
  return contactSheet(assets.rig, assets.mesh, assets.palette, shots, { tileW: 260, tileH: 320, height: 1.15, views: [{ yaw: 0, pitch: 0.12 }, { yaw: -Math.PI / 2, pitch: 0.05 }] });
}

function face(assets) {
  const idle = assets.sampled.get('idle').frames[0];
  const img = portrait(assets.rig, assets.mesh, assets.palette, idle, { size: 108, center: 0.875, span: 0.4, yaw: -0.35, pitch: 0.1 });
  return sharp(Buffer.from(img.data), { raw: { width: img.w, height: img.h, channels: 4 } }).webp({ quality: 90, alphaQuality: 100, effort: 6 }).toBuffer();
}

export const korrin = {
  id: 'hero-korrin', name: 'Korrin', dir: KORRIN_DIR, face: 'bar-hero-korrin.webp',
  build: buildKorrinAssets, validate: validateKorrin, sheet, portrait: face,
  summary: (m) => `speeds pt/s walk ${m.SPEED.walk.toFixed(1)} run ${m.SPEED.run.toFixed(1)} sprint ${m.SPEED.sprint.toFixed(1)} up ${m.SPEED.up.toFixed(1)} down ${m.SPEED.down.toFixed(1)}, ${m.S.toFixed(2)} pt per unit`,
};
