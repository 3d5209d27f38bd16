'use strict';
// Page modules import the vendored three.js files by their place in the page tree.
const test = require('node:test');
const assert = require('node:assert/strict');
const { importModule } = require('.');

test('the vendored three.js files resolve as the page tree has them, to one instance', async () => {
  const three = await importModule('3d/lib/three.module.js');
  assert.equal(three.REVISION, '170');
  const { GLTFLoader } = await importModule('3d/lib/three-gltf-loader.js');
  assert.equal(typeof GLTFLoader, 'function');
  const { mergeVertices } = await importModule('3d/lib/three-buffer-geometry-utils.js');
  const geometry = new three.BoxGeometry(1, 1, 1);
  assert.ok(mergeVertices(geometry) instanceof three.BufferGeometry, 'the utilities use the same three.js');
});
