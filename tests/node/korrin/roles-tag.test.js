const test = require('node:test');
const assert = require('node:assert/strict');
const { importModule } = require('../harness');

const PX = 120;
const bounds = [60, 1380];

test('the hunt leap keeps the player room to react', async () => {
  const { huntLeapTo } = await importModule('3d/hero-korrin/tag-hunt.js');
  const cases = [
    // Tavish still: 2.5 PX + 90 pt/s x 3.5 s = 615 pt short of him, on Korrin's side.
    { name: 'still, on the floor', o: { korrinX: 100, tavishX: 900, pace: null }, want: 285 },
    { name: 'a slow drift counts as none', o: { korrinX: 100, tavishX: 900, pace: 40 }, want: 285 },
    // Walking away from him at 90 pt/s: the aim 180 pt on, only 2.5 PX kept on his side.
    { name: 'walking away', o: { korrinX: 300, tavishX: 900, pace: 90 }, want: 780 },
    // Walking toward him: 2.5 PX + 1.5 s of his pace kept.
    { name: 'walking toward him, far', o: { korrinX: 100, tavishX: 1300, pace: -120 }, want: 580 },
    { name: 'at most 5 heights from Korrin', o: { korrinX: 100, tavishX: 1300, pace: 90 }, want: 700 },
    // A walking Tavish close by: the spot would end 2 PX from him, so the leap is not taken.
    { name: 'walking toward him, near', o: { korrinX: 400, tavishX: 640, pace: -90 }, want: null },
  ];
  for (const c of cases) assert.equal(huntLeapTo({ ...c.o, bounds }, PX), c.want, c.name);
  // On a top: short of him when that lies 0.45 PX inside, else past him, else none.
  const seg = { a: 600, b: 1400 };
  assert.equal(huntLeapTo({ korrinX: 100, tavishX: 1200, pace: 90, seg, bounds }, PX), 1080);
  assert.equal(huntLeapTo({ korrinX: 100, tavishX: 700, pace: null, seg, bounds }, PX), 700 + 615);
  assert.equal(huntLeapTo({ korrinX: 100, tavishX: 900, pace: null, seg: { a: 700, b: 1100 }, bounds }, PX), null);
});

test('Tavish\'s pace needs two looks on one surface 0.1 to 0.6 s apart', async () => {
  const { tavishPace } = await importModule('3d/hero-korrin/tag-hunt.js');
  const at = (t, x, surface = 'floor') => ({ t, x, surface });
  assert.equal(tavishPace(at(0, 100), at(0.5, 150)), 100);
  assert.equal(tavishPace(at(0, 100), at(0.05, 150)), null);
  assert.equal(tavishPace(at(0, 100), at(0.7, 150)), null);
  assert.equal(tavishPace(at(0, 100), at(0.5, 150, 'win 3')), null);
});
