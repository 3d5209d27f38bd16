// Module loader hook: a page file (under pages/) that is imported is an ES module, as it is for
// the browser's <script type="module"> and import statements, whatever the package type says.
let pages = '';

export function initialize(data) {
  pages = data.pages;
}

export async function load(url, context, nextLoad) {
  if (url.startsWith(pages) && url.endsWith('.js')) return nextLoad(url, { ...context, format: 'module' });
  return nextLoad(url, context);
}
