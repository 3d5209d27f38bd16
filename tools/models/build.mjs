// Builds every generated page file into the page root: the models, clip files, metadata and
// textures (validated with the pages' own measurements: a broken contract throws and fails the
// build), then the faces. Prints the sizes and writes the contact sheets beside the tree.
import { mkdir, writeFile, rename } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { brotliCompressSync } from 'node:zlib';
import sharp from 'sharp';
import { buildKorrinAssets, KORRIN_DIR } from './korrin/build-korrin.mjs';
import { validateKorrin } from './validate/validate-korrin.mjs';
import { contactSheet, portrait } from './render/contact-sheet.mjs';
import { buildFaces } from './faces/faces.mjs';

async function writeAtomic(path, bytes) {
  await mkdir(dirname(path), { recursive: true });
  const tmp = `${path}.tmp-${process.pid}`;
  await writeFile(tmp, bytes);
  await rename(tmp, path);
}

const SHEET_SHOTS = [
  ['idle', 0], ['walk', 0.2], ['jump', 1.0], ['korrin_up_travel', 0.1], ['ledge_sit', 0.4], ['move_dance_macarena', 1.3], ['move_dance_handsup', 0.9],
];

export async function korrinSheet(assets) {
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

export async function korrinFace(assets) {
  const idle = assets.sampled.get('idle').frames[0];
  const img = portrait(assets.rig, assets.mesh, assets.palette, idle, { size: 108, center: 0.875, span: 0.4, yaw: -0.35, pitch: 0.1 });
  return sharp(Buffer.from(img.data), { raw: { width: img.w, height: img.h, channels: 4 } }).webp({ quality: 90, alphaQuality: 100, effort: 6 }).toBuffer();
}

export async function buildAll(outDir, { log = console.log } = {}) {
  const assets = await buildKorrinAssets();
  const report = await validateKorrin(assets.files, assets.manifest);
  if (report.failures.length) throw new Error(`korrin: ${report.failures.length} broken clip contracts:\n  ${report.failures.join('\n  ')}`);
  const written = [];
  for (const [name, bytes] of assets.files) {
    await writeAtomic(join(outDir, KORRIN_DIR, name), bytes);
    written.push([`${KORRIN_DIR}/${name}`, bytes]);
  }
  const face = await korrinFace(assets);
  await writeAtomic(join(outDir, 'bar-hero-korrin.webp'), face);
  written.push(['bar-hero-korrin.webp', face]);
  const sheets = join(outDir, '..', 'contact-sheets');
  await writeAtomic(join(sheets, 'korrin.png'), await korrinSheet(assets));
  await writeAtomic(join(sheets, 'korrin-manifest.json'), JSON.stringify(assets.manifest, null, 1));

  let raw = 0, packed = 0;
  for (const [name, bytes] of written) {
    const b = brotliCompressSync(bytes).length;
    raw += bytes.length; packed += b;
    log(`models: ${name} ${bytes.length} bytes (${b} compressed)`);
  }
  log(`models: Korrin's files together ${raw} bytes (${packed} compressed)`);
  const m = report.measures;
  await buildFaces(outDir);
  log(`models: korrin S ${m.S.toFixed(2)} pt/unit, speeds pt/s walk ${m.SPEED.walk.toFixed(1)} run ${m.SPEED.run.toFixed(1)} sprint ${m.SPEED.sprint.toFixed(1)} up ${m.SPEED.up.toFixed(1)} down ${m.SPEED.down.toFixed(1)}`);
  return { files: written.map(([n]) => n), measures: m };
}
