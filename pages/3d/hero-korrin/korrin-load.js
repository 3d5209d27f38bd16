// Loading Korrin: the base model, then each clip file in order (a file that fails is logged to
// the console and skipped), the mocap takes mapped onto the base names, the rich colours; then
// the scale and the measurements, taken once with the page's shared measuring code.
import * as THREE from '../lib/three.module.js';
import { GLTFLoader } from '../lib/three-gltf-loader.js';
import { MeshoptDecoder } from '../lib/meshopt_decoder.js';
import { createClipProbe, measureKorrin, poseHeight } from '../lib/clip-measure.mjs';
import { BASE_FILE, WALL_FILES, MOVES, DANCES, MOCAP_FILES, RICH, MOCAP, TAKE, isRun, readMeta, mergeMeta } from './korrin-clips.js';

export const PX = 120;

// base: the folder URL the files live in; log: the page's log; clog: the console.
export async function loadKorrin({ base, log, clog = console }) {
  const loader = new GLTFLoader().setMeshoptDecoder(MeshoptDecoder);
  const url = (f) => new URL(f, base).href;
  const optional = async (what, f) => {
    try { return await what(url(f)); } catch (err) { clog.warn(`korrin: ${f} not loaded: ${err && err.message}`); return null; }
  };
  const gltf = await loader.loadAsync(url(BASE_FILE));
  const model = gltf.scene;
  const clips = {};
  const take = (list, pred) => {
    const added = [];
    for (const c of list) if (pred(c.name) && !clips[c.name]) { clips[c.name] = c; added.push(c.name); }
    return added;
  };
  take(gltf.animations, TAKE.base);

  for (const f of WALL_FILES) {
    if (clips.korrin_up_travel) break;
    const g = await optional((u) => loader.loadAsync(u), f);
    if (g && take(g.animations, TAKE.wall).length) log(`wall clips from ${f}`);
  }
  const meta = {};
  const json = async (u) => { const r = await fetch(u); if (!r.ok) throw new Error(`HTTP ${r.status}`); return r.json(); };
  const moves = await optional((u) => loader.loadAsync(u), MOVES.glb);
  if (moves) {
    const added = take(moves.animations, TAKE.moves);
    mergeMeta(meta, readMeta(await optional(json, MOVES.json)), added);
    log(`moves: ${added.length} clips from ${MOVES.glb}`);
  }
  const dances = await optional((u) => loader.loadAsync(u), DANCES.glb);
  if (dances) {
    const added = take(dances.animations, TAKE.dances);
    mergeMeta(meta, readMeta(await optional(json, DANCES.json)), added);
    log(`dances: ${added.length} clips from ${DANCES.glb}`);
  }
  for (const f of MOCAP_FILES) {
    const g = await optional((u) => loader.loadAsync(u), f);
    if (!g) continue;
    const mocap = Object.fromEntries(g.animations.filter((c) => c.name.startsWith('mocap_')).map((c) => [c.name, c]));
    const names = [];
    for (const [to, from] of Object.entries(MOCAP)) {
      if (!mocap[from]) continue;
      clips[to] = mocap[from].clone();
      clips[to].name = to;
      names.push(to);
    }
    log(`mocap clips for ${names.join(', ')} from ${f}`);
    break;
  }
  // Never a running clip from the model itself: only the mocap takes may bring run and sprint.
  for (const n of Object.keys(clips)) if (isRun(n) && n !== 'run' && n !== 'sprint') delete clips[n];

  const rich = await optional((u) => new THREE.TextureLoader().loadAsync(u), RICH);
  let richUsed = 0;
  const materials = [];
  model.traverse((o) => {
    if (!o.isMesh) return;
    o.frustumCulled = false;
    const mats = Array.isArray(o.material) ? o.material : [o.material];
    for (const m of mats) {
      if (!materials.includes(m)) materials.push(m);
      const img = m.map && m.map.image;
      if (rich && img && rich.image && img.width === rich.image.width && img.height === rich.image.height) {
        m.map.image = rich.image;
        m.map.needsUpdate = true;
        richUsed += 1;
      }
    }
  });
  return { model, clips, meta, materials, richUsed };
}

// Scale and measurements, posed alone with the holder at the origin (no tilt, no roll).
export function measure({ model, clips, yawGroup, lifeYaw, log }) {
  const probe = createClipProbe(THREE, model, yawGroup);
  const H = poseHeight(THREE, probe, model, clips.idle, 0);
  const S = PX / H;
  model.scale.setScalar(S);
  const bones = [...probe.bones.keys()];
  const bodyBones = bones.filter((n) => !/^(Scarf|Hair)/.test(n));
  const m = measureKorrin(probe, clips, { px: PX, S, lifeYaw, bodyBones, log });
  probe.stop();
  return { H_UNITS: H, S, ...m, SEAT: 0.17 * PX, bodyBones };
}
