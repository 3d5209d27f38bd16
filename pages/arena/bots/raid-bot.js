// The Desk Raid bot: attacking, it fetches the item on T3 and carries it home to the exit,
// steering clear of the defender; defending, it waits just outside the guard ring on the exit
// side (on every way home) and chases the carrier once the item is lifted.
(function (parts) {
  'use strict';
  var kits = parts.kits || require('../sim/kits.js');
  var raid = parts.raid || require('../modes/raid.js');
  var nav = parts.nav || require('./nav.js');
  var PX = 16;
  var AVOID_R = 200 * PX;
  var AVOID_COST = 90;
  var RING_GAP = 16 * PX;

  function createRaidBot(state, seat) {
    var nv = nav.createNav(state, seat);
    var hw = kits.kitOf(state.players[seat].kit).bw >> 1;
    nav.warm(state, state.players[seat].kit, [0, raid.CARRY_RUN, raid.CHASE_RUN]);
    function input(st) {
      var m = st.m;
      if (m.over || m.pause > 0) return { b: 0 };
      var me = st.players[seat];
      var other = st.players[1 - seat];
      var item = raid.itemBox(st);
      if (m.att === seat) {
        var avoid = [{ x: other.x, y: other.y, r: AVOID_R, cost: AVOID_COST }];
        if (m.item.c !== seat) {
          return nv.go(st, [{ w: m.item.w, x: item.x, reach: (hw + raid.ITEM_HALF - 16) | 0 }], avoid);
        }
        return nv.go(st, [{ w: nav.TB, x: 0, reach: (raid.EXIT_W + hw - 16) | 0 }], avoid);
      }
      if (m.item.c < 0) {
        var spot = nav.standOf(st, { x: (item.x - raid.GUARD_W - RING_GAP) | 0, y: item.foot, gnd: nav.AIR });
        return nv.go(st, [{ w: spot.w, x: spot.x, reach: 8 * PX }], null);
      }
      var at = nav.standOf(st, other);
      return nv.go(st, [{ w: at.w, x: at.x, reach: (raid.TAG_W - 16) | 0 }], null);
    }
    return { input: input };
  }

  var api = { createRaidBot: createRaidBot, AVOID_R: AVOID_R, AVOID_COST: AVOID_COST, RING_GAP: RING_GAP };
  parts['raid-bot'] = api;
  if (typeof module === 'object' && module.exports) module.exports = api;
})(typeof WobblinArenaParts === 'object' ? WobblinArenaParts : (globalThis.WobblinArenaParts = {}));
