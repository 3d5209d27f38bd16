// Module loader hooks for page code in Node:
// - a page file (under pages/) that is imported is an ES module, as it is for the browser's
//   <script type="module"> and import statements, whatever the package type says;
// - the vendored three.js files that the page tree holds at 3d/lib/ (the assembler copies them
//   there) resolve to their sources in node_modules, so page modules import them as in the
//   browser and share one three.js instance with the library's own examples.
import { VENDORED } from '../../../tools/dist/assemble.mjs';

let pages = '';
let vendored = new Map();

export function initialize(data) {
  pages = data.pages;
  vendored = new Map(VENDORED.map((v) => [new URL(v.to, pages).href, new URL(`three/${v.from}`, data.modules).href]));
}

export async function resolve(specifier, context, nextResolve) {
  if (context.parentURL && /^\.{0,2}\//.test(specifier)) {
    const target = vendored.get(new URL(specifier, context.parentURL).href);
    if (target) return { url: target, shortCircuit: true };
  }
  const direct = vendored.get(specifier);
  if (direct) return { url: direct, shortCircuit: true };
  return nextResolve(specifier, context);
}

export async function load(url, context, nextLoad) {
  if (url.startsWith(pages) && url.endsWith('.js')) return nextLoad(url, { ...context, format: 'module' });
  return nextLoad(url, context);
}
