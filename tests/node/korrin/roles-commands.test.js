const test = require('node:test');
const assert = require('node:assert/strict');
const { importModule } = require('../harness');

const load = () => importModule('3d/hero-korrin/commands.js');
const CATALOGUE = ['climb', 'jump', 'jump down', 'dash', 'wave', 'sit', 'dance', 'play', 'tennis', 'stretch', 'edge', 'edge drop', 'home'];

test('every word of his table: what he does on the floor, on a top and when busy', async () => {
  const { planWord, WORDS } = await load();
  for (const text of CATALOGUE) assert.ok(WORDS.includes(text.split(' ')[0]), `${text} is one of his words`);
  const floor = { onTop: false, mode: 'life', canUp: true, canClimb: true, canZip: false };
  const top = { ...floor, onTop: true, canZip: true };
  const falling = { ...floor, falling: true, mode: 'fall' };
  const p = (text, w) => {
    const [word, ...args] = text.split(' ');
    const r = planWord(word, args, w);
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
    ['jump', { ...floor, onWall: true, mode: 'wall' }, '|busy: wall||'],
  ];
  for (const [text, w, want] of cases) assert.equal(p(text, w), want, text);
});
