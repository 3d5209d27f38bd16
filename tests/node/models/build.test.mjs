import test from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, readFile, readdir, rm, stat } from 'node:fs/promises';
import { createHash } from 'node:crypto';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import sharp from 'sharp';
import { buildAll } from '../../../tools/models/build.mjs';
import { buildKorrinAssets } from '../../../tools/models/korrin/build-korrin.mjs';
import { validateKorrin } from '../../../tools/models/validate/validate-korrin.mjs';
import { bipedGait } from '../../../tools/models/anim/biped-gait.mjs';
import { WALK } from '../../../tools/models/korrin/clips-life.mjs';
import { STAND } from '../../../tools/models/korrin/poses.mjs';

async function hashes(dir) {
  const out = {};
  const walk = async (d) => {
    for (const e of await readdir(d, { withFileTypes: true })) {
      const p = join(d, e.name);
      if (e.isDirectory()) await walk(p);
      else out[p.slice(dir.length)] = createHash('sha256').update(await readFile(p)).digest('hex');
    }
  };
  await walk(dir);
  return out;
}

test('two builds give the same bytes, and every file of the page is there', async () => {
  const roots = [await mkdtemp(join(tmpdir(), 'models-a-')), await mkdtemp(join(tmpdir(), 'models-b-'))];
  try {
    const logs = [];
    for (const r of roots) await buildAll(join(r, 'dist'), { log: (l) => logs.push(l) });
    const [a, b] = await Promise.all(roots.map(hashes));
    assert.deepEqual(a, b);
    for (const f of ['korrin.glb', 'korrin-moves.glb', 'korrin-moves.json', 'korrin-dances.glb', 'korrin-dances.json', 'korrin-mocap-jump.glb', 'korrin-wallrun.glb', 'korrin-rich.webp']) {
      assert.ok(a[`/dist/3d/hero-korrin/${f}`], `missing ${f}`);
    }
    // His bar face: 108 x 108 WebP with transparency round his head.
    const face = await readFile(join(roots[0], 'dist', 'bar-hero-korrin.webp'));
    const meta = await sharp(face).metadata();
    assert.deepEqual([meta.format, meta.width, meta.height, meta.hasAlpha], ['webp', 108, 108, true]);
    const { data } = await sharp(face).ensureAlpha().raw().toBuffer({ resolveWithObject: true });
    assert.equal(data[3], 0, 'the corner is transparent');
    assert.equal(data[(54 * 108 + 54) * 4 + 3], 255, 'the middle is drawn');
    assert.ok((await stat(join(roots[0], 'contact-sheets', 'hero-korrin.png'))).size > 10000);
    assert.ok(logs.some((l) => /Korrin's files together \d+ bytes/.test(l)));
  } finally {
    for (const r of roots) await rm(r, { recursive: true, force: true });
  }
});

// Each case breaks one clip after the manifest has its contract, so the validator must catch it.
const BROKEN = [
  {
    what: 'a walk whose stance foot slides faster than it was built for',
    adjust: (c) => (c.name === 'mocap_walk_c' ? { ...c, pose: bipedGait(STAND, { ...WALK, v: c.contract.ground * 1.2 }) } : c),
    expect: /walk: stance feet slide/,
  },
  {
    what: 'a dance that does not close its loop',
    adjust: (c) => (c.name === 'move_dance_sway' ? { ...c, pose: (t) => c.pose(t * 0.9) } : c),
    expect: /move_dance_sway loop/,
  },
  {
    what: 'a jump that leaves the ground early',
    adjust: (c) => (c.name === 'mocap_jump' ? { ...c, pose: (t) => c.pose(Math.min(c.duration, t + 0.2)) } : c),
    expect: /jump \(mocap\): a foot leaves the ground/,
  },
];

test('a broken clip contract fails the validation', async (t) => {
  const good = await buildKorrinAssets();
  assert.deepEqual((await validateKorrin(good.files, good.manifest)).failures, []);
  for (const c of BROKEN) {
    await t.test(c.what, async () => {
      const bad = await buildKorrinAssets({ adjust: c.adjust });
      const { failures } = await validateKorrin(bad.files, bad.manifest);
      assert.ok(failures.some((f) => c.expect.test(f)), failures.join('\n'));
    });
  }
});
