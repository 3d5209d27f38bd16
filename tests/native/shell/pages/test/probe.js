// A page the shell's GUI tests open in windows of given labels. It does what its query's "mode"
// says and reports through its document title as "done:" + JSON, a channel every window has.
(function () {
  'use strict';
  const query = new URLSearchParams(location.search);
  const report = (result) => {
    document.title = 'done:' + JSON.stringify(result);
  };
  // The outcome of a promise as {ok, value} or {ok:false, error}.
  const settle = (p) =>
    Promise.resolve(p).then(
      (value) => ({ ok: true, value: value === undefined ? null : value }),
      (error) => ({ ok: false, error: String(error) }),
    );
  const loadImage = (src) =>
    new Promise((resolve) => {
      const img = new Image();
      img.onload = () => resolve('loaded');
      img.onerror = () => resolve('blocked');
      img.src = src;
    });
  const shell = () => window.WobblinShell;
  // A reply that would run if the bridge ever evaluated what it receives.
  const HOSTILE = '"}); window.pwned = 1; ({"a":"\u2028</script><script>window.pwned=1</script>';

  const modes = {
    async policy() {
      const self = await fetch(location.pathname + location.search);
      const missing = await fetch('/test/no-such-file.html');
      const lib = await fetch('/shell/bridge.js');
      return {
        csp: self.headers.get('content-security-policy'),
        type: self.headers.get('content-type'),
        missing: missing.status,
        libStatus: lib.status,
        libType: lib.headers.get('content-type'),
        libCsp: lib.headers.get('content-security-policy'),
        dataImage: await loadImage(
          'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==',
        ),
        foreignImage: await loadImage(query.get('foreign')),
        shell: typeof window.WobblinShell,
      };
    },
    async stage() {
      const off = shell().listen('space-changed', () => {});
      return {
        teamPlace: await settle(shell().invoke('team_place', { dock: 'bottom', length: 300 })),
        listen: await settle(off.ready),
        emit: await settle(shell().emit('settings-changed')),
        post: await settle(shell().invoke('stage_post', { name: 'ready' })),
        badArgs: await settle(shell().invoke('stage_post', { name: 5 })),
        hostile: await settle(shell().invoke('stage_post', { name: 'log', v: HOSTILE })),
        pwned: window.pwned === undefined ? 'no' : 'yes',
      };
    },
    async team() {
      const heard = new Promise((resolve) => shell().listen('settings-changed', (e) => resolve(e.payload)));
      const result = {
        stagePost: await settle(shell().invoke('stage_post', { name: 'ready' })),
        emit: await settle(shell().emit('settings-changed', { from: 'team' })),
        heard: await heard,
        state: await settle(shell().invoke('stage_state')),
      };
      // Close only after the report is out.
      setTimeout(() => shell().closeWindow(), 50);
      return result;
    },
    async arena() {
      return {
        state: await settle(shell().invoke('stage_state')),
        post: await settle(shell().invoke('stage_post', { name: 'ready' })),
        made_up: await settle(shell().invoke('anything')),
        listen: await settle(shell().listen('settings-changed', () => {}).ready),
        close: await settle(shell().closeWindow()),
      };
    },
    async write() {
      localStorage.setItem('wob.test', query.get('value'));
      return { wrote: localStorage.getItem('wob.test') };
    },
    navigate() {
      setTimeout(() => (location.href = query.get('to')), 0);
      return { leaving: true };
    },
    read() {
      const initial = localStorage.getItem('wob.test');
      return new Promise((resolve) => {
        if (query.get('wait') !== '1') return resolve({ initial });
        window.addEventListener('storage', (e) => resolve({ initial, key: e.key, value: e.newValue }));
        document.title = 'listening';
      });
    },
  };

  const run = modes[query.get('mode')];
  if (!run) return report({ error: 'no mode' });
  const start = () => Promise.resolve().then(run).then(report, (e) => report({ error: String(e) }));
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', start);
  else start();
})();
