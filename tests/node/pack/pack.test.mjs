import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, mkdir, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { brotliDecompressSync } from 'node:zlib';

import { collect, cppString, pack } from '../../../tools/pack/pack.mjs';

async function tree(files) {
  const dir = await mkdtemp(join(tmpdir(), 'wob-pack-'));
  for (const [path, text] of Object.entries(files)) {
    await mkdir(join(dir, path, '..'), { recursive: true });
    await writeFile(join(dir, path), text);
  }
  return dir;
}

test('packs every file losslessly, sorted by table path, the same bytes every time', async () => {
  const a = await tree({ 'stage.html': '<html></html>', '3d/lib/x.js': 'x'.repeat(5000), 'B.css': '' });
  const b = await tree({ 'arena/arena.html': 'arena' });
  const out1 = await mkdtemp(join(tmpdir(), 'wob-pack-out-'));
  const out2 = await mkdtemp(join(tmpdir(), 'wob-pack-out-'));
  try {
    const { entries } = await pack(out1, [a, b]);
    await pack(out2, [a, b]);
    assert.deepEqual(entries.map((e) => e.path), ['/3d/lib/x.js', '/B.css', '/arena/arena.html', '/stage.html']);
    const blob = await readFile(join(out1, 'pages.bin'));
    assert.deepEqual(blob, await readFile(join(out2, 'pages.bin')));
    const stage = entries.find((e) => e.path === '/stage.html');
    assert.equal(brotliDecompressSync(blob.subarray(stage.offset, stage.offset + stage.size)).toString(), '<html></html>');
    const big = entries.find((e) => e.path === '/3d/lib/x.js');
    assert.ok(big.size < 100, 'compressed');
    assert.equal(big.originalSize, 5000);
    const source = await readFile(join(out1, 'pages.cpp'), 'utf8');
    assert.match(source, /\{"\/stage\.html", \d+u, \d+u, 13u\}/);
    assert.equal(source.replaceAll(out1, ''), (await readFile(join(out2, 'pages.cpp'), 'utf8')).replaceAll(out2, ''));
  } finally {
    for (const d of [a, b, out1, out2]) await rm(d, { recursive: true, force: true });
  }
});

test('a path in two page trees is an error', async () => {
  const a = await tree({ 'stage.html': '1' });
  const b = await tree({ 'stage.html': '2' });
  try {
    await assert.rejects(collect([a, b]), /\/stage\.html is in two page trees/);
  } finally {
    await rm(a, { recursive: true, force: true });
    await rm(b, { recursive: true, force: true });
  }
});

test('table paths become safe C++ string literals', () => {
  assert.equal(cppString('/3d/bluebird/tex/crow-beak.png'), '"/3d/bluebird/tex/crow-beak.png"');
  assert.equal(cppString('/a"b\\c\n'), '"/a\\042b\\134c\\012"');
  assert.equal(cppString('/é'), '"/\\303\\251"');
  assert.equal(cppString('/??='), '"/\\077\\077="'); // no trigraphs
});
