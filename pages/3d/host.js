// The host channel of a companion page: `__wobHost.post` is the page's one way out, to the stage
// page that holds its frame. Also the press filter: only a plain primary press reaches the page;
// a secondary or control press opens the pet menu instead, any other press is ignored.
// Loaded first by every companion page, so its listeners run ahead of the page's own.
(function (win) {
  'use strict';

  const FORWARD = Object.freeze([
    'rect', 'grab', 'poll', 'log', 'ready', 'menu', 'apart', 'branch', 'dance', 'chill', 'chase',
    'tagplay', 'quiet', 'homeOff',
  ]);

  // The page's id is the folder it was loaded from: ".../3d/<id>/index.html".
  function pageIdOf(pathname) {
    const parts = String(pathname).split('/');
    if (parts.length < 2) return '';
    try {
      return decodeURIComponent(parts[parts.length - 2]);
    } catch (_) {
      return parts[parts.length - 2];
    }
  }

  const id = pageIdOf(win.location ? win.location.pathname : '');

  function stageOf() {
    try {
      if (!win.parent || win.parent === win) return null;
      const stage = win.parent.__stage;
      return stage && typeof stage.post === 'function' ? stage : null;
    } catch (_) {
      return null; // a parent of another origin cannot be reached
    }
  }

  function post(name, v) {
    if (!FORWARD.includes(name)) return;
    const stage = stageOf();
    if (!stage) return;
    try {
      stage.post(id, name, v === undefined ? null : v, win);
    } catch (err) {
      // The stage's trouble must never become the page's: its frame loop goes on.
      if (win.console) win.console.error(`host: post ${name} failed: ${err && err.message}`);
    }
  }

  const started = win.performance ? win.performance.now() : 0;
  const stamp = () => (((win.performance ? win.performance.now() : 0) - started) / 1000).toFixed(2);

  // Press filter. A swallowed press is marked so that its release is swallowed as well, even
  // when Control changed in between.
  let swallowedPrimary = false;
  const plainPrimary = (e) => e.button === 0 && !e.ctrlKey;
  const swallow = (e) => {
    e.preventDefault();
    e.stopImmediatePropagation();
  };

  function onPointerDown(e) {
    // The mouse event that follows decides and logs; the pointer event is only kept from the page.
    if (!plainPrimary(e)) e.stopImmediatePropagation();
  }

  function onMouseDown(e) {
    if (plainPrimary(e)) {
      swallowedPrimary = false;
      return;
    }
    swallow(e);
    if (e.button === 0) swallowedPrimary = true;
    const menu = e.button === 2 || e.button === 0;
    post('log', `${stamp()} press button ${e.button}${e.ctrlKey ? ' ctrl' : ''}: ${menu ? 'menu' : 'ignored'}`);
    if (menu) post('menu', 1);
  }

  function onRelease(e) {
    if (e.button !== 0 || swallowedPrimary) swallow(e);
  }

  // The click closes a swallowed primary press: the mark ends with it.
  function onClick(e) {
    if (e.button !== 0 || swallowedPrimary) swallow(e);
    if (e.button === 0) swallowedPrimary = false;
  }

  if (typeof win.addEventListener === 'function') {
    const capture = { capture: true };
    win.addEventListener('pointerdown', onPointerDown, capture);
    win.addEventListener('mousedown', onMouseDown, capture);
    win.addEventListener('pointerup', onRelease, capture);
    win.addEventListener('mouseup', onRelease, capture);
    win.addEventListener('click', onClick, capture);
    win.addEventListener('auxclick', swallow, capture);
    win.addEventListener('contextmenu', swallow, capture);
  }

  const host = Object.freeze({ id, post, FORWARD });
  Object.defineProperty(win, '__wobHost', { value: host, enumerable: true });
  if (typeof module !== 'undefined' && module.exports) module.exports = { host, pageIdOf };
})(typeof window !== 'undefined' ? window : globalThis);
