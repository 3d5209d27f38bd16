// The Tag Relay bot: carrying the feather it keeps to the spot with the most room from the
// rivals (changing it only for a clearly roomier one); not carrying, it escorts a team-mate who
// carries or chases the rival carrier.
(function (parts) {
  'use strict';
  var relay = parts.relay || require('../modes/relay.js');
  var nav = parts.nav || require('./nav.js');
  var PX = 16;
  var AVOID_R = 200 * PX;
  var AVOID_COST = 90;
  var INSET = 24 * PX;
  var KEEP = 120 * PX;
  var ESCORT = 64 * PX;
  var MIN_W = 48 * PX;

  function abs(v) {
    return v < 0 ? -v | 0 : v;
  }

  function createRelayBot(state, seat) {
    var nv = nav.createNav(state, seat);
    var spot = null;
    nav.warm(state, state.players[seat].kit, [relay.CARRY_RUN, relay.CHASE_RUN]);

    function room(st, x, y) {
      var best = nav.INF;
      var me = st.players[seat];
      st.players.forEach(function (q) {
        if (q.team === me.team) return;
        var d = (abs((q.x - x) | 0) + abs((q.y - y) | 0)) | 0;
        if (d < best) best = d;
      });
      return best;
    }

    function bestSpot(st) {
      var best = null;
      var bestRoom = -1;
      nav.platformsOf(st).forEach(function (pl) {
        if (pl.b - pl.a < MIN_W) return;
        [(pl.a + INSET) | 0, (pl.a + ((pl.b - pl.a) >> 1)) | 0, (pl.b - INSET) | 0].forEach(function (x) {
          var r = room(st, x, pl.y);
          if (r > bestRoom) { best = { w: pl.w, x: x, y: pl.y }; bestRoom = r; }
        });
      });
      return best ? { spot: best, room: bestRoom } : null;
    }

    function input(st) {
      var m = st.m;
      if (m.over || m.pause > 0 || m.c < 0) { spot = null; return { b: 0 }; }
      var me = st.players[seat];
      if (m.c === seat) {
        var cand = bestSpot(st);
        if (cand && (!spot || cand.room > ((room(st, spot.x, spot.y) + KEEP) | 0))) spot = cand.spot;
        if (!spot) return { b: 0 };
        var avoid = st.players.filter(function (q) { return q.team !== me.team; })
          .map(function (q) { return { x: q.x, y: q.y, r: AVOID_R, cost: AVOID_COST }; });
        return nv.go(st, [{ w: spot.w, x: spot.x, reach: 8 * PX }], avoid);
      }
      spot = null;
      var carrier = st.players[m.c];
      var at = nav.standOf(st, carrier);
      var reach = carrier.team === me.team ? ESCORT : (relay.TAG_W - 16 * PX) | 0;
      return nv.go(st, [{ w: at.w, x: at.x, reach: reach }], null);
    }
    return { input: input };
  }

  var api = { createRelayBot: createRelayBot, AVOID_R: AVOID_R, AVOID_COST: AVOID_COST, INSET: INSET, KEEP: KEEP, ESCORT: ESCORT };
  parts['relay-bot'] = api;
  if (typeof module === 'object' && module.exports) module.exports = api;
})(typeof WobblinArenaParts === 'object' ? WobblinArenaParts : (globalThis.WobblinArenaParts = {}));
