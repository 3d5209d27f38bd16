// The lower frame of presses.html: tells its parent of each secondary press and release; it
// prevents nothing itself.
(function () {
  'use strict';
  const tell = (what) => window.parent.pressSeen(what);
  window.addEventListener('mousedown', (e) => e.button === 2 && tell('down'), true);
  window.addEventListener('mouseup', (e) => e.button === 2 && tell('up'), true);
})();
