// The sandbox: no rules and no end. Accepted by createMatch but never a public mode; the bots run
// their route probes in it.
(function (parts) {
  'use strict';

  var api = {
    id: 'sandbox',
    name: 'Sandbox',
    players: { min: 1, max: 4 },
    timeCapTicks: 0,
    drag: Object.freeze({ charges: 0, recharge: 1, cooldown: 0, speed: 192 }),
    setup: function () {},
    tick: function () {},
    result: function () { return null; },
    view: function () { return {}; },
    score: function () { return 0; },
  };
  parts.sandbox = api;
  if (typeof module === 'object' && module.exports) module.exports = api;
})(typeof WobblinArenaParts === 'object' ? WobblinArenaParts : (globalThis.WobblinArenaParts = {}));
