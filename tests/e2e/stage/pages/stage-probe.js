// A stand-in stage page for the native stage's end-to-end test: it says "ready", posts one fixed
// body box, and writes every native push and every press it gets to the stage log.
(function () {
  const post = (name, v) =>
    window.WobblinShell ? WobblinShell.invoke('stage_post', { name, v }).catch(() => {}) : null;
  const log = (text) => post('log', 'probe: ' + text);
  const pushes = ['stageCast', 'stageScreen', 'stageWindows', 'stagePointer', 'stageDark',
    'stageArena', 'stageLetGo', 'stageMenuClose', 'stageTagEnd', 'stageCommand'];
  for (const name of pushes) window[name] = (...args) => log(name + ' ' + JSON.stringify(args));
  // Every second: counted, not written, so the log stays readable.
  window.stageIdle = () => {};
  window.stageKeys = () => {};

  document.addEventListener('mousedown', (e) => log(`mousedown ${e.clientX} ${e.clientY}`));
  document.addEventListener('securitypolicyviolation', (e) => log('violation ' + e.effectiveDirective));

  // The served policy: its header as the stage window gets it; wasm compiles, blob: URLs load as
  // a fetch and as an image.
  async function checkPolicy() {
    try {
      const page = await fetch('stage.html');
      log('policy header ' + page.headers.get('content-security-policy'));
    } catch (e) {
      log('policy header unread');
    }
    try {
      await WebAssembly.compile(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0]));
      log('policy wasm ok');
    } catch (e) {
      log('policy wasm refused');
    }
    try {
      const r = await fetch(URL.createObjectURL(new Blob(['blob text'])));
      log('policy blob fetch ' + (await r.text()));
    } catch (e) {
      log('policy blob fetch refused');
    }
    const svg = '<svg xmlns="http://www.w3.org/2000/svg" width="2" height="2"></svg>';
    const img = new Image();
    img.onload = () => log('policy blob image ok');
    img.onerror = () => log('policy blob image refused');
    img.src = URL.createObjectURL(new Blob([svg], { type: 'image/svg+xml' }));
  }

  // Stage points: x0, x1, y0, y1 from the bottom-left corner, as #body-box is drawn.
  post('rects', [[100, 300, 100, 300]]);
  post('ready', 1);
  checkPolicy();
  // Opens the bar, whose probe page reports desktop switches.
  post('choose', 'stage:hero-korrin:bar');
})();
