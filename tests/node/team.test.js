'use strict';
const { test } = require('node:test');
const assert = require('node:assert/strict');
const T = require('../../pages/team.js');

const CAST = ['bluebird', 'hero-korrin', 'cat-tufton', 'hero-tavish'];

test('length rule: flat and upright sums of a row', () => {
  const button = (scroll, border = 0) => ({ kind: 'other', scroll, border });
  const row = [
    { kind: 'group', children: [{ kind: 'faces', faces: 4 }, button(40)] },
    { kind: 'divider' },
    button(40),
    { kind: 'spacer' },
    button(12, 2),
  ];
  // 24 + (170 + 3 + 40) + 3 + 7 + 3 + 40 + 3 + 3 + 3 + max(40, 14)
  assert.equal(T.rowLength(row, false), 24 + 213 + 3 + 7 + 3 + 40 + 3 + 3 + 3 + 40);
  // 22 + (170 + 3 + 44) + 3 + 7 + 3 + 44 + 3 + 44, the spacer left out
  assert.equal(T.rowLength(row, true), 22 + 217 + 3 + 7 + 3 + 44 + 3 + 44);
  assert.equal(T.rowLength([{ kind: 'faces', faces: 0 }], false), 24);
  assert.equal(T.rowLength([button(90.4, 1)], false), 24 + 91.4);
});

test('lengths sent are whole px within 280..682', () => {
  for (const [raw, want] of [[900, 682], [100, 280], [300.2, 301], [682, 682], [280, 280], [281.0001, 282]]) {
    assert.equal(T.clampLength(raw), want, String(raw));
  }
});

test('entry pages build the stack; an id outside the cast opens home', () => {
  const cases = [
    ['pet:cat-tufton', ['home', 'wobblins', 'companion']],
    ['pet:nobody', ['home']],
    ['pet:', ['home']],
    ['wobblins', ['home', 'wobblins']],
    ['settings', ['home', 'more', 'settings']],
    ['home', ['home']],
    ['', ['home']],
    [null, ['home']],
    [42, ['home']],
  ];
  for (const [page, want] of cases) {
    assert.deepEqual(T.stackFor(page, CAST).map((e) => e.page), want, String(page));
  }
  assert.equal(T.stackFor('pet:cat-tufton', CAST)[2].id, 'cat-tufton');
});

test('the dock word is stored as JSON and the theme as plain text', () => {
  for (const [stored, want] of [['"left"', 'left'], ['"top"', 'top'], ['left', 'bottom'], ['"Left"', 'bottom'], [null, 'bottom'], ['{', 'bottom']]) {
    assert.equal(T.dockFrom(stored), want, String(stored));
  }
  for (const [stored, want] of [['light', 'light'], ['"light"', 'dark'], ['dark', 'dark'], [null, 'dark'], ['Light', 'dark']]) {
    assert.equal(T.themeFrom(stored), want, String(stored));
  }
});

test('TimeOut line', () => {
  assert.equal(T.timeoutLine({ on: false, timed: true, left: 0 }), 'Off');
  assert.equal(T.timeoutLine({ on: true, timed: false, left: 0 }), 'On');
  assert.equal(T.timeoutLine({ on: true, timed: true, left: 30.2 * 60000 }), '31 min');
  assert.equal(T.timeoutLine({ on: true, timed: true, left: 20000 }), '1 min');
  assert.equal(T.timeoutLine(null), 'Off');
});

test('stage replies are taken only in shape, away cut to the cast', () => {
  assert.deepEqual(T.acceptStage({ wanted: false, away: ['bluebird', 'ghost', 3] }, CAST), { wanted: false, away: ['bluebird'] });
  for (const bad of [null, 'x', { wanted: 1, away: [] }, { wanted: true, away: 'bluebird' }, { wanted: true }]) {
    assert.equal(T.acceptStage(bad, CAST), null, JSON.stringify(bad));
  }
});

test('drag start: 3 px is a click, 4 px drags once and swallows its click, never a keyboard click', () => {
  const sent = [];
  const d = T.createDragStart((grab) => sent.push(grab));
  const at = (dx, buttons = 1) => ({ button: 0, buttons, screenX: 500 + dx, screenY: 900, clientX: 30 + dx, clientY: 41 });

  d.press(at(0));
  d.move(at(3));
  d.release();
  assert.equal(d.swallow({ detail: 1 }), false);
  assert.deepEqual(sent, []);

  d.press(at(0));
  d.move(at(4));
  d.move(at(9));
  d.release();
  assert.deepEqual(sent, [{ grabX: 30, grabY: 41 }]);
  assert.equal(d.swallow({ detail: 0 }), false, 'a keyboard click acts');
  assert.equal(d.swallow({ detail: 1 }), true, 'the click ending the drag');
  assert.equal(d.swallow({ detail: 1 }), false, 'only that one');

  d.press({ ...at(0), button: 2 });
  d.move(at(20));
  d.press(at(0));
  d.move(at(20, 0)); // the button is no longer held
  assert.equal(sent.length, 1);
});

test('arrow keys move focus along the bar without wrapping', () => {
  const cases = [
    ['ArrowRight', false, 0, 4, 1],
    ['ArrowRight', false, 3, 4, 3],
    ['ArrowLeft', false, 0, 4, 0],
    ['ArrowLeft', false, -1, 4, 0],
    ['ArrowRight', false, -1, 4, 0],
    ['ArrowDown', false, 1, 4, -1],
    ['ArrowDown', true, 1, 4, 2],
    ['ArrowUp', true, 2, 4, 1],
    ['ArrowLeft', true, 2, 4, -1],
    ['Home', true, 2, 4, 0],
    ['End', false, 0, 4, 3],
    ['Tab', false, 0, 4, -1],
    ['End', false, -1, 0, -1],
  ];
  for (const [key, upright, current, count, want] of cases) {
    assert.equal(T.focusStep(key, upright, current, count), want, `${key} ${upright} ${current}`);
  }
});

test('a control is named by its label up to the first ": "', () => {
  assert.equal(T.controlName('TimeOut: 31 min'), 'TimeOut');
  assert.equal(T.controlName('More settings: Theme, At login, Bar'), 'More settings');
  assert.equal(T.controlName('Close'), 'Close');
});
