// A press test like the stage's: the frame that takes the pointer lies under a frame kept out of
// its way (pointer-events none) whose page is missing. The title says "ready" once both frames
// loaded; after a secondary press it reports what the lower frame saw, once the release came or
// 1.5 s after the press.
(function () {
  'use strict';
  const seen = { down: 0, up: 0 };
  let loaded = 0;
  let timer = null;
  const report = () => {
    document.title = 'done:' + JSON.stringify(seen);
  };
  window.pressSeen = (what) => {
    seen[what] += 1;
    if (what === 'up') report();
    else if (what === 'down' && timer === null) timer = setTimeout(report, 1500);
  };
  for (const frame of document.querySelectorAll('iframe')) {
    frame.addEventListener('load', () => {
      loaded += 1;
      if (loaded === 2) document.title = 'ready';
    });
  }
})();
