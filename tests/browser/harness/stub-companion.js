// A stand-in companion page for stage tests. It defines every listener of its kind's row (the
// config names them), records each call with a copy of its arguments, keeps the spacing
// library's own `apartPeers` working, and posts "ready" (and a first "rect") unless told not to.
(function () {
  'use strict';
  const cfg = window.__stubConfig || {};
  const calls = [];
  const copy = (v) => (v === undefined ? null : JSON.parse(JSON.stringify(v)));
  const record = (fn, args) => calls.push({ fn, args: copy(Array.from(args)), t: Date.now() });
  for (const name of cfg.listeners || []) {
    window[name] = function () {
      record(name, arguments);
    };
  }
  const spacing = window.apartPeers;
  window.apartPeers = function (list) {
    record('apartPeers', arguments);
    if (typeof spacing === 'function') spacing(list);
  };
  window.__stub = {
    id: window.__wobHost.id,
    calls,
    post: (name, v) => window.__wobHost.post(name, v),
    called: (fn) => calls.filter((c) => c.fn === fn).map((c) => c.args),
  };
  if (cfg.rect) window.__wobHost.post('rect', cfg.rect);
  if (cfg.ready !== false) window.__wobHost.post('ready', 1);
})();
