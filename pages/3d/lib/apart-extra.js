// Extra fields on the spacing report (Tavish's page sets `apartExtra.door`). Every accepted
// report is posted twice: plain, then with the extras under the four spacing fields.
(function (win) {
  'use strict';
  const apart = win.apart;
  if (!apart || apart.mine.extraWrapped) return; // a second load must not post three times

  if (!win.apartExtra || typeof win.apartExtra !== 'object') win.apartExtra = {};
  if (!Array.isArray(win.apartExtraBefore)) win.apartExtraBefore = [];

  const plainMine = apart.mine;
  function mine(rect, x, y) {
    const posted = plainMine(rect, x, y);
    if (!posted) return posted;
    for (const before of win.apartExtraBefore.slice()) {
      try {
        before();
      } catch (err) {
        if (win.console) win.console.error(`apart-extra: ${err && err.message}`);
      }
    }
    if (win.__wobHost) win.__wobHost.post('apart', Object.assign({}, win.apartExtra, apart.report()));
    return posted;
  }
  mine.extraWrapped = true;
  apart.mine = mine;
})(typeof window !== 'undefined' ? window : globalThis);
