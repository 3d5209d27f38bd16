// Whole matches played by bots alone, one per seat from the mode's bot factory; the frames they
// give are a replay like any other (golden fixtures and balance checks are made with it).
(function (parts) {
  'use strict';
  var A = parts.index || require('../sim/index.js');
  var FACTORIES = {
    raid: function () { return (parts['raid-bot'] || require('./raid-bot.js')).createRaidBot; },
    hill: function () { return (parts['hill-bot'] || require('./hill-bot.js')).createHillBot; },
    relay: function () { return (parts['relay-bot'] || require('./relay-bot.js')).createRelayBot; },
    dance: function () { return (parts['dance-bot'] || require('./dance-bot.js')).createDanceBot; },
  };
  var MODES_WITH_BOTS = Object.freeze(['raid', 'hill', 'relay', 'dance']);

  function botFor(mode) {
    if (!Object.prototype.hasOwnProperty.call(FACTORIES, mode)) throw new Error('no bot for mode ' + mode);
    return FACTORIES[mode]();
  }

  function playMatch(config, maxTicks) {
    var state = A.createMatch(config);
    var factory = botFor(state.mode);
    var bots = state.players.map(function (p, i) { return factory(state, i); });
    var cap = maxTicks === undefined ? A.modeOf(state).timeCapTicks + 10 : maxTicks;
    var frames = [];
    while (A.result(state) === null && state.tick < cap) {
      var f = bots.map(function (b) { return b.input(state); });
      frames.push(f);
      A.step(state, f);
    }
    return { result: A.result(state), frames: frames, hash: A.hash(state), ticks: state.tick, state: state };
  }

  var api = { MODES_WITH_BOTS: MODES_WITH_BOTS, botFor: botFor, playMatch: playMatch };
  parts.play = api;
  if (typeof module === 'object' && module.exports) module.exports = api;
})(typeof WobblinArenaParts === 'object' ? WobblinArenaParts : (globalThis.WobblinArenaParts = {}));
