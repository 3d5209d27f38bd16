// The assembled page tree the program embeds: $WOBBLIN_DIST when set, else assembled once per
// process into a temporary folder (removed when the process exits).
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

export const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../../..');
let pending = null;

export function distDir() {
  if (process.env.WOBBLIN_DIST) return Promise.resolve(resolve(process.env.WOBBLIN_DIST));
  if (!pending) {
    pending = (async () => {
      const out = mkdtempSync(join(tmpdir(), 'wobblin-dist-'));
      process.once('exit', () => rmSync(out, { recursive: true, force: true }));
      const { assemble } = await import(pathToFileURL(join(ROOT, 'tools/dist/assemble.mjs')).href);
      await assemble(out);
      return out;
    })();
  }
  return pending;
}
