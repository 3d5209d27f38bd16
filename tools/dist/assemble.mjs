// Assembles the page tree the program embeds: pages/ as it is, the vendored three.js files
// under 3d/lib/ with their bare 'three' imports made relative, and whatever the model tool
// generates. Usage: node tools/dist/assemble.mjs <out-dir>
import { cp, mkdir, readFile, rm, writeFile, access } from 'node:fs/promises';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const three = join(root, 'node_modules/three');

// Vendored file → where it comes from, and how its imports are rewritten.
export const VENDORED = [
  { to: '3d/lib/three.module.js', from: 'build/three.module.js', imports: {} },
  {
    to: '3d/lib/three-gltf-loader.js',
    from: 'examples/jsm/loaders/GLTFLoader.js',
    imports: { three: './three.module.js', '../utils/BufferGeometryUtils.js': './three-buffer-geometry-utils.js' },
  },
  {
    to: '3d/lib/three-buffer-geometry-utils.js',
    from: 'examples/jsm/utils/BufferGeometryUtils.js',
    imports: { three: './three.module.js' },
  },
  { to: '3d/lib/meshopt_decoder.js', from: 'examples/jsm/libs/meshopt_decoder.module.js', imports: {} },
];

export function rewriteImports(source, imports) {
  let out = source;
  for (const [spec, target] of Object.entries(imports)) {
    const quoted = new RegExp(`(from\\s*)(['"])${spec.replace(/[.*+?^${}()|[\]\\/]/g, '\\$&')}\\2`, 'g');
    out = out.replace(quoted, `$1'${target}'`);
  }
  return out;
}

export async function assemble(outDir) {
  await rm(outDir, { recursive: true, force: true });
  await mkdir(outDir, { recursive: true });
  await cp(join(root, 'pages'), outDir, { recursive: true });
  for (const v of VENDORED) {
    const src = await readFile(join(three, v.from), 'utf8');
    const dest = join(outDir, v.to);
    await mkdir(dirname(dest), { recursive: true });
    await writeFile(dest, rewriteImports(src, v.imports));
  }
  const models = join(root, 'tools/models/build.mjs');
  if (await access(models).then(() => true, () => false)) {
    const { buildAll } = await import(pathToFileURL(models).href);
    await buildAll(outDir);
  }
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const out = process.argv[2];
  if (!out) {
    console.error('usage: node tools/dist/assemble.mjs <out-dir>');
    process.exit(2);
  }
  await assemble(resolve(out));
}
