const test = require('node:test');
const assert = require('node:assert/strict');
const { importModule } = require('../harness');

const load = () => importModule('3d/hero-korrin/commands.js');
const CATALOGUE = ['climb', 'jump', 'jump down', 'dash', 'wave', 'sit', 'dance', 'play', 'tennis', 'stretch', 'edge', 'edge drop', 'home'];

test('the gate: quiet holds, the stage never counts as the user, mid-air refuses, edge queues', async () => {
  const { splitCommand, gateCommand } = await load();
  const g = (text, s = {}, byStage = false) => gateCommand(splitCommand(text), s, byStage);
  assert.equal(splitCommand('  jump   down ').text, 'jump down');
  assert.equal(splitCommand('   '), null);
  assert.equal(splitCommand(7), null);
  const cases = [
    { text: 'glance 10 20', s: { quiet: true }, route: 'skeleton', counts: false },
    { text: 'quiet out left', s: {}, route: 'skeleton', counts: false },
    { text: 'dance', s: { quiet: true }, route: 'held', counts: false, line: 'quiet: dance held' },
    { text: 'toy', s: { quiet: true, inAir: true }, route: 'word', counts: false },
    { text: 'edge drop', s: { inAir: true }, route: 'edge', counts: true },
    { text: 'wave', s: { inAir: true }, route: 'refused', counts: true, line: 'busy: leaping' },
    { text: 'dance', s: { greetPending: true }, route: 'word', counts: true, line: 'greet skipped: the user picked a command' },
    { text: 'dance', s: { greetPending: true }, byStage: true, route: 'word', counts: false },
    { text: 'fly away', s: {}, route: 'unknown', counts: true },
  ];
  for (const c of cases) {
    const r = g(c.text, c.s, c.byStage);
    assert.equal(r.lines[0], `command ${c.text}`);
    assert.equal(r.route, c.route, c.text);
    assert.equal(r.counts, c.counts, `${c.text} counts`);
    if (c.line) assert.equal(r.lines.at(-1), c.line);
    else assert.equal(r.lines.length, 1, c.text);
  }
  for (const text of CATALOGUE) assert.notEqual(g(text).route, 'unknown', text);
});

test('every word of his table: what he does on the floor, on a top and when busy', async () => {
  const { planWord, splitCommand } = await load();
  const floor = { onTop: false, mode: 'life', canUp: true, canClimb: true, canZip: false };
  const top = { ...floor, onTop: true, canZip: true };
  const falling = { ...floor, falling: true, mode: 'fall' };
  const p = (text, w) => {
    const c = splitCommand(text);
    const r = planWord(c.word, c.args, w);
    return [r.do, r.line || '', r.after || '', r.arg || ''].join('|');
  };
  const cases = [
    ['climb', floor, 'climb|||'], ['climb 12', top, 'climb|||12'], ['climb', falling, '|||'],
    ['climb', { ...floor, canClimb: false }, 'look|climb: no window to climb|look_up|'],
    ['dash', floor, 'dash|||'], ['dash left', floor, 'dash|||left'], ['dash', falling, '|busy: fall||'],
    ['down', top, 'down|||'], ['down', floor, '|down: already on the floor||'],
    ['home', top, 'down|||'], ['home', floor, 'clip|home: already on the floor|wave|'],
    ['wave', floor, 'clip||wave|'], ['cheer', top, 'clip||cheer|'], ['happy', floor, 'clip||happy|'],
    ['sit', floor, 'sit|||'], ['sit', { ...floor, dragged: true, mode: 'drag' }, '|busy: drag||'],
    ['dance', floor, 'move|||dance'], ['play', top, 'move|||play'], ['tennis', top, 'move|||tennis'], ['stretch', top, 'move|||stretch'],
    ['jump', floor, 'up|||'], ['jump 7', floor, 'up|||7'], ['jump', { ...floor, canUp: false }, 'look|jump: no window top in reach|look_up|'],
    ['jump down', floor, 'clip|jump down: already on the floor|wave|'], ['jump down', top, 'jumpDown|||'],
    ['jump', top, 'zip|||'], ['jump', { ...top, canZip: false }, 'look||look_around|'],
    ['toy', floor, 'toy|||'], ['toy off', falling, 'toyOff|toy: a press or a key, he stops||'],
    ['jump', { ...floor, onWall: true, mode: 'wall' }, '|busy: wall||'],
  ];
  for (const [text, w, want] of cases) assert.equal(p(text, w), want, text);
});
