import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import sharp from 'sharp';
import { FACES, SIZE, buildFaces } from '../../../../tools/models/faces/faces.mjs';

test('every face is a 108 x 108 WebP with a transparent surround, the same bytes on every build', async () => {
  const a = await mkdtemp(join(tmpdir(), 'faces-a-'));
  const b = await mkdtemp(join(tmpdir(), 'faces-b-'));
  try {
    await buildFaces(a);
    await buildFaces(b);
    for (const file of Object.keys(FACES)) {
      const bytes = await readFile(join(a, file));
      assert.deepEqual(bytes, await readFile(join(b, file)), file);
      const meta = await sharp(bytes).metadata();
      assert.equal(meta.format, 'webp', file);
      assert.equal(meta.width, SIZE, file);
      assert.equal(meta.height, SIZE, file);
      assert.equal(meta.hasAlpha, true, file);
      const { data } = await sharp(bytes).ensureAlpha().raw().toBuffer({ resolveWithObject: true });
      assert.equal(data[3], 0, `${file}: the corner is transparent`);
      const centre = (SIZE / 2 * SIZE + SIZE / 2) * 4;
      assert.equal(data[centre + 3], 255, `${file}: the middle is drawn`);
    }
  } finally {
    await rm(a, { recursive: true, force: true });
    await rm(b, { recursive: true, force: true });
  }
});

test('the faces the bar and the pet menu name are all drawn, Korrin left to his model', () => {
  const want = [
    'bar-bluebird.webp', 'bar-bluebird-canary.webp', 'bar-bluebird-crow.webp', 'bar-cat-tufton.webp',
    'bar-cat-tufton-bw.webp', 'bar-cat-tufton-orange.webp', 'bar-hero-tavish.webp',
    'stage-coat-bw.webp', 'stage-coat-orange.webp', 'stage-coat-tuxedo.webp',
    'stage-colour-bluebird.webp', 'stage-colour-canary.webp', 'stage-colour-crow.webp',
  ];
  assert.deepEqual(Object.keys(FACES).sort(), want.sort());
});
