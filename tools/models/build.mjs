// Builds every generated page file into the page root: the model tool's part, then the faces.
import { buildFaces } from './faces/faces.mjs';

export async function buildAll(outDir) {
  await buildFaces(outDir);
}
