// Korrin's page in Chromium in a fake stage that records his posts: ready, the body box every
// 0.1 s, his measured speeds against the model foundry's manifest, the planted-foot lock in a
// turn on the spot, and the clip refusals.
import test from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { NodeIO } from '@gltf-transform/core';
import { ALL_EXTENSIONS } from '@gltf-transform/extensions';
import { MeshoptDecoder, MeshoptEncoder } from 'meshoptimizer';
import { distDir } from '../harness/dist.mjs';
import { serve, launch, openStage } from './fake-stage.mjs';

const SCREEN = { w: 1280, h: 800, floor: 0, menu: 25, left: 0, right: 1280 };

async function withKorrin(overrides, fn) {
  const dist = await distDir();
  const server = await serve(dist, overrides);
  const browser = await launch();
  let s;
  try {
    s = await openStage(browser, server);
    await s.ready();
    await s.call('korrinScreen', SCREEN);
    await fn(s, dist);
    assert.deepEqual(s.problems, []);
  } finally {
    if (s) await s.close();
    await browser.close();
    server.close();
  }
}

const speedsOf = (lines) => {
  const l = lines.find((x) => / speeds pt\/s walk /.test(x));
  const m = l && l.match(/walk ([\d.]+)(?: run ([\d.]+))?(?: sprint ([\d.]+))? up ([\d.]+) down ([\d.]+) \(S ([\d.]+)/);
  return m && { walk: +m[1], run: m[2] && +m[2], sprint: m[3] && +m[3], up: +m[4], down: +m[5], S: +m[6] };
};

test('Korrin loads, posts ready, then his body box every 0.1 s; his speeds agree with the foundry', async () => {
  await withKorrin({}, async (s, dist) => {
    await s.runFor(200);
    const before = (await s.posts('rect')).length;
    await s.runFor(3000);
    const rects = (await s.posts('rect')).slice(before);
    assert.ok(rects.length >= 28 && rects.length <= 33, `${rects.length} rects in 3 s of page time`);
    const [x0, x1, y0, y1] = rects.at(-1).v;
    assert.ok(x0 < 0.35 * SCREEN.w && x1 > 0.35 * SCREEN.w && y0 < 0 && y1 > 100 && y1 < 160, `box ${rects.at(-1).v}`);
    const lines = await s.logs();
    assert.ok(lines.some((l) => /^\d+\.\d\d started: screen 1280x800 floor 0 menu 25$/.test(l)), lines.join('\n'));
    const manifest = JSON.parse(await readFile(join(dist, '..', 'contact-sheets', 'hero-korrin-manifest.json'), 'utf8'));
    const sp = speedsOf(lines);
    assert.ok(sp, lines.join('\n'));
    for (const [gait, clip] of [['walk', 'mocap_walk_c'], ['run', 'mocap_run_jog'], ['sprint', 'mocap_run']]) {
      const want = manifest.clips[clip].ground * sp.S;
      assert.ok(Math.abs(sp[gait] - want) <= 0.01 * want, `${gait} ${sp[gait]} pt/s, built for ${want.toFixed(1)}`);
    }
    assert.ok(Math.abs(sp.up - 2.1 * sp.S) <= 0.01 * 2.1 * sp.S);
  });
});

// The turn arms the lock; then he stands in idle, whose sway would slide his soles.
test('with the foot lock armed (a turn on the spot, idle) his planted toe drifts no more than 1 pt', async () => {
  await withKorrin({}, async (s) => {
    await s.runFor(1000);
    await s.korrin(() => {
      const K = window.__korrin;
      K.core.run((function* turnAndStand() { yield* K.turnTo(-K.body.face); for (;;) yield; })(), 'turn');
    });
    const sample = () => s.korrin(() => {
      const K = window.__korrin;
      const at = (n) => [K.bones[n].matrixWorld.elements[12], K.bones[n].matrixWorld.elements[13]];
      return { l: at('L_ToeBase'), r: at('R_ToeBase'), yaw: K.body.yaw, yawTo: K.body.yawTo, locked: !!K.lock };
    });
    const turn = [];
    for (let i = 0; i < 12; i++) { await s.runFor(34); turn.push(await sample()); }
    assert.ok(turn.at(-1).yaw === turn.at(-1).yawTo && turn.at(-1).yaw < 0, 'he turned');
    const idle = [];
    for (let i = 0; i < 60; i++) { await s.runFor(34); idle.push(await sample()); }
    assert.ok(idle.every((t) => t.locked), 'the lock stays armed in idle');
    for (const side of ['l', 'r']) {
      const planted = idle.filter((t) => t[side][1] - Math.min(t.l[1], t.r[1]) <= 3).map((t) => t[side][0]);
      assert.ok(planted.length > 30, `${side} toe planted`);
      const drift = Math.max(...planted) - Math.min(...planted);
      assert.ok(drift <= 1, `the planted ${side} toe drifted ${drift.toFixed(2)} pt`);
    }
    // While turning both toes count as planted: the lock holds their middle.
    const mid = turn.map((t) => (t.l[0] + t.r[0]) / 2);
    assert.ok(Math.max(...mid) - Math.min(...mid) <= 1, 'the turn keeps his feet where they stood');
  });
});

test('a sleep clip asked for by name plays idle and logs the refusal', async () => {
  await withKorrin({}, async (s) => {
    await s.runFor(500);
    const now = await s.korrin(() => { const K = window.__korrin; K.play('sleep_curl'); return K.current; });
    assert.equal(now, 'idle');
    assert.ok((await s.logs()).some((l) => / refused clip sleep_curl: nobody sleeps$/.test(l)));
  });
});

// The mocap file with its jog stretched in time, so it measures 1.3 times the walk.
async function slowJog(dist) {
  const io = new NodeIO().registerExtensions(ALL_EXTENSIONS).registerDependencies({ 'meshopt.decoder': MeshoptDecoder, 'meshopt.encoder': MeshoptEncoder });
  await MeshoptDecoder.ready;
  await MeshoptEncoder.ready;
  const doc = await io.readBinary(await readFile(join(dist, '3d/hero-korrin/korrin-mocap-jump.glb')));
  const anim = (n) => doc.getRoot().listAnimations().find((a) => a.getName() === n);
  const walkSpeed = 0.66; // units/s, as built
  const jog = anim('mocap_run_jog');
  const k = 2.2 / (1.3 * walkSpeed);
  const seen = new Set();
  for (const smp of jog.listSamplers()) {
    const input = smp.getInput();
    if (seen.has(input)) continue;
    seen.add(input);
    input.setArray(Float32Array.from(input.getArray(), (t) => t * k));
  }
  for (const ext of doc.getRoot().listExtensionsUsed()) if (ext.extensionName === 'EXT_meshopt_compression') ext.dispose();
  return Buffer.from(await io.writeBinary(doc));
}

test('a run measured at 1.3 times the walk is refused: no run', async () => {
  const dist = await distDir();
  await withKorrin({ '/3d/hero-korrin/korrin-mocap-jump.glb': await slowJog(dist) }, async (s) => {
    const lines = await s.logs();
    const sp = speedsOf(lines);
    assert.ok(sp && !sp.run, lines.join('\n'));
    const refusal = lines.find((l) => / run speed [\d.]+ unusable: no run$/.test(l));
    assert.ok(refusal, lines.join('\n'));
    const v = +refusal.match(/run speed ([\d.]+)/)[1];
    assert.ok(Math.abs(v / sp.walk - 1.3) < 0.03, `the jog measured ${(v / sp.walk).toFixed(3)} times the walk`);
    assert.ok(sp.sprint, 'the sprint is still there');
  });
});

test('an error thrown in a frame is logged once per 5 s and his frames go on', async () => {
  await withKorrin({}, async (s) => {
    await s.runFor(500);
    await s.korrin(() => {
      const K = window.__korrin;
      K.core.run((function* broken() { for (;;) { yield; throw new Error('a broken step'); } })(), 'broken');
      K.lifeChecks.windowLife = () => { throw new Error('a broken life'); };
    });
    const before = (await s.posts('rect')).length;
    await s.runFor(6000);
    const errors = (await s.logs()).filter((l) => / error in a frame \(\d+ so far\): /.test(l));
    assert.equal(errors.length, 2, errors.join('\n'));
    assert.match(errors[0], / error in a frame \(1 so far\): a broken step Error: a broken step \| at /);
    assert.ok((await s.posts('rect')).length - before >= 55, 'the body box still goes out every 0.1 s');
  });
});

test('the stage\'s own words never stand in for the greeting; the user\'s pick does', async () => {
  await withKorrin({}, async (s) => {
    await s.runFor(500);
    const back = async (word, fromStage) => {
      await s.call('korrinIdle', 120);
      await s.runFor(1000);
      if (fromStage) await s.call('korrinCommand', word, true);
      else await s.call('korrinCommand', word);
      await s.runFor(500);
      await s.call('korrinIdle', 0);
      return (await s.logs()).filter((l) => / user back after /.test(l)).at(-1);
    };
    assert.match(await back('stretch', true), /user back after \d+ s$/);
    // The greeting: he turns to the viewer, notices the user, then waves.
    const clips = [];
    for (let t = 0; t < 6000; t += 100) {
      const c = await s.korrin(() => window.__korrin.current);
      if (clips.at(-1) !== c) clips.push(c);
      await s.runFor(100);
    }
    assert.ok((await s.logs()).some((l) => / greet: the user is back$/.test(l)));
    const notice = clips.indexOf('notice');
    assert.ok(notice >= 0 && clips.indexOf('wave', notice) > notice, `notice, then the wave (${clips.join(' ')})`);
    assert.match(await back('stretch', false), /user back after \d+ s \(by a command: no greet\)$/);
  });
});
