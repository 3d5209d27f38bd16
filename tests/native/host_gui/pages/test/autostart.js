// Turns launch at login on and off through the page API, as the bar's settings page does, and
// reports every answer in its document title as "done:" + JSON.
(function () {
  'use strict';
  const settle = (p) =>
    Promise.resolve(p).then(
      (value) => ({ ok: true, value: value === undefined ? null : value }),
      (error) => ({ ok: false, error: String(error) }),
    );
  const invoke = (name, args) => settle(window.WobblinShell.invoke(name, args));
  (async () => {
    const steps = [];
    steps.push(await invoke('get_autostart'));
    steps.push(await invoke('set_autostart', { on: true }));
    steps.push(await invoke('get_autostart'));
    steps.push(await invoke('set_autostart', { on: 'yes' }));
    steps.push(await invoke('set_autostart', { on: false }));
    steps.push(await invoke('get_autostart'));
    document.title = 'done:' + JSON.stringify(steps);
  })();
})();
