// Builds every generated page file into the page root: each character's models, clip files,
// metadata and textures (validated with the pages' own measurements: a broken contract throws
// and fails the build) and bar face, then the drawn faces. Prints the sizes and writes the
// contact sheets beside the tree (not inside it, so they are not embedded).
import { mkdir, writeFile, rename } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { brotliCompressSync } from 'node:zlib';
import { korrin } from './korrin/korrin.mjs';
import { buildFaces } from './faces/faces.mjs';

// Each: { id, name, dir, face, build() → assets, validate(files, manifest), sheet(assets),
// portrait(assets), summary(measures) }.
export const CHARACTERS = [korrin];

async function writeAtomic(path, bytes) {
  await mkdir(dirname(path), { recursive: true });
  const tmp = `${path}.tmp-${process.pid}`;
  await writeFile(tmp, bytes);
  await rename(tmp, path);
}

export async function buildCharacter(c, outDir, log) {
  const assets = await c.build();
  const report = await c.validate(assets.files, assets.manifest);
  if (report.failures.length) throw new Error(`${c.id}: ${report.failures.length} broken clip contracts:\n  ${report.failures.join('\n  ')}`);
  const written = [...assets.files].map(([name, bytes]) => [`${c.dir}/${name}`, bytes]);
  written.push([c.face, await c.portrait(assets)]);
  for (const [name, bytes] of written) await writeAtomic(join(outDir, name), bytes);
  const sheets = join(outDir, '..', 'contact-sheets');
  await writeAtomic(join(sheets, `${c.id}.png`), c.sheet(assets));
  await writeAtomic(join(sheets, `${c.id}-manifest.json`), JSON.stringify(assets.manifest, null, 1));
  let raw = 0, packed = 0;
  for (const [name, bytes] of written) {
    const b = brotliCompressSync(bytes).length;
    raw += bytes.length; packed += b;
    log(`models: ${name} ${bytes.length} bytes (${b} compressed)`);
  }
  log(`models: ${c.name}'s files together ${raw} bytes (${packed} compressed)`);
  log(`models: ${c.name} ${c.summary(report.measures)}`);
  return report.measures;
}

export async function buildAll(outDir, { log = console.log } = {}) {
  for (const c of CHARACTERS) await buildCharacter(c, outDir, log);
  await buildFaces(outDir);
}
