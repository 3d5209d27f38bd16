// Every file of Korrin's page, built from code: the model with its base clips, the wall, move,
// dance and mocap clip files, the metadata of the moves and dances, the rich texture and the
// manifest of what each clip was built to do.
import sharp from 'sharp';
import { korrinRig, isBodyJoint } from './rig.mjs';
import { korrinBody, facePaint, FACE_RECT, chestDecal, CHEST_RECT } from './body.mjs';
import { PAINTS, P } from './look.mjs';
import { lifeClips, mocapClips } from './clips-life.mjs';
import { wallClips } from './clips-wall.mjs';
import { moveClips } from './clips-moves.mjs';
import { danceClips } from './clips-dances.mjs';
import { createHumanoidPoser } from '../anim/humanoid-pose.mjs';
import { sampleClip } from '../anim/clip-sampler.mjs';
import { clipMeta } from '../anim/clip-meta.mjs';
import { paletteTexture } from '../texture/palette.mjs';
import { buildSkinnedBody } from '../mesh/skinned-body.mjs';
import { rigIndex } from '../rig/skeleton.mjs';
import { packGlb } from '../pack/glb.mjs';

export const KORRIN_DIR = '3d/hero-korrin';

const webp = (w, h, rgba) => sharp(Buffer.from(rgba), { raw: { width: w, height: h, channels: 4 } }).webp({ lossless: true, effort: 6 }).toBuffer();

// The clip sets by the file that carries them. `adjust` lets a caller change clips before they
// are sampled (tests break a contract this way).
export function korrinClipSets(adjust = (c) => c) {
  const sets = {
    'korrin.glb': lifeClips(),
    'korrin-wallrun.glb': wallClips(),
    'korrin-moves.glb': moveClips(),
    'korrin-dances.glb': danceClips(),
    'korrin-mocap-jump.glb': mocapClips(),
  };
  for (const k of Object.keys(sets)) sets[k] = sets[k].map(adjust);
  return sets;
}

export async function buildKorrinAssets({ adjust } = {}) {
  const rig = korrinRig();
  const solve = createHumanoidPoser(rig);
  const palette = paletteTexture(PAINTS, {
    decals: [{ paint: P.face, rect: FACE_RECT, size: 64, draw: facePaint }, { paint: P.chest, rect: CHEST_RECT, size: 64, draw: chestDecal }],
  });
  const body = korrinBody(rig);
  const mesh = await buildSkinnedBody(body, rigIndex(rig), palette.uvOf);
  const images = {
    base: await webp(palette.width, palette.height, palette.base),
    rich: await webp(palette.width, palette.height, palette.rich),
    glow: await webp(palette.width, palette.height, palette.glow),
  };
  const keyedJoints = rig.map((j) => j.name).filter(isBodyJoint);
  const sets = korrinClipSets(adjust);
  const files = new Map();
  const sampled = new Map();
  const manifest = { character: 'hero-korrin', px: 120, files: {}, clips: {}, texture: { width: palette.width, height: palette.height } };
  for (const [file, clips] of Object.entries(sets)) {
    const s = clips.map((c) => sampleClip(c, solve));
    s.forEach((x, i) => sampled.set(x.name, { ...x, def: clips[i] }));
    manifest.files[file] = clips.map((c) => c.name);
    for (const c of clips) manifest.clips[c.name] = { file, duration: c.duration, loop: !!c.loop, ...c.contract };
    const isModel = file === 'korrin.glb';
    files.set(file, await packGlb({
      name: 'Korrin', rig, clips: s, keyedJoints,
      ...(isModel ? { mesh, images, material: { emissive: [0.85, 0.85, 0.85], roughness: 0.62 } } : {}),
    }));
    if (file === 'korrin-moves.glb' || file === 'korrin-dances.glb') {
      const meta = { clips: {} };
      s.forEach((x, i) => {
        const c = clips[i];
        meta.clips[x.name] = clipMeta(rig, x, c.kicks ? { kicks: c.kicks, contacts: c.contacts } : {});
      });
      files.set(file.replace('.glb', '.json'), Buffer.from(JSON.stringify(meta)));
    }
  }
  files.set('korrin-rich.webp', images.rich);
  return { files, manifest, rig, mesh, palette, sampled, solve };
}
