'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { loadScripts, plain } = require('../harness');

// A companion page at `pathname` inside a frame of a stage whose post is `stagePost` (no parent
// at all when it is undefined; a parent without a stage when it is null).
function framePage(pathname, stagePost) {
  const parent = stagePost === undefined ? undefined : { __stage: stagePost && { post: stagePost } };
  return loadScripts('3d/host.js', { location: { pathname }, parent, console: { error() {} } });
}

test('the page id is its folder, URL-decoded', () => {
  const cases = [['/3d/hero-korrin/index.html', 'hero-korrin'], ['/3d/cat%2Dtufton/index.html', 'cat-tufton'], ['/3d/%E0%A4%A/index.html', '%E0%A4%A'], ['index.html', ''], ['/index.html', '']];
  for (const [path, id] of cases) assert.equal(framePage(path, null).__wobHost.id, id, path);
});

test('post forwards only the known names, only to a stage, and survives the stage throwing', () => {
  const posts = [];
  const ctx = framePage('/3d/bluebird/index.html', (id, name, v, from) => posts.push([id, name, v, from.__wobHost === ctx.__wobHost]));
  ctx.__wobHost.post('rect', [0, 1, 0, 1]);
  ctx.__wobHost.post('ready');
  ctx.__wobHost.post('stage_post', 1);
  assert.deepEqual(plain(posts), [['bluebird', 'rect', [0, 1, 0, 1], true], ['bluebird', 'ready', null, true]]);
  assert.ok(Object.isFrozen(ctx.__wobHost));

  const alone = framePage('/3d/bluebird/index.html');
  assert.doesNotThrow(() => alone.__wobHost.post('rect', [0, 1, 0, 1]), 'outside a stage frame nothing happens');
  const noStage = framePage('/3d/bluebird/index.html', null);
  assert.doesNotThrow(() => noStage.__wobHost.post('rect', 1));
  const throwing = framePage('/3d/bluebird/index.html', () => { throw new Error('stage trouble'); });
  assert.doesNotThrow(() => throwing.__wobHost.post('grab', true));
});
