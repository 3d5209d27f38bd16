const test = require('node:test');
const assert = require('node:assert/strict');
const { importModule } = require('../harness');

const PX = 120;
const load = () => importModule('3d/hero-korrin/chill-seat.js');
// Window 11 cut in two by a window in front: [300, 600] and [700, 1000], top 400.
const SEGS = [{ id: 11, a: 300, b: 600, top: 400 }, { id: 11, a: 700, b: 1000, top: 400 }, { id: 12, a: 1100, b: 1200, top: 300 }];
const plan = (o) => ({ on: true, mode: 'win', win: 11, x: 800, need: 0, ...o });

test('the seat: the plan window\'s stretch holding its x, the x 0.45 PX inside it', async () => {
  const { seatOf } = await load();
  assert.deepEqual(seatOf(plan({ x: 800 }), SEGS, PX), { seg: SEGS[1], x: 800 });
  assert.deepEqual(seatOf(plan({ x: 710 }), SEGS, PX), { seg: SEGS[1], x: 754 }, 'held inside its end');
  assert.equal(seatOf(plan({ x: 650 }), SEGS, PX).seg, null, 'covered by the window in front');
  assert.equal(seatOf(plan({ win: 99 }), SEGS, PX).seg, null, 'the window is gone');
  assert.equal(seatOf(plan({ win: 12, x: 1180 }), SEGS, PX).x, 1150, 'a stretch shorter than 0.9 PX: its middle');
});

test('which way to the seat: stay, a hop, a leap, up from the floor, or wait while it is covered', async () => {
  const { seatStep, CHILL_STICKY } = await load();
  const cases = [
    // where he stands, what else, what he does
    [{ onWin: 11, x: 800 }, 'stay'],
    [{ onWin: 11, x: 800 + CHILL_STICKY }, 'stay', 'within 40 pt of the seat he stays'],
    [{ onWin: 11, x: 800 + CHILL_STICKY + 1 }, 'hop', 'farther, a hop along his own top'],
    [{ onWin: 11, x: 400 }, 'hop', 'the seat on another stretch of his window'],
    [{ onWin: 11, x: 400, refused: true }, 'stay', 'a refused hop: he sits where he stands'],
    [{ onWin: 12, x: 1150 }, 'leap', 'from another top, the power leap'],
    [{ onWin: null, x: 100 }, 'up', 'from the floor, his ways up'],
    [{ onWin: null, x: 100, plan: plan({ x: 650 }) }, 'covered'],
    [{ onWin: 11, x: 595, plan: plan({ x: 620 }) }, 'stay', 'beside a covered seat on its window he holds it'],
    [{ onWin: 11, x: 400, plan: plan({ x: 650 }) }, 'covered', 'farther from it, he waits'],
  ];
  for (const [s, want, what] of cases) {
    const d = seatStep({ plan: plan(), segs: SEGS, px: PX, refused: false, ...s });
    assert.equal(d.do, want, what || JSON.stringify(s));
    // Every move goes for the seat itself: x 800 on the stretch [700, 1000].
    if (want === 'hop' || want === 'leap' || want === 'up') assert.deepEqual([d.seg, d.x], [SEGS[1], 800], what || JSON.stringify(s));
  }
  assert.equal(seatStep({ plan: plan({ x: 650 }), segs: SEGS, px: PX, onWin: null, x: 0 }).line, 'chill: his seat on window 11 is covered by another window; he waits');
});
