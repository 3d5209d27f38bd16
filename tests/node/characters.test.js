'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const C = require('../../pages/characters.js');

test('the cast in the bar order', () => {
  assert.deepEqual(C.cast.map((c) => [c.id, c.name]), [
    ['bluebird', 'Wrenna'], ['hero-korrin', 'Korrin'], ['cat-tufton', 'Tufton'], ['hero-tavish', 'Tavish'],
  ]);
});

test('faces follow the stored colourway and coat', () => {
  const store = (values) => ({ getItem: (k) => (k in values ? values[k] : null) });
  const cases = [
    ['bluebird', { wrennaColour: 'canary' }, 'bar-bluebird-canary.webp'],
    ['bluebird', { wrennaColour: 'crow' }, 'bar-bluebird-crow.webp'],
    ['bluebird', { wrennaColour: 'bluebird' }, 'bar-bluebird.webp'],
    ['bluebird', {}, 'bar-bluebird.webp'],
    ['bluebird', { wrennaColour: 'toString' }, 'bar-bluebird.webp'],
    ['cat-tufton', { coat: 'bw_photo' }, 'bar-cat-tufton-bw.webp'],
    ['cat-tufton', { coat: 'live' }, 'bar-cat-tufton-orange.webp'],
    ['cat-tufton', { coat: 'tuxedo' }, 'bar-cat-tufton.webp'],
    ['hero-korrin', { coat: 'live' }, 'bar-hero-korrin.webp'],
    ['hero-tavish', {}, 'bar-hero-tavish.webp'],
  ];
  for (const [id, values, want] of cases) assert.equal(C.faceFile(id, store(values)), want, `${id} ${JSON.stringify(values)}`);
  const throwing = { getItem() { throw new Error('denied'); } };
  assert.equal(C.faceFile('cat-tufton', throwing), 'bar-cat-tufton.webp');
});
