const test = require('node:test');
const assert = require('node:assert/strict');
const { importModule } = require('../harness');

test('sleep clips play idle and running clips walk outside a Play Tag round', async () => {
  const { vetClip, isRun } = await importModule('3d/hero-korrin/korrin-clips.js');
  const cases = [
    ['idle', false, 'idle', null],
    ['Sleep_Curl', false, 'idle', 'refused clip Sleep_Curl: nobody sleeps'],
    ['move_nap', false, 'idle', 'refused clip move_nap: nobody sleeps'],
    ['run', false, 'walk', 'refused clip run: nobody runs'],
    ['run', true, 'run', null],
    ['heroDash', false, 'walk', 'refused clip heroDash: nobody runs'],
    ['move_dance_sway', false, 'move_dance_sway', null],
  ];
  for (const [name, tagRound, want, line] of cases) assert.deepEqual(vetClip(name, { tagRound }), { name: want, line }, name);
  assert.deepEqual(['korrin_up_travel', 'power_travel', 'runner_up', 'mocap_run_jog', 'sprintStart', 'dashboard'].map(isRun), [false, false, false, true, true, false]);
});

test('the look is silent during clips that carry their own head, not during stretches and idles', async () => {
  const { ownHead, keepsLock } = await importModule('3d/hero-korrin/korrin-clips.js');
  const silent = ['korrin_down', 'power_land', 'trick_hold', 'look_up', 'hop', 'ledge_sit_enter', 'move_dance_robot', 'move_kickups'];
  const free = ['idle', 'walk', 'wave', 'ledge_sit', 'move_stretch_1', 'move_idle_02', 'move_look_around'];
  for (const n of silent) assert.equal(ownHead(n), true, n);
  for (const n of free) assert.equal(ownHead(n), false, n);
  assert.deepEqual(['idle', 'jump', 'land_recover', 'power_anticipate', 'move_clap', 'walk', 'power_travel', 'wave'].map(keepsLock), [true, true, true, true, true, false, false, false]);
});

test('metadata: only the dances a file added take its records; planted flags by clip time', async () => {
  const { readMeta, mergeMeta, plantedAt } = await importModule('3d/hero-korrin/korrin-clips.js');
  assert.equal(readMeta({ other: 1 }), null, 'no clips field: no metadata');
  const meta = {};
  mergeMeta(meta, readMeta({ clips: { move_dance_sway: { fps: 30, frames: 2, loop: true, planted: [[1, 0], [0, 1]], build: 'x' } } }), ['move_dance_sway']);
  mergeMeta(meta, readMeta({ clips: { move_dance_sway: { fps: 24, frames: 1, planted: [[0, 0]] }, move_dance_robot: { fps: 24, frames: 1, planted: [[1, 1]] } } }), ['move_dance_robot']);
  assert.equal(meta.move_dance_sway.fps, 30, 'the moves file keeps its own record');
  assert.equal(meta.move_dance_robot.fps, 24);
  assert.equal('build' in meta.move_dance_sway, false);
  const m = { fps: 10, planted: [[true, false], [false, true], [true, true]] };
  assert.deepEqual(plantedAt(m, 0.15, 0.3, true), [false, true]);
  assert.deepEqual(plantedAt(m, 0.35, 0.3, true), [true, false], 'a loop wraps');
  assert.deepEqual(plantedAt(m, 5, 0.3, false), [true, true], 'a one-shot holds just short of its end');
  assert.equal(plantedAt({ fps: 0, planted: [] }, 0, 1, true), null);
});
